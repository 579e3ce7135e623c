// What the entries of the pop-up menus do: the picture countdown, the
// farewell, and the two deletions (a whole profile, or one game's records)
// with everything that must be reloaded after them.
#include "actions/menu_actions.h"

#include <cerrno>

#include "actions/discovery.h"
#include "state/app_state.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "records/removal.h"
#include "render/prompts.h"
#include "sdk/files.h"
#include "sdk/record_import.h"

namespace {

// A name taken from a listing that would not stay inside its parent folder:
// "." or ".." would remove the parent itself or everything beside it.
bool isPlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A deletion the card refused: said at once, which also tells the player of
// a card gone read-only.
void refused()
{
    if (cardRefusesWrites(app.dataRoot, errno))
        app.cardRefused = app.cardRefusalTold = true;
    app.promptState = DeleteFailed;
}

void deleteCurrentProfile()
{
    app.menuState = MenuClosed;
    const Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    // Marked and its configuration gone, the profile is out of the list; a
    // card that refuses the first change keeps everything, and the player
    // is told so.
    if (!isPlainEntryName(profile->directory) ||
        !removeMarkedFolder(app.dataRoot + profile->directory, {"vyn.cfg"})) {
        refused();
        return;
    }

    // Discovery passes over a marked folder a cut may have left.
    const int previous = app.currentProfile > 0 ? app.currentProfile - 1 : 0;
    discoverProfiles();
    loadDiscoveredProfiles();
    const int count = static_cast<int>(app.profiles.size());
    if (count > 0)
        app.currentProfile = previous < count ? previous : count - 1;
}

void deleteCurrentGame()
{
    app.menuState = MenuClosed;
    const Profile* profile = currentProfilePtr();
    if (!profile || app.gameList.empty())
        return;
    // An index outside the list names no game: nothing is removed, and the
    // reloading below puts the index right.
    if (app.currentGame >= 0 && app.currentGame < static_cast<int>(app.gameList.size())) {
        const std::string& game = app.gameList[app.currentGame];
        // The marker first, so that a cut after the game has left the list
        // still has the totals recounted; then the game is marked and its
        // summary and item file go, which takes it out of the list and of
        // every count; its other files go (freeing room on a full card);
        // last the recount, which removes the marker once it has written
        // everything. On a full card the marker may find no room: the
        // deletion goes on, and the recount below still runs.
        if (!isPlainEntryName(profile->directory) || !isPlainEntryName(game) ||
            (!leaveUpdateMarker(profileFolder()) && errno != ENOSPC) ||
            !removeMarkedFolder(profileFolder() + game, {"vyn.summary", "vyn.dat"})) {
            refused();
            return;
        }
        rebuildRecordSummary();
    }

    loadRanking();
    const int previous = app.currentGame > 0 ? app.currentGame - 1 : 0;
    buildGameList();
    const int count = static_cast<int>(app.gameList.size());
    if (count == 0) {
        app.screenMode = ProfileSelect;
        return;
    }
    app.currentGame = previous < count ? previous : count - 1;
    loadGameSummary();
    loadGameItems();
    loadItemTexts();
}

}  // namespace

void acceptMenuItem()
{
    const int state = app.menuState;
    const int cursor = app.menuCursor;
    if ((state == ProfileMenu || state == RecordMenu) && cursor == 0) {
        app.screenshotCountdown = 4;
        app.pictureFailed = false;
        app.menuState = MenuClosed;
    } else if (state == ProfileMenu && cursor == 1) {
        app.menuState = ProfileDeleteConfirm;
    } else if (state == RecordMenu && cursor == 1) {
        app.menuState = RecordDeleteConfirm;
    } else if ((state == ProfileMenu || state == RecordMenu) && cursor == 2) {
        app.promptState = Farewell;
        app.menuState = MenuClosed;
    } else if (state == ProfileDeleteConfirm && cursor == 0) {
        deleteCurrentProfile();
    } else if (state == RecordDeleteConfirm && cursor == 0) {
        deleteCurrentGame();
    } else if ((state == ProfileDeleteConfirm || state == RecordDeleteConfirm) && cursor == 1) {
        app.menuState = MenuClosed;
    }
}
