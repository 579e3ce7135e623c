// The favourites and completed games: ordering, the ranking file and the
// icons of the two rows.
#include <climits>

#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "tests/support/record_fixtures.h"

// Checks the two ranked game lists from insertion in memory, through writing and re-reading
// vyn.ranking, to the icon surfaces of each row. Weights decide the order in memory, but the file
// carries names alone, so after loadRanking the order is that of the lines. The import tests run
// rebuildRecordSummary before loadRanking, because the first writes the file that the second
// reads. Icons get distinct widths, which lets a test see which picture reached which slot.
static std::vector<std::string> gamesOf(const std::vector<RankEntry>& list)
{
    std::vector<std::string> names;
    for (const RankEntry& e : list)
        names.push_back(e.game);
    return names;
}

static std::vector<RankEntry> entries(std::initializer_list<std::pair<int32_t, const char*>> items)
{
    std::vector<RankEntry> list;
    for (const auto& item : items) {
        RankEntry e;
        e.weight = item.first;
        e.game = item.second;
        list.push_back(e);
    }
    return list;
}

// ---- insertRanked ---------------------------------------------------------

struct InsertCase {
    const char* label;
    std::vector<std::pair<int32_t, std::string>> inserted;
    std::vector<std::string> expected;
};

class InsertTest : public ::testing::TestWithParam<InsertCase> {};

// The exact names are compared because two tied entries that swapped places would still pass the
// weight check below.
TEST_P(InsertTest, HighestFirstTiesInInsertionOrder)
{
    std::vector<RankEntry> list;
    for (const auto& item : GetParam().inserted)
        insertRanked(list, item.first, item.second);
    EXPECT_EQ(gamesOf(list), GetParam().expected);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i - 1].weight, list[i].weight);
}

// In "ties among others", e (3) enters after b and c, which also weigh 3, and before d (2), giving
// b, c, e, d, a. "signed extremes" has weights whose difference does not fit an int32_t, so
// ordering by subtraction would fail. All seven entries of the last case stay: the limit of five
// belongs to the file, not to the list.
INSTANTIATE_TEST_SUITE_P(
    Orders, InsertTest,
    ::testing::Values(InsertCase{"mixed", {{5, "a"}, {3, "b"}, {9, "c"}}, {"c", "a", "b"}},
                      InsertCase{"all equal", {{2, "a"}, {2, "b"}, {2, "c"}}, {"a", "b", "c"}},
                      InsertCase{"ties among others", {{1, "a"}, {3, "b"}, {3, "c"}, {2, "d"}, {3, "e"}},
                                 {"b", "c", "e", "d", "a"}},
                      InsertCase{"signed extremes",
                                 {{INT32_MIN, "a"}, {-1, "b"}, {INT32_MIN, "c"}, {0, "d"}, {INT32_MAX, "e"}},
                                 {"e", "d", "b", "a", "c"}},
                      InsertCase{"no length limit",
                                 {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}},
                                 {"g", "f", "e", "d", "c", "b", "a"}}));

// ---- vyn.ranking ----------------------------------------------------------

TEST_F(RecordTest, RankingFileHoldsTheFirstFiveOfEachList)
{
    // Seven favourites meet five file places: g7 to g3 become fav1 to fav5, while g2 and g1 are
    // left out. A place without a game gets no line, so the completed games end at cmp2.
    app.ranking.favourites =
        entries({{7, "g7"}, {6, "g6"}, {5, "g5"}, {4, "g4"}, {3, "g3"}, {2, "g2"}, {1, "g1"}});
    app.ranking.completed = entries({{200, "late"}, {100, "early"}});
    saveRanking();
    EXPECT_EQ(readFile(P() + "vyn.ranking"),
              "fav1=g7\r\nfav2=g6\r\nfav3=g5\r\nfav4=g4\r\nfav5=g3\r\ncmp1=late\r\ncmp2=early\r\n");
    // The write goes through a temporary file that does not stay behind.
    EXPECT_FALSE(fileExists(P() + "vyn.ranking.new"));
}

TEST_F(RecordTest, EmptyListsWriteAnEmptyFile)
{
    // With old content in place, a save that skipped empty lists would leave this line behind.
    writeFile(P() + "vyn.ranking", "fav1=old\r\n");
    saveRanking();
    EXPECT_TRUE(fileExists(P() + "vyn.ranking"));
    EXPECT_EQ(readFile(P() + "vyn.ranking"), "");
}

TEST_F(RecordTest, NamesRoundTripThroughTheFile)
{
    // Names the line format could damage: '=' inside the value, a space at the start, and bytes
    // above 0x7f that are not valid UTF-8.
    const std::vector<std::string> names = {"name=with=equals", " leading space", "caf\xe9 \xff", "a b c"};
    // Falling weights 10, 9, 8 and 7 make the ranked order equal to the order of names.
    for (size_t i = 0; i < names.size(); ++i)
        insertRanked(app.ranking.favourites, 10 - static_cast<int32_t>(i), names[i]);
    insertRanked(app.ranking.completed, 5, names[0]);
    saveRanking();
    loadRanking();
    EXPECT_EQ(gamesOf(app.ranking.favourites), names);
    EXPECT_EQ(gamesOf(app.ranking.completed), (std::vector<std::string>{names[0]}));
}

struct RankingFileCase {
    const char* label;
    bool present;
    std::string bytes;
    std::vector<std::string> favourites;
    std::vector<std::string> completed;
};

class RankingFileTest : public RecordTest, public ::testing::WithParamInterface<RankingFileCase> {};

TEST_P(RankingFileTest, ListsFollowTheFileOrder)
{
    const RankingFileCase& c = GetParam();
    if (c.present)
        writeFile(P() + "vyn.ranking", c.bytes);
    // Earlier entries must vanish even when there is no file to read.
    app.ranking.favourites = entries({{1, "stale"}});
    app.ranking.completed = entries({{1, "stale"}});
    loadRanking();
    EXPECT_EQ(gamesOf(app.ranking.favourites), c.favourites);
    EXPECT_EQ(gamesOf(app.ranking.completed), c.completed);
}

// Keys must match exactly, case and spaces included, with a digit from 1 to 5. The digit neither
// sorts nor removes duplicates: fav3=c before fav1=a loads as c, a. The 1024-character line stops
// the load, so a from before it stays and b after it is lost. Spaces and tabs are cut from the end
// of a value but not from its start. Tests are named by index because the labels contain spaces,
// which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Files, RankingFileTest,
    ::testing::Values(
        RankingFileCase{"missing", false, "", {}, {}}, RankingFileCase{"empty", true, "", {}, {}},
        RankingFileCase{"key digit is no position", true, "fav3=c\r\nfav1=a\r\ncmp2=y\r\ncmp1=x\r\n", {"c", "a"},
                        {"y", "x"}},
        RankingFileCase{"other keys ignored", true,
                        "Fav1=x\nfav6=y\nfav0=z\nfav 1=w\nfav1 =v\nfav11=q\nCMP1=r\ncmp=s\ncmp5=k\nfav5=ok\n", {"ok"},
                        {"k"}},
        RankingFileCase{"repeated keys all enter", true,
                        "fav1=a\nfav1=b\nfav2=c\nfav2=d\nfav3=e\nfav4=f\nfav5=g\n",
                        {"a", "b", "c", "d", "e", "f", "g"},
                        {}},
        RankingFileCase{"long line ends the reading", true, "fav1=a\n" + std::string(1024, 'x') + "\nfav2=b\n",
                        {"a"}, {}},
        RankingFileCase{"trailing control bytes go", true, "fav1=a \t\r\ncmp1= b\r\n", {"a"}, {" b"}}),
    [](const ::testing::TestParamInfo<RankingFileCase>& info) { return "case" + std::to_string(info.index); });

// ---- icons ----------------------------------------------------------------

// A game folder with a "vyn.icon" as wide as width.
static void makeIconGame(const std::string& folder, const std::string& name, int width)
{
    makeDir(folder + name);
    writeBmp(folder + name + "/vyn.icon", width, 2);
}

static std::vector<int> widthsOf(const std::array<SDL_Surface*, rankingSlots>& slots)
{
    std::vector<int> widths;
    for (SDL_Surface* s : slots)
        widths.push_back(s ? s->w : 0);
    return widths;
}

TEST_F(RecordTest, SevenGamesGiveTheFiveBestFavourites)
{
    // Scores 1 to 7, none completed; each icon is as wide as its score.
    for (int score = 1; score <= 7; ++score) {
        const std::string name = "game" + std::to_string(score);
        makeIconGame(P(), name, score);
        // 0 of 3 items keeps the game out of the completed list; the last argument is the score,
        // which becomes the favourite weight.
        writeFile(P() + name + "/vyn.summary", encodeGameSummary(summaryOf(0, 3, 0, 30, score)));
        writeFile(P() + name + "/vyn.dat", "");
    }
    writeFile(P() + "update", "");
    rebuildRecordSummary();
    // The import leaves all seven in memory but writes five, so the list shrinks once loadRanking
    // has replaced it from the file.
    EXPECT_EQ(app.ranking.favourites.size(), 7u);
    loadRanking();

    EXPECT_EQ(readFile(P() + "vyn.ranking"),
              "fav1=game7\r\nfav2=game6\r\nfav3=game5\r\nfav4=game4\r\nfav5=game3\r\n");
    EXPECT_EQ(gamesOf(app.ranking.favourites),
              (std::vector<std::string>{"game7", "game6", "game5", "game4", "game3"}));
    EXPECT_EQ(widthsOf(app.ranking.favouriteIcons), (std::vector<int>{7, 6, 5, 4, 3}));
    EXPECT_TRUE(app.ranking.completed.empty());
    EXPECT_EQ(widthsOf(app.ranking.completedIcons), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(RecordTest, MissingIconsLeaveTheirPlaceEmpty)
{
    makeIconGame(P(), "a", 3);
    makeDir(P() + "noicon");
    makeIconGame(P(), "c", 5);
    makeIconGame(P(), "d", 6);
    makeIconGame(P(), "e", 7);
    makeIconGame(P(), "f", 8);
    makeDir(P() + "junk");
    // Starts with a bitmap's two signature bytes but holds no bitmap: the file exists, cannot be
    // decoded, and must leave its slot empty.
    writeFile(P() + "junk/vyn.icon", "BM not really");
    // A name from the file that is no entry of the profile folder gets no
    // icon, even where a picture exists at the path it would make.
    makeIconGame(app.dataRoot, "outside", 9);
    writeFile(P() + "vyn.ranking",
              "fav1=a\r\nfav2=noicon\r\nfav3=gone\r\nfav4=c\r\nfav5=d\r\nfav6=e\r\n"
              "cmp1=junk\r\ncmp2=../outside\r\ncmp3=f\r\ncmp4=e\r\ncmp5=\r\ncmp5=..\r\ncmp5=c\r\n");
    loadRanking();

    // Slots follow the entry positions and do not close up: noicon and gone give 0 in second and
    // third place, and c (5) stays fourth.
    EXPECT_EQ(widthsOf(app.ranking.favouriteIcons), (std::vector<int>{3, 0, 0, 5, 6}));
    EXPECT_EQ(widthsOf(app.ranking.completedIcons), (std::vector<int>{0, 0, 8, 7, 0}));
    // All seven cmp lines enter, the empty name and ".." included, but the slots cover the first
    // five entries, so c in seventh place gets no icon.
    EXPECT_EQ(app.ranking.completed.size(), 7u);
    for (SDL_Surface* s : app.ranking.favouriteIcons) {
        if (s) {
            EXPECT_EQ(s->format->BitsPerPixel, 16);
        }
    }
}

TEST_F(RecordTest, ReloadingFreesTheOldIcons)
{
    makeIconGame(P(), "a", 3);
    makeIconGame(P(), "b", 4);
    writeFile(P() + "vyn.ranking", "fav1=a\r\ncmp1=b\r\n");
    loadRanking();
    ASSERT_NE(app.ranking.favouriteIcons[0], nullptr);
    ASSERT_NE(app.ranking.completedIcons[0], nullptr);

    writeFile(P() + "vyn.ranking", "cmp1=a\r\n");
    loadRanking();
    EXPECT_EQ(widthsOf(app.ranking.favouriteIcons), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(widthsOf(app.ranking.completedIcons), (std::vector<int>{3, 0, 0, 0, 0}));

    releaseRankingIcons();
    // widthsOf reads through every non-null pointer, so releasing has to set the slots to null as
    // well as free the surfaces.
    EXPECT_EQ(widthsOf(app.ranking.completedIcons), (std::vector<int>{0, 0, 0, 0, 0}));
    // Anything not freed on the way fails the sanitizer build's leak check.
}

TEST_F(RecordTest, WithoutAProfileTheIconsStayAndNothingIsWritten)
{
    makeIconGame(P(), "a", 3);
    writeFile(P() + "vyn.ranking", "fav1=a\r\n");
    loadRanking();
    SDL_Surface* icon = app.ranking.favouriteIcons[0];
    ASSERT_NE(icon, nullptr);

    app.profiles.clear();
    app.ranking.favourites = entries({{9, "x"}});
    saveRanking();
    EXPECT_EQ(readFile(P() + "vyn.ranking"), "fav1=a\r\n");
    loadRanking();
    EXPECT_TRUE(app.ranking.favourites.empty());
    // The pointer itself is compared: without a profile loadRanking empties the names but leaves
    // the slot untouched.
    EXPECT_EQ(app.ranking.favouriteIcons[0], icon);
}

TEST_F(RecordTest, CompletedRowShowsTheNewestFirst)
{
    for (const auto& game : {std::make_pair("older", 1500000000), std::make_pair("newest", 1700000000),
                             std::make_pair("middle", 1600000000)}) {
        // Dividing by 100000000 turns the times into widths 15, 17 and 16, so a width identifies
        // its game in the icon row.
        makeIconGame(P(), game.first, static_cast<int>(game.second / 100000000));
        writeFile(P() + game.first + "/vyn.summary", encodeGameSummary(summaryOf(2, 2, 5, 5, 0)));
        writeFile(P() + game.first + "/vyn.dat", "");
        setModificationTime(P() + game.first + "/vyn.dat", game.second);
    }
    rebuildRecordSummary();
    loadRanking();
    EXPECT_EQ(gamesOf(app.ranking.completed), (std::vector<std::string>{"newest", "middle", "older"}));
    EXPECT_EQ(widthsOf(app.ranking.completedIcons), (std::vector<int>{17, 16, 15, 0, 0}));
}
