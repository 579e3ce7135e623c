// Folders the card tool makes for its own work, off the card.
#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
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
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        throw CardError("cannot make a temporary folder in /tmp");
    path = pattern + "/";
}

TemporaryFolder::~TemporaryFolder()
{
    removeTemporaryTree(path);
}
