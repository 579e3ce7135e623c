// Folder removal for the deletions: see removal.h.
#include "records/removal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_state.h"
#include "sdk/files.h"

namespace {

// Not a profile ("vyn_" prefix) and not the marker: nothing lists it.
const char* const removalFolderName = "vyn.removing";

bool isSubfolder(int dirFd, const std::string& name)
{
    struct stat st;
    return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Moves name (a folder inside fromFd) to a free name inside toFd.
bool moveUp(int fromFd, const std::string& name, int toFd, unsigned& counter)
{
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string target = "up" + std::to_string(++counter);
        if (renameat(fromFd, name.c_str(), toFd, target.c_str()) == 0)
            return true;
        if (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR && errno != EISDIR)
            return false;
    }
    return false;
}

// Empties the folder open as topFd. A subfolder is emptied of its files and
// its own subfolders are moved up into the top folder, after which it is
// removed; the moved ones come round in a later pass. A chain of any depth
// thus shrinks one level at a time, with two folders open at most. Stops
// when a pass changes nothing (what is left cannot be removed).
void emptyFolder(int topFd)
{
    unsigned counter = 0;
    for (;;) {
        bool changed = false;
        for (const std::string& name : listOpenFolder(topFd)) {
            if (!isSubfolder(topFd, name)) {
                // Files, links (the link itself) and anything else.
                changed = unlinkat(topFd, name.c_str(), 0) == 0 || changed;
                continue;
            }
            // O_NOFOLLOW: a folder swapped for a link since the query is not
            // walked into.
            const int childFd = openat(topFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) {
                for (const std::string& inner : listOpenFolder(childFd)) {
                    if (isSubfolder(childFd, inner))
                        changed = moveUp(childFd, inner, topFd, counter) || changed;
                    else
                        changed = unlinkat(childFd, inner.c_str(), 0) == 0 || changed;
                }
                close(childFd);
            }
            changed = unlinkat(topFd, name.c_str(), AT_REMOVEDIR) == 0 || changed;
        }
        if (!changed)
            return;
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
        return unlink(path.c_str()) == 0;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        emptyFolder(fd);
        close(fd);
    }
    return rmdir(path.c_str()) == 0;
}

bool moveToRemoval(const std::string& path)
{
    // Already gone: nothing is left to take out of the listing.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    const std::string folder = removalFolder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Numbered places: one left by an earlier cut may still be there.
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = folder + "/" + std::to_string(n);
        if (rename(path.c_str(), target.c_str()) == 0)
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
