// Replacing a game's records whole: see game_replacement.h.
#include "records/game_replacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/removal.h"
#include "sdk/files.h"
#include "sdk/record_import.h"

namespace {

// Not a profile ("vyn_" prefix), so nothing lists it.
const char* const replacementFolderName = "vyn.replacing/";

// In a built game's folder: every file of it is on the card.
const char* const readyMarkName = "vyn.ready";

std::string replacementFolder()
{
    return app.dataRoot + replacementFolderName;
}

// Where the tool's earlier versions moved a game built whole, and the old
// game while the new one took its place.
std::string legacyReadyFolder()
{
    return replacementFolder() + "ready/";
}

std::string legacyKeptFolder()
{
    return replacementFolder() + "old/";
}

bool makeFolder(const std::string& path)
{
    return makeCardFolder(path, 0755) || isFolder(path);
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRealFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A game staged in the replacement folder, for a player still on the card
// (a player deleted since is left out: the game goes with the replacement
// folder).
struct StagedGame {
    std::string profile;
    std::string game;
    std::string at;             // the staged game's folder, with its slash
    std::string profileFolder;  // the player's folder, with its slash
    std::string target;         // the game's folder there, with its slash
};

// The games staged in folder (one folder per player, one per game in it).
std::vector<StagedGame> stagedGames(const std::string& folder)
{
    std::vector<StagedGame> games;
    for (const std::string& profile : listFolder(folder)) {
        const std::string profileFolder = app.dataRoot + profile + "/";
        if (!isRealFolder(folder + profile) || !isFolder(profileFolder) || isBeingRemoved(profileFolder))
            continue;
        for (const std::string& game : listFolder(folder + profile + "/"))
            if (isRealFolder(folder + profile + "/" + game))
                games.push_back({profile, game, folder + profile + "/" + game + "/", profileFolder,
                                 profileFolder + game + "/"});
    }
    return games;
}

// Copies a file whole; one that already holds the same bytes is left alone.
bool copyFile(const std::string& from, const std::string& to)
{
    std::string bytes, there;
    if (!readWholeFile(from, bytes))
        return false;
    if (isRegularFile(to) && readWholeFile(to, there) && there == bytes)
        return true;
    return writeFileAtomically(to, bytes);
}

// Copies a folder of a game's own that only the tool's earlier versions
// staged, into to, which the game lacks.
bool copyMissingFolder(const std::string& from, const std::string& to)
{
    if (!makeFolder(to))
        return false;
    bool ok = true;
    for (const std::string& name : listFolder(from)) {
        if (isRealFolder(from + name))
            ok = copyMissingFolder(from + name + "/", to + name + "/") && ok;
        else if (isRegularFile(from + name))
            ok = copyFile(from + name, to + name) && ok;
    }
    return ok;
}

// Puts the staged game in its place, in the order a game's own change
// takes (docs/record-format.md): the files the items use, then the summary
// and the items, then the record files the staged game has not. True when
// the game there is now the staged one.
bool copyStagedGame(const StagedGame& staged)
{
    if (!leaveUpdateMarker(staged.profileFolder) || !makeFolder(staged.target))
        return false;
    std::vector<std::string> first, folders;
    std::set<std::string> staging;
    for (const std::string& name : listFolder(staged.at)) {
        if (name == readyMarkName || endsWith(name, ".new"))
            continue;
        if (isRealFolder(staged.at + name)) {
            folders.push_back(name);
            continue;
        }
        if (!isRegularFile(staged.at + name))
            continue;
        // A game's own file (only the tool's earlier versions staged them):
        // the one in place is the game's latest.
        if (!isKitRecordFile(name)) {
            if (!pathExists(staged.target + name) && !copyFile(staged.at + name, staged.target + name))
                return false;
            continue;
        }
        staging.insert(name);
        if (name != "vyn.summary" && name != "vyn.dat")
            first.push_back(name);
    }
    std::sort(first.begin(), first.end());
    for (const char* last : {"vyn.summary", "vyn.dat"})
        if (staging.count(last))
            first.push_back(last);
    for (const std::string& name : first)
        if (!copyFile(staged.at + name, staged.target + name))
            return false;
    // A game's own folders the target lacks (a game the tool's earlier
    // versions kept aside, going back).
    for (const std::string& name : folders)
        if (!isFolder(staged.target + name) && !copyMissingFolder(staged.at + name + "/", staged.target + name + "/"))
            return false;
    for (const std::string& name : listFolder(staged.target)) {
        std::string base = name;
        if (endsWith(base, ".new"))
            base.resize(base.size() - 4);
        if (isKitRecordFile(name) && !staging.count(base) && isRegularFile(staged.target + name) &&
            !removeCardFile(staged.target + name))
            return false;
    }
    return true;
}

}  // namespace

bool isKitRecordFile(std::string name)
{
    if (endsWith(name, ".new"))
        name.resize(name.size() - 4);
    if (name == "vyn.summary" || name == "vyn.title" || name == "vyn.lang" || name == "vyn.icon" ||
        name == "vyn.dat" || name.compare(0, 9, "vyn.desc.") == 0)
        return true;
    if (name.size() != 3 || name.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::atoi(name.c_str());
    return n >= 1 && n <= 50;
}

std::string replacementBuildRoot()
{
    return replacementFolder() + "building/";
}

bool prepareGameReplacement(const std::string& profile)
{
    // An earlier attempt that never became ready is dropped.
    removeTree(replacementBuildRoot());
    const std::string profileFolder = replacementBuildRoot() + profile + "/";
    return makeFolder(replacementFolder()) && makeFolder(replacementBuildRoot()) && makeFolder(profileFolder) &&
           writeFileAtomically(profileFolder + "vyn.cfg", "");
}

bool commitGameReplacement(const std::string& profile, const std::string& game)
{
    // Every file of the built game is on the card already: each was
    // written whole, its entry synced.
    const std::string mark = replacementBuildRoot() + profile + "/" + game + "/" + readyMarkName;
    return createEmptyCardFile(mark) || isRegularFile(mark);
}

bool finishGameReplacements()
{
    // A game whose folder a cut deletion left is removed first: a game
    // replaced after that is a new one.
    finishRemovals();
    if (!pathExists(replacementFolder()))
        return true;
    bool done = true;
    // Only a real folder of the tool's is walked: a link at that name is
    // removed as a link, never followed into games from elsewhere.
    if (isRealFolder(replacementFolder())) {
        std::vector<StagedGame> ready = stagedGames(legacyReadyFolder());
        for (const StagedGame& built : stagedGames(replacementBuildRoot()))
            if (isRegularFile(built.at + readyMarkName))
                ready.push_back(built);
        // An old game an earlier version kept aside goes back when its place
        // is empty with nothing ready for it (a cut lost the new one in its
        // move).
        for (const StagedGame& kept : stagedGames(legacyKeptFolder()))
            if (!pathExists(kept.target) && !isFolder(legacyReadyFolder() + kept.profile + "/" + kept.game))
                ready.push_back(kept);
        for (const StagedGame& staged : ready)
            if (!copyStagedGame(staged))
                done = false;
        // The mark goes first: a cut while the rest is removed leaves a game
        // that is no longer ready, dropped with its folder next time.
        for (const StagedGame& staged : ready)
            if (done && isRegularFile(staged.at + readyMarkName) && !removeCardFile(staged.at + readyMarkName))
                done = false;
    }
    // A game that could not be copied stays ready for the next try.
    if (done && !removeTree(replacementFolder()))
        done = false;
    return done;
}
