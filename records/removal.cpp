// Folder removal for the deletions: see removal.h.
//
// Why nothing is moved: a FAT rename of a folder into another folder writes
// three places, the new entry, the old entry's deletion and the moved
// folder's "..", which may lie in three blocks anywhere on the card. The
// kernel writes a sync's blocks in block order, so which of them reaches the
// card first depends on where FAT happened to put the folders: the new
// entry alone leaves two names on one folder ("share clusters"), ".." alone
// a folder whose parent is wrong; no order of syncs helps, since the three
// changes are made by one call. Removing in place changes one folder's
// entries at a time, each synced before the next folder is touched, and a
// cut between any two block writes then leaves at worst clusters nobody
// uses, which the card's check gives back.
#include "records/removal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "sdk/files.h"

namespace {

// Where earlier versions moved a folder before removing it; a cut may have
// left one there.
const char* const oldRemovalFolderName = "vyn.removing";
// An empty file in the data root while a removal is under way: the next
// start looks for marked games only then, not at every start.
const char* const removalNoteName = "vyn.removals";

// Syncs after this many changes of one removal; a deeper tree (no game has
// one: only a planted chain of folders) has the rest synced once at the
// end, since a sync per level would make a deep one take minutes.
constexpr int syncedChanges = 256;
// Files held open at once while their removal is synced.
constexpr size_t maxHeld = 64;

// Empties the folder open as topFd in place, deepest folders first: a
// folder's files are removed and the folder synced, then its first
// subfolder is walked into; an emptied folder is removed from its parent
// and the parent synced. Every sync on FAT also writes the whole allocation
// table, and a card may store a sync's writes in any order, so what is
// removed is held open across the sync that writes its entry's removal:
// Linux frees a FAT file's clusters only once the last holder lets it go,
// and they go free with the next sync (an entry never points at clusters
// the card counts as free). Two folders are
// open at most, and any depth is walked without recursion: the way back up
// is "..", checked against the folder that was walked down from, so a tree
// moved meanwhile is left rather than followed. keep (a name in the top
// folder) stays. A file or folder that cannot be removed stays, with what
// holds it.
void emptyFolder(int topFd, const std::string& keep)
{
    struct Level {
        dev_t dev;
        ino_t ino;
        std::string name;  // in the folder above
    };
    struct stat st;
    if (fstat(topFd, &st) != 0)
        return;
    std::vector<Level> trail{{st.st_dev, st.st_ino, ""}};
    std::set<std::pair<dev_t, ino_t>> stuck;
    int synced = 0;
    const auto syncChanged = [&](int fd) {
        if (synced < syncedChanges) {
            fsync(fd);
            ++synced;
        }
    };
    std::vector<int> held;
    const auto letGo = [&] {
        for (const int h : held)
            close(h);
        held.clear();
    };
    int fd = dup(topFd);
    while (fd >= 0) {
        std::string deeper;
        bool removed = false;
        for (const std::string& name : listOpenFolder(fd)) {
            if (trail.size() == 1 && name == keep)
                continue;
            const bool known = fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (known && S_ISDIR(st.st_mode)) {
                if (deeper.empty() && !stuck.count({st.st_dev, st.st_ino}))
                    deeper = name;
                continue;
            }
            // Files, links (the link itself) and anything else.
            const int h = known && S_ISREG(st.st_mode)
                              ? openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                              : -1;
            if (unlinkat(fd, name.c_str(), 0) == 0)
                removed = true;
            if (h >= 0)
                held.push_back(h);
            // A folder of thousands of files is synced in parts rather
            // than holding them all.
            if (held.size() >= maxHeld) {
                syncChanged(fd);
                letGo();
            }
        }
        if (removed)
            syncChanged(fd);
        letGo();
        if (!deeper.empty()) {
            // O_NOFOLLOW: a folder swapped for a link since the query is not
            // walked into.
            const int child = openat(fd, deeper.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0 && fstat(child, &st) == 0) {
                trail.push_back({st.st_dev, st.st_ino, deeper});
                close(fd);
                fd = child;
            } else {
                if (child >= 0)
                    close(child);
                // (Gone meanwhile: the next listing shows.)
                if (fstatat(fd, deeper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    stuck.insert({st.st_dev, st.st_ino});
            }
            continue;
        }
        if (trail.size() == 1)
            break;
        // As empty as it gets: back up, and out of its parent.
        const Level here = trail.back();
        trail.pop_back();
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The emptied folder stays held until its parent is synced.
        const int emptied = fd;
        fd = parent;
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_dev != trail.back().dev || st.st_ino != trail.back().ino) {
            close(emptied);
            break;
        }
        if (unlinkat(fd, here.name.c_str(), AT_REMOVEDIR) == 0)
            syncChanged(fd);
        else
            stuck.insert({here.dev, here.ino});
        close(emptied);
    }
    if (fd >= 0)
        close(fd);
    if (synced >= syncedChanges)
        fsync(topFd);
}

// Removes the marked folder at path: everything but the mark, then the mark,
// then the folder. True when it is gone.
bool removeMarked(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return !isRealFolder(path) && removeTree(path);
    emptyFolder(fd, removalMarkName);
    // The mark last, once nothing else is left: a cut before it leaves a
    // folder the next start finishes; after it, an empty folder, which no
    // listing counts. What the card would not let go keeps its mark.
    const std::vector<std::string> left = listOpenFolder(fd);
    if (left.size() == 1 && left[0] == removalMarkName && unlinkat(fd, removalMarkName, 0) == 0)
        fsync(fd);
    close(fd);
    return removeCardFolder(path) || errno == ENOENT;
}

std::string removalNote()
{
    return app.dataRoot + removalNoteName;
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
        emptyFolder(fd, "");
        close(fd);
    }
    return removeCardFolder(path);
}

bool removeMarkedFolder(const std::string& path, const std::vector<std::string>& firstGone)
{
    // Already gone: nothing is left to take out of the listing.
    if (!isRealFolder(path)) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        return removeTree(path);
    }
    const std::string folder = path + "/";
    // The note first, so that the next start looks for the mark at all. On
    // a card full to the last slot of a folder's last cluster there is no
    // room for a new entry: the removal then goes on without the note, or
    // without the mark too (a cut leaves what is left of the folder out of
    // the listings all the same, only not removed at the next start).
    // Any other refusal (a card gone read-only) stops here, nothing removed.
    const bool noteWasThere = pathExists(removalNote());
    if (!noteWasThere && !createEmptyCardFile(removalNote()) && errno != ENOSPC && errno != EEXIST)
        return false;
    const bool marked = createEmptyCardFile(folder + removalMarkName) || errno == EEXIST;
    if (!marked && errno != ENOSPC)
        return false;
    for (const std::string& name : firstGone) {
        if (!removeCardFile(folder + name) && errno != ENOENT && !marked)
            return false;
    }
    const bool gone = removeMarked(path);
    // A note an earlier cut left stays for the next start's look.
    if (gone && !noteWasThere)
        removeCardFile(removalNote());
    return true;
}

void finishRemovals()
{
    const std::string oldFolder = app.dataRoot + oldRemovalFolderName;
    struct stat st;
    if (lstat(oldFolder.c_str(), &st) == 0)
        removeTree(oldFolder);
    if (lstat(removalNote().c_str(), &st) != 0)
        return;
    bool done = true;
    for (const std::string& profile : listFolder(app.dataRoot)) {
        const std::string folder = app.dataRoot + profile + "/";
        if (profile.compare(0, 4, "vyn_") != 0 || !isRealFolder(app.dataRoot + profile))
            continue;
        if (isBeingRemoved(folder)) {
            done = removeMarked(app.dataRoot + profile) && done;
            continue;
        }
        for (const std::string& game : listFolder(folder)) {
            if (isRealFolder(folder + game) && isBeingRemoved(folder + game + "/"))
                done = removeMarked(folder + game) && done;
        }
    }
    if (done)
        removeCardFile(removalNote());
    else if (cardRefusesWrites(app.dataRoot, errno))
        app.cardRefused = true;
}
