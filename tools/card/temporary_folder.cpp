// Folders the card tool makes for its own work, off the card.
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/card/card.h"

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

}  // namespace

void removeTemporaryTree(const std::string& path)
{
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // $TMPDIR when it names a folder by its whole path, as everywhere.
    const char* given = std::getenv("TMPDIR");
    std::string parent = given && given[0] == '/' && isFolder(given) ? given : "/tmp";
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    std::string pattern = parent + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        throw CardError("cannot make a temporary folder in " + parent + " (set TMPDIR to a writable folder)");
    path = pattern + "/";
    // Where it lies is the system's: it may share a file system with the
    // card, so the folder is synced as a folder made on the card is, before
    // anything goes into it (sdk/files.h, makeCardFolder).
    for (const std::string& synced : {path, parent}) {
        const int fd = open(synced.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    removeTemporaryTree(path);
}
