// Profiles on the card: discovery, the configuration file and the
// active-profile marker.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>

#include "actions/discovery.h"
#include "state/app_state.h"
#include "i18n/string_table.h"
#include "profiles/active_profile.h"
#include "profiles/profile_config.h"
#include "profiles/profile_list.h"
#include "records/game_replacement.h"
#include "records/removal.h"
#include "render/prompts.h"
#include "screens/profile_editor.h"
#include "sdk/card_limits.h"
#include "sdk/formats.h"
#include "tests/support/test_support.h"

namespace {

// A card in a temporary folder; app.dataRoot points at it (with its slash).
class CardTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the TempDir member already exists here. The
    // data root must end in a slash because tests and code append a directory name straight to it.
    void SetUp() override
    {
        app = AppState{};
        app.dataRoot = card.path() + "/";
    }
    void TearDown() override { app = AppState{}; }

    // Builds on card.path() and not on app.dataRoot, so it still names places on the card in tests
    // that point the data root at a subfolder.
    std::string at(const std::string& relative) const { return card.path() + "/" + relative; }

    TempDir card;
};

// Everything under a folder: path -> bytes ("<dir>" for folders), with the
// modification times, so a test can tell that reading changed nothing.
std::map<std::string, std::string> snapshot(const std::string& root)
{
    // Walks the tree with a list of pending folders instead of recursion. The root itself gets no
    // entry, so an empty card gives an empty map, which a test below relies on.
    std::map<std::string, std::string> out;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        const std::string dir = pending.back();
        pending.pop_back();
        DIR* d = opendir(dir.c_str());
        if (!d)
            continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = dir + "/" + name;
            struct stat st;
            // lstat does not follow a symbolic link, so a link is never taken for a folder and the
            // walk cannot run in circles.
            lstat(path.c_str(), &st);
            // A folder's time changes when an entry in it is made, renamed or removed, so even a
            // temporary file that came and went shows up. The nanoseconds are not padded, which is
            // fine because the text is only compared for equality.
            const std::string when = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
            if (S_ISDIR(st.st_mode)) {
                out[path] = "<dir>@" + when;
                pending.push_back(path);
            } else {
                out[path] = readFile(path) + "@" + when;
            }
        }
        closedir(d);
    }
    return out;
}

// The names of a folder in the order the file system lists them.
std::vector<std::string> listing(const std::string& dir)
{
    // Returns the raw readdir order, with "." and ".." still in it, so the caller has to filter by
    // prefix.
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = readdir(d))
        names.push_back(e->d_name);
    closedir(d);
    return names;
}

// Keeps the order of app.profiles. Tests that do not care about order sort the result first, since
// the file system may list folders in any order.
std::vector<std::string> directories()
{
    std::vector<std::string> out;
    for (const Profile& p : app.profiles)
        out.push_back(p.directory);
    return out;
}

// Deterministic junk bytes (no line feed, no '=', so nothing can parse).
std::string junk(size_t size, unsigned seed)
{
    // A linear congruential step in unsigned arithmetic, where overflow wraps by definition, so a
    // seed gives the same bytes on each run. Bits 16 to 23 are used because the lowest bits of
    // such a generator repeat quickly. With seed 7 the first state is 3429651764, and its bits 16
    // to 23 are 0x6C, the letter 'l'.
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        char c = static_cast<char>(seed >> 16);
        // Without line feeds the whole result is one line, and without '=' that line has no
        // separator, so a parser finds neither a key nor a value in it.
        if (c == '\n' || c == '=')
            c = '#';
        out += c;
    }
    return out;
}

// ---- discovery --------------------------------------------------------------

TEST_F(CardTest, ProfilesKeepTheListingOrderAndTheLastOneIsCurrent)
{
    for (const char* name : {"vyn_carol", "vyn_alice", "vyn_bob"})
        makeProfile(app.dataRoot, name, name);
    std::vector<std::string> expected;
    // The expected order is read from the folder itself once all three profiles exist, because no
    // fixed order can be assumed and adding an entry may change it.
    for (const std::string& name : listing(card.path()))
        if (name.compare(0, 4, "vyn_") == 0)
            expected.push_back(name);

    discoverProfiles();
    loadDiscoveredProfiles();

    EXPECT_EQ(directories(), expected);
    // Three profiles were found, so the last one has index 2.
    EXPECT_EQ(app.currentProfile, 2);
    EXPECT_EQ(app.promptState, 0);
    EXPECT_FALSE(app.noProfilesShown);
}

// Only one of three profiles has a totals file. The listing order decides whether it is read
// first, in the middle or last, and the zeros expected of the others show that its numbers are not
// carried over to a neighbour.
TEST_F(CardTest, EachProfileGetsItsOwnTotals)
{
    for (const char* name : {"vyn_a", "vyn_b", "vyn_c"})
        makeProfile(app.dataRoot, name, name);
    ProfileTotals b;
    b.achievedTotal = 3;
    b.itemTotal = 10;
    b.pointsTotal = 40;
    b.maxPointsTotal = 100;
    writeFile(at("vyn_b/vyn.alia"), encodeProfileTotals(b));

    discoverProfiles();
    loadDiscoveredProfiles();

    ASSERT_EQ(app.profiles.size(), 3u);
    for (const Profile& p : app.profiles) {
        const bool isB = p.directory == "vyn_b";
        EXPECT_EQ(p.achievedTotal, isB ? 3 : 0) << p.directory;
        EXPECT_EQ(p.itemTotal, isB ? 10 : 0) << p.directory;
        EXPECT_EQ(p.pointsTotal, isB ? 40 : 0) << p.directory;
        EXPECT_EQ(p.maxPointsTotal, isB ? 100 : 0) << p.directory;
    }
}

// Each name breaks one rule: "VYN_x" the case, "xvyn_y" the position of the prefix, "vyn" the
// underscore, "vyn_nocfg" the need for a config, "vyn_cfgfolder" the need for that config to be a
// file, and the plain file "vyn_x" the need for a folder. The bare prefix "vyn_" is accepted, as
// it is the folder made for a name of blanks.
TEST_F(CardTest, OnlyVynFoldersWithAReadableConfigAreProfiles)
{
    for (const char* name : {"VYN_x", "xvyn_y", "vyn", "vyn_", "vyn_nocfg", "vyn_cfgfolder", "vyn_ok"})
        makeDir(at(name));
    for (const char* name : {"VYN_x", "xvyn_y", "vyn", "vyn_", "vyn_ok"})
        writeFile(at(std::string(name) + "/vyn.cfg"), "name=someone\r\n");
    makeDir(at("vyn_cfgfolder/vyn.cfg"));
    writeFile(at("vyn_x"), "name=a file, not a folder\r\n");
    writeFile(at("activevyn"), "vyn_ok");

    discoverProfiles();
    loadDiscoveredProfiles();

    std::vector<std::string> found = directories();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"vyn_", "vyn_ok"}));
}

// A first save cut short leaves "vyn.cfg.new" in a new player's folder:
// discovery takes up a whole one and removes any other, so the next player
// of that name gets the folder, and nothing is left for a check to find.
TEST_F(CardTest, DiscoverySettlesAConfigLeftOverByACutSave)
{
    struct Case {
        const char* what;
        bool withConfig;         // "vyn.cfg" beside the leftover
        std::string leftover;    // "vyn.cfg.new"
        const char* listedAs;    // the profile's name, or nullptr: not listed
    };
    // The partial leftover stops inside the name with no line end, while the whole one ends its
    // last line. Two lines are enough to count as whole here; the full twelve are not required. In
    // the last case the existing config wins and the newer leftover is dropped.
    const Case cases[] = {
        {"empty, alone", false, "", nullptr},
        {"partial, alone", false, "lang=English\r\nname=Qo", nullptr},
        {"whole, alone", false, "lang=English\r\nname=Qoe\r\n", "Qoe"},
        {"beside the file it was to replace", true, "lang=English\r\nname=Newer\r\n", "Older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the test and not once per case, so the loop resets the state and the
        // folder itself. Otherwise the profile of the case before would still be on the card.
        app = AppState{};
        app.dataRoot = card.path() + "/";
        removeTree(at("vyn_qoe"));
        makeDir(at("vyn_qoe"));
        if (c.withConfig)
            writeFile(at("vyn_qoe/vyn.cfg"), "lang=English\r\nname=Older\r\n");
        writeFile(at("vyn_qoe/vyn.cfg.new"), c.leftover);

        // Only this one call is made, so both settling the leftover and filling app.profiles have
        // to happen inside it.
        discoverProfiles();

        EXPECT_FALSE(fileExists(at("vyn_qoe/vyn.cfg.new")));
        if (c.listedAs) {
            ASSERT_EQ(app.profiles.size(), 1u);
            EXPECT_EQ(app.profiles[0].name, c.listedAs);
            EXPECT_TRUE(fileExists(at("vyn_qoe/vyn.cfg")));
            continue;
        }
        EXPECT_TRUE(app.profiles.empty());
        EXPECT_FALSE(fileExists(at("vyn_qoe/vyn.cfg")));
        // The next player called Qoe gets the folder of that name.
        app.editedProfile = Profile();
        // An empty directory marks the profile as new, so saving derives the folder from the name:
        // "Qoe" becomes "vyn_qoe". Had a config been left there, the folder would count as taken
        // and the new player would get "vyn_qoe2".
        app.editedProfile.name = "Qoe";
        ASSERT_TRUE(saveEditedProfile());
        EXPECT_EQ(app.profiles.back().directory, "vyn_qoe");
        EXPECT_TRUE(fileExists(at("vyn_qoe/vyn.cfg")));
    }
}

// A game replacement cut short. Once the new game is staged whole in the
// game's folder, the next discovery copies it out, however far an earlier
// copy got: the new game's files in, the old one's item files it has not
// removed, the game's own files kept. A staging cut short (only its
// temporary there) or a staged file not in its form leaves the old game as
// it was. The tool's earlier versions moved whole folders: a game they left
// in "ready" is copied in, an old one they kept aside goes back when nothing
// took its place. Nothing of the replacement is left afterwards.
TEST_F(CardTest, DiscoveryFinishesAGameReplacementCutShort)
{
    // The first four states are built in the game's own folder with stageGameReplacement. The
    // Legacy ones are laid out by hand under "vyn.replacing", in its "ready" and "old" folders.
    enum Staging { Staged, CopyCutShort, StagingCutShort, NotInItsForm, LegacyReady, LegacyNewInOldKept,
                   LegacyNewLost };
    struct Case {
        const char* what;
        Staging staging;
        bool isNew;    // the game is the new one afterwards
        bool picture;  // the old game's item picture is still there
        bool ownFile;  // the game's own file is there
        bool marker;   // the totals counted again
    };
    // The own file is missing only where a whole new folder had already taken the game's place,
    // since the old folder with the save in it is then dropped. That case also needs no recount,
    // because discovery does not touch the game in place. Putting an old game back does ask for a
    // recount, although the game is not new.
    const Case cases[] = {
        {"staged", Staged, true, false, true, true},
        {"staged, copy cut short", CopyCutShort, true, false, true, true},
        {"staging cut short", StagingCutShort, false, true, true, false},
        {"staged file not in its form", NotInItsForm, false, true, true, false},
        {"an earlier version's ready game", LegacyReady, true, false, true, true},
        {"an earlier version's, new game in, old one kept", LegacyNewInOldKept, true, false, false, false},
        {"an earlier version's, new game lost in its move", LegacyNewLost, false, true, true, true},
    };
    const std::string oldTitle = "title=Old\r\n", newTitle = "title=New\r\n";
    const std::string oldItems(16, 'o'), newItems(16, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(at("vyn_p"));
        removeTree(at("vyn.replacing"));
        makeProfile(card.path(), "vyn_p", "Pat");
        // Makes each parent folder in turn: "vyn.replacing/ready/vyn_p/g" gives "vyn.replacing",
        // then "vyn.replacing/ready", then "vyn.replacing/ready/vyn_p", and last the game folder.
        // Only an old game gets the picture "001" and "save.dat", so these two files tell
        // afterwards what was merged, kept or removed.
        const auto place = [&](const std::string& path, bool isNew) {
            for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
                makeDir(at(path.substr(0, slash)));
            makeDir(at(path));
            writeFile(at(path + "/vyn.title"), isNew ? newTitle : oldTitle);
            writeFile(at(path + "/vyn.dat"), isNew ? newItems : oldItems);
            if (!isNew) {
                writeFile(at(path + "/001"), "old picture");
                writeFile(at(path + "/save.dat"), "level 7");
            }
        };
        // The replacement names neither "001" nor "save.dat". Discovery has to tell them apart by
        // itself: the first is an item file of the old game and goes, the second belongs to the
        // game and stays.
        const std::vector<ReplacementFile> newGame = {{"vyn.title", newTitle}, {"vyn.dat", newItems}};
        const std::string game = at("vyn_p/g/");
        switch (c.staging) {
        case Staged:
        case CopyCutShort:
        case StagingCutShort:
        case NotInItsForm:
            place("vyn_p/g", false);
            ASSERT_TRUE(stageGameReplacement(game, newGame));
            // The title is already new while "vyn.dat" is still old, and the staged file is still
            // there. Discovery therefore has to be able to repeat a copy that was partly done.
            if (c.staging == CopyCutShort)
                writeFile(game + "vyn.title", newTitle);
            // Rebuilds the moment before the staged file gets its final name: all but its last 10
            // bytes lie under the temporary name, and "vyn.replace" does not exist.
            if (c.staging == StagingCutShort) {
                const std::string staged = readFile(game + "vyn.replace");
                writeFile(game + "vyn.replace.new", staged.substr(0, staged.size() - 10));
                ASSERT_EQ(unlink((game + "vyn.replace").c_str()), 0);
            }
            if (c.staging == NotInItsForm)
                writeFile(game + "vyn.replace", "VYN replacement 1\nvyn.dat 99\nnnnn");
            break;
        case LegacyReady:
            place("vyn_p/g", false);
            place("vyn.replacing/ready/vyn_p/g", true);
            break;
        case LegacyNewInOldKept:
            place("vyn.replacing/old/vyn_p/g", false);
            place("vyn_p/g", true);
            break;
        // The old game lies aside and "vyn_p/g" does not exist, so discovery has to move it back
        // or the player would lose it.
        case LegacyNewLost:
            place("vyn.replacing/old/vyn_p/g", false);
            break;
        }

        discoverProfiles();
        loadDiscoveredProfiles();

        EXPECT_EQ(readFile(game + "vyn.title"), c.isNew ? newTitle : oldTitle);
        EXPECT_EQ(readFile(game + "vyn.dat"), c.isNew ? newItems : oldItems);
        // The new game has no picture: the old one's goes with it.
        EXPECT_EQ(fileExists(game + "001"), c.picture);
        EXPECT_EQ(fileExists(game + "save.dat"), c.ownFile);
        EXPECT_FALSE(fileExists(game + "vyn.replace"));
        EXPECT_FALSE(fileExists(game + "vyn.replace.new"));
        EXPECT_FALSE(fileExists(at("vyn.replacements")));
        EXPECT_FALSE(fileExists(at("vyn.replacing")));
        EXPECT_FALSE(fileExists(at("vyn.removing")));
        // The marker is looked for after both calls, so neither of them may use it up.
        EXPECT_EQ(fileExists(at("vyn_p/update")), c.marker);
    }
}

// The parent folder exists and only the last level is missing, so one mkdir is enough. The mask
// 0777 leaves the permission bits alone, without the file type that st_mode also holds.
TEST_F(CardTest, MissingDataRootIsCreatedForItsOwnerOnly)
{
    app.dataRoot = at("card/");

    discoverProfiles();
    loadDiscoveredProfiles();

    struct stat st;
    ASSERT_EQ(stat(at("card").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(app.profiles.empty());
    EXPECT_EQ(app.promptState, NoProfiles);

    // Usable afterwards: a profile made there is found.
    makeProfile(app.dataRoot, "vyn_new", "New");
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_EQ(directories(), std::vector<std::string>{"vyn_new"});
}

// Two levels are missing here. Making "sd/vyn" fails without "sd", and discovery must not make up
// for that by creating the parent. The result is treated like an empty card, with the usual
// message.
TEST_F(CardTest, OnlyOneFolderLevelIsCreated)
{
    app.dataRoot = at("sd/vyn/");

    discoverProfiles();
    loadDiscoveredProfiles();

    EXPECT_FALSE(fileExists(at("sd")));
    EXPECT_TRUE(app.profiles.empty());
    EXPECT_EQ(app.promptState, NoProfiles);
}

TEST_F(CardTest, NoProfilesMessageIsRaisedOncePerRun)
{
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_EQ(app.promptState, NoProfiles);
    EXPECT_TRUE(app.noProfilesShown);

    // Clearing promptState stands for the player closing the message. noProfilesShown stays set,
    // and that flag keeps the second discovery from raising it again.
    app.promptState = 0;  // the player closed it
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_EQ(app.promptState, 0);
    EXPECT_TRUE(app.noProfilesShown);
}

// The first discovery finds a profile and so must not use up the one message of the run. It is
// still due when a later discovery finds the card empty, and after that it does not come again.
TEST_F(CardTest, NoProfilesMessageComesAtTheFirstRediscoveryThatFindsNone)
{
    makeProfile(app.dataRoot, "vyn_only", "Only");
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_EQ(app.promptState, 0);
    app.currentProfile = 0;

    // The config has to go first, because rmdir removes only an empty folder.
    std::remove(at("vyn_only/vyn.cfg").c_str());
    rmdir(at("vyn_only").c_str());
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_TRUE(app.profiles.empty());
    EXPECT_EQ(app.promptState, NoProfiles);

    app.promptState = 0;
    discoverProfiles();
    loadDiscoveredProfiles();
    EXPECT_EQ(app.promptState, 0);
}

TEST_F(CardTest, RediscoveryForgetsDeletedProfiles)
{
    for (const char* name : {"vyn_a", "vyn_b", "vyn_c"})
        makeProfile(app.dataRoot, name, name);
    discoverProfiles();
    loadDiscoveredProfiles();
    ASSERT_EQ(app.profiles.size(), 3u);

    std::remove(at("vyn_b/vyn.cfg").c_str());
    rmdir(at("vyn_b").c_str());
    discoverProfiles();
    loadDiscoveredProfiles();

    std::vector<std::string> found = directories();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"vyn_a", "vyn_c"}));
    // The index is set anew for the shorter list. The 2 from the first discovery would point past
    // its end.
    EXPECT_EQ(app.currentProfile, 1);
}

TEST_F(CardTest, BadConfigsGiveProfilesWithEmptyFieldsAndChangeNothing)
{
    makeDir(at("vyn_junk"));
    writeFile(at("vyn_junk/vyn.cfg"), junk(4096, 7));
    makeDir(at("vyn_long"));
    // An over-long line ends the reading, so the good "lang=English" after it is not taken either
    // and the language stays empty.
    writeFile(at("vyn_long/vyn.cfg"), "name=" + std::string(5000, 'x') + "\r\nlang=English\r\n");
    makeDir(at("vyn_unknown"));
    writeFile(at("vyn_unknown/vyn.cfg"), "colour=red\r\nNAME=Ann\r\n=name=Ann\r\n\r\n");
    makeDir(at("vyn_empty"));
    writeFile(at("vyn_empty/vyn.cfg"), "");
    const auto before = snapshot(card.path());

    discoverProfiles();
    loadDiscoveredProfiles();

    EXPECT_EQ(app.profiles.size(), 4u);
    for (const Profile& p : app.profiles) {
        EXPECT_EQ(p.language, "") << p.directory;
        EXPECT_EQ(p.name, "") << p.directory;
        for (int k = 0; k < avatarPartKindCount; ++k)
            EXPECT_EQ(partField(p, static_cast<AvatarPartKind>(k)), "") << p.directory;
    }
    // The snapshot holds modification times, so writing a bad config back would fail here even
    // with the same bytes.
    EXPECT_EQ(snapshot(card.path()), before);
}

// The icons are SDL surfaces, so this suite builds on SdlTest and not on CardTest. The data root
// has to come from there too, as the test does not set one.
class SdlCardTest : public SdlTest {};

TEST_F(SdlCardTest, DiscoveryReleasesTheIconsOfTheOldList)
{
    auto icon = [] { return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, 0, 0, 0, 0); };
    // The filled slots have gaps before them: 49 after 0 in the game's icons, and 4 alone in the
    // completed row. A release loop that stopped at the first empty slot would miss them.
    app.gameRecord.icons[0] = icon();
    app.gameRecord.icons[49] = icon();
    app.ranking.favouriteIcons[0] = icon();
    app.ranking.completedIcons[4] = icon();
    makeProfile(app.dataRoot, "vyn_a", "A");

    discoverProfiles();
    loadDiscoveredProfiles();  // a leak or a double free shows under the sanitizers

    // Each slot must also be null, not just released, or the next discovery would free the same
    // surface a second time.
    for (SDL_Surface* s : app.gameRecord.icons)
        EXPECT_EQ(s, nullptr);
    for (SDL_Surface* s : app.ranking.favouriteIcons)
        EXPECT_EQ(s, nullptr);
    for (SDL_Surface* s : app.ranking.completedIcons)
        EXPECT_EQ(s, nullptr);
}

// ---- the configuration file -------------------------------------------------

struct ConfigCase {
    const char* what;
    std::string bytes;
    const char* field;  // "lang", "name", ... or "" when nothing may change
    std::string value;
};

// gtest prints a parameter through this operator, so a failure shows the case's label and not its
// raw bytes.
std::ostream& operator<<(std::ostream& os, const ConfigCase& c) { return os << c.what; }

class ConfigReading : public CardTest, public ::testing::WithParamInterface<ConfigCase> {};

// Every field starts as "old", so a case shows both what it sets and that it
// leaves every other field alone.
TEST_P(ConfigReading, SetsExactlyTheExpectedField)
{
    const ConfigCase& c = GetParam();
    makeDir(at("vyn_p"));
    writeFile(at("vyn_p/vyn.cfg"), c.bytes);
    Profile p;
    p.directory = "vyn_p";
    // Starting from "old" instead of empty tells a field set to an empty value, as by "lang=",
    // from a field that was never touched.
    p.language = p.name = "old";
    for (int k = 0; k < avatarPartKindCount; ++k)
        partField(p, static_cast<AvatarPartKind>(k)) = "old";

    // True means that the file could be opened, not that it held anything useful: the empty file
    // and those with only unknown keys succeed as well.
    ASSERT_TRUE(readProfileConfig(p));

    // Twelve keys: the language, the name and ten avatar parts. Index i from 2 on is checked
    // against part kind i - 2, so the keys after the first two must stand in the order of
    // AvatarPartKind. A case with field "" matches no key, so all twelve must stay "old".
    for (int i = 0; i < 12; ++i) {
        const std::string key = profileConfigKeys[i];
        const std::string& got = i == 0 ? p.language : i == 1 ? p.name : partField(p, static_cast<AvatarPartKind>(i - 2));
        EXPECT_EQ(got, key == c.field ? c.value : "old") << "key " << key;
    }
}

// The line limit is tested on both sides: "name=" is 5 bytes, so 1018 letters make a line of 1023,
// which is read, and 1019 make 1024, which ends the reading before "lang=X". The read-limit case
// counts on 7 bytes being left, so only "name=An" would fit, and that stump must not become the
// name. The zero-byte text needs its length of 11 given, since a plain literal would stop at the
// zero.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConfigReading,
    ::testing::Values(
        ConfigCase{"CR LF", "name=Ann\r\n", "name", "Ann"},
        ConfigCase{"bare LF", "name=Ann\n", "name", "Ann"},
        ConfigCase{"no line end", "name=Ann", "name", "Ann"},
        ConfigCase{"trailing blanks and controls", "name=Ann  \t\x01\r\n", "name", "Ann"},
        ConfigCase{"leading blanks kept", "name= Ann\r\n", "name", " Ann"},
        ConfigCase{"inner blanks kept", "name=Ann Lee\r\n", "name", "Ann Lee"},
        ConfigCase{"key case counts", "Name=Ann\r\n", "", ""},
        ConfigCase{"key is not trimmed", "name =Ann\r\n", "", ""},
        ConfigCase{"leading blank in key", " name=Ann\r\n", "", ""},
        ConfigCase{"'=' in a value", "hair=1=2\r\n", "hair", "1=2"},
        ConfigCase{"'=' first is no separator", "=name=Ann\r\n", "", ""},
        ConfigCase{"no separator", "name Ann\r\n", "", ""},
        ConfigCase{"empty value", "lang=\r\n", "lang", ""},
        ConfigCase{"later key wins", "name=A\r\nname=B\r\n", "name", "B"},
        ConfigCase{"unknown keys ignored", "colour=red\r\n# note\r\n\r\nclothes=04\r\n", "clothes", "04"},
        ConfigCase{"zero byte ends the text", std::string("tatoo=0\0" "3\r\n", 11), "tatoo", "0"},
        ConfigCase{"Latin-1 bytes kept", "name=J\xf6rg\r\n", "name", "J\xf6rg"},
        ConfigCase{"1023-byte line read", "name=" + std::string(1018, 'a') + "\n", "name", std::string(1018, 'a')},
        ConfigCase{"1024-byte line ends the reading", "name=" + std::string(1019, 'a') + "\nlang=X\r\n", "", ""},
        ConfigCase{"lines before an over-long one count", "ears=02\r\n" + std::string(2000, 'z') + "\r\nears=03\r\n",
                   "ears", "02"},
        ConfigCase{"line cut by the read limit is dropped",
                   fillerLines(maxKeyValueFileBytes - 7) + "name=Annabel\r\n", "", ""},
        ConfigCase{"empty file", "", "", ""}));

// Each key carries a letter of its own, so two swapped fields cannot go unnoticed.
TEST_F(CardTest, ConfigKeysMapToTheirFields)
{
    makeDir(at("vyn_p"));
    // Reverse order, so the mapping cannot lean on the line position.
    writeFile(at("vyn_p/vyn.cfg"),
              "clothes=L\r\ntatoo=K\r\nhair=J\r\nfacial=I\r\nmouth=H\r\nears=G\r\n"
              "nose=F\r\nbrowns=E\r\neyes=D\r\nbase=C\r\nname=B\r\nlang=A\r\n");
    Profile p;
    p.directory = "vyn_p";
    ASSERT_TRUE(readProfileConfig(p));
    EXPECT_EQ(p.language, "A");
    EXPECT_EQ(p.name, "B");
    EXPECT_EQ(p.base, "C");
    EXPECT_EQ(p.eyes, "D");
    EXPECT_EQ(p.browns, "E");
    EXPECT_EQ(p.nose, "F");
    EXPECT_EQ(p.ears, "G");
    EXPECT_EQ(p.mouth, "H");
    EXPECT_EQ(p.facial, "I");
    EXPECT_EQ(p.hair, "J");
    EXPECT_EQ(p.tatoo, "K");
    EXPECT_EQ(p.clothes, "L");
}

// Covers a folder without a config, a folder in the config's place and a player folder that does
// not exist. The second needs a check of its own, because on POSIX systems opening a folder for
// reading can succeed. The name "kept" shows that the profile is not cleared before the file is
// known to open.
TEST_F(CardTest, MissingOrFolderConfigDoesNotOpenAndLeavesTheProfile)
{
    makeDir(at("vyn_none"));
    makeDir(at("vyn_dir"));
    makeDir(at("vyn_dir/vyn.cfg"));
    for (const char* dir : {"vyn_none", "vyn_dir", "vyn_absent"}) {
        Profile p;
        p.directory = dir;
        p.name = "kept";
        EXPECT_FALSE(readProfileConfig(p)) << dir;
        EXPECT_EQ(p.name, "kept") << dir;
    }
}

// The values are picked to strain the format: a leading blank, an '=' and a Latin-1 byte in the
// name, and an empty part. All of them have to survive writing and reading back.
Profile sampleProfile()
{
    Profile p;
    p.directory = "vyn_ann";
    p.language = "English";
    p.name = " Ann = J\xf6rg";
    p.base = "01";
    p.eyes = "02";
    p.browns = "03";
    p.nose = "04";
    p.ears = "05";
    p.mouth = "06";
    p.facial = "";
    p.hair = "10";
    p.tatoo = "00";
    p.clothes = "99";
    return p;
}

TEST_F(CardTest, WriteGivesTheTwelveLinesAndReadsBackTheSameFields)
{
    makeDir(at("vyn_ann"));
    const Profile written = sampleProfile();

    writeProfileConfig(written);

    EXPECT_EQ(readFile(at("vyn_ann/vyn.cfg")),
              "lang=English\r\nname= Ann = J\xf6rg\r\nbase=01\r\neyes=02\r\nbrowns=03\r\nnose=04\r\n"
              "ears=05\r\nmouth=06\r\nfacial=\r\nhair=10\r\ntatoo=00\r\nclothes=99\r\n");
    // This profile starts with nothing but its directory, so whatever matches below must have come
    // from the file.
    Profile read;
    read.directory = "vyn_ann";
    ASSERT_TRUE(readProfileConfig(read));
    EXPECT_EQ(read.language, written.language);
    EXPECT_EQ(read.name, written.name);
    for (int k = 0; k < avatarPartKindCount; ++k)
        EXPECT_EQ(partField(read, static_cast<AvatarPartKind>(k)), partField(written, static_cast<AvatarPartKind>(k)));
    EXPECT_FALSE(fileExists(at("vyn_ann/vyn.cfg.new")));
}

// Saving writes the file from the profile alone and does not merge it with what was there, so
// notes and unknown keys are lost. The 14 bytes compared are "lang=English" plus CR LF, and twelve
// line feeds mean one line per key.
TEST_F(CardTest, WriteReplacesExtraLinesWithTheStandardForm)
{
    makeDir(at("vyn_ann"));
    writeFile(at("vyn_ann/vyn.cfg"), "# mine\r\nname=Old\r\nextra=1\r\n" + std::string(3000, 'q'));
    writeProfileConfig(sampleProfile());
    const std::string bytes = readFile(at("vyn_ann/vyn.cfg"));
    EXPECT_EQ(bytes.compare(0, 14, "lang=English\r\n"), 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
    EXPECT_EQ(bytes.find("extra"), std::string::npos);
}

// With an empty directory the path would fall into the data root itself, so nothing may be
// written. A missing player folder is not created either. The snapshot leaves the root out, so
// empty means that no entry was made.
TEST_F(CardTest, EmptyDirectoryOrMissingFolderWritesNothing)
{
    Profile p = sampleProfile();
    p.directory = "";
    writeProfileConfig(p);
    p.directory = "vyn_gone";
    writeProfileConfig(p);
    EXPECT_TRUE(snapshot(card.path()).empty());
}

// The old file is replaced, never rewritten in place: a reader holding it
// open (as the card holds the old blocks until the rename) still sees every
// old byte after the new file is in place.
TEST_F(CardTest, WriteNeverTruncatesTheOldFileInPlace)
{
    makeDir(at("vyn_ann"));
    const std::string old = "lang=English\r\nname=Old name\r\nbase=03\r\n";
    writeFile(at("vyn_ann/vyn.cfg"), old);
    // An open descriptor stays with the old file even after a rename puts a new one under that
    // name. Had the save truncated or rewritten the file in place, this descriptor would see the
    // change.
    const int held = open(at("vyn_ann/vyn.cfg").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    writeProfileConfig(sampleProfile());

    // The buffer is 16 bytes longer than the old text, so bytes added at the end would show up as
    // well.
    std::string seen(old.size() + 16, '\0');
    const ssize_t got = pread(held, &seen[0], seen.size(), 0);
    close(held);
    ASSERT_GE(got, 0);
    seen.resize(static_cast<size_t>(got));
    EXPECT_EQ(seen, old);
    Profile read;
    read.directory = "vyn_ann";
    ASSERT_TRUE(readProfileConfig(read));
    EXPECT_EQ(read.name, " Ann = J\xf6rg");
}

// Power lost before the rename: the half-written temporary file is left
// beside the old one. The profile still reads as before, and the next save
// goes through.
TEST_F(CardTest, WriteCutBeforeTheRenameLeavesTheOldFile)
{
    makeDir(at("vyn_ann"));
    const std::string old = "lang=English\r\nname=Old name\r\nbase=03\r\n";
    writeFile(at("vyn_ann/vyn.cfg"), old);
    // Reading on its own must ignore this leftover, as no discovery runs here to settle it. The
    // save further down then has to write over it and rename it away.
    writeFile(at("vyn_ann/vyn.cfg.new"), "lang=Eng");

    Profile read;
    read.directory = "vyn_ann";
    ASSERT_TRUE(readProfileConfig(read));
    EXPECT_EQ(read.name, "Old name");
    EXPECT_EQ(read.base, "03");
    EXPECT_EQ(read.language, "English");

    writeProfileConfig(sampleProfile());
    Profile after;
    after.directory = "vyn_ann";
    ASSERT_TRUE(readProfileConfig(after));
    EXPECT_EQ(after.name, " Ann = J\xf6rg");
    EXPECT_FALSE(fileExists(at("vyn_ann/vyn.cfg.new")));
}

TEST_F(CardTest, WriteThatCannotCompleteLeavesTheOldFileWhole)
{
    makeDir(at("vyn_ann"));
    const std::string old = "lang=English\r\nname=Old name\r\nbase=03\r\n";
    writeFile(at("vyn_ann/vyn.cfg"), old);
    // Something in the way of the temporary file: the write cannot finish.
    makeDir(at("vyn_ann/vyn.cfg.new"));

    writeProfileConfig(sampleProfile());

    // If the temporary file cannot be written, the rename must not happen. The player then keeps
    // the earlier settings and loses only the latest change.
    EXPECT_EQ(readFile(at("vyn_ann/vyn.cfg")), old);
}

// ---- the active-profile marker ----------------------------------------------

TEST_F(CardTest, MarkerPathIsInTheDataRoot)
{
    EXPECT_EQ(activeProfilePath(), app.dataRoot + "/activevyn");
}

TEST_F(CardTest, MarkerHoldsExactlyTheDirectoryBytes)
{
    app.profiles.resize(3);
    app.profiles[0].directory = "vyn_a";
    app.profiles[1].directory = "vyn_bert";
    app.profiles[2].directory = "vyn_c";
    app.currentProfile = 1;
    // The old marker is longer than the new one and has a line end. A write that did not replace
    // the whole file would leave its tail behind "vyn_bert", and the marker would no longer match
    // a directory.
    writeFile(at("activevyn"), "vyn_a much longer old marker\r\n");

    writeActiveProfile();

    EXPECT_EQ(readFile(at("activevyn")), "vyn_bert");
    EXPECT_FALSE(fileExists(at("activevyn.new")));
}

// With an empty list there is no directory to write, and currentProfile must not be used as an
// index. A marker that is already there stays as it was.
TEST_F(CardTest, NoProfileWritesNoMarker)
{
    writeActiveProfile();
    EXPECT_FALSE(fileExists(at("activevyn")));

    writeFile(at("activevyn"), "vyn_old");
    writeActiveProfile();
    EXPECT_EQ(readFile(at("activevyn")), "vyn_old");
}

// Reading the marker against three profiles in a catalogue of two small
// languages; the interface starts in English.
class MarkerTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // The working directory is saved before it is changed, so that TearDown can go back to it.
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        // The language files are found through the relative path "lang", so the card has to be the
        // working directory before the first selectLanguage.
        ASSERT_EQ(chdir(card.path().c_str()), 0);
        makeDir("lang");
        writeFile("lang/en", "@lang English\r\n@1 Hello\r\n");
        writeFile("lang/tt", "@lang Testish\r\n@1 Salut\r\n");
        app.languageCatalog.entries = {{"English", "en"}, {"Testish", "tt"}};
        selectLanguage("English");
        app.profiles.resize(3);
        app.profiles[0].directory = "vyn_a";
        app.profiles[1].directory = "vyn_b";
        app.profiles[1].language = "Testish";
        app.profiles[2].directory = "vyn_c";
        app.profiles[2].language = "Testish";
        // Discovery leaves the last profile current, so the tests start from index 2. Its language
        // is Testish while the interface speaks English, so a marker that matches nothing must
        // leave the language alone too.
        app.currentProfile = 2;
    }
    void TearDown() override
    {
        // Leaves the card before the fixture is destroyed, since TempDir belongs to it and later
        // tests would otherwise run in a folder that is gone.
        ASSERT_EQ(chdir(previous), 0);
        CardTest::TearDown();
    }
    char previous[PATH_MAX];
};

struct MarkerCase {
    const char* what;
    std::string bytes;
    int current;  // currentProfile afterwards; 2 is discovery's choice
};

std::ostream& operator<<(std::ostream& os, const MarkerCase& c) { return os << c.what; }

class MarkerReading : public MarkerTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerReading, SelectsOnlyAnExactMatch)
{
    const MarkerCase& c = GetParam();
    writeFile(at("activevyn"), c.bytes);
    // Taken after the marker is written, so any difference later comes from reading it.
    const auto before = snapshot(card.path());

    readActiveProfile();

    EXPECT_EQ(app.currentProfile, c.current);
    EXPECT_STREQ(uiText(1), c.current == 1 ? "Salut" : "Hello");
    EXPECT_EQ(snapshot(card.path()), before);
}

// The first line is compared byte for byte, without trimming: in "vyn_b" with CR LF the carriage
// return stays and spoils the match. "vyn_" begins all three directory names and still selects
// none. The zero-byte case passes the length 6, five letters and the zero, so the zero really
// reaches the file.
INSTANTIATE_TEST_SUITE_P(
    Contents, MarkerReading,
    ::testing::Values(MarkerCase{"exact name", "vyn_b", 1},
                      MarkerCase{"first line only", "vyn_b\nvyn_a", 1},
                      MarkerCase{"line feed ends the line", "vyn_b\n", 1},
                      MarkerCase{"CR LF matches nothing", "vyn_b\r\n", 2},
                      MarkerCase{"case counts", "VYN_B", 2},
                      MarkerCase{"trailing space counts", "vyn_b ", 2},
                      MarkerCase{"prefix of a name", "vyn_", 2},
                      MarkerCase{"empty", "", 2},
                      MarkerCase{"zero byte counts", std::string("vyn_b\0", 6), 2},
                      MarkerCase{"over-long line", std::string(5000, 'v'), 2},
                      MarkerCase{"binary junk", junk(3000, 11), 2}));

// Index 0 must count as a match and not as "nothing found". The interface is set to Testish first,
// so that the switch back to English can be seen.
TEST_F(MarkerTest, MarkerOfTheFirstProfileSelectsItAndItsLanguage)
{
    app.profiles[0].language = "English";
    writeFile(at("activevyn"), "vyn_a");
    selectLanguage("Testish");
    readActiveProfile();
    EXPECT_EQ(app.currentProfile, 0);
    EXPECT_STREQ(uiText(1), "Hello");
}

TEST_F(MarkerTest, MissingOrFolderMarkerChangesNothing)
{
    readActiveProfile();
    EXPECT_EQ(app.currentProfile, 2);
    EXPECT_FALSE(fileExists(at("activevyn")));

    makeDir(at("activevyn"));
    readActiveProfile();
    EXPECT_EQ(app.currentProfile, 2);
    EXPECT_STREQ(uiText(1), "Hello");
}

TEST_F(MarkerTest, WrittenMarkerIsReadBackAtTheNextStart)
{
    app.currentProfile = 1;
    writeActiveProfile();
    // Stands for the next start, where discovery has chosen the last profile again before the
    // marker is read.
    app.currentProfile = 2;
    readActiveProfile();
    EXPECT_EQ(app.currentProfile, 1);
    EXPECT_STREQ(uiText(1), "Salut");
}

}  // namespace
