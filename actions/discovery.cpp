// What follows a discovery of the profiles. The profile list knows only the
// folders and their configuration; the totals, the loaded records and the
// message about an empty card belong to the modules above it, so the callers
// that rebuild the list (the start-up, the profile deletion) run this next.
#include "actions/discovery.h"

#include "state/app_state.h"
#include "records/game_files.h"
#include "records/game_replacement.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "render/prompts.h"

void loadDiscoveredProfiles()
{
    // A deletion cut short left its folder marked, out of the listing, and
    // a game replacement may be staged whole: both are finished (the
    // removals first).
    finishGameReplacements();
    for (size_t i = 0; i < app.profiles.size(); ++i) {
        app.currentProfile = static_cast<int>(i);
        loadProfileTotals();
    }
    // The games, their icons and the ranking belonged to a player of the old
    // list, who may be gone now.
    app.gameList.clear();
    app.currentGame = 0;
    releaseItemIcons();
    releaseRankingIcons();
    if (app.profiles.empty() && !app.noProfilesShown) {
        app.promptState = NoProfiles;
        app.noProfilesShown = true;
    }
}
