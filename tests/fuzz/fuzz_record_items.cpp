// A game's "vyn.dat" and "vyn.title" as the record browser loads them
// (loadGameItems): the same bytes are given to both files, so that item
// records and title lines are fuzzed through one input.
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/game_files.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

static int32_t le32(const uint8_t* at)
{
    return static_cast<int32_t>(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                                uint32_t(at[3]) << 24);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string game = setUpProfileWithGame();
    writeBytes(game + "vyn.dat", data, size);
    writeBytes(game + "vyn.title", data, size);

    app.gameRecord.title = "previous title";
    app.gameRecord.author = "previous author";
    app.gameRecord.items.assign(3, RecordItem{});
    loadGameItems();

    // Whole 16-byte records only, in file order.
    const std::vector<RecordItem>& items = app.gameRecord.items;
    FUZZ_CHECK(items.size() == size / recordItemBytes);
    for (size_t i = 0; i < items.size(); ++i) {
        const uint8_t* at = data + i * recordItemBytes;
        FUZZ_CHECK(items[i].number == le32(at));
        FUZZ_CHECK(items[i].points == le32(at + 4));
        FUZZ_CHECK(items[i].secret == le32(at + 8));
        FUZZ_CHECK(items[i].achieved == le32(at + 12));
    }

    // The last title and author lines win; without one, the field is empty.
    std::string title, author;
    for (const KeyValueLine& line : parseKeyValueText(inputBytes(data, size))) {
        if (line.key == "title")
            title = line.value;
        else if (line.key == "author")
            author = line.value;
    }
    FUZZ_CHECK(app.gameRecord.title == title);
    FUZZ_CHECK(app.gameRecord.author == author);
    for (SDL_Surface* icon : app.gameRecord.icons)
        FUZZ_CHECK(icon == nullptr);

    removePath(game + "vyn.dat");
    removePath(game + "vyn.title");
    loadGameItems();
    FUZZ_CHECK(app.gameRecord.items.empty() && app.gameRecord.title.empty() && app.gameRecord.author.empty());
    return 0;
}
