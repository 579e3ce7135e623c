// The data root and profile discovery: every "vyn_" folder under the data
// root whose "vyn.cfg" can be read is a profile, in listing order.
#include "profiles/profile_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "app/app_state.h"
#include "profiles/avatar.h"
#include "profiles/profile_config.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "records/game_replacement.h"
#include "records/removal.h"
#include "render/prompts.h"

static void ensureDataRoot()
{
    struct stat st;
    if (stat(app.dataRoot.c_str(), &st) == 0)
        return;
    // One level only: a missing card ("/mnt/sd/") must not be faked by a
    // folder on the root file system.
    mkdir(app.dataRoot.c_str(), playerFolderMode);
}

static void listProfiles()
{
    DIR* dir = opendir(app.dataRoot.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "vyn_", 4) != 0)
            continue;
        Profile profile;
        profile.directory = entry->d_name;
        settleConfigLeftover(profile);
        if (readProfileConfig(profile))
            app.profiles.push_back(std::move(profile));
    }
    closedir(dir);
}

void discoverProfiles()
{
    ensureDataRoot();
    // A deletion cut short left its folder out of the listing: finish it;
    // a game replacement built whole is swapped in.
    finishRemovals();
    finishGameReplacements();
    scanAvatarParts();
    app.profiles.clear();
    listProfiles();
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
