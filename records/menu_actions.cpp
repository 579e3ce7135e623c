// What the entries of the pop-up menus do: the picture countdown, the
// farewell, and the two deletions (a whole profile, or one game's records)
// with everything that must be reloaded after them.
#include "records/menu_actions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/app_state.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "render/prompts.h"

namespace {

// Empties the directory open as dirFd. Names are collected before anything is
// removed so that the listing is not read while it changes. Every entry is
// tried even after a failure, as a recursive remove command does.
void removeDirectoryContents(int dirFd)
{
    const int listFd = dup(dirFd);
    if (listFd < 0)
        return;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);

    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(st.st_mode)) {
            // Files, symbolic links (the link itself, never its target) and
            // anything else that is not a directory.
            unlinkat(dirFd, name.c_str(), 0);
            continue;
        }
        // O_NOFOLLOW: if the directory was swapped for a link since the
        // status query, the open fails instead of walking into the target.
        const int childFd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd >= 0) {
            removeDirectoryContents(childFd);
            close(childFd);
        }
        unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
}

// A name taken from a listing that would not stay inside its parent folder:
// "." or ".." would remove the parent itself or everything beside it.
bool isPlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void deleteCurrentProfile()
{
    app.menuState = MenuClosed;
    const Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    if (isPlainEntryName(profile->directory))
        removeTree(app.dataRoot + profile->directory);

    const int previous = app.currentProfile > 0 ? app.currentProfile - 1 : 0;
    discoverProfiles();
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
    if (app.currentGame >= 0 && app.currentGame < static_cast<int>(app.gameList.size())) {
        const std::string& game = app.gameList[app.currentGame];
        if (isPlainEntryName(profile->directory) && isPlainEntryName(game))
            removeTree(app.dataRoot + profile->directory + "/" + game);
    }

    rebuildRecordSummary();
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

void removeTree(const std::string& path)
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        removeDirectoryContents(fd);
        close(fd);
    }
    rmdir(path.c_str());
}

void acceptMenuItem()
{
    const int state = app.menuState;
    const int cursor = app.menuCursor;
    if ((state == ProfileMenu || state == RecordMenu) && cursor == 0) {
        app.screenshotCountdown = 4;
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
