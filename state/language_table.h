// The language catalogue as the shared state holds it: the languages there
// are and the interface texts of the one loaded. The functions that fill it
// are in i18n/language_catalog.h.
#pragma once

#include <string>
#include <vector>

struct LanguageEntry {
    std::string name;  // value of the file's first "@lang" line, or empty
    std::string file;  // the file's name in "./lang"
};

// Interface texts of the loaded language, indexed by text number.
using StringTable = std::vector<std::string>;

struct LanguageCatalog {
    std::vector<LanguageEntry> entries;  // in directory listing order
    StringTable table;                   // texts of the last language loaded
    // The start-up language's texts, read the first time a message is
    // missing from the loaded language (see uiMessage).
    StringTable startupTable;
    bool startupTableRead = false;
};
