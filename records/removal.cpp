// Folder removal for the deletions: see removal.h.
#include "records/removal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "state/app_state.h"
#include "sdk/files.h"

namespace {

// Not a profile ("vyn_" prefix) and not the marker: nothing lists it.
const char* const removalFolderName = "vyn.removing";

bool isSubfolder(int dirFd, const std::string& name)
{
    struct stat st;
    return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Syncs what fd is open on, so that a FAT card has a change of entries
// written before the next one (see sdk/files.h on the order it needs).
void syncOpen(int fd)
{
    fsync(fd);
}

// Moves name (a folder inside fromFd) to a free name inside toFd, which is
// left in target. Nothing is synced: see emptyFolder for the order.
bool moveUp(int fromFd, const std::string& name, int toFd, unsigned& counter, std::string& target)
{
    for (int tries = 0; tries < 1000; ++tries) {
        target = "up" + std::to_string(++counter);
        if (renameat(fromFd, name.c_str(), toFd, target.c_str()) == 0)
            return true;
        if (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR && errno != EISDIR)
            return false;
    }
    return false;
}

void syncSubfolder(int dirFd, const std::string& name)
{
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        syncOpen(fd);
        close(fd);
    }
}

// Passes that sync every change. A game's folders are a few levels deep;
// a chain deeper than this is removed one level a pass, and a sync per
// level would make a deep one take minutes: past these passes the folders
// removed are synced with the next files removed, or at the end.
constexpr int syncedPasses = 16;

// Empties the folder open as topFd. A subfolder is emptied of its files and
// its own subfolders are moved up into the top folder, after which it is
// removed; the moved ones come round in a later pass. A chain of any depth
// thus shrinks one level at a time, with two folders open at most. Stops
// when a pass changes nothing (what is left cannot be removed).
// On FAT every sync also writes the whole allocation table, freeing the
// clusters of everything removed so far: so the folder whose entries were
// just removed is synced before anything else is, and never two folders
// have removals waiting at once when a sync comes (see sdk/files.h).
void emptyFolder(int topFd)
{
    unsigned counter = 0;
    bool topWaiting = false;
    const auto syncTopIfWaiting = [&] {
        if (topWaiting)
            syncOpen(topFd);
        topWaiting = false;
    };
    for (int pass = 0;; ++pass) {
        const bool shallow = pass < syncedPasses;
        bool changed = false;
        std::vector<std::string> subfolders;
        for (const std::string& name : listOpenFolder(topFd)) {
            if (isSubfolder(topFd, name))
                subfolders.push_back(name);
            // Files, links (the link itself) and anything else.
            else if (unlinkat(topFd, name.c_str(), 0) == 0)
                changed = topWaiting = true;
        }
        syncTopIfWaiting();
        for (const std::string& name : subfolders) {
            // O_NOFOLLOW: a folder swapped for a link since the query is not
            // walked into.
            const int childFd = openat(topFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) {
                std::vector<std::string> inner;
                bool childFiles = false;
                for (const std::string& entry : listOpenFolder(childFd)) {
                    if (isSubfolder(childFd, entry)) {
                        inner.push_back(entry);
                        continue;
                    }
                    syncTopIfWaiting();
                    if (unlinkat(childFd, entry.c_str(), 0) == 0)
                        changed = childFiles = true;
                }
                if (childFiles)
                    syncOpen(childFd);
                // Each move up is a new name in the top folder, written with
                // the whole card as moveOnCard writes one; without that call
                // the moved folder first (its entry and its ".."), then the
                // one it left.
                std::string target;
                for (const std::string& entry : inner) {
                    if (!moveUp(childFd, entry, topFd, counter, target))
                        continue;
                    changed = true;
                    if (shallow && !syncWholeCard(topFd)) {
                        syncSubfolder(topFd, target);
                        syncOpen(childFd);
                    }
                }
                close(childFd);
            }
            if (unlinkat(topFd, name.c_str(), AT_REMOVEDIR) == 0) {
                changed = topWaiting = true;
                if (shallow)
                    syncTopIfWaiting();
            }
        }
        if (!changed) {
            syncTopIfWaiting();
            return;
        }
    }
}

std::string removalFolder()
{
    return app.dataRoot + removalFolderName;
}

}  // namespace

bool removeTree(const std::string& path)
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0)
        return !path.empty();
    if (!S_ISDIR(st.st_mode))
        return removeCardFile(path);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        emptyFolder(fd);
        close(fd);
    }
    return removeCardFolder(path);
}

bool moveToRemoval(const std::string& path)
{
    // Already gone: nothing is left to take out of the listing.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    const std::string folder = removalFolder();
    if (!makeCardFolder(folder, 0700) && errno != EEXIST)
        return false;
    // Numbered places: one left by an earlier cut may still be there.
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = folder + "/" + std::to_string(n);
        if (moveOnCard(path, target))
            return true;
        if (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR && errno != EISDIR)
            return false;
    }
    return false;
}

void finishRemovals()
{
    struct stat st;
    if (lstat(removalFolder().c_str(), &st) == 0)
        removeTree(removalFolder());
}
