// Language files as the program reads them from "lang/": the catalogue's
// name scan (scanLanguages, readLanguageKey) and the loading of the numbered
// texts (loadLanguage, uiText).
//
// The readers take the file as a stream of blocks; cutting the whole file
// with the shared line splitter must give the same lines, so every line the
// stream hands over is compared with that.
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

static bool sameLine(const LangLine& a, const LangLine& b)
{
    return a.hasSeparator == b.hasSeparator && a.key == b.key && a.value == b.value;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzFolder();
    const std::string bytes = inputBytes(data, size);
    writeBytes("lang/fuzz", data, size);

    // The whole file cut at once: the lines every reader must see.
    std::vector<LangLine> expected;
    for (const std::string& line : splitLines(bytes))
        expected.push_back(parseLangLine(line));

    const int fd = openLanguageFile("fuzz");
    FUZZ_CHECK(fd >= 0);
    size_t seen = 0;
    forEachLanguageLine(fd, [&](const LangLine& line) {
        FUZZ_CHECK(seen < expected.size());
        FUZZ_CHECK(sameLine(line, expected[seen]));
        ++seen;
        return true;
    });
    close(fd);
    FUZZ_CHECK(seen == expected.size());

    std::string name;
    for (const LangLine& line : expected) {
        if (line.key == "@lang") {
            name = line.value;
            break;
        }
    }
    FUZZ_CHECK(readLanguageKey("fuzz", "lang") == name);

    // The scan lists the folder: the one file, with that name.
    scanLanguages();
    FUZZ_CHECK(languageCount() == 1);
    FUZZ_CHECK(languageName(0) == name);
    FUZZ_CHECK(app.languageCatalog.entries[0].file == "fuzz");

    // Loading replaces the whole table; every text it holds is the value of
    // one of the file's "@" lines.
    app.languageCatalog.table.assign(3, "left over");
    loadLanguage(0);
    std::set<std::string> values;
    for (const LangLine& line : expected) {
        if (!line.key.empty() && line.key[0] == '@' && line.key != "@lang")
            values.insert(line.value);
    }
    const StringTable& table = app.languageCatalog.table;
    FUZZ_CHECK(table.size() <= 10000);
    for (size_t n = 0; n < table.size(); ++n) {
        FUZZ_CHECK(table[n].empty() || values.count(table[n]) == 1);
        FUZZ_CHECK(uiText(static_cast<int>(n)) == table[n].c_str());  // the text itself, not a copy
    }
    FUZZ_CHECK(*uiText(static_cast<int>(table.size())) == '\0');
    FUZZ_CHECK(*uiText(-1) == '\0');

    selectLanguage(name);
    unlink("lang/fuzz");
    return 0;
}
