// Accepting menu entries: the picture countdown, the farewell, and deleting
// profiles and game records on a real temporary card, with the reloads after.
#include <gtest/gtest.h>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "actions/discovery.h"
#include "actions/menu_actions.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/removal.h"
#include "records/record_store.h"
#include "render/prompts.h"
#include "sdk/formats.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Takes the list by value, so the caller's copy stays whole for later comparisons. Every entry
// equal to gone is dropped, the order of the rest is kept, and a name that is not in the list
// changes nothing.
std::vector<std::string> without(std::vector<std::string> names, const std::string& gone)
{
    names.erase(std::remove(names.begin(), names.end(), gone), names.end());
    return names;
}

// Asks about the entry itself with lstat, so a link whose target is missing still counts as a
// link; a path that does not exist gives false.
bool isLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A game's record folder with a summary, the items it counts (the first
// achieved one holds the achieved points, the first other one the rest) and
// its title: a recount finds nothing to mend.
void makeGame(const std::string& folder, const GameSummary& summary)
{
    makeDir(folder);
    writeFile(folder + "/vyn.summary", encodeGameSummary(summary));
    // A summary with no items gives an empty vector and an item file without entries.
    std::vector<RecordItem> items(size_t(summary.itemCount));
    // With summaryOf(2, 5, 20, 50, 7), items 1 and 2 are achieved, item 1 holds 20 points and item
    // 3 holds the other 30. When all items are achieved no index equals achievedCount, so the
    // points in the summary must already equal the maximum, as in summaryOf(4, 4, 30, 30, 9).
    for (int32_t i = 0; i < summary.itemCount; ++i) {
        items[size_t(i)].number = i + 1;
        items[size_t(i)].achieved = i < summary.achievedCount;
        if (i == 0 && summary.achievedCount > 0)
            items[size_t(i)].points = summary.points;
        else if (i == summary.achievedCount)
            items[size_t(i)].points = summary.maxPoints - summary.points;
    }
    writeFile(folder + "/vyn.dat", encodeRecordItems(items));
    // The title is the last part of the path, so the tests can compare a loaded title directly
    // with the folder name in the game list. A folder passed with a trailing slash would get an
    // empty title.
    writeFile(folder + "/vyn.title", "title=" + folder.substr(folder.rfind('/') + 1) + "\r\n");
}

class MenuActionTest : public SdlTest {
protected:
    std::string profileDir;  // "<root>/vyn_p"

    void SetUp() override
    {
        // The profile is made below app.dataRoot, so the base fixture has to be set up first. The
        // root ends in a slash, which is why names are appended to it directly, while profileDir
        // has none and needs one added.
        SdlTest::SetUp();
        makeProfile(app.dataRoot, "vyn_p", "Pat");
        profileDir = app.dataRoot + "vyn_p";
    }

    // Discovers the card and opens the record browser on game index.
    void openBrowserAt(int index)
    {
        // The order matters: profiles are discovered before they are loaded, the game list is
        // built for the current profile, and the summary, items and texts are loaded for the
        // current game. A failed ASSERT here only leaves this helper; the calling test goes on,
        // which is why several tests check the list again themselves.
        discoverProfiles();
        loadDiscoveredProfiles();
        // Clears whatever prompt the discovery raised, so a later check of promptState sees only
        // what the accepted entry did.
        app.promptState = 0;
        ASSERT_EQ(app.profiles.size(), 1u);
        app.currentProfile = 0;
        buildGameList();
        ASSERT_LT(index, static_cast<int>(app.gameList.size()));
        app.currentGame = index;
        loadGameSummary();
        loadGameItems();
        loadItemTexts();
        app.screenMode = RecordBrowser;
    }

    // Goes straight to a confirmation without passing through the menu before it. Cursor 0 is the
    // entry that deletes; cursor 1, where the menus leave the cursor, cancels.
    void confirm(int state)
    {
        app.menuState = state;
        app.menuCursor = 0;
        acceptMenuItem();
    }
};

// ---- the menu entries without a deletion ----------------------------------

TEST_F(MenuActionTest, EntriesOtherThanDeletionChangeOnlyTheMenuState)
{
    // A real game lies on the card so that an unwanted deletion would show in the files as well as
    // in the lists.
    makeGame(profileDir + "/chess", summaryOf(1, 2, 3, 4, 5));
    openBrowserAt(0);
    // The first two fields are set before the accept, the other four are expected after it.
    struct Case {
        int state, cursor;
        int newState, newCursor, countdown, prompt;
    };
    // In both menus entry 0 closes the menu and starts the countdown at 4, entry 1 moves to the
    // matching confirmation with the cursor still on 1, and entry 2 closes the menu with the
    // farewell prompt.
    const Case cases[] = {
        {ProfileMenu, 0, MenuClosed, 0, 4, 0},
        {RecordMenu, 0, MenuClosed, 0, 4, 0},
        {ProfileMenu, 1, ProfileDeleteConfirm, 1, 0, 0},
        {RecordMenu, 1, RecordDeleteConfirm, 1, 0, 0},
        {ProfileMenu, 2, MenuClosed, 2, 0, Farewell},
        {RecordMenu, 2, MenuClosed, 2, 0, Farewell},
        {ProfileDeleteConfirm, 1, MenuClosed, 1, 0, 0},
        {RecordDeleteConfirm, 1, MenuClosed, 1, 0, 0},
        // Past the entries, or no menu at all: nothing happens.
        {MenuClosed, 0, MenuClosed, 0, 0, 0},
        {ProfileMenu, 3, ProfileMenu, 3, 0, 0},
        {RecordMenu, -1, RecordMenu, -1, 0, 0},
        {ProfileDeleteConfirm, 2, ProfileDeleteConfirm, 2, 0, 0},
        {RecordDeleteConfirm, -1, RecordDeleteConfirm, -1, 0, 0},
        {5, 0, 5, 0, 0, 0},
        {-1, 0, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " cursor " << c.cursor);
        app.menuState = c.state;
        app.menuCursor = c.cursor;
        // Reset for each row, because the first row leaves the countdown at 4 and the farewell
        // rows leave a prompt that would otherwise carry over into the next check.
        app.screenshotCountdown = 0;
        app.promptState = 0;
        acceptMenuItem();
        EXPECT_EQ(app.menuState, c.newState);
        EXPECT_EQ(app.menuCursor, c.newCursor);
        EXPECT_EQ(app.screenshotCountdown, c.countdown);
        EXPECT_EQ(app.promptState, c.prompt);
        EXPECT_TRUE(fileExists(profileDir + "/chess/vyn.dat"));
        EXPECT_EQ(app.gameList.size(), 1u);
        EXPECT_EQ(app.profiles.size(), 1u);
        // The mode was set once by openBrowserAt, so it must survive the profile menu rows as well
        // as the record menu rows.
        EXPECT_EQ(app.screenMode, RecordBrowser);
    }
}

// Entry 1 opens the confirmation on its cancel entry: accepting at once cancels.
TEST_F(MenuActionTest, DeleteEntryThenAcceptAtOnceCancels)
{
    makeGame(profileDir + "/chess", summaryOf(1, 2, 3, 4, 5));
    openBrowserAt(0);
    for (int menu : {ProfileMenu, RecordMenu}) {
        app.menuState = menu;
        app.menuCursor = 1;
        acceptMenuItem();
        // The cursor is not touched between the two calls: the first leaves it on 1, and 1 is the
        // cancel entry of the confirmation that the second call accepts.
        acceptMenuItem();
        EXPECT_EQ(app.menuState, MenuClosed);
    }
    EXPECT_TRUE(fileExists(profileDir + "/chess/vyn.dat"));
    EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
}

// ---- deleting a game's records --------------------------------------------

// Deleting game i of three makes the game listed before it current (the new
// first game when i is 0); the grid cursor stays, everything is reloaded.
TEST_F(MenuActionTest, DeletingAGameMakesThePreviousOneCurrent)
{
    // The figures differ so that each choice of deleted game leaves other totals. Without alpha, 5
    // of 7 items and 35 of 90 points remain; without gamma, 6 of 9 items and 50 of 80 points. The
    // favourite scores 7, 9 and 1 have no ties, so the ranking has just one right order.
    const GameSummary summaries[] = {summaryOf(2, 5, 20, 50, 7), summaryOf(4, 4, 30, 30, 9),
                                     summaryOf(1, 3, 5, 60, 1)};
    for (int deleted = 0; deleted < 3; ++deleted) {
        SCOPED_TRACE(deleted);
        // Each round starts from a fresh profile, since the round before has removed one of its
        // games.
        removeTree(profileDir);
        makeProfile(app.dataRoot, "vyn_p", "Pat");
        const char* names[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < 3; ++i)
            makeGame(profileDir + "/" + names[i], summaries[i]);
        writeFile(profileDir + "/vyn.alia", std::string(16, '\x7f'));  // stale totals
        openBrowserAt(deleted);
        // The directory listing decides the order, which need not be that of names, so all
        // expectations about neighbours are taken from this copy of the list.
        const std::vector<std::string> before = app.gameList;
        ASSERT_EQ(before.size(), 3u);
        const std::string gone = before[deleted];
        // Values other than zero, so that a reload which reset the grid cursor would be noticed.
        app.gridColumn = 4;
        app.gridRow = 2;

        confirm(RecordDeleteConfirm);

        EXPECT_EQ(app.menuState, MenuClosed);
        EXPECT_FALSE(fileExists(profileDir + "/" + gone));
        EXPECT_EQ(app.gameList, without(before, gone));
        // Deleting index 2 leaves before[1] current at index 1; deleting index 0 leaves before[1]
        // current too, but now at index 0.
        const std::string expectedCurrent = deleted == 0 ? before[1] : before[deleted - 1];
        // The range is asserted before the index is used, so a wrong currentGame fails the test
        // instead of reading outside the list.
        ASSERT_GE(app.currentGame, 0);
        ASSERT_LT(app.currentGame, static_cast<int>(app.gameList.size()));
        EXPECT_EQ(app.gameList[app.currentGame], expectedCurrent);
        EXPECT_EQ(app.gridColumn, 4);
        EXPECT_EQ(app.gridRow, 2);
        EXPECT_EQ(app.screenMode, RecordBrowser);

        // The loaded game is the new current one.
        const GameSummary expected =
            summaries[std::find(names, names + 3, expectedCurrent) - names];
        // The expected summary was looked up by name, because summaries follows the order of names
        // and not that of the listing.
        EXPECT_EQ(app.gameRecord.summary.favouriteScore, expected.favouriteScore);
        EXPECT_EQ(app.gameRecord.title, expectedCurrent);
        ASSERT_EQ(app.gameRecord.items.size(), size_t(expected.itemCount));

        // Totals, "vyn.alia" and the ranking leave the removed game out.
        ProfileTotals totals;
        // The score comes first in the pair, so that sorting the pairs sorts by score.
        std::vector<std::pair<int, std::string>> byScore;
        for (int i = 0; i < 3; ++i) {
            if (names[i] == gone)
                continue;
            totals.achievedTotal += summaries[i].achievedCount;
            totals.itemTotal += summaries[i].itemCount;
            totals.pointsTotal += summaries[i].points;
            totals.maxPointsTotal += summaries[i].maxPoints;
            byScore.push_back({summaries[i].favouriteScore, names[i]});
        }
        EXPECT_EQ(readFile(profileDir + "/vyn.alia"), encodeProfileTotals(totals));
        EXPECT_EQ(app.profiles[0].pointsTotal, totals.pointsTotal);
        // Sorting through reverse iterators puts the highest score first: with gamma deleted, beta
        // with 9 comes before alpha with 7.
        std::sort(byScore.rbegin(), byScore.rend());
        ASSERT_EQ(app.ranking.favourites.size(), 2u);
        EXPECT_EQ(app.ranking.favourites[0].game, byScore[0].second);
        EXPECT_EQ(app.ranking.favourites[1].game, byScore[1].second);
    }
}

// A deletion removes one game's folder and recounts; every other game's files
// stay as their games wrote them, even summaries that count other items than
// their item files list, or hold more than 20 bytes.
TEST_F(MenuActionTest, DeletingAGameLeavesEveryOtherGameByteForByte)
{
    makeGame(profileDir + "/alpha", summaryOf(3, 10, 30, 100, 5));
    // Replaces the matching item file: the summary still counts 10 items while the file now lists
    // 3, so a recount of this game would have something to rewrite.
    writeFile(profileDir + "/alpha/vyn.dat", encodeRecordItems({{1, 10, 0, 1}, {2, 10, 0, 1}, {3, 10, 0, 1}}));
    makeGame(profileDir + "/beta", summaryOf(1, 2, 3, 4, 6));
    // The extra bytes follow a complete summary; decoding and writing it again would lose them,
    // and the comparison at the end would show it.
    writeFile(profileDir + "/beta/vyn.summary", encodeGameSummary(summaryOf(1, 2, 3, 4, 6)) + "own bytes");
    writeFile(profileDir + "/beta/vyn.dat", encodeRecordItems({{1, 3, 0, 0}}));
    // A game without any items, whose files must survive just the same.
    makeGame(profileDir + "/gamma", summaryOf(0, 0, 0, 0, 1));
    openBrowserAt(0);
    // Whichever game is listed first is deleted, so the test compares the two that remain and
    // makes no assumption about which they are.
    const std::string gone = app.gameList[0];
    std::map<std::string, std::string> before = contentsOf(profileDir + "/");
    // Drops what the deletion may change: the removed folder with its contents, and the profile's
    // own files starting with "vyn.", such as the totals. The slash in the compared prefix keeps a
    // folder whose name merely begins with the deleted name, and "beta/vyn.dat" stays because its
    // path does not start with "vyn.". The loop header has no increment, since erase already
    // returns the next entry.
    for (auto it = before.begin(); it != before.end();)
        it = it->first.compare(0, gone.size() + 1, gone + "/") == 0 || it->first == gone ||
                     it->first.compare(0, 4, "vyn.") == 0
                 ? before.erase(it)
                 : std::next(it);

    confirm(RecordDeleteConfirm);

    // Stops here if the folder is still there; the filter below does not drop its files, so the
    // maps would differ for that reason alone.
    ASSERT_FALSE(fileExists(profileDir + "/" + gone));
    std::map<std::string, std::string> after = contentsOf(profileDir + "/");
    for (auto it = after.begin(); it != after.end();)
        it = it->first.compare(0, 4, "vyn.") == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
}

TEST_F(MenuActionTest, DeletingTheOnlyGameReturnsToTheProfileScreen)
{
    makeGame(profileDir + "/solo", summaryOf(3, 3, 40, 40, 2));
    writeFile(profileDir + "/update", "");
    openBrowserAt(0);
    // Writes a ranking with this one game in it, so that the empty file expected later can only
    // come from the deletion. The next line makes sure there was something to empty.
    rebuildRecordSummary();
    ASSERT_NE(readFile(profileDir + "/vyn.ranking"), "");

    confirm(RecordDeleteConfirm);

    EXPECT_FALSE(fileExists(profileDir + "/solo"));
    // Four totals of zero take up 16 bytes; the file is written with them, not removed.
    EXPECT_EQ(readFile(profileDir + "/vyn.alia"), std::string(16, '\0'));
    // Checked apart from the contents, so that the empty text read next means an emptied file and
    // not a missing one.
    EXPECT_TRUE(fileExists(profileDir + "/vyn.ranking"));
    EXPECT_EQ(readFile(profileDir + "/vyn.ranking"), "");
    EXPECT_TRUE(app.gameList.empty());
    EXPECT_EQ(app.screenMode, ProfileSelect);
    EXPECT_EQ(app.menuState, MenuClosed);
    // The profile itself stays.
    EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
}

// Names are taken exactly as listed: no shell ever sees them.
TEST_F(MenuActionTest, GameNamesWithShellCharactersAreRemovedAsThatOneFolder)
{
    // Lies beside the profile folder, in the directory that ".." would reach from inside it.
    const std::string canary = app.dataRoot + "canary";
    // The neighbours are folders that would be hit if the target name were split into words, cut
    // at a special character or expanded: an unquoted "two words" would name "two" and "words",
    // and "*" would match "star".
    struct Case {
        std::string target;
        std::vector<std::string> neighbours;
    };
    const Case cases[] = {
        {"two words", {"two", "words"}},
        {"it's", {"it", "s"}},
        {"a;b", {"a", "b"}},
        {"$(touch x)", {"x", "$(touch"}},
        {"`touch x`", {"touch"}},
        {"*", {"star"}},
        {"-rf ..", {"-rf"}},
        {"q\"uote\\", {"q"}},
        {"new\nline", {"new"}},
    };
    char cwdBuffer[4096];
    ASSERT_NE(getcwd(cwdBuffer, sizeof cwdBuffer), nullptr);
    const std::string cwd = cwdBuffer;
    // The names with "touch x" would leave a file called x if they were ever run. It must not
    // exist beforehand, or the check after the deletion would mean nothing.
    ASSERT_FALSE(fileExists(cwd + "/x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        removeTree(profileDir);
        makeProfile(app.dataRoot, "vyn_p", "Pat");
        writeFile(canary, "keep");
        makeGame(profileDir + "/" + c.target, summaryOf(1, 1, 1, 1, 1));
        for (const std::string& n : c.neighbours)
            makeGame(profileDir + "/" + n, summaryOf(1, 1, 1, 1, 1));
        openBrowserAt(0);
        const std::vector<std::string> before = app.gameList;
        // The neighbours are in the list too, so the target's index has to be looked up;
        // openBrowserAt(0) only opened whichever game came first.
        const auto at = std::find(before.begin(), before.end(), c.target);
        ASSERT_NE(at, before.end());
        app.currentGame = static_cast<int>(at - before.begin());

        confirm(RecordDeleteConfirm);

        EXPECT_FALSE(fileExists(profileDir + "/" + c.target));
        for (const std::string& n : c.neighbours)
            EXPECT_TRUE(fileExists(profileDir + "/" + n + "/vyn.dat")) << n;
        EXPECT_EQ(app.gameList, without(before, c.target));
        EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
        EXPECT_EQ(readFile(canary), "keep");
        EXPECT_FALSE(fileExists(cwd + "/x"));
        EXPECT_FALSE(fileExists(app.dataRoot + "x"));
        EXPECT_FALSE(fileExists(profileDir + "/x/vyn.cfg"));
    }
}

// A link inside a game folder goes as a link; what it points to stays.
TEST_F(MenuActionTest, LinksInsideAGameFolderAreRemovedAsLinks)
{
    // A second temporary folder away from the card, so anything missing from it was reached by
    // following a link.
    TempDir outside;
    const std::string targetDir = outside.path() + "/keepdir";
    makeDir(targetDir);
    writeFile(targetDir + "/precious", "data");
    writeFile(outside.path() + "/precious.txt", "more");
    makeGame(profileDir + "/linked", summaryOf(1, 2, 3, 4, 5));
    makeDir(profileDir + "/linked/sub");
    // Three kinds of link are covered: one to a folder with contents, one to a file a level
    // deeper, and one to nothing. The last must be removed without looking at its target, or it
    // would keep the folder from becoming empty.
    ASSERT_EQ(symlink(targetDir.c_str(), (profileDir + "/linked/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((outside.path() + "/precious.txt").c_str(), (profileDir + "/linked/sub/filelink").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/nowhere", (profileDir + "/linked/dangling").c_str()), 0);
    makeGame(profileDir + "/other", summaryOf(1, 2, 3, 4, 5));
    openBrowserAt(0);
    const auto at = std::find(app.gameList.begin(), app.gameList.end(), "linked");
    ASSERT_NE(at, app.gameList.end());
    app.currentGame = static_cast<int>(at - app.gameList.begin());

    confirm(RecordDeleteConfirm);

    EXPECT_FALSE(isLink(profileDir + "/linked/dirlink"));
    EXPECT_FALSE(fileExists(profileDir + "/linked"));
    EXPECT_EQ(readFile(targetDir + "/precious"), "data");
    EXPECT_EQ(readFile(outside.path() + "/precious.txt"), "more");
    // The untouched game is still listed, so the browser had something to go back to.
    EXPECT_EQ(app.gameList, std::vector<std::string>{"other"});
}

// A game folder that is itself a link to a folder elsewhere: the link goes,
// the folder it names is not emptied.
TEST_F(MenuActionTest, AGameThatIsALinkLeavesItsTargetIntact)
{
    TempDir outside;
    makeGame(outside.path() + "/real", summaryOf(1, 2, 3, 4, 5));
    ASSERT_EQ(symlink((outside.path() + "/real").c_str(), (profileDir + "/shortcut").c_str()), 0);
    openBrowserAt(0);
    // Shows that a linked folder is listed as a game in the first place; otherwise the deletion
    // below would have nothing to act on.
    ASSERT_EQ(app.gameList, std::vector<std::string>{"shortcut"});

    confirm(RecordDeleteConfirm);

    // Asks for the link itself, since a check that follows links would speak about the target.
    EXPECT_FALSE(isLink(profileDir + "/shortcut"));
    EXPECT_TRUE(fileExists(outside.path() + "/real/vyn.dat"));
    EXPECT_TRUE(fileExists(outside.path() + "/real/vyn.summary"));
    EXPECT_EQ(app.screenMode, ProfileSelect);
}

// A folder that vanished before the deletion: nothing reported, and every
// reload still runs (the stale totals and the marker are replaced).
TEST_F(MenuActionTest, AVanishedGameFolderStillReloadsEverything)
{
    const char* names[] = {"one", "two", "three"};
    for (const char* n : names)
        makeGame(profileDir + "/" + n, summaryOf(1, 2, 10, 20, 3));
    openBrowserAt(1);
    const std::vector<std::string> before = app.gameList;
    const std::string gone = before[1];
    // Removed only after the list was built, so the application still believes in the game when
    // the deletion is confirmed.
    removeTree(profileDir + "/" + gone);
    // The stale totals and the marker are put down after the browser was opened, so only the
    // reloads of the deletion can replace them.
    writeFile(profileDir + "/vyn.alia", std::string(16, '\x7f'));
    writeFile(profileDir + "/update", "");

    confirm(RecordDeleteConfirm);

    EXPECT_EQ(app.gameList, without(before, gone));
    EXPECT_EQ(app.gameList[app.currentGame], before[0]);
    // All three games have the same summary, so whichever one vanished, the other two add up to 2
    // of 4 items and 20 of 40 points.
    ProfileTotals totals;
    totals.achievedTotal = 2;
    totals.itemTotal = 4;
    totals.pointsTotal = 20;
    totals.maxPointsTotal = 40;
    EXPECT_EQ(readFile(profileDir + "/vyn.alia"), encodeProfileTotals(totals));
    EXPECT_FALSE(fileExists(profileDir + "/update"));
    EXPECT_EQ(app.gameRecord.title, before[0]);
}

// Callback for nftw: a zero result goes on to the next entry, and a failed lchown ends the walk
// with -1, which the caller asserts against. lchown changes a link itself and not its target. The
// ids are the ones the child process switches to.
int chownEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return lchown(path, 65534, 65534);
}

// Read-only files are removed as a recursive remove removes them; a folder
// whose entries cannot be removed (read-only, for a user other than root)
// keeps what it must, in the game's folder marked as being removed and out
// of the game list, everything else goes, nothing is reported and every
// reload runs. The deletion runs in a child process under an unprivileged
// user, so the part that fails really fails.
TEST_F(MenuActionTest, APartlyFailedRemovalStillReloadsEverything)
{
    const char* names[] = {"one", "two", "three"};
    for (const char* n : names)
        makeGame(profileDir + "/" + n, summaryOf(1, 2, 10, 20, 3));
    const std::string two = profileDir + "/two";
    writeFile(two + "/readonly", "r");
    // Deleting a file needs write permission on its folder, not on the file, so this one is
    // expected to go.
    chmod((two + "/readonly").c_str(), 0444);
    makeDir(two + "/locked");
    writeFile(two + "/locked/stuck", "s");
    // Without write permission on the folder its entries cannot be unlinked, except by root. The
    // mode is set last because "stuck" had to be written first.
    chmod((two + "/locked").c_str(), 0555);
    writeFile(two + "/zz-after", "z");
    writeFile(profileDir + "/update", "");
    openBrowserAt(0);
    const std::vector<std::string> before = app.gameList;
    const auto at = std::find(before.begin(), before.end(), "two");
    ASSERT_NE(at, before.end());
    const int index = static_cast<int>(at - before.begin());
    app.currentGame = index;
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // The child gives up root and could not remove files that root owns, so the whole card is
        // handed over before the fork. FTW_PHYS keeps the walk from following links off the card.
        ASSERT_EQ(nftw(root.path().c_str(), chownEntry, 16, FTW_PHYS), 0);
    }

    // Output still in the buffers would be copied into the child and printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of app, which the parent never sees changing, so the checks
    // run here and the result travels back as the exit status.
    if (child == 0) {
        // Where privileges cannot be dropped, every removal succeeds and only
        // the reloads are checked.
        if (asRoot && setgid(65534) == 0)
            (void)!setuid(65534);
        // The real outcome of the drop is asked for, not assumed. The group was changed first,
        // because setgid would no longer be permitted once the user id is given up.
        const bool unprivileged = geteuid() != 0;
        confirm(RecordDeleteConfirm);
        int failures = 0;
        // Used in place of the EXPECT macros, whose failures would be recorded only in the child's
        // copy of the test state. It prints, counts and carries on, so one run shows every failed
        // check.
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "child: %s\n", what);
                ++failures;
            }
        };
        // This check counts only when the child is still privileged, and the next two only when it
        // is not; those after them must hold either way.
        check(unprivileged || !fileExists(two), "the game folder stayed in the profile");
        check(!unprivileged || fileExists(two + "/locked/stuck"), "the locked file was removed");
        check(!unprivileged || fileExists(two + "/vyn.removing"), "what is left is not marked for the next start");
        check(!fileExists(two + "/vyn.dat"), "vyn.dat stayed");
        check(!fileExists(two + "/readonly"), "the read-only file stayed");
        check(!fileExists(two + "/zz-after"), "the removal stopped at the failure");
        check(app.gameList == without(before, "two"), "the game list was not rebuilt");
        // The games before the deleted one keep their indexes, so deleting index 2 makes 1
        // current, and deleting index 0 leaves 0.
        const int expected = index > 0 ? index - 1 : 0;
        check(app.currentGame == expected, "the previous game is not current");
        check(!fileExists(profileDir + "/update"), "the marker stayed (no import)");
        ProfileTotals totals;
        totals.achievedTotal = 2;
        totals.itemTotal = 4;
        totals.pointsTotal = 20;
        totals.maxPointsTotal = 40;
        check(readFile(profileDir + "/vyn.alia") == encodeProfileTotals(totals), "stale totals");
        check(app.menuState == MenuClosed, "the menu stayed open");
        fflush(nullptr);
        // Leaves without running the fixture's teardown or exit handlers, which belong to the
        // parent and would clean up the card while it is still in use. _exit does not flush
        // either, hence the flush before it.
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so this is asserted before the status
    // is taken apart.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Gives the folder back its write permission so that the temporary card can be cleared away
    // afterwards.
    chmod((two + "/locked").c_str(), 0755);
}

// Whatever the indexes say, the deletion only touches the listed game.
TEST_F(MenuActionTest, DeletionNeverIndexesPastTheLists)
{
    makeGame(profileDir + "/one", summaryOf(1, 1, 1, 1, 1));
    makeGame(profileDir + "/two", summaryOf(1, 1, 1, 1, 1));
    openBrowserAt(0);
    // One past the end of the two games, far past it, and below zero. Both games must stay, and
    // the reload must bring currentGame back into the list.
    for (int index : {2, 99, -1}) {
        SCOPED_TRACE(index);
        app.currentGame = index;
        confirm(RecordDeleteConfirm);
        EXPECT_TRUE(fileExists(profileDir + "/one/vyn.dat"));
        EXPECT_TRUE(fileExists(profileDir + "/two/vyn.dat"));
        EXPECT_EQ(app.gameList.size(), 2u);
        EXPECT_GE(app.currentGame, 0);
        EXPECT_LT(app.currentGame, 2);
    }

    // Names that would leave the profile folder are never removed.
    for (const char* name : {".", "..", "", "../vyn_p"}) {
        SCOPED_TRACE(name);
        // The list is filled by hand, since the names are meant to reach the deletion without the
        // list building in between. Joined to the profile path, "." and "../vyn_p" both lead back
        // to the profile folder itself, and ".." to the data root.
        app.gameList = {name, "one"};
        app.currentGame = 0;
        confirm(RecordDeleteConfirm);
        EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
        EXPECT_TRUE(fileExists(profileDir + "/one/vyn.dat"));
    }

    // Only one profile is loaded, so index 5 names none: the menu closes and nothing is removed.
    app.currentProfile = 5;
    confirm(ProfileDeleteConfirm);
    EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
    EXPECT_EQ(app.menuState, MenuClosed);
}

// ---- deleting a profile ---------------------------------------------------

TEST_F(MenuActionTest, DeletingAProfileMakesThePreviousOneCurrent)
{
    for (int deleted = 0; deleted < 3; ++deleted) {
        SCOPED_TRACE(deleted);
        // Clears the profiles of the round before and, in the first round, the one made by SetUp,
        // because exactly three are expected below.
        for (const std::string& n : listingOrder(app.dataRoot))
            removeTree(app.dataRoot + n);
        // n + 4 skips the "vyn_" prefix, so "vyn_ann" gets the profile name "ann".
        for (const char* n : {"vyn_ann", "vyn_bob", "vyn_cy"})
            makeProfile(app.dataRoot, n, n + 4);
        // One profile holds a game, so a folder with subfolders is deleted in one of the rounds.
        makeGame(app.dataRoot + "vyn_bob/chess", summaryOf(1, 2, 3, 4, 5));
        std::vector<std::string> order = listingOrder(app.dataRoot);
        discoverProfiles();
        loadDiscoveredProfiles();
        ASSERT_EQ(app.profiles.size(), 3u);
        // Makes sure the profiles are loaded in listing order, which the expected neighbours below
        // rely on.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(app.profiles[i].directory, order[i]);
        const std::string gone = order[deleted];
        // The picture and the "activevyn" file lie beside the profile folder and not in it. Both
        // must be left as they are, even though "activevyn" goes on naming the deleted profile.
        writeFile(app.dataRoot + gone + ".bmp", "BM picture");
        writeFile(app.dataRoot + "activevyn", gone);
        app.currentProfile = deleted;
        app.promptState = 0;

        confirm(ProfileDeleteConfirm);

        EXPECT_EQ(app.menuState, MenuClosed);
        EXPECT_FALSE(fileExists(app.dataRoot + gone));
        EXPECT_EQ(readFile(app.dataRoot + gone + ".bmp"), "BM picture");
        EXPECT_EQ(readFile(app.dataRoot + "activevyn"), gone);
        const std::vector<std::string> left = without(order, gone);
        ASSERT_EQ(app.profiles.size(), 2u);
        EXPECT_EQ(app.profiles[0].directory, left[0]);
        EXPECT_EQ(app.profiles[1].directory, left[1]);
        const std::string expectedCurrent = deleted == 0 ? left[0] : order[deleted - 1];
        EXPECT_EQ(app.profiles[app.currentProfile].directory, expectedCurrent);
        // Two profiles are left, so the reload has no reason to raise the prompt for an empty
        // card.
        EXPECT_EQ(app.promptState, 0);

        // The next start-up does not find it either.
        discoverProfiles();
        loadDiscoveredProfiles();
        for (const Profile& p : app.profiles)
            EXPECT_NE(p.directory, gone);
    }
}

TEST_F(MenuActionTest, DeletingTheLastProfileLeavesAnEmptyList)
{
    discoverProfiles();
    loadDiscoveredProfiles();
    app.promptState = 0;
    ASSERT_EQ(app.profiles.size(), 1u);
    confirm(ProfileDeleteConfirm);
    EXPECT_TRUE(app.profiles.empty());
    EXPECT_FALSE(fileExists(profileDir));
    EXPECT_EQ(app.promptState, NoProfiles);  // the first time this run

    // With no profile, confirming only closes the menu.
    writeFile(app.dataRoot + "loose.bmp", "BM");
    app.promptState = 0;
    // With this flag cleared, another discovery on the empty card would raise the NoProfiles
    // prompt again, so a promptState still at 0 shows that none was run.
    app.noProfilesShown = false;
    confirm(ProfileDeleteConfirm);
    EXPECT_EQ(app.menuState, MenuClosed);
    EXPECT_EQ(app.promptState, 0);  // no rediscovery ran
    EXPECT_EQ(readFile(app.dataRoot + "loose.bmp"), "BM");
}

// A profile folder that is a link: the link goes, the folder it names stays.
TEST_F(MenuActionTest, AProfileThatIsALinkLeavesItsTargetIntact)
{
    TempDir outside;
    makeProfile(outside.path(), "vyn_elsewhere", "Eve");
    ASSERT_EQ(symlink((outside.path() + "/vyn_elsewhere").c_str(), (app.dataRoot + "vyn_link").c_str()), 0);
    discoverProfiles();
    loadDiscoveredProfiles();
    // The profile from SetUp is on the card as well, so the linked one is found by its folder name
    // and not by a fixed index.
    const auto at = std::find_if(app.profiles.begin(), app.profiles.end(),
                                 [](const Profile& p) { return p.directory == "vyn_link"; });
    ASSERT_NE(at, app.profiles.end());
    app.currentProfile = static_cast<int>(at - app.profiles.begin());

    confirm(ProfileDeleteConfirm);

    EXPECT_FALSE(isLink(app.dataRoot + "vyn_link"));
    EXPECT_TRUE(fileExists(outside.path() + "/vyn_elsewhere/vyn.cfg"));
    EXPECT_TRUE(fileExists(profileDir + "/vyn.cfg"));
    ASSERT_EQ(app.profiles.size(), 1u);
}

// ---- removeTree on its own -------------------------------------------------

TEST(RemoveTree, RemovesDeepTreesFilesAndNothingThatIsNotThere)
{
    TempDir dir;
    const std::string top = dir.path() + "/top";
    std::string deep = top;
    makeDir(top);
    // Forty nested levels with a file in each, so no folder can be removed before everything below
    // it is gone.
    for (int i = 0; i < 40; ++i) {
        deep += "/d" + std::to_string(i);
        makeDir(deep);
        writeFile(deep + "/f", "x");
    }
    writeFile(dir.path() + "/sibling", "s");
    writeFile(dir.path() + "/plain", "p");

    removeTree(top);
    // A plain file is removed like a tree; the missing path and the empty one after it must pass
    // without effect, and the sibling shows that nothing else was touched.
    removeTree(dir.path() + "/plain");
    removeTree(dir.path() + "/missing");
    removeTree("");

    EXPECT_FALSE(fileExists(top));
    EXPECT_FALSE(fileExists(dir.path() + "/plain"));
    EXPECT_EQ(readFile(dir.path() + "/sibling"), "s");
}

}  // namespace
