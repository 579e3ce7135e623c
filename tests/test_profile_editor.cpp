// The profile editor: rows, values, the keyboard for a new name, saving,
// leaving, and what the screen shows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actions/discovery.h"
#include "state/app_state.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "state/profile.h"
#include "profiles/profile_list.h"
#include "render/keyboard.h"
#include "render/prompts.h"
#include "screens/profile_editor.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// ---- names and numbers ------------------------------------------------------

struct NameCase {
    std::string name;
    std::string directory;
};

TEST(MakeDirectoryName, LowersLettersAndDropsBlanksAndControls)
{
    const NameCase cases[] = {
        {"Ann Lee", "vyn_annlee"},
        {" ", "vyn_"},
        {"", "vyn_"},
        {"ZOE 2000", "vyn_zoe2000"},
        {std::string("a\tb\x01" "c\x7f"), "vyn_abc\x7f"},
        {"\xC9lodie", "vyn_\xC9lodie"},  // Latin-1 letters pass unchanged
        {"a-b.c_D", "vyn_a-b.c_d"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(makeDirectoryName(c.name), c.directory) << "name \"" << c.name << "\"";
}

TEST(FormatPartNumber, TwoDigitsBelowTen)
{
    EXPECT_EQ(formatPartNumber(0), "00");
    EXPECT_EQ(formatPartNumber(1), "01");
    EXPECT_EQ(formatPartNumber(9), "09");
    EXPECT_EQ(formatPartNumber(10), "10");
    EXPECT_EQ(formatPartNumber(123), "123");
}

// ---- the screen -------------------------------------------------------------

std::vector<std::string> fakePartFiles(int count)
{
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i)
        files.push_back("part" + std::to_string(i));
    return files;
}

class EditorScreen : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        app.screenMode = ProfileEditor;
        app.editorField = 0;
    }

    // A new profile's working copy, as the card screen's Y leaves it.
    void startNewProfile()
    {
        app.editedProfile = Profile{};
        app.editedProfile.base = "01";
        app.editedProfile.language = "English";
    }

    // One frame of the editor with the queued events, then the overlay.
    void frame()
    {
        profileEditorFrame();
        drawKeyboardOverlay();
    }
    void press(int button)
    {
        pushButton(button);
        frame();
    }

    // A language folder of our own in a temporary working directory:
    // "@lang <name>" and texts 9 to 20 as "<prefix> <n>".
    void useLanguages(const std::vector<std::string>& names)
    {
        makeDir(langRoot.path() + "/lang");
        for (size_t i = 0; i < names.size(); ++i) {
            std::string bytes = "@lang " + names[i] + "\r\n";
            for (int n = 1; n <= 36; ++n)
                bytes += "@" + std::to_string(n) + " " + names[i] + " " + std::to_string(n) + "\r\n";
            writeFile(langRoot.path() + "/lang/" + std::to_string(i) + ".lng", bytes);
        }
        ASSERT_EQ(chdir(langRoot.path().c_str()), 0);
        scanLanguages();
    }
    // Entry index of a language name in the scanned catalogue.
    int languageIndex(const std::string& name)
    {
        for (int i = 0; i < languageCount(); ++i)
            if (languageName(i) == name)
                return i;
        return -1;
    }

    std::string cfgPath(const std::string& directory) { return app.dataRoot + directory + "/vyn.cfg"; }

    TempDir langRoot;
};

struct PartCase {
    int files;          // images of the kind on disk
    std::string start;  // the part text before the step
    int direction;      // +1 right, -1 left
    std::string result;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << "\"" << c.start << "\" " << (c.direction > 0 ? "right" : "left") << " of " << c.files;
}

class PartCycling : public EditorScreen, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartCycling, StepsThroughTheImagesFoundAndNone)
{
    const PartCase& c = GetParam();
    app.avatarPartFiles[Eyes] = fakePartFiles(c.files);
    app.editedProfile.eyes = c.start;
    app.editorField = 3;  // eyes
    if (c.direction > 0)
        nextFieldValue();
    else
        previousFieldValue();
    EXPECT_EQ(app.editedProfile.eyes, c.result);
    EXPECT_EQ(app.editedProfile.base, "");  // no other part moves
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartCycling,
    ::testing::Values(PartCase{3, "00", +1, "01"}, PartCase{3, "02", +1, "03"}, PartCase{3, "03", +1, "00"},
                      PartCase{3, "00", -1, "03"}, PartCase{3, "01", -1, "00"}, PartCase{12, "00", -1, "12"},
                      PartCase{12, "09", +1, "10"}, PartCase{12, "12", +1, "00"},
                      // Texts that are not a plain number in range.
                      PartCase{3, "", +1, "01"}, PartCase{3, "x7", +1, "01"}, PartCase{3, "7", +1, "00"},
                      PartCase{3, "7", -1, "06"}, PartCase{3, "-5", +1, "00"}, PartCase{3, "-5", -1, "03"},
                      PartCase{3, "99999999999", +1, "00"}, PartCase{3, "99999999999", -1, "2147483646"},
                      PartCase{3, "-99999999999", -1, "03"},
                      // A kind without files has only "none".
                      PartCase{0, "00", +1, "00"}, PartCase{0, "00", -1, "00"}, PartCase{0, "04", -1, "03"}));

TEST_F(EditorScreen, PartRowCyclesBothWaysWithThePad)
{
    app.avatarPartFiles[Hair] = fakePartFiles(2);
    app.editedProfile.hair = "00";
    for (int i = 0; i < 9; ++i)
        press(ButtonDown);
    ASSERT_EQ(app.editorField, 9);  // hair
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        press(ButtonRight);
        seen.push_back(app.editedProfile.hair);
    }
    for (int i = 0; i < 4; ++i) {
        press(ButtonLeft);
        seen.push_back(app.editedProfile.hair);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"01", "02", "00", "01", "00", "02", "01", "00"}));
}

TEST_F(EditorScreen, RowsStopAtBothEndsAndTheBarGlides)
{
    startNewProfile();
    press(ButtonUp);
    EXPECT_EQ(app.editorField, 0);
    EXPECT_EQ(app.selectBarY, 24);

    std::vector<int> bar;
    pushButton(ButtonDown);
    for (int i = 0; i < 6; ++i) {
        frame();
        bar.push_back(app.selectBarY);
    }
    EXPECT_EQ(app.editorField, 1);
    EXPECT_EQ(bar, (std::vector<int>{25, 27, 31, 35, 39, 39}));
    EXPECT_EQ(app.selectBarSpeed, 1);

    for (int i = 0; i < 15; ++i)
        pushButton(ButtonDown);
    frame();
    EXPECT_EQ(app.editorField, 11);
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(app.selectBarY, 24 + 15 * 11);

    // Back up two rows: the same glide the other way.
    pushButton(ButtonUp);
    pushButton(ButtonUp);
    bar.clear();
    for (int i = 0; i < 6; ++i) {
        frame();
        bar.push_back(app.selectBarY);
    }
    EXPECT_EQ(app.editorField, 9);
    EXPECT_EQ(bar, (std::vector<int>{188, 186, 182, 178, 174, 170}));
}

TEST_F(EditorScreen, ExistingProfileNameCannotBeRetyped)
{
    app.editedProfile = Profile{};
    app.editedProfile.directory = "vyn_ann";
    app.editedProfile.name = "Ann";
    press(ButtonRight);
    press(ButtonLeft);
    EXPECT_EQ(app.keyboard.active, 0);
    EXPECT_EQ(app.editedProfile.name, "Ann");
}

TEST_F(EditorScreen, NewProfileNameIsTypedOnTheKeyboard)
{
    startNewProfile();
    press(ButtonRight);
    ASSERT_EQ(app.keyboard.active, 1);
    // The pad now drives the keyboard: X types the highlighted key (1,1),
    // right and X the next one; the rows do not move.
    press(ButtonX);
    press(ButtonRight);
    press(ButtonDown);
    press(ButtonX);
    EXPECT_EQ(app.editedProfile.name, "1w");
    EXPECT_EQ(app.editorField, 0);
    EXPECT_EQ(app.screenMode, ProfileEditor);
    EXPECT_TRUE(app.profiles.empty());

    // A touch types too; return closes the keyboard, and then X saves.
    pushTouch(40, 140);  // q
    pushTouch(299, 165);  // return
    frame();
    EXPECT_EQ(app.editedProfile.name, "1wq");
    EXPECT_EQ(app.keyboard.active, 0);
    press(ButtonX);
    EXPECT_EQ(app.screenMode, ProfileSelect);
    ASSERT_EQ(app.profiles.size(), 1u);
    EXPECT_EQ(app.profiles[0].directory, "vyn_1wq");
}

TEST_F(EditorScreen, TouchesOnlyReachAnOpenKeyboard)
{
    startNewProfile();
    pushTouch(25, 115);
    frame();
    EXPECT_EQ(app.editedProfile.name, "");

    app.keyboard.active = 1;
    app.promptState = FirstProfile;
    pushTouch(25, 115, 3);  // another mouse button
    pushTouch(25, 115);
    frame();
    EXPECT_EQ(app.editedProfile.name, "1");
    EXPECT_EQ(app.promptState, FirstProfile);  // a touch does not close the message
}

TEST_F(EditorScreen, AButtonUnderAMessageOnlyClosesIt)
{
    startNewProfile();
    app.promptState = FirstProfile;
    press(ButtonDown);
    EXPECT_EQ(app.promptState, 0);
    EXPECT_EQ(app.editorField, 0);
    press(ButtonY);
    EXPECT_EQ(app.screenMode, ProfileSelect);
}

TEST_F(EditorScreen, SavingWithoutANameIsRefused)
{
    startNewProfile();
    press(ButtonX);
    EXPECT_EQ(app.promptState, NameMissing);
    EXPECT_EQ(app.screenMode, ProfileEditor);
    EXPECT_TRUE(app.profiles.empty());
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn_"));
    press(ButtonX);  // closes the message only
    EXPECT_EQ(app.promptState, 0);
    EXPECT_EQ(app.screenMode, ProfileEditor);
}

TEST_F(EditorScreen, NewProfileIsSavedWithItsFolderAndConfiguration)
{
    const mode_t oldMask = umask(022);
    app.avatarPartFiles[Eyes] = fakePartFiles(3);
    app.profiles.push_back(Profile{});
    app.profiles[0].directory = "vyn_bob";
    app.profiles[0].name = "Bob";
    app.currentProfile = 0;
    startNewProfile();
    app.editedProfile.name = "Ann Lee";
    app.editedProfile.eyes = "02";
    press(ButtonX);
    umask(oldMask);

    EXPECT_EQ(app.screenMode, ProfileSelect);
    ASSERT_EQ(app.profiles.size(), 2u);
    EXPECT_EQ(app.currentProfile, 1);
    const Profile& saved = app.profiles[1];
    EXPECT_EQ(saved.directory, "vyn_annlee");
    EXPECT_EQ(saved.name, "Ann Lee");
    EXPECT_EQ(saved.language, "English");
    EXPECT_EQ(saved.base, "01");
    EXPECT_EQ(saved.eyes, "02");
    EXPECT_EQ(saved.pointsTotal, 0);
    EXPECT_EQ(app.profiles[0].name, "Bob");

    struct stat st;
    ASSERT_EQ(stat((app.dataRoot + "vyn_annlee").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(readFile(cfgPath("vyn_annlee")),
              "lang=English\r\nname=Ann Lee\r\nbase=01\r\neyes=02\r\nbrowns=\r\nnose=\r\nears=\r\n"
              "mouth=\r\nfacial=\r\nhair=\r\ntatoo=\r\nclothes=\r\n");
}

// What the card shows after a new profile is saved: the new player's own
// totals and ranking, as on arriving at a player, never those of the player
// shown before.
struct ArrivalCase {
    const char* what;
    // Written into the new player's folder before the save (a folder that
    // games filled before the player was created), or nothing.
    bool withGame;
    bool withUpdateMarker;
    int32_t points;         // the totals the card must show
    bool rankedGame;        // whether the game is in both rows
};

TEST_F(EditorScreen, ANewProfileShowsItsOwnTotalsAndRanking)
{
    const ArrivalCase cases[] = {
        {"an empty new folder", false, false, 0, false},
        {"a folder with a game and an update marker", true, true, 30, true},
        {"a folder with its totals and ranking cached", true, false, 30, true},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.what);
        restartProgramState();
        TempDir card;
        app.dataRoot = card.path() + "/";
        // Bob is on the card, with a game in both rows and points.
        makeProfile(app.dataRoot, "vyn_bob", "Bob");
        makeDir(app.dataRoot + "vyn_bob/chess");
        writeFile(app.dataRoot + "vyn_bob/chess/vyn.summary", encodeGameSummary(summaryOf(1, 1, 90, 90, 5)));
        writeFile(app.dataRoot + "vyn_bob/chess/vyn.dat", "");
        writeBmp(app.dataRoot + "vyn_bob/chess/vyn.icon", 20, 20);
        writeFile(app.dataRoot + "vyn_bob/update", "");
        discoverProfiles();
        ASSERT_EQ(app.profiles.size(), 1u);
        loadStartupProfile();
        ASSERT_NE(app.ranking.favouriteIcons[0], nullptr);
        ASSERT_EQ(app.profiles[0].pointsTotal, 90);

        if (c.withGame) {
            const std::string game = app.dataRoot + "vyn_ann/go/";
            makeDir(app.dataRoot + "vyn_ann");
            makeDir(game);
            writeFile(game + "vyn.summary", encodeGameSummary(summaryOf(2, 2, 30, 40, 3)));
            writeFile(game + "vyn.dat", "");
            writeBmp(game + "vyn.icon", 20, 20);
            if (c.withUpdateMarker) {
                writeFile(app.dataRoot + "vyn_ann/update", "");
            } else {
                writeFile(app.dataRoot + "vyn_ann/vyn.alia", encodeProfileTotals(ProfileTotals{2, 2, 30, 40}));
                writeFile(app.dataRoot + "vyn_ann/vyn.ranking", formatRanking({"go"}, {"go"}));
            }
        }
        app.screenMode = ProfileEditor;
        startNewProfile();
        app.editedProfile.name = "Ann";
        press(ButtonX);

        ASSERT_EQ(app.currentProfile, 1);
        ASSERT_EQ(app.profiles[1].directory, "vyn_ann");
        EXPECT_EQ(app.profiles[1].pointsTotal, c.points);
        const size_t ranked = c.rankedGame ? 1 : 0;
        ASSERT_EQ(app.ranking.favourites.size(), ranked);
        ASSERT_EQ(app.ranking.completed.size(), ranked);
        if (c.rankedGame) {
            EXPECT_EQ(app.ranking.favourites[0].game, "go");
            EXPECT_EQ(app.ranking.completed[0].game, "go");
        }
        EXPECT_EQ(app.ranking.favouriteIcons[0] != nullptr, c.rankedGame) << "favourite icon of the player before";
        EXPECT_EQ(app.ranking.completedIcons[0] != nullptr, c.rankedGame) << "completed icon of the player before";
        EXPECT_EQ(app.profiles[0].pointsTotal, 90) << "Bob's totals are his still";
    }
}

// The data root and the player folders in it are made with one mode for one
// reason: a player's records are theirs alone, and the games that add to
// them run as the same user. A folder open to all inside a root closed to
// all would only look shared.
TEST_F(EditorScreen, DataRootAndPlayerFoldersAreMadeWithTheSameMode)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        char trace[16];
        std::snprintf(trace, sizeof trace, "umask %03o", unsigned(mask));
        SCOPED_TRACE(trace);
        restartProgramState();
        TempDir card;
        app.dataRoot = card.path() + "/root/";
        const mode_t oldMask = umask(mask);
        discoverProfiles();
        loadDiscoveredProfiles();
        app.promptState = 0;
        app.screenMode = ProfileEditor;
        startNewProfile();
        app.editedProfile.name = "Ann";
        press(ButtonX);
        umask(oldMask);

        struct stat rootStatus, playerStatus;
        ASSERT_EQ(stat(app.dataRoot.c_str(), &rootStatus), 0);
        ASSERT_EQ(stat((app.dataRoot + "vyn_ann").c_str(), &playerStatus), 0);
        EXPECT_EQ(rootStatus.st_mode & 0777, playerStatus.st_mode & 0777);
        EXPECT_EQ(playerStatus.st_mode & 0777, 0700u) << "only the player's own user may reach the records";
    }
}

TEST_F(EditorScreen, ExistingProfileIsSavedInPlace)
{
    makeProfile(app.dataRoot, "vyn_ann", "Ann");
    Profile ann;
    ann.directory = "vyn_ann";
    ann.name = "Ann";
    ann.language = "English";
    ann.base = "01";
    ann.pointsTotal = 40;
    app.profiles = {Profile{}, ann};
    app.profiles[0].directory = "vyn_bob";
    app.currentProfile = 1;
    app.editedProfile = ann;
    app.avatarPartFiles[Base] = fakePartFiles(2);
    app.editorField = 2;
    press(ButtonRight);
    press(ButtonX);

    ASSERT_EQ(app.profiles.size(), 2u);
    EXPECT_EQ(app.profiles[1].base, "02");
    EXPECT_EQ(app.profiles[1].pointsTotal, 40);
    EXPECT_EQ(app.profiles[0].base, "");
    EXPECT_EQ(readFile(cfgPath("vyn_ann")),
              "lang=English\r\nname=Ann\r\nbase=02\r\neyes=\r\nbrowns=\r\nnose=\r\nears=\r\n"
              "mouth=\r\nfacial=\r\nhair=\r\ntatoo=\r\nclothes=\r\n");
}

TEST_F(EditorScreen, NameOfBlanksAndExistingFolderAreAccepted)
{
    makeDir(app.dataRoot + "vyn_ann");
    startNewProfile();
    app.editedProfile.name = "ANN";
    press(ButtonX);
    EXPECT_EQ(app.profiles.back().directory, "vyn_ann");
    EXPECT_TRUE(fileExists(cfgPath("vyn_ann")));

    startNewProfile();
    app.screenMode = ProfileEditor;
    app.editedProfile.name = " ";
    press(ButtonX);
    EXPECT_EQ(app.profiles.back().directory, "vyn_");
    EXPECT_NE(readFile(cfgPath("vyn_")).find("\r\nname= \r\n"), std::string::npos);
}

TEST_F(EditorScreen, NewProfileNeverTakesOverAnotherPlayersFolder)
{
    startNewProfile();
    app.editedProfile.name = "Ann";
    app.editedProfile.eyes = "02";
    press(ButtonX);
    const std::string first = readFile(cfgPath("vyn_ann"));
    ASSERT_NE(first.find("name=Ann\r\n"), std::string::npos);

    // "ANN" and "A nn" make the same folder name; each gets a folder of its own.
    for (const char* name : {"ANN", "A nn"}) {
        startNewProfile();
        app.screenMode = ProfileEditor;
        app.editedProfile.name = name;
        press(ButtonX);
    }
    EXPECT_EQ(readFile(cfgPath("vyn_ann")), first) << "the first player's name and face are kept";
    ASSERT_EQ(app.profiles.size(), 3u);
    EXPECT_EQ(app.profiles[1].directory, "vyn_ann2");
    EXPECT_EQ(app.profiles[2].directory, "vyn_ann3");
    EXPECT_NE(readFile(cfgPath("vyn_ann2")).find("name=ANN\r\n"), std::string::npos);
    EXPECT_NE(readFile(cfgPath("vyn_ann3")).find("name=A nn\r\n"), std::string::npos);

    // A profile folder on the card that is not in the list yet counts too.
    makeProfile(app.dataRoot, "vyn_bo", "Bo");
    startNewProfile();
    app.screenMode = ProfileEditor;
    app.editedProfile.name = "bo";
    press(ButtonX);
    EXPECT_EQ(app.profiles.back().directory, "vyn_bo2");
}

TEST_F(EditorScreen, FullLengthNameIsSaved)
{
    startNewProfile();
    app.editedProfile.name = "ABCDEFGHIJKLMNO";
    app.editorField = 0;
    press(ButtonRight);
    press(ButtonX);  // the key under the cursor: "1" is refused on a full name
    EXPECT_EQ(app.editedProfile.name, "ABCDEFGHIJKLMNO");
    pushTouch(299, 165);  // return
    frame();
    press(ButtonX);
    ASSERT_EQ(app.profiles.size(), 1u);
    EXPECT_EQ(app.profiles[0].directory, "vyn_abcdefghijklmno");
    EXPECT_EQ(app.profiles[0].name, "ABCDEFGHIJKLMNO");
}

TEST_F(EditorScreen, YLeavesWithoutSavingAndTheKeyboardSlidesOutOverTheCard)
{
    loadFixedMedia();
    makeProfile(app.dataRoot, "vyn_bob", "Bob");
    app.profiles.push_back(Profile{});
    app.profiles[0].directory = "vyn_bob";
    app.profiles[0].name = "Bob";
    startNewProfile();
    press(ButtonRight);
    for (int i = 0; i < 12; ++i)
        frame();
    ASSERT_EQ(app.keyboard.top, 113);
    press(ButtonX);  // types "1"
    ASSERT_EQ(app.editedProfile.name, "1");

    pushButton(ButtonY);
    runFrame();
    EXPECT_EQ(app.screenMode, ProfileSelect);
    EXPECT_EQ(app.keyboard.active, 0);
    EXPECT_EQ(app.editedProfile.name, "1");
    EXPECT_EQ(app.editedProfile.directory, "");
    ASSERT_EQ(app.profiles.size(), 1u);
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn_1"));

    // The frame of the Y press and seven more draw the panel over the card;
    // the one after draws the card alone.
    EXPECT_EQ(app.keyboard.top, 129);
    EXPECT_EQ(pixelAt(22, 129), mapped(192, 192, 255));
    std::vector<int> tops{app.keyboard.top};
    for (int i = 0; i < 7; ++i) {
        runFrame();
        tops.push_back(app.keyboard.top);
        if (app.keyboard.top < 240) {
            EXPECT_EQ(pixelAt(22, app.keyboard.top), mapped(192, 192, 255));
        }
    }
    EXPECT_EQ(tops, (std::vector<int>{129, 145, 161, 177, 193, 209, 225, 240}));
    SDL_FillRect(app.screen, nullptr, 0);
    runFrame();
    EXPECT_FALSE(pixelAt(22, 239) == mapped(192, 192, 255));
    EXPECT_EQ(app.keyboard.slideSpeed, 1);
}

TEST_F(EditorScreen, LanguageRowSwitchesTheInterfaceAtOnce)
{
    useLanguages({"English", "Alpha", "Beta"});
    ASSERT_EQ(languageCount(), 3);
    const int english = languageIndex("English");
    selectLanguage("English");
    startNewProfile();
    app.editedProfile.languageCursor = english;
    app.editorField = 1;

    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        press(ButtonRight);
        names.push_back(app.editedProfile.language);
        EXPECT_EQ(app.editedProfile.languageCursor, (english + i + 1) % 3);
        EXPECT_EQ(std::string(uiText(9)), app.editedProfile.language + " 9");
    }
    EXPECT_EQ(names.back(), "English");  // all the way round
    press(ButtonLeft);
    EXPECT_EQ(app.editedProfile.languageCursor, (english + 2) % 3);
    const std::string chosen = app.editedProfile.language;
    EXPECT_NE(chosen, "English");

    app.editedProfile.name = "Ann";
    press(ButtonX);  // saved: the interface keeps the chosen language
    EXPECT_EQ(app.screenMode, ProfileSelect);
    EXPECT_EQ(std::string(uiText(10)), chosen + " 10");
}

// Y leaves the editor without saving, and the language the row switched to
// stays: the interface keeps speaking it on the card, while the player keeps
// the language stored in the profile.
struct CancelCase {
    const char* what;
    const char* cardPlayerLanguage;  // nullptr: no player on the card
    bool newProfile;                 // Y on the card (new) or X (edit)
};

TEST_F(EditorScreen, CancellingKeepsTheInterfaceLanguageItPreviewed)
{
    useLanguages({"English", "Alpha", "Beta"});
    const CancelCase cases[] = {
        {"editing a player", "Alpha", false},
        {"a new player beside another", "Beta", true},
        {"a new player on an empty card", nullptr, true},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        app.profiles.clear();
        app.currentProfile = 0;
        if (c.cardPlayerLanguage) {
            Profile player;
            player.directory = "vyn_p";
            player.name = "P";
            player.language = c.cardPlayerLanguage;
            app.profiles.push_back(player);
            selectLanguage(player.language);
        } else {
            selectLanguage("English");
        }
        const std::string before = uiText(10);
        if (c.newProfile) {
            startNewProfile();
        } else {
            app.editedProfile = app.profiles[0];
        }
        app.editedProfile.languageCursor = languageIndex(app.editedProfile.language);
        app.screenMode = ProfileEditor;
        app.editorField = 1;
        press(ButtonRight);
        const std::string chosen = app.editedProfile.language;
        ASSERT_EQ(std::string(uiText(10)), chosen + " 10") << "the row previews at once";
        ASSERT_NE(std::string(uiText(10)), before);

        press(ButtonY);
        EXPECT_EQ(app.screenMode, ProfileSelect);
        EXPECT_EQ(std::string(uiText(10)), chosen + " 10");
        if (c.cardPlayerLanguage) {
            EXPECT_EQ(app.profiles[0].language, c.cardPlayerLanguage) << "nothing was saved";
        }
    }
}

TEST_F(EditorScreen, EmptyLanguageCatalogueStaysAtItsStart)
{
    useLanguages({});
    ASSERT_EQ(languageCount(), 0);
    startNewProfile();
    app.editorField = 1;
    press(ButtonRight);
    EXPECT_EQ(app.editedProfile.languageCursor, 0);
    press(ButtonLeft);
    press(ButtonLeft);
    EXPECT_EQ(app.editedProfile.languageCursor, 0);
    EXPECT_EQ(app.editedProfile.language, "");
}

// Pixels of a colour in a rectangle of the screen.
int countColour(int x0, int y0, int w, int h, Rgb colour)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += pixelAt(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(EditorScreen, DrawsPanelsRowsBarAndLegend)
{
    useLanguages({"English"});
    selectLanguage("English");
    // A bar of one colour, so that its place can be read back.
    app.selectBarImage = SDL_CreateRGBSurface(SDL_SWSURFACE, 160, 13, 16, app.screen->format->Rmask,
                                              app.screen->format->Gmask, app.screen->format->Bmask, 0);
    SDL_FillRect(app.selectBarImage, nullptr, SDL_MapRGB(app.selectBarImage->format, 0, 255, 0));
    SDL_FillRect(app.screen, nullptr, 0);
    startNewProfile();
    app.editedProfile.name = "Ann";
    app.editedProfile.eyes = "00";
    app.avatarPartFiles[Base] = fakePartFiles(1);
    app.avatarPartFiles[Eyes] = fakePartFiles(1);
    app.editorField = 6;
    app.selectBarY = 114;
    profileEditorFrame();

    // The avatar frame: white border, skin-coloured body.
    EXPECT_EQ(pixelAt(50, 62), mapped(255, 255, 255));
    EXPECT_EQ(pixelAt(50, 60), mapped(0, 0, 0));
    EXPECT_EQ(pixelAt(70, 160), mapped(255, 199, 140));
    // The field panel: black border.
    EXPECT_EQ(pixelAt(136, 100), mapped(0, 0, 0));
    EXPECT_EQ(pixelAt(137, 100), mapped(255, 199, 140));
    EXPECT_EQ(pixelAt(280, 200), mapped(255, 199, 140));

    // Row 2 (base "01") has a black label and its value; row 3 (eyes "00")
    // a grey label and no value.
    const Rgb black = mapped(0, 0, 0), grey = mapped(128, 128, 128);
    EXPECT_GT(countColour(140, 54, 58, 12, black), 0);
    EXPECT_EQ(countColour(140, 54, 58, 12, grey), 0);
    EXPECT_GT(countColour(200, 54, 30, 12, black), 0);
    EXPECT_GT(countColour(140, 69, 58, 12, grey), 0);
    EXPECT_EQ(countColour(140, 69, 58, 12, black), 0);
    EXPECT_EQ(countColour(200, 69, 30, 12, black), 0);
    // The bar rests on row 6.
    EXPECT_EQ(pixelAt(134, 114), mapped(0, 255, 0));
    EXPECT_EQ(pixelAt(293, 126), mapped(0, 255, 0));
    EXPECT_FALSE(pixelAt(133, 114) == mapped(0, 255, 0));
    EXPECT_FALSE(pixelAt(134, 113) == mapped(0, 255, 0));
    // The legend's texts are yellow.
    EXPECT_GT(countColour(45, 220, 60, 12, mapped(255, 255, 0)), 0);
    EXPECT_GT(countColour(235, 220, 60, 12, mapped(255, 255, 0)), 0);
}

TEST_F(EditorScreen, NameMissingMessageIsDrawn)
{
    useLanguages({"English"});
    selectLanguage("English");
    startNewProfile();
    SDL_FillRect(app.screen, nullptr, 0);
    profileEditorFrame();
    const Rgb centre = pixelAt(160, 120);
    pushButton(ButtonX);
    profileEditorFrame();
    ASSERT_EQ(app.promptState, NameMissing);
    EXPECT_FALSE(pixelAt(160, 120) == centre);
}

}  // namespace
