// vyn-crash-driver: one write path of the program or the game kit, run on
// its own so that the crash-state check (crash_check.sh) can record its
// file-changing system calls and cut it before any one of them; and the
// check of the card such a cut leaves, as the next start of the program
// sees it.
//
//   vyn-crash-driver prepare  ROOT PATH   set the card up for PATH
//   vyn-crash-driver snapshot ROOT        profiles and games, one a line
//   vyn-crash-driver run      ROOT PATH   the write path itself
//   vyn-crash-driver check    ROOT PATH SNAPSHOT
//                                         start as the program does and
//                                         check what it finds
//   vyn-crash-driver shown    ROOT GAME ITEMS MAXPOINTS POINTS
//                                         what the program shows of GAME is
//                                         never less than ITEMS items worth
//                                         MAXPOINTS, nor more than POINTS
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/discovery.h"
#include "actions/menu_actions.h"
#include "state/app_state.h"
#include "app/program.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/record_store.h"
#include "screens/profile_editor.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/record_import.h"
#include "sdk/vyn_sdk.h"

namespace {

// The profile and game every path works on (both are on the demo card).
const char* const profileName = "vyn_alex";
const char* const gameName = "mazerun";
// The profile whose "update" marker the start-up import clears.
const char* const markedProfile = "vyn_lena";

int fail(const std::string& what)
{
    std::cerr << "crash-driver: " << what << "\n";
    return 2;
}

int profileIndex(const std::string& directory)
{
    for (size_t i = 0; i < app.profiles.size(); ++i)
        if (app.profiles[i].directory == directory)
            return int(i);
    return -1;
}

void startLikeTheProgram(const std::string& root)
{
    app.dataRoot = root;
    discoverProfiles();
    loadStartupProfile();
}

int runKitCall(const std::string& root, const std::string& call)
{
    const std::string picture = root + profileName + "/" + gameName + "/001";
    std::string pictureBytes;
    if (!readWholeFile(picture, pictureBytes))
        return fail("no picture to copy at " + picture);
    VynGame* game = nullptr;
    const char* folder = call == "kit-open" ? "newgame" : gameName;
    VynResult r = vynOpenGame(root.c_str(), profileName, folder, &game);
    if (r != VynOk)
        return fail(std::string("vynOpenGame: ") + vynErrorMessage(r));
    if (call == "kit-open")
        r = VynOk;
    else if (call == "kit-title")
        r = vynSetTitle(game, "Maze Run II", "Someone");
    else if (call == "kit-define")
        r = vynDefineItem(game, 40, 25, 1);
    else if (call == "kit-redefine")
        r = vynDefineItem(game, 1, 99, 0);
    else if (call == "kit-achieve")
        r = vynAchieveItem(game, 4);
    else if (call == "kit-unachieve")
        r = vynSetItemAchieved(game, 1, 0);
    else if (call == "kit-favourite")
        r = vynSetFavouriteScore(game, 77);
    else if (call == "kit-add-favourite")
        r = vynAddFavouriteScore(game, 5);
    else if (call == "kit-text")
        r = vynSetItemText(game, "English", 1, "Renamed", "A new description.");
    else if (call == "kit-default-text")
        r = vynSetItemText(game, nullptr, 2, "Default", "Any language.");
    else if (call == "kit-language")
        r = vynSetGameLanguage(game, "Deutsch");
    else if (call == "kit-picture")
        r = vynSetItemPicture(game, 9, picture.c_str());
    else if (call == "kit-picture-data")
        r = vynSetItemPictureData(game, 10, pictureBytes.data(), pictureBytes.size());
    else if (call == "kit-icon")
        r = vynSetGameIcon(game, picture.c_str());
    else if (call == "kit-icon-data")
        r = vynSetGameIconData(game, pictureBytes.data(), pictureBytes.size());
    else
        r = VynErrorArgument;
    vynCloseGame(game);
    return r == VynOk ? 0 : fail(call + ": " + vynErrorMessage(r));
}

int run(const std::string& root, const std::string& path)
{
    if (path.compare(0, 4, "kit-") == 0)
        return runKitCall(root, path);
    app.dataRoot = root;
    if (path == "import") {
        startLikeTheProgram(root);
        return 0;
    }
    discoverProfiles();
    loadDiscoveredProfiles();
    app.currentProfile = profileIndex(profileName);
    if (app.currentProfile < 0)
        return fail("no profile " + std::string(profileName));
    if (path == "save-new") {
        app.editedProfile = Profile();
        app.editedProfile.name = "Zed Zero";
        app.editedProfile.language = "English";
        app.editedProfile.base = "02";
        return saveEditedProfile() ? 0 : fail("save-new refused");
    }
    if (path == "save-existing") {
        app.editedProfile = app.profiles[app.currentProfile];
        app.editedProfile.hair = "01";
        app.editedProfile.language = "Deutsch";
        return saveEditedProfile() ? 0 : fail("save-existing refused");
    }
    if (path == "shutdown-marker") {
        writeActiveProfile();
        return 0;
    }
    if (path == "delete-profile") {
        app.menuState = ProfileDeleteConfirm;
        app.menuCursor = 0;
        acceptMenuItem();
        return app.promptState == 0 ? 0 : fail("delete-profile refused");
    }
    if (path == "delete-game") {
        buildGameList();
        app.currentGame = -1;
        for (size_t i = 0; i < app.gameList.size(); ++i)
            if (app.gameList[i] == gameName)
                app.currentGame = int(i);
        if (app.currentGame < 0)
            return fail("no game " + std::string(gameName));
        app.screenMode = RecordBrowser;
        app.menuState = RecordDeleteConfirm;
        app.menuCursor = 0;
        acceptMenuItem();
        return app.promptState == 0 ? 0 : fail("delete-game refused");
    }
    return fail("unknown path " + path);
}

// Each line: "profile<TAB>directory<TAB>name" or "game<TAB>directory<TAB>game".
void snapshot(const std::string& root)
{
    app.dataRoot = root;
    discoverProfiles();
    loadDiscoveredProfiles();
    for (size_t i = 0; i < app.profiles.size(); ++i) {
        std::cout << "profile\t" << app.profiles[i].directory << "\t" << app.profiles[i].name << "\n";
        app.currentProfile = int(i);
        buildGameList();
        for (const std::string& game : app.gameList)
            std::cout << "game\t" << app.profiles[i].directory << "\t" << game << "\n";
    }
}

bool sameTotals(const ProfileTotals& a, const Profile& p)
{
    return a.achievedTotal == p.achievedTotal && a.itemTotal == p.itemTotal && a.pointsTotal == p.pointsTotal &&
           a.maxPointsTotal == p.maxPointsTotal;
}

// The game the kit was writing for starts again and opens its records: a
// summary a cut left behind its items is mended then, by the kit that
// wrote both, and the totals follow at the recount the kit's marker asks
// for. No other game's files change.
void checkKitReopens(const std::string& root, const std::string& path,
                     const std::function<void(const std::string&)>& problem)
{
    const std::string folder = path == "kit-first-start" || path == "example-game" ? "starfall"
                               : path == "kit-open" || path == "card-create" ? "newgame"
                                                                             : gameName;
    const std::string profilePath = root + profileName + "/";
    if (!isFolder(profilePath + folder))
        return;
    std::map<std::string, std::string> others;
    for (const std::string& game : listFolder(profilePath)) {
        std::string bytes;
        if (game != folder && readWholeFile(profilePath + game + "/vyn.summary", bytes))
            others[game] = bytes;
    }
    VynGame* game = nullptr;
    const VynResult opened = vynOpenGame(root.c_str(), profileName, folder.c_str(), &game);
    vynCloseGame(game);
    if (opened != VynOk) {
        problem("the kit cannot open " + folder + " again: " + vynErrorMessage(opened));
        return;
    }
    // Read as the kit and VYN read them: a whole leftover ".new" whose file
    // a cut left missing stands in for it.
    std::string items, summary;
    if (readCardFile(profilePath + folder + "/vyn.dat", maxItemFileBytes, WholeWhen::Records16, items) &&
        !items.empty() && items.size() % recordItemBytes == 0) {
        if (!readCardFile(profilePath + folder + "/vyn.summary", gameSummaryBytes + 1, WholeWhen::Size20, summary))
            summary.clear();
        const GameSummary stored = parseGameSummary(summary);
        const GameSummary counted = countRecordItems(parseRecordItems(items), stored.favouriteScore);
        if (summary.size() != gameSummaryBytes || stored.achievedCount != counted.achievedCount ||
            stored.itemCount != counted.itemCount || stored.points != counted.points ||
            stored.maxPoints != counted.maxPoints)
            problem("the kit opened " + folder + " again, but its summary still disagrees with its items");
    }
    for (const auto& other : others) {
        std::string bytes;
        if (!readWholeFile(profilePath + other.first + "/vyn.summary", bytes) || bytes != other.second)
            problem("opening " + folder + " changed the summary of " + other.first);
    }
    startLikeTheProgram(root);
    app.currentProfile = profileIndex(profileName);
    if (app.currentProfile < 0)
        return;
    if (hasPendingUpdate())
        rebuildRecordSummary();
    if (!sameTotals(scanRecordStore(profilePath).totals, app.profiles[size_t(app.currentProfile)]))
        problem("after the kit mended " + folder + ", profile " + std::string(profileName) +
                " shows totals that are not its games' sums");
}

// What a player finds at the next start, after any cut: every profile that
// was there is listed with its own name (the deleted one may be gone); every
// game that was there is listed, so it can be opened and deleted, or gone
// from the card; and every profile's totals, once the program has looked at
// it (recounting when a marker asks), are those of its games.
int check(const std::string& root, const std::string& path, const std::string& snapshotFile)
{
    std::ifstream in(snapshotFile);
    std::map<std::string, std::string> profilesBefore;
    std::vector<std::pair<std::string, std::string>> gamesBefore;
    std::string kind, a, b;
    while (std::getline(in, kind, '\t') && std::getline(in, a, '\t') && std::getline(in, b)) {
        if (kind == "profile")
            profilesBefore[a] = b;
        else
            gamesBefore.push_back({a, b});
    }
    if (profilesBefore.empty())
        return fail("empty snapshot " + snapshotFile);

    startLikeTheProgram(root);
    int failures = 0;
    auto problem = [&](const std::string& what) {
        std::cerr << "crash-check: " << what << "\n";
        ++failures;
    };
    for (const auto& before : profilesBefore) {
        const int at = profileIndex(before.first);
        const bool mayBeGone = path == "delete-profile" && before.first == profileName;
        if (at < 0 && !mayBeGone)
            problem("profile " + before.first + " is no longer listed");
        else if (at >= 0 && app.profiles[at].name != before.second)
            problem("profile " + before.first + " is listed as \"" + app.profiles[at].name + "\", not \"" +
                    before.second + "\"");
    }
    for (size_t i = 0; i < app.profiles.size(); ++i) {
        const Profile& p = app.profiles[i];
        if (!profilesBefore.count(p.directory) && p.name != "Zed Zero")
            problem("an unknown profile " + p.directory + " is listed as \"" + p.name + "\"");
        app.currentProfile = int(i);
        if (hasPendingUpdate())
            rebuildRecordSummary();
        if (!sameTotals(scanRecordStore(root + p.directory + "/").totals, app.profiles[i]))
            problem("profile " + p.directory + " shows totals that are not its games' sums, and no marker asks for a recount");
        buildGameList();
        const std::set<std::string> listed(app.gameList.begin(), app.gameList.end());
        // An empty folder (a deletion cut between its last two steps) holds
        // nothing to show or delete.
        for (const auto& game : gamesBefore)
            if (game.first == p.directory && !listed.count(game.second) &&
                pathExists(root + p.directory + "/" + game.second) &&
                !listFolder(root + p.directory + "/" + game.second).empty())
                problem("game " + p.directory + "/" + game.second + " is on the card but not listed: it cannot be deleted");
    }
    return failures == 0 ? 0 : 1;
}

// Apart from the program's next start, which must leave every game's files
// as they are: the game itself starts again afterwards and opens its records
// through the kit.
int reopen(const std::string& root, const std::string& path)
{
    int failures = 0;
    if (path.compare(0, 4, "kit-") == 0 || path.compare(0, 5, "card-") == 0 || path == "example-game")
        checkKitReopens(root, path, [&](const std::string& what) {
            std::cerr << "crash-check: " << what << "\n";
            ++failures;
        });
    return failures == 0 ? 0 : 1;
}

// A game's first start cut at any point: the program, starting next, shows
// the game either not at all or with every item of its description, and
// never with more points than the whole first start gives. A summary
// counts in the totals even where no "vyn.dat" lists the game.
int shown(const std::string& root, const std::string& game, int items, int maxPoints, int points)
{
    startLikeTheProgram(root);
    app.currentProfile = profileIndex(profileName);
    if (app.currentProfile < 0)
        return fail("no profile " + std::string(profileName));
    if (hasPendingUpdate())
        rebuildRecordSummary();
    int failures = 0;
    auto problem = [&](const std::string& what) {
        std::cerr << "crash-check: " << game << " " << what << "\n";
        ++failures;
    };
    const std::string folder = root + profileName + "/" + game + "/";
    std::string bytes;
    if (readCardFile(folder + "vyn.summary", gameSummaryBytes + 1, WholeWhen::Size20, bytes)) {
        const GameSummary s = parseGameSummary(bytes);
        if (s.itemCount != items || s.maxPoints != maxPoints)
            problem("counts " + std::to_string(s.itemCount) + " items worth " + std::to_string(s.maxPoints) +
                    " in the totals, not " + std::to_string(items) + " worth " + std::to_string(maxPoints));
        if (s.points > points)
            problem("counts " + std::to_string(s.points) + " points, more than " + std::to_string(points));
    }
    buildGameList();
    for (size_t i = 0; i < app.gameList.size(); ++i) {
        if (app.gameList[i] != game)
            continue;
        app.currentGame = int(i);
        loadGameSummary();
        const GameSummary& s = app.gameRecord.summary;
        std::string dat;
        readCardFile(folder + "vyn.dat", maxItemFileBytes, WholeWhen::Records16, dat);
        const size_t listed = parseRecordItems(dat).size();
        if (listed != size_t(items) || s.itemCount != items)
            problem("is listed with " + std::to_string(listed) + " items in its grid and " +
                    std::to_string(s.itemCount) + " in its summary, not " + std::to_string(items));
        if (s.points > points)
            problem("is shown with " + std::to_string(s.points) + " points, more than " + std::to_string(points));
    }
    return failures == 0 ? 0 : 1;
}

int prepare(const std::string& root, const std::string& path)
{
    // The import runs at start-up for the active profile with a marker.
    const std::string active = path == "import" ? markedProfile : profileName;
    return writeFileAtomically(root + "activevyn", active) ? 0 : fail("cannot write activevyn");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("usage: vyn-crash-driver prepare|snapshot|run|check|reopen ROOT [PATH [SNAPSHOT]]");
    const std::string command = argv[1];
    std::string root = argv[2];
    if (root.empty() || root.back() != '/')
        root += "/";
    if (command == "snapshot") {
        snapshot(root);
        return 0;
    }
    if (argc < 4)
        return fail("no write path named");
    const std::string path = argv[3];
    if (command == "prepare")
        return prepare(root, path);
    if (command == "run")
        return run(root, path);
    if (command == "check" && argc >= 5)
        return check(root, path, argv[4]);
    if (command == "reopen")
        return reopen(root, path);
    if (command == "shown" && argc >= 7)
        return shown(root, path, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    return fail("unknown command " + command);
}
