// The data root and profile discovery: every "vyn_" folder under the data
// root whose "vyn.cfg" can be read is a profile, in listing order.
#include "profiles/profile_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "state/app_state.h"
#include "profiles/avatar.h"
#include "profiles/profile_config.h"
#include "sdk/files.h"

static void ensureDataRoot()
{
    struct stat st;
    if (stat(app.dataRoot.c_str(), &st) == 0)
        return;
    // One level only: a missing card ("/mnt/sd/") must not be faked by a
    // folder on the root file system.
    makeCardFolder(app.dataRoot, playerFolderMode);
}

static void listProfiles()
{
    DIR* dir = opendir(app.dataRoot.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "vyn_", 4) != 0)
            continue;
        // A profile being removed (a cut came first) is not one any more.
        if (isBeingRemoved(app.dataRoot + entry->d_name + "/"))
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
    scanAvatarParts();
    app.profiles.clear();
    listProfiles();
}
