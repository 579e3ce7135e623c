// The record store: the update import, the totals cache and the game list.
#include <algorithm>
#include <climits>
#include <map>

#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "sdk/files.h"
#include "sdk/record_import.h"
#include "tests/support/record_fixtures.h"

static std::vector<std::string> gamesOf(const std::vector<RankEntry>& list)
{
    std::vector<std::string> names;
    for (const RankEntry& e : list)
        names.push_back(e.game);
    return names;
}

static std::vector<int32_t> weightsOf(const std::vector<RankEntry>& list)
{
    std::vector<int32_t> weights;
    for (const RankEntry& e : list)
        weights.push_back(e.weight);
    return weights;
}

static ProfileTotals totalsOf(const Profile& p)
{
    ProfileTotals t;
    t.achievedTotal = p.achievedTotal;
    t.itemTotal = p.itemTotal;
    t.pointsTotal = p.pointsTotal;
    t.maxPointsTotal = p.maxPointsTotal;
    return t;
}

static void expectTotals(const Profile& p, int32_t a, int32_t i, int32_t pts, int32_t maxPts)
{
    EXPECT_EQ(p.achievedTotal, a);
    EXPECT_EQ(p.itemTotal, i);
    EXPECT_EQ(p.pointsTotal, pts);
    EXPECT_EQ(p.maxPointsTotal, maxPts);
}

// ---- the update import ----------------------------------------------------

struct CompletionOrderCase {
    int64_t betaTime;
    int64_t gammaTime;
    std::vector<std::string> completed;
};

class ImportTest : public RecordTest, public ::testing::WithParamInterface<CompletionOrderCase> {};

// Gamma has 0 of 0 items and still counts as completed, like beta with 4 of 4; alpha with 2 of 5
// does not. The totals are 2+4+0 = 6 achieved of 5+4+0 = 9 items, and 20+30+0 = 50 of 50+30+0 = 80
// points.
TEST_P(ImportTest, SumsSummariesRanksGamesAndRemovesTheMarker)
{
    const CompletionOrderCase& c = GetParam();
    makeGame("alpha", summaryOf(2, 5, 20, 50, 7));
    makeGame("beta", summaryOf(4, 4, 30, 30, 9));
    makeGame("gamma", summaryOf(0, 0, 0, 0, 1));
    setModificationTime(P() + "beta/vyn.dat", c.betaTime);
    setModificationTime(P() + "gamma/vyn.dat", c.gammaTime);
    writeFile(P() + "update", "");

    ASSERT_TRUE(hasPendingUpdate());
    rebuildRecordSummary();

    expectTotals(app.profiles[0], 6, 9, 50, 80);
    // Four little-endian 32-bit fields: 6, 9, 0x32 = 50 and 0x50 = 80. The length 16 must be given
    // because the literal contains zero bytes, at which a plain conversion to std::string would
    // stop.
    EXPECT_EQ(readFile(P() + "vyn.alia"), std::string("\x06\0\0\0\x09\0\0\0\x32\0\0\0\x50\0\0\0", 16));
    EXPECT_FALSE(fileExists(P() + "update"));
    EXPECT_FALSE(hasPendingUpdate());

    EXPECT_EQ(gamesOf(app.ranking.favourites), (std::vector<std::string>{"beta", "alpha", "gamma"}));
    EXPECT_EQ(weightsOf(app.ranking.favourites), (std::vector<int32_t>{9, 7, 1}));
    EXPECT_EQ(gamesOf(app.ranking.completed), c.completed);

    const std::string expectedFile = "fav1=beta\r\nfav2=alpha\r\nfav3=gamma\r\ncmp1=" + c.completed[0] +
                                     "\r\ncmp2=" + c.completed[1] + "\r\n";
    EXPECT_EQ(readFile(P() + "vyn.ranking"), expectedFile);

    loadRanking();
    EXPECT_EQ(gamesOf(app.ranking.favourites), (std::vector<std::string>{"beta", "alpha", "gamma"}));
    EXPECT_EQ(gamesOf(app.ranking.completed), c.completed);
}

// The same games with the two times swapped: the completed order must swap with them, which rules
// out an order taken from names or from the folder listing.
INSTANTIATE_TEST_SUITE_P(NewestCompletedFirst, ImportTest,
                         ::testing::Values(CompletionOrderCase{1700000000, 1600000000, {"beta", "gamma"}},
                                           CompletionOrderCase{1600000000, 1700000000, {"gamma", "beta"}}));

TEST_F(RecordTest, CompletedWeightIsTheItemFileTime)
{
    makeGame("done", summaryOf(3, 3, 1, 1, 0));
    setModificationTime(P() + "done/vyn.dat", 1234567890);
    rebuildRecordSummary();
    ASSERT_EQ(app.ranking.completed.size(), 1u);
    EXPECT_EQ(app.ranking.completed[0].weight, 1234567890);
}

struct SummaryBytesCase {
    const char* label;
    std::string bytes;
    ProfileTotals totals;
    int32_t score;
    bool completed;
};

class SummaryBytesTest : public RecordTest, public ::testing::WithParamInterface<SummaryBytesCase> {};

// The summary is read as consecutive 4-byte fields: achieved, items, points, maximum points,
// score. A field that is not there in full counts as 0, and the game is still ranked.
TEST_P(SummaryBytesTest, ShortAndLongSummariesGiveWhatTheyHold)
{
    const SummaryBytesCase& c = GetParam();
    makeDir(P() + "game");
    writeFile(P() + "game/vyn.summary", c.bytes);
    writeFile(P() + "game/vyn.dat", "");
    app.profiles[0].pointsTotal = 999;  // an earlier import's value must not survive

    rebuildRecordSummary();

    const ProfileTotals t = totalsOf(app.profiles[0]);
    EXPECT_EQ(t.achievedTotal, c.totals.achievedTotal);
    EXPECT_EQ(t.itemTotal, c.totals.itemTotal);
    EXPECT_EQ(t.pointsTotal, c.totals.pointsTotal);
    EXPECT_EQ(t.maxPointsTotal, c.totals.maxPointsTotal);
    ASSERT_EQ(app.ranking.favourites.size(), 1u);
    EXPECT_EQ(app.ranking.favourites[0].weight, c.score);
    EXPECT_EQ(app.ranking.completed.size(), c.completed ? 1u : 0u);
    EXPECT_EQ(readFile(P() + "vyn.alia").size(), 16u);
}

// Builds the file bytes in little-endian order whatever machine runs the tests. The append takes a
// length because the bytes may include zeros.
static std::string le(std::initializer_list<int32_t> values)
{
    std::string out;
    for (int32_t v : values) {
        unsigned char b[4];
        writeLE32(b, v);
        out.append(reinterpret_cast<const char*>(b), 4);
    }
    return out;
}

// Equal counts mean completed, even 0 of 0 or -1 of -1, so the empty and the 3-byte file both land
// in that list. In the 18-byte case four whole fields give 4, 4, 10 and 12, while the two bytes
// left for the fifth do not become a score. In the 28-byte case 77 and 88 lie past the first 20
// bytes and change nothing. A score of -3 is kept as the weight and does not drop the game.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SummaryBytesTest,
    ::testing::Values(SummaryBytesCase{"empty file is 0 of 0", "", {0, 0, 0, 0}, 0, true},
                      SummaryBytesCase{"8 bytes give the two counts", le({3, 7}), {3, 7, 0, 0}, 0, false},
                      SummaryBytesCase{"3 bytes give nothing", std::string("\x05\x05\x05", 3), {0, 0, 0, 0}, 0, true},
                      SummaryBytesCase{"18 bytes miss the score", le({4, 4, 10, 12}) + "\x09\x09", {4, 4, 10, 12}, 0,
                                       true},
                      SummaryBytesCase{"bytes beyond 20 are ignored", le({1, 2, 3, 4, 5, 77, 88}), {1, 2, 3, 4}, 5,
                                       false},
                      SummaryBytesCase{"negative values are signed", le({-1, -1, -5, 10, -3}), {-1, -1, -5, 10}, -3,
                                       true}),
    [](const ::testing::TestParamInfo<SummaryBytesCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(RecordTest, EqualScoresKeepTheListingOrder)
{
    // Names chosen so that no simple sort of names gives the listing order
    // by accident; the expectation follows whatever order readdir gives.
    const std::map<std::string, int32_t> scores = {{"kilo", 5}, {"alpha", 3}, {"zulu", 5}, {"mike", 3},
                                                   {"bravo", 5}, {"yankee", 3}, {"echo", 4}, {"oscar", 5}};
    for (const auto& s : scores)
        makeGame(s.first, summaryOf(0, 1, 0, 0, s.second));
    rebuildRecordSummary();

    std::vector<std::string> expected;
    // Builds the stable order by hand: for each score from high to low, the matching names in
    // listing order. The count check comes first because at() throws for a listed name that has no
    // score.
    for (int32_t score : {5, 4, 3})
        for (const std::string& name : listingOrder(P()))
            if (scores.count(name) && scores.at(name) == score)
                expected.push_back(name);
    EXPECT_EQ(gamesOf(app.ranking.favourites), expected);
}

TEST_F(RecordTest, CompletedGameWithoutItemFileComesLast)
{
    makeGame("old", summaryOf(1, 1, 0, 0, 0));
    makeGame("undatedA", summaryOf(2, 2, 0, 0, 0), false);
    makeGame("new", summaryOf(0, 0, 0, 0, 0));
    makeGame("undatedB", summaryOf(5, 5, 0, 0, 0), false);
    // Time 0 is a real file time and gives weight 0, which must still rank above the INT32_MIN of
    // the games without a vyn.dat.
    setModificationTime(P() + "old/vyn.dat", 0);
    setModificationTime(P() + "new/vyn.dat", 1000000000);

    rebuildRecordSummary();

    // The two undated games tie at INT32_MIN, so their order is taken from the listing and not
    // assumed.
    std::vector<std::string> undated;
    for (const std::string& name : listingOrder(P()))
        if (name == "undatedA" || name == "undatedB")
            undated.push_back(name);
    const std::vector<std::string> expected = {"new", "old", undated[0], undated[1]};
    EXPECT_EQ(gamesOf(app.ranking.completed), expected);
    EXPECT_EQ(app.ranking.completed.back().weight, INT32_MIN);
}

TEST_F(RecordTest, TotalsWrapLikeTheirStoredFields)
{
    makeGame("one", summaryOf(0, 0, INT32_MAX, INT32_MAX, 0));
    makeGame("two", summaryOf(0, 0, INT32_MAX, 1, 0));
    rebuildRecordSummary();
    // 2147483647 + 2147483647 = 4294967294, which is -2 in 32 bits, and 2147483647 + 1 gives
    // INT32_MIN. Signed overflow is undefined in C++, so the sums have to be formed in a type
    // where they are defined.
    EXPECT_EQ(app.profiles[0].pointsTotal, -2);
    EXPECT_EQ(app.profiles[0].maxPointsTotal, INT32_MIN);
}

struct MarkerCase {
    const char* label;
    bool directory;
    bool withContent;
    bool removed;
};

class MarkerTest : public RecordTest, public ::testing::WithParamInterface<MarkerCase> {};

// When the marker is a folder with content it stays, and the update remains pending. The totals
// must be right in that case too: a marker that cannot be removed does not undo or stop the
// import.
TEST_P(MarkerTest, ImportRemovesTheMarkerWhenItCan)
{
    const MarkerCase& c = GetParam();
    makeGame("game", summaryOf(1, 2, 3, 4, 5));
    if (c.directory) {
        makeDir(P() + "update");
        if (c.withContent)
            writeFile(P() + "update/left", "x");
    } else {
        writeFile(P() + "update", "");
    }
    ASSERT_TRUE(hasPendingUpdate());
    rebuildRecordSummary();
    EXPECT_EQ(fileExists(P() + "update"), !c.removed);
    EXPECT_EQ(hasPendingUpdate(), !c.removed);
    expectTotals(app.profiles[0], 1, 2, 3, 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MarkerTest,
                         ::testing::Values(MarkerCase{"file", false, false, true},
                                           MarkerCase{"empty folder", true, false, true},
                                           MarkerCase{"folder with content stays", true, true, false}));

TEST_F(RecordTest, NoMarkerMeansNoPendingUpdate)
{
    makeGame("game", summaryOf(1, 2, 3, 4, 5));
    // The marker alone decides; a game whose summary was never imported does not make an update
    // pending.
    EXPECT_FALSE(hasPendingUpdate());
}

// The summaries are the games' word, whatever their item files list: a game
// may count items it does not list yet, keep bytes of its own after the 20,
// or leave its summary empty. The import sums them as written and does not
// change one byte of any game's files.
TEST_F(RecordTest, ImportSumsTheSummariesAsWrittenAndLeavesTheGamesAlone)
{
    // The worked example's three summaries, each beside a "vyn.dat" that
    // counts something else, and a fourth game with an empty summary.
    makeGame("alpha", summaryOf(2, 5, 20, 50, 7));
    writeFile(P() + "alpha/vyn.dat", encodeRecordItems({{1, 10, 0, 1}, {2, 20, 0, 1}, {3, 30, 1, 0}}));
    makeGame("beta", summaryOf(4, 4, 30, 30, 9));
    // 20 bytes of summary plus 8 of the game's own make 28. The extra bytes must neither reach the
    // totals nor be cut off by the import.
    writeFile(P() + "beta/vyn.summary", encodeGameSummary(summaryOf(4, 4, 30, 30, 9)) + "game's 8");
    writeFile(P() + "beta/vyn.dat", encodeRecordItems({{1, 5, 0, 1}}));
    makeGame("gamma", summaryOf(0, 0, 0, 0, 1));
    writeFile(P() + "gamma/vyn.dat", encodeRecordItems({{1, 40, 0, 1}, {2, 60, 0, 0}}));
    makeDir(P() + "delta");
    writeFile(P() + "delta/vyn.summary", "");
    writeFile(P() + "delta/vyn.dat", encodeRecordItems({{1, 25, 0, 0}}));
    // The times are set after the last write to each vyn.dat, because rewriting a file would reset
    // its time and with it the completed order.
    setModificationTime(P() + "beta/vyn.dat", 1700000000);
    setModificationTime(P() + "gamma/vyn.dat", 1600000000);
    setModificationTime(P() + "delta/vyn.dat", 1500000000);
    writeFile(P() + "update", "");
    ASSERT_EQ(readFile(P() + "beta/vyn.summary").size(), 28u);
    std::map<std::string, std::string> games;
    for (const char* game : {"alpha", "beta", "gamma", "delta"})
        games[game] = "";
    // Maps "game/file" to the file's bytes for the four game folders, leaving out what the import
    // writes beside them. Comparing the map from before with the one from after shows a changed
    // byte as well as an added or deleted file.
    auto gameFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& game : games)
            for (const auto& file : contentsOf(P() + game.first + "/"))
                files[game.first + "/" + file.first] = file.second;
        return files;
    };
    const std::map<std::string, std::string> before = gameFiles();

    rebuildRecordSummary();

    // Delta's empty summary and the items in the vyn.dat files add nothing: 2+4 = 6, 5+4 = 9,
    // 20+30 = 50 and 50+30 = 80.
    expectTotals(app.profiles[0], 6, 9, 50, 80);
    EXPECT_EQ(readFile(P() + "vyn.alia"), encodeProfileTotals(ProfileTotals{6, 9, 50, 80}));
    EXPECT_EQ(gamesOf(app.ranking.favourites), (std::vector<std::string>{"beta", "alpha", "gamma", "delta"}));
    EXPECT_EQ(gamesOf(app.ranking.completed), (std::vector<std::string>{"beta", "gamma", "delta"}));
    EXPECT_FALSE(fileExists(P() + "update"));
    EXPECT_EQ(gameFiles(), before);
    // The card tool counts the same card the same way.
    const RecordImport scan = scanRecordStore(P());
    EXPECT_EQ(encodeProfileTotals(scan.totals), encodeProfileTotals(ProfileTotals{6, 9, 50, 80}));
}

TEST_F(RecordTest, DotEntriesAreNeverGames)
{
    // A stray record in the profile folder and in the data root: with "."
    // and ".." taken as entries, the profile and the whole card would be
    // listed as games (and a record deletion would remove them).
    writeFile(P() + "vyn.dat", "");
    // The figures show which folder slipped in: next to the real game's 1 achieved, a total of 101
    // would point to "." and 201 to "..". Both strays are also complete, 100 of 100 and 200 of
    // 200, so they would appear in the completed list, where the real game with 1 of 2 does not
    // belong.
    writeFile(P() + "vyn.summary", encodeGameSummary(summaryOf(100, 100, 100, 100, 100)));
    writeFile(app.dataRoot + "vyn.dat", "");
    writeFile(app.dataRoot + "vyn.summary", encodeGameSummary(summaryOf(200, 200, 200, 200, 200)));
    makeGame("real", summaryOf(1, 2, 3, 4, 5));

    buildGameList();
    EXPECT_EQ(app.gameList, (std::vector<std::string>{"real"}));

    rebuildRecordSummary();
    expectTotals(app.profiles[0], 1, 2, 3, 4);
    EXPECT_EQ(gamesOf(app.ranking.favourites), (std::vector<std::string>{"real"}));
    EXPECT_TRUE(app.ranking.completed.empty());
}

TEST_F(RecordTest, UnreadableSummaryCountsNothingButTheGameIsListed)
{
    makeGame("counted", summaryOf(1, 1, 10, 10, 2));
    makeDir(P() + "nosummary");
    writeFile(P() + "nosummary/vyn.dat", std::string(16, '\1'));
    makeDir(P() + "foldersummary");
    // A folder in place of the summary exists but cannot be read as a file. That differs from an
    // empty summary, which reads as 0 of 0 and is ranked.
    makeDir(P() + "foldersummary/vyn.summary");
    writeFile(P() + "foldersummary/vyn.dat", "");

    rebuildRecordSummary();
    expectTotals(app.profiles[0], 1, 1, 10, 10);
    EXPECT_EQ(gamesOf(app.ranking.favourites), (std::vector<std::string>{"counted"}));

    buildGameList();
    std::vector<std::string> sorted = app.gameList;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"counted", "foldersummary", "nosummary"}));
}

TEST_F(RecordTest, ProfileFolderThatCannotBeListedHasNoGames)
{
    // Listing this folder fails, which must count as having no games: the totals drop to 0 instead
    // of keeping the 50, and the old list and index are reset too.
    app.profiles[0].directory = "vyn_gone";
    app.profiles[0].pointsTotal = 50;
    app.gameList = {"stale"};
    app.currentGame = 4;

    rebuildRecordSummary();
    expectTotals(app.profiles[0], 0, 0, 0, 0);
    EXPECT_TRUE(app.ranking.favourites.empty());

    buildGameList();
    EXPECT_TRUE(app.gameList.empty());
    EXPECT_EQ(app.currentGame, 0);
}

TEST_F(RecordTest, ImportWithNoGamesWritesZerosAndAnEmptyRanking)
{
    writeFile(P() + "vyn.ranking", "fav1=old\r\n");
    writeFile(P() + "update", "");
    rebuildRecordSummary();
    // With no games the import still writes its files: four zero fields of 4 bytes each, and an
    // empty ranking in place of the old entry.
    EXPECT_EQ(readFile(P() + "vyn.alia"), std::string(16, '\0'));
    EXPECT_TRUE(fileExists(P() + "vyn.ranking"));
    EXPECT_EQ(readFile(P() + "vyn.ranking"), "");
    EXPECT_FALSE(fileExists(P() + "update"));
}

// ---- the totals cache -----------------------------------------------------

struct TotalsFileCase {
    const char* label;
    bool present;
    std::string bytes;
    ProfileTotals expected;
};

class TotalsFileTest : public RecordTest, public ::testing::WithParamInterface<TotalsFileCase> {};

TEST_P(TotalsFileTest, TotalsComeFromTheCache)
{
    const TotalsFileCase& c = GetParam();
    if (c.present)
        writeFile(P() + "vyn.alia", c.bytes);
    // A summary that an import would count: reading the cache must not scan.
    makeGame("game", summaryOf(9, 9, 9, 9, 9));
    // 77 appears neither in the summary nor in an expected result, so a field that
    // loadProfileTotals left untouched would show, also when the file is missing.
    app.profiles[0].achievedTotal = app.profiles[0].itemTotal = 77;
    app.profiles[0].pointsTotal = app.profiles[0].maxPointsTotal = 77;

    loadProfileTotals();
    expectTotals(app.profiles[0], c.expected.achievedTotal, c.expected.itemTotal, c.expected.pointsTotal,
                 c.expected.maxPointsTotal);
}

// "short" is 6 bytes: the whole first field gives 6, and the two bytes of the second give 0, not a
// partial number. "long" uses the first 16 bytes and ignores the values 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Files, TotalsFileTest,
    ::testing::Values(TotalsFileCase{"missing", false, "", {0, 0, 0, 0}},
                      TotalsFileCase{"whole", true, le({6, 9, 50, 80}), {6, 9, 50, 80}},
                      TotalsFileCase{"short", true, le({6}) + "\x01\x02", {6, 0, 0, 0}},
                      TotalsFileCase{"empty", true, "", {0, 0, 0, 0}},
                      TotalsFileCase{"long", true, le({1, 2, 3, 4, 5, 6}), {1, 2, 3, 4}}));

TEST_F(RecordTest, ImportThenCacheGiveTheSameTotals)
{
    makeGame("a", summaryOf(2, 5, 20, 50, 7));
    makeGame("b", summaryOf(4, 4, 30, 30, 9));
    rebuildRecordSummary();
    // A fresh Profile forgets the totals in memory, so the result must come from vyn.alia. The
    // directory has to be set again because the cache is found through it.
    app.profiles[0] = Profile{};
    app.profiles[0].directory = "vyn_p";
    loadProfileTotals();
    expectTotals(app.profiles[0], 6, 9, 50, 80);
}

// ---- the game list --------------------------------------------------------

TEST_F(RecordTest, GameListHoldsFoldersWithItemFilesInListingOrder)
{
    const std::vector<std::string> withDat = {"delta", "alpha", "charlie", "echo"};
    for (const std::string& name : withDat) {
        makeDir(P() + name);
        writeFile(P() + name + "/vyn.dat", "");
    }
    makeDir(P() + "nodat");
    // A summary alone does not put a game in the list, although the import counts and ranks such a
    // game.
    writeFile(P() + "nodat/vyn.summary", encodeGameSummary(summaryOf(1, 1, 1, 1, 1)));
    makeDir(P() + "datfolder");
    makeDir(P() + "datfolder/vyn.dat");  // any kind of entry counts
    writeFile(P() + "plainfile", "x");
    app.gameList = {"stale"};
    // Index 3 would still be valid in the new list of five, so the reset to 0 must happen on every
    // rebuild and not just when the index is out of range.
    app.currentGame = 3;

    buildGameList();

    std::vector<std::string> expected;
    for (const std::string& name : listingOrder(P()))
        if (name == "datfolder" || std::find(withDat.begin(), withDat.end(), name) != withDat.end())
            expected.push_back(name);
    EXPECT_EQ(app.gameList, expected);
    EXPECT_EQ(app.currentGame, 0);
}

TEST_F(RecordTest, FoldersFollowTheCurrentProfileAndGame)
{
    app.gameList = {"one", "two"};
    app.currentGame = 1;
    // This test creates neither game folder: the paths are put together from app alone and end in
    // a slash. An index of 2 or -1, or index 0 into an empty list, gives an empty string and not
    // the profile folder, so a caller can tell that no game is selected.
    EXPECT_EQ(profileFolder(), app.dataRoot + "vyn_p/");
    EXPECT_EQ(gameFolder(), app.dataRoot + "vyn_p/two/");
    app.currentGame = 2;
    EXPECT_EQ(gameFolder(), "");
    app.currentGame = -1;
    EXPECT_EQ(gameFolder(), "");
    app.gameList.clear();
    app.currentGame = 0;
    EXPECT_EQ(gameFolder(), "");
}

// ---- without a profile ----------------------------------------------------

struct NoProfileCase {
    const char* label;
    int profileCount;
    int currentProfile;
};

class NoProfileTest : public RecordTest, public ::testing::WithParamInterface<NoProfileCase> {};

TEST_P(NoProfileTest, NothingIsReadOrWritten)
{
    const NoProfileCase& c = GetParam();
    // Real files are laid out first, so that an empty result comes from the missing profile and
    // not from there being nothing to read.
    makeGame("game", summaryOf(1, 1, 1, 1, 1));
    writeBmp(P() + "game/001", 4, 4);
    writeBmp(P() + "game/vyn.icon", 4, 4);
    writeFile(P() + "update", "");
    writeFile(P() + "vyn.ranking", "fav1=game\r\n");
    // A count of 0 leaves no profile for index 0 to name. A count of 1 keeps one, so the index 1
    // or -1 is then the sole reason for finding no profile.
    app.profiles.resize(c.profileCount);
    app.currentProfile = c.currentProfile;
    app.gameList = {"game"};
    app.currentGame = 0;
    app.gameRecord.title = "kept";
    app.gameRecord.summary.points = 42;
    const std::vector<std::string> before = treeOf(app.dataRoot);

    EXPECT_FALSE(hasPendingUpdate());
    EXPECT_EQ(profileFolder(), "");
    EXPECT_EQ(gameFolder(), "");
    rebuildRecordSummary();
    loadProfileTotals();
    buildGameList();
    saveRanking();
    loadRanking();
    loadGameSummary();
    loadGameItems();
    loadItemTexts();
    EXPECT_EQ(readGameLanguage(), "");

    EXPECT_EQ(treeOf(app.dataRoot), before);
    EXPECT_EQ(readFile(P() + "vyn.ranking"), "fav1=game\r\n");
    // Without a player there are no games: a list of an earlier player is
    // not kept for B to open.
    EXPECT_TRUE(app.gameList.empty());
    EXPECT_EQ(app.currentGame, 0);
    // Without a profile the game loaders return before clearing anything, so the earlier title and
    // points stay, in contrast to the game list and the favourites, which are emptied.
    EXPECT_EQ(app.gameRecord.title, "kept");
    EXPECT_EQ(app.gameRecord.summary.points, 42);
    for (SDL_Surface* icon : app.gameRecord.icons)
        EXPECT_EQ(icon, nullptr);
    for (SDL_Surface* icon : app.ranking.favouriteIcons)
        EXPECT_EQ(icon, nullptr);
    EXPECT_TRUE(app.ranking.favourites.empty());
}

// The valid range is 0 to count - 1. The negative case needs its own check, since -1 is below
// every count and would become a huge number if converted to size_t for indexing.
INSTANTIATE_TEST_SUITE_P(Cases, NoProfileTest,
                         ::testing::Values(NoProfileCase{"empty list", 0, 0},
                                           NoProfileCase{"index past the end", 1, 1},
                                           NoProfileCase{"negative index", 1, -1}));
