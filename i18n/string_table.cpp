// The table of interface texts: filled from one language file, read by
// number whenever a screen draws a label.
#include "i18n/string_table.h"

#include <unistd.h>

#include "state/app_state.h"
#include "i18n/language_catalog.h"

// The interface uses texts 1 to 38. Numbers far above that would only make
// the table grow without use (a key word of ten digits would ask for
// gigabytes), so lines above this limit, like negative ones, are ignored.
static constexpr long maxTextNumber = 9999;

// A key word such as "12" or " 12abc" names text 12: we skip blanks, take a
// sign if there is one and the digits after it, as C's atoi would, and get 0
// when no digit follows. Huge numbers stop growing instead of overflowing.
static long leadingNumber(const std::string& keyWord)
{
    size_t i = 0;
    while (i < keyWord.size() && (keyWord[i] == ' ' || (keyWord[i] >= '\t' && keyWord[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < keyWord.size() && (keyWord[i] == '+' || keyWord[i] == '-')) {
        negative = keyWord[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < keyWord.size() && keyWord[i] >= '0' && keyWord[i] <= '9'; ++i) {
        if (value <= maxTextNumber)
            value = value * 10 + (keyWord[i] - '0');
    }
    return negative ? -value : value;
}

static void readLanguageTable(int index, StringTable& table);

const char* uiText(int number)
{
    const StringTable& table = app.languageCatalog.table;
    if (number < 0 || static_cast<size_t>(number) >= table.size())
        return "";
    return table[number].c_str();
}

const char* uiMessage(int number)
{
    const char* text = uiText(number);
    if (*text)
        return text;
    LanguageCatalog& catalog = app.languageCatalog;
    if (!catalog.startupTableRead) {
        catalog.startupTableRead = true;
        const std::vector<LanguageEntry>& entries = catalog.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == startupLanguage) {
                readLanguageTable(static_cast<int>(i), catalog.startupTable);
                break;
            }
        }
    }
    if (number < 0 || static_cast<size_t>(number) >= catalog.startupTable.size())
        return "";
    return catalog.startupTable[number].c_str();
}

void loadLanguage(int index)
{
    readLanguageTable(index, app.languageCatalog.table);
}

// Fills table with the texts of the language at position index; an index
// outside the catalogue or a file that cannot be opened leaves it as it is.
static void readLanguageTable(int index, StringTable& table)
{
    if (index < 0 || index >= languageCount())
        return;
    const int fd = openLanguageFile(app.languageCatalog.entries[index].file);
    if (fd < 0)
        return;
    table.clear();
    forEachLanguageLine(fd, [&](const LangLine& line) {
        if (line.key.empty() || line.key[0] != '@')
            return true;
        const std::string keyWord = line.key.substr(1);
        if (keyWord == "lang")
            return true;
        const long number = leadingNumber(keyWord);
        if (number < 0 || number > maxTextNumber)
            return true;
        if (static_cast<size_t>(number) >= table.size())
            table.resize(number + 1);
        table[number] = line.value;
        return true;
    });
    close(fd);
}

void selectLanguage(const std::string& name)
{
    const std::vector<LanguageEntry>& entries = app.languageCatalog.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            loadLanguage(static_cast<int>(i));
            return;
        }
    }
}
