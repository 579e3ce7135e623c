// What a cut write leaves beside a card file, its "<name>.new", as the
// program, the card tool and the game kit see it: all three by one rule. A
// leftover counts only where its file is missing and only when it is whole
// by its format; then it is read, listed and taken up as the file itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/app_state.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/record_store.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tests/support/record_fixtures.h"

namespace {

// Where a file's bytes are when a cut came during its replacement.
struct CardState {
    const char* name;
    bool file;             // the file itself is there (holding the old bytes)
    const char* leftover;  // "whole", "partial", "empty" or "" for none
    const char* seen;      // what every reader must take: "file", "leftover" or "nothing"
};

const CardState cardStates[] = {
    {"partial .new", false, "partial", "nothing"},
    {"whole .new without the file", false, "whole", "leftover"},
    {"both present", true, "whole", "file"},
    {"empty .new", false, "empty", "nothing"},
};

// The items and summary of the game before the cut (the file) and the ones
// being written (the leftover): three items, the first achieved, favourite
// score 7, against two unachieved items and score 5.
const std::vector<RecordItem> newItems = {itemOf(1, 10, true), itemOf(2, 20, false), itemOf(3, 30, false)};
const std::vector<RecordItem> oldItems = {itemOf(1, 10, false), itemOf(2, 20, false)};

std::string leftoverBytes(const std::string& whole, const std::string& kind)
{
    if (kind == "whole")
        return whole;
    if (kind == "partial")
        return whole.substr(0, whole.size() / 2 + 1);
    return std::string();
}

class CutLeftoverTest : public RecordTest {
protected:
    std::string gamePath() const { return P() + "g/"; }

    // The game "g" with its "vyn.dat" and "vyn.summary" both in the state.
    void makeState(const CardState& state)
    {
        makeDir(gamePath());
        const std::string files[2] = {"vyn.dat", "vyn.summary"};
        const std::string before[2] = {encodeRecordItems(oldItems),
                                       encodeGameSummary(countRecordItems(oldItems, 5))};
        const std::string after[2] = {encodeRecordItems(newItems),
                                      encodeGameSummary(countRecordItems(newItems, 7))};
        for (int i = 0; i < 2; ++i) {
            std::remove((gamePath() + files[i]).c_str());
            std::remove((gamePath() + files[i] + ".new").c_str());
            if (state.file)
                writeFile(gamePath() + files[i], before[i]);
            if (*state.leftover)
                writeFile(gamePath() + files[i] + ".new", leftoverBytes(after[i], state.leftover));
        }
    }

    // The items every reader must see in the state.
    static std::vector<RecordItem> seenItems(const CardState& state)
    {
        const std::string seen = state.seen;
        return seen == "leftover" ? newItems : seen == "file" ? oldItems : std::vector<RecordItem>();
    }

    std::string cardTool() const { return VYN_RUNTIME_DIR "/vyn-card"; }
};

bool sameItems(const std::vector<RecordItem>& a, const std::vector<RecordItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].points != b[i].points || a[i].achieved != b[i].achieved ||
            a[i].secret != b[i].secret)
            return false;
    return true;
}

TEST_F(CutLeftoverTest, TheProgramTheToolAndTheKitSeeTheSameGame)
{
    for (const CardState& state : cardStates) {
        SCOPED_TRACE(state.name);
        makeState(state);
        const std::vector<RecordItem> expected = seenItems(state);
        const bool listed = !expected.empty();

        // The program: the game list, the browser's items, the summary.
        buildGameList();
        EXPECT_EQ(app.gameList, listed ? std::vector<std::string>{"g"} : std::vector<std::string>{});
        if (listed) {
            loadGameSummary();
            loadGameItems();
            EXPECT_TRUE(sameItems(app.gameRecord.items, expected));
            EXPECT_EQ(app.gameRecord.summary.favouriteScore, std::string(state.seen) == "leftover" ? 7 : 5);
        }

        // The card tool's dump of the profile.
        std::string out, err;
        EXPECT_EQ(runProgram({cardTool(), "dump", P()}, &out, &err), 0) << err;
        EXPECT_EQ(out.find("vyn_p/g/\n") != std::string::npos, listed) << out;
        if (listed) {
            EXPECT_NE(out.find(std::to_string(expected.size()) + " items\n"), std::string::npos) << out;
            EXPECT_NE(out.find("item 1: 10 points, " + std::string(expected[0].achieved ? "achieved" : "not achieved")),
                      std::string::npos)
                << out;
        }

        // The kit.
        VynGame* game = nullptr;
        ASSERT_EQ(vynOpenGame(app.dataRoot.c_str(), "vyn_p", "g", &game), VynOk);
        VynItem first;
        EXPECT_EQ(vynGetItem(game, 1, &first), listed ? VynOk : VynErrorNoSuchItem);
        if (listed) {
            EXPECT_EQ(first.achieved, expected[0].achieved);
        }
        VynSummary summary;
        ASSERT_EQ(vynGetSummary(game, &summary), VynOk);
        EXPECT_EQ(summary.favouriteScore, listed ? (std::string(state.seen) == "leftover" ? 7 : 5) : 0);
        vynCloseGame(game);
    }
}

// Changing the game takes up what every reader saw: the player's achieved
// items in a whole leftover survive a game that defines an item, and the
// card tool's achieve, instead of a fresh "vyn.dat" replacing them.
TEST_F(CutLeftoverTest, AChangeTakesUpWhatTheReadersSaw)
{
    for (const CardState& state : cardStates) {
        SCOPED_TRACE(state.name);
        std::vector<RecordItem> expected = seenItems(state);

        // A game that defines its items at every start.
        makeState(state);
        VynGame* game = nullptr;
        ASSERT_EQ(vynOpenGame(app.dataRoot.c_str(), "vyn_p", "g", &game), VynOk);
        EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
        EXPECT_EQ(vynDefineItem(game, 4, 40, 0), VynOk);
        vynCloseGame(game);
        std::vector<RecordItem> defined = expected;
        if (defined.empty())
            defined.push_back(itemOf(1, 10, false));
        defined.push_back(itemOf(4, 40, false));
        EXPECT_TRUE(sameItems(parseRecordItems(readFile(gamePath() + "vyn.dat")), defined));
        const GameSummary summary = parseGameSummary(readFile(gamePath() + "vyn.summary"));
        EXPECT_EQ(summary.itemCount, int32_t(defined.size()));
        EXPECT_EQ(summary.achievedCount, std::string(state.seen) == "leftover" ? 1 : 0);
        EXPECT_FALSE(fileExists(gamePath() + "vyn.dat.new"));

        // The card tool achieving item 2.
        makeState(state);
        std::string out, err;
        const int status = runProgram(
            {cardTool(), "achieve", "g", "2", "--root", app.dataRoot, "--profile", "vyn_p"}, &out, &err);
        if (expected.empty()) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.find("no such game"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(status, 0) << err;
        expected[1].achieved = 1;
        EXPECT_TRUE(sameItems(parseRecordItems(readFile(gamePath() + "vyn.dat")), expected));
        EXPECT_FALSE(fileExists(gamePath() + "vyn.dat.new"));
    }
}

// The profile's own files: a profile whose "vyn.cfg" and the card's
// "activevyn" are in a cut state is found, or not, by all three alike.
TEST_F(CutLeftoverTest, AProfileAndTheActiveMarkerAreFoundByOneRule)
{
    makeProfile(app.dataRoot, "vyn_q", "Quinn");
    for (const CardState& state : cardStates) {
        SCOPED_TRACE(state.name);
        const std::string seen = state.seen;
        const std::string cfg = P() + "vyn.cfg", marker = app.dataRoot + "activevyn";
        const std::string config = "lang=English\r\nname=Pat\r\n";
        for (const std::string& path : {cfg, marker}) {
            std::remove(path.c_str());
            std::remove((path + ".new").c_str());
        }
        // The file names vyn_q as the active profile; the leftover vyn_p.
        if (state.file) {
            writeFile(cfg, config);
            writeFile(marker, "vyn_q");
        }
        if (*state.leftover) {
            writeFile(cfg + ".new", leftoverBytes(config, state.leftover));
            writeFile(marker + ".new", leftoverBytes("vyn_p", state.leftover));
        }
        // A marker is whole when it is not empty: a cut one names no profile,
        // the same for all three.
        const std::string active =
            state.file ? "vyn_q" : *state.leftover ? leftoverBytes("vyn_p", state.leftover) : "";

        // The program.
        app.profiles.clear();
        discoverProfiles();
        ASSERT_EQ(app.profiles.size(), seen == "nothing" ? 1u : 2u);
        bool listed = false;
        for (size_t i = 0; i < app.profiles.size(); ++i) {
            listed = listed || app.profiles[i].directory == active;
            if (app.profiles[i].directory != active)
                app.currentProfile = int(i);
        }
        const std::string before = app.profiles[app.currentProfile].directory;
        readActiveProfile();
        EXPECT_EQ(app.profiles[app.currentProfile].directory, listed ? active : before);

        // The card tool.
        std::string out, err;
        EXPECT_EQ(runProgram({cardTool(), "dump", app.dataRoot}, &out, &err), 0) << err;
        EXPECT_EQ(out.find("profile " + P() + "\n") != std::string::npos, seen != "nothing") << out;
        const bool fromLeftover = !state.file && !active.empty();
        EXPECT_NE(out.find(std::string("activevyn") +
                           (fromLeftover ? " (from activevyn.new, which VYN reads)" : "") + ": " +
                           (active.empty() ? "is missing" : "\"" + active + "\"")),
                  std::string::npos)
            << out;

        // The kit.
        // A cut marker that no longer holds a profile folder name ("vyn" of
        // "vyn_p") is read, and refused for what it holds.
        char name[64] = "";
        const bool usable = active.rfind("vyn_", 0) == 0;
        EXPECT_EQ(vynReadActiveProfile(app.dataRoot.c_str(), name, sizeof name),
                  active.empty() ? VynErrorNoActiveProfile : usable ? VynOk : VynErrorActiveProfile);
        EXPECT_EQ(std::string(name), usable ? active : "");
        VynGame* game = nullptr;
        EXPECT_EQ(vynOpenGame(app.dataRoot.c_str(), "vyn_p", "g", &game), seen == "nothing" ? VynErrorNoProfile : VynOk);
        vynCloseGame(game);
    }
}

// The browser's texts: a leftover of the player's language file counts only
// when whole, and never hides "vyn.desc.default".
TEST_F(CutLeftoverTest, ALeftoverTextFileCountsOnlyWhenWhole)
{
    for (const CardState& state : cardStates) {
        SCOPED_TRACE(state.name);
        makeState(state);
        ItemText own = makeItemText(1, "Own", "In English.");
        ItemText fallback = makeItemText(1, "Default", "For any language.");
        scrambleItemText(own);
        scrambleItemText(fallback);
        const std::string ownPath = gamePath() + "vyn.desc.English";
        std::remove(ownPath.c_str());
        if (state.file)
            writeFile(ownPath, encodeItemText(own));
        if (*state.leftover)
            writeFile(ownPath + ".new", leftoverBytes(encodeItemText(own), state.leftover));
        writeFile(gamePath() + "vyn.desc.default", encodeItemText(fallback));
        // The game is listed in every state through a whole item file.
        writeFile(gamePath() + "vyn.dat", encodeRecordItems(newItems));

        buildGameList();
        ASSERT_EQ(app.gameList, std::vector<std::string>{"g"});
        loadItemTexts();
        ASSERT_EQ(app.gameRecord.texts.size(), 1u);
        EXPECT_EQ(app.gameRecord.texts[0].titleText(), std::string(state.seen) == "nothing" ? "Default" : "Own");
    }
}

}  // namespace
