// Replacing a game's records whole: see game_replacement.h.
#include "records/game_replacement.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/removal.h"
#include "sdk/files.h"
#include "sdk/record_import.h"

namespace {

// Not a profile ("vyn_" prefix), so nothing lists it.
const char* const replacementFolderName = "vyn.replacing/";

std::string replacementFolder()
{
    return app.dataRoot + replacementFolderName;
}

std::string readyFolder()
{
    return replacementFolder() + "ready/";
}

// The games being replaced, kept until the new one is in its place.
std::string keptFolder()
{
    return replacementFolder() + "old/";
}

bool makeFolder(const std::string& path)
{
    return makeCardFolder(path, 0755) || isFolder(path);
}

// A game staged in one of the replacement's folders, for a player still on
// the card.
struct StagedGame {
    std::string profile;
    std::string game;
    std::string at;             // where it is staged
    std::string profileFolder;  // the player's folder
    std::string target;         // its place there
};

// The games staged in folder (ready/ or old/, holding a folder per player).
// A player deleted since is left out: the game goes with the replacement
// folder.
std::vector<StagedGame> stagedGames(const std::string& folder)
{
    std::vector<StagedGame> games;
    for (const std::string& profile : listFolder(folder)) {
        const std::string profileFolder = app.dataRoot + profile + "/";
        if (!isFolder(profileFolder))
            continue;
        for (const std::string& game : listFolder(folder + profile + "/"))
            games.push_back({profile, game, folder + profile + "/" + game, profileFolder, profileFolder + game});
    }
    return games;
}

}  // namespace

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
    const std::string target = readyFolder() + profile;
    if (!makeFolder(readyFolder()) || !makeFolder(target))
        return false;
    // A cut in this move may lose the build: the old game stays, and the
    // next attempt starts over.
    return moveOnCard(replacementBuildRoot() + profile + "/" + game, target + "/" + game);
}

bool finishGameReplacements()
{
    struct stat st;
    if (lstat(replacementFolder().c_str(), &st) != 0)
        return true;
    bool done = true;
    // Only a real folder of the tool's is walked: a link at that name is
    // removed as a link, never followed into games from elsewhere.
    const bool walked = S_ISDIR(st.st_mode);
    for (const StagedGame& staged : walked ? stagedGames(readyFolder()) : std::vector<StagedGame>()) {
        const std::string kept = keptFolder() + staged.profile + "/" + staged.game;
        bool ok = leaveUpdateMarker(staged.profileFolder);
        // The old game is kept aside (or, when one is kept already, the game
        // there is one swapped in since and goes).
        if (ok && pathExists(staged.target))
            ok = pathExists(kept) ? removeMarkedFolder(staged.target, {"vyn.summary", "vyn.dat"})
                                  : makeFolder(keptFolder()) && makeFolder(keptFolder() + staged.profile) &&
                                        moveOnCard(staged.target, kept);
        // A move between two folders changes two lists, which no order of
        // syncs writes as one: a cut can leave the game at no name (its
        // clusters nobody's), and then the old game, kept, goes back below.
        if (!ok || !moveOnCard(staged.at, staged.target))
            done = false;
    }
    // A kept game whose place is empty with nothing ready for it: the new
    // one was lost in its move, and the old one goes back.
    for (const StagedGame& kept : walked ? stagedGames(keptFolder()) : std::vector<StagedGame>()) {
        if (pathExists(kept.target) || pathExists(readyFolder() + kept.profile + "/" + kept.game))
            continue;
        if (!leaveUpdateMarker(kept.profileFolder) || !moveOnCard(kept.at, kept.target))
            done = false;
    }
    // A game that could not be swapped in stays ready for the next try.
    if (done)
        removeTree(replacementFolder());
    finishRemovals();
    return done;
}
