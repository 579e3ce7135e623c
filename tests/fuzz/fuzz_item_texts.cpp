// A game's item texts "vyn.desc." + language as the record browser loads
// them (loadItemTexts): 128-byte records, unscrambled after reading. The
// same bytes are also given to "vyn.lang", which names the file to read when
// there is none for the profile's language and no default one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/game_files.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

// The records of the bytes, decoded byte by byte.
static void checkTexts(const uint8_t* data, size_t size)
{
    const std::vector<ItemText>& texts = app.gameRecord.texts;
    FUZZ_CHECK(texts.size() == size / itemTextBytes);
    for (size_t i = 0; i < texts.size(); ++i) {
        const uint8_t* at = data + i * itemTextBytes;
        const ItemText& t = texts[i];
        FUZZ_CHECK(t.number == static_cast<int32_t>(uint32_t(at[0]) | uint32_t(at[1]) << 8 |
                                                    uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24));
        for (size_t b = 0; b < itemTitleBytes; ++b)
            FUZZ_CHECK(scrambleByte(t.title[b]) == at[4 + b]);
        for (size_t b = 0; b < itemDescriptionBytes; ++b)
            FUZZ_CHECK(scrambleByte(t.description[b]) == at[25 + b]);
        FUZZ_CHECK(std::memcmp(t.reserved, at + 126, 2) == 0);
        FUZZ_CHECK(t.titleText().size() <= itemTitleBytes);
        FUZZ_CHECK(t.descriptionText().size() <= itemDescriptionBytes);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string game = setUpProfileWithGame();
    const std::string bytes = inputBytes(data, size);

    // The profile's own language.
    writeBytes(game + "vyn.desc.English", data, size);
    app.gameRecord.texts.assign(2, ItemText{});
    loadItemTexts();
    checkTexts(data, size);
    removePath(game + "vyn.desc.English");

    // Named by the first line of "vyn.lang": only a file of this game's
    // folder is ever read, and only the one whose name follows "vyn.desc.".
    // A zero byte ends the name as the file system sees it.
    writeBytes(game + "vyn.lang", data, size);
    writeBytes(game + "vyn.desc.fuzz", data, size);
    const size_t feed = bytes.find('\n');
    std::string firstLine = bytes.substr(0, feed);
    if (firstLine.size() > maxLineBytes)
        firstLine.resize(maxLineBytes);
    FUZZ_CHECK(readGameLanguage() == firstLine);
    loadItemTexts();
    if (firstLine == "fuzz")
        checkTexts(data, size);
    else if (untilZero(firstLine) != "fuzz")
        FUZZ_CHECK(app.gameRecord.texts.empty());
    else if (!app.gameRecord.texts.empty())  // read, or refused for what follows the zero
        checkTexts(data, size);

    removePath(game + "vyn.lang");
    removePath(game + "vyn.desc.fuzz");
    loadItemTexts();
    FUZZ_CHECK(app.gameRecord.texts.empty());
    return 0;
}
