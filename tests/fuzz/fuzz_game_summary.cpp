// "vyn.summary" as the record browser loads it (loadGameSummary) and as the
// update import sums it into the totals and the ranking
// (rebuildRecordSummary), with the totals cache "vyn.alia" it writes read
// back by loadProfileTotals.
#include <cstddef>
#include <cstdint>

#include <string>

#include "state/app_state.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

// Field i of the summary, straight from the bytes: 0 when they end first.
static int32_t fieldOf(const uint8_t* data, size_t size, size_t index)
{
    const size_t at = index * 4;
    if (size < at + 4)
        return 0;
    return static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24);
}

static int32_t twice(int32_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) * 2u);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string game = setUpProfileWithGame();
    writeBytes(game + "vyn.summary", data, size);

    app.gameRecord.summary.points = 12345;
    loadGameSummary();
    const GameSummary& s = app.gameRecord.summary;
    FUZZ_CHECK(s.achievedCount == fieldOf(data, size, 0));
    FUZZ_CHECK(s.itemCount == fieldOf(data, size, 1));
    FUZZ_CHECK(s.points == fieldOf(data, size, 2));
    FUZZ_CHECK(s.maxPoints == fieldOf(data, size, 3));
    FUZZ_CHECK(s.favouriteScore == fieldOf(data, size, 4));

    // Two games with this summary: the totals are twice each field (wrapping
    // like the 32-bit fields they are), both games are favourites, and both
    // are completed when the counts agree.
    const std::string profile = fuzzProfileFolder();
    const std::string second = profile + "other/";
    removePath(second);
    makeFolder(second);
    writeBytes(second + "vyn.summary", data, size);
    writeBytes(second + "vyn.dat", "");
    writeBytes(profile + "update", "");
    rebuildRecordSummary();
    const Profile& p = app.profiles[0];
    FUZZ_CHECK(p.achievedTotal == twice(s.achievedCount));
    FUZZ_CHECK(p.itemTotal == twice(s.itemCount));
    FUZZ_CHECK(p.pointsTotal == twice(s.points));
    FUZZ_CHECK(p.maxPointsTotal == twice(s.maxPoints));
    FUZZ_CHECK(!hasPendingUpdate());

    Profile& reread = app.profiles[0];
    reread.achievedTotal = reread.itemTotal = reread.pointsTotal = reread.maxPointsTotal = 7;
    loadProfileTotals();
    FUZZ_CHECK(reread.achievedTotal == twice(s.achievedCount));
    FUZZ_CHECK(reread.itemTotal == twice(s.itemCount));
    FUZZ_CHECK(reread.pointsTotal == twice(s.points));
    FUZZ_CHECK(reread.maxPointsTotal == twice(s.maxPoints));

    loadRanking();
    FUZZ_CHECK(app.ranking.favourites.size() == 2);
    FUZZ_CHECK(app.ranking.completed.size() == (s.achievedCount == s.itemCount ? 2u : 0u));

    buildGameList();
    FUZZ_CHECK(app.gameList.size() == 1 && app.gameList[0] == "other");

    removePath(second);
    removePath(game + "vyn.summary");
    removePath(profile + "vyn.alia");
    removePath(profile + "vyn.ranking");
    return 0;
}
