// See support.h.
#include "tests/fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "state/app_state.h"


static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // A result other than 0 stops the walk, so removal ends at the first entry that cannot be
    // removed.
    return std::remove(path);
}

void removePath(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, so a link whose target is gone still counts as present and is
    // removed.
    if (lstat(path.c_str(), &st) != 0)
        return;
    // FTW_DEPTH hands over a folder after its contents, since remove fails on a folder that is not
    // empty. FTW_PHYS keeps the walk from following links out of the tree.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Empty until fuzzFolder has made the folder, which is how the removal knows whether there is
// anything to take away.
static std::string runFolder;

static void removeRunFolder()
{
    if (!runFolder.empty())
        removePath(runFolder);
}

void fuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    // abort skips the exit handlers: take the temporary card away first.
    removeRunFolder();
    std::abort();
}

const std::string& fuzzFolder()
{
    if (!runFolder.empty())
        return runFolder;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vyn-fuzz-XXXXXX";
    // mkdtemp writes the final name over the six X in place, so it needs a writable string.
    if (!mkdtemp(&pattern[0]))
        fuzzCheckFailed("mkdtemp of the run folder", __FILE__, __LINE__);
    // Set before the steps that can still fail, so that fuzzCheckFailed finds the folder and
    // removes it.
    runFolder = pattern;
    std::atexit(removeRunFolder);
    // chdir comes first because "lang" and "card" are relative to the new folder.
    if (chdir(runFolder.c_str()) != 0 || mkdir("lang", 0755) != 0 || mkdir("card", 0755) != 0)
        fuzzCheckFailed("setting up the run folder", __FILE__, __LINE__);
    return runFolder;
}

std::string fuzzProfileFolder()
{
    return fuzzFolder() + "/card/vyn_fuzz/";
}

std::string setUpProfileWithGame()
{
    const std::string root = fuzzFolder() + "/card/";
    app.dataRoot = root;
    Profile profile;
    profile.directory = "vyn_fuzz";
    profile.language = "English";
    app.profiles.assign(1, profile);
    app.currentProfile = 0;
    app.gameList.assign(1, "game");
    app.currentGame = 0;
    const std::string game = fuzzProfileFolder() + "game/";
    // From the second input on both folders exist and mkdir fails, so its result is not looked at.
    // The profile folder must come before the game folder inside it.
    mkdir(fuzzProfileFolder().c_str(), 0755);
    mkdir(game.c_str(), 0755);
    return game;
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        fuzzCheckFailed(("opening " + path).c_str(), __FILE__, __LINE__);
    // An empty input skips fwrite, but opening with "wb" has already left an empty file.
    if (size && std::fwrite(data, 1, size, f) != size)
        fuzzCheckFailed(("writing " + path).c_str(), __FILE__, __LINE__);
    std::fclose(f);
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    writeBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) != 0)
        fuzzCheckFailed(("making " + path).c_str(), __FILE__, __LINE__);
}

std::string inputBytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}
