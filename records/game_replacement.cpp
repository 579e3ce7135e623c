// Replacing a game's records whole: see game_replacement.h.
#include "records/game_replacement.h"

#include <sys/stat.h>

#include <cstdio>

#include "app/app_state.h"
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
    // A cut in this move may lose the build, never leave it under two names
    // (see moveAsideOnCard): the old game stays, and the next attempt
    // starts over.
    return moveAsideOnCard(replacementBuildRoot() + profile + "/" + game, target + "/" + game);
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
    for (const std::string& profile : walked ? listFolder(readyFolder()) : std::vector<std::string>()) {
        const std::string profileFolder = app.dataRoot + profile + "/";
        // A player deleted since: the new game goes with the folder below.
        if (!isFolder(profileFolder))
            continue;
        for (const std::string& game : listFolder(readyFolder() + profile + "/")) {
            const std::string target = profileFolder + game;
            const std::string kept = keptFolder() + profile + "/" + game;
            bool ok = leaveUpdateMarker(profileFolder);
            // The old game is kept aside (or, when one is kept already, the
            // game there is one swapped in since and goes).
            if (ok && pathExists(target))
                ok = pathExists(kept) ? moveToRemoval(target)
                                      : makeFolder(keptFolder()) && makeFolder(keptFolder() + profile) &&
                                            moveAsideOnCard(target, kept);
            // Between two folders FAT has no safe order for a move: a cut in
            // its one sync leaves the game either under two names, which
            // the next try would take for old and new and remove the one
            // under the other (freeing clusters still in use), or at none
            // (see moveAsideOnCard). The second it is, and the old game,
            // kept, goes back below.
            if (!ok || !moveAsideOnCard(readyFolder() + profile + "/" + game, target))
                done = false;
        }
    }
    // A kept game whose place is empty with nothing ready for it: the new
    // one was lost in its move, and the old one goes back.
    for (const std::string& profile : walked ? listFolder(keptFolder()) : std::vector<std::string>()) {
        const std::string profileFolder = app.dataRoot + profile + "/";
        if (!isFolder(profileFolder))
            continue;
        for (const std::string& game : listFolder(keptFolder() + profile + "/")) {
            const std::string target = profileFolder + game;
            if (pathExists(target) || pathExists(readyFolder() + profile + "/" + game))
                continue;
            if (!leaveUpdateMarker(profileFolder) || !moveAsideOnCard(keptFolder() + profile + "/" + game, target))
                done = false;
        }
    }
    // A game that could not be swapped in stays ready for the next try.
    if (done)
        removeTree(replacementFolder());
    finishRemovals();
    return done;
}
