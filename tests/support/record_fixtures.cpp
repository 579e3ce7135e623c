/*
 * Builds the profiles, games and images that record tests start from, and takes snapshots of
 * folders to compare afterwards. RecordTest::SetUp puts one profile on disk and the same one into
 * app, and makeGame then adds game folders below it. contentsOf goes through the names treeOf
 * collects, and treeOf shares two static variables with its nftw callback.
 */
#include "tests/support/record_fixtures.h"

#include <SDL/SDL.h>
#include <dirent.h>
#include <ftw.h>
#include <sys/time.h>

#include <algorithm>

#include "sdk/files.h"

std::vector<std::string> listingOrder(const std::string& folder)
{
    return listFolder(folder);
}

void setModificationTime(const std::string& path, int64_t seconds)
{
    struct timeval times[2];
    // utimes takes the access time first and the modification time second; both get the same whole
    // second.
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_usec = 0;
    times[1] = times[0];
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

void writeBmp(const std::string& path, int w, int h, int r, int g, int b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b)));
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << path;
    SDL_FreeSurface(s);
}

// nftw passes no argument of the caller's to its callback, so treeOf hands over the list and the
// prefix length here. Two walks at once would mix their results.
static std::vector<std::string>* treeNames = nullptr;
static size_t treePrefix = 0;

static int collectEntry(const char* path, const struct stat*, int, struct FTW*)
{
    const std::string p = path;
    // For the folder "/d/" the prefix is 3, so "/d/a/b" is kept as "a/b". The folder's own path is
    // no longer than the prefix and is left out.
    if (p.size() > treePrefix)
        treeNames->push_back(p.substr(treePrefix));
    return 0;
}

std::vector<std::string> treeOf(const std::string& folder)
{
    std::vector<std::string> names;
    treeNames = &names;
    treePrefix = folder.size();
    nftw(folder.c_str(), collectEntry, 16, FTW_PHYS);
    treeNames = nullptr;
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> contentsOf(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : treeOf(folder)) {
        std::string bytes;
        // The result is not looked at: a name that cannot be read, such as a folder, still gets
        // its entry.
        readWholeFile(folder + name, bytes);
        contents[name] = bytes;
    }
    return contents;
}

GameSummary summaryOf(int32_t achieved, int32_t items, int32_t points, int32_t maxPoints, int32_t score)
{
    GameSummary s;
    s.achievedCount = achieved;
    s.itemCount = items;
    s.points = points;
    s.maxPoints = maxPoints;
    s.favouriteScore = score;
    return s;
}

void RecordTest::SetUp()
{
    // The base comes first: it resets app and sets the dataRoot that makeProfile and P() build on.
    SdlTest::SetUp();
    makeProfile(app.dataRoot, "vyn_p", "Pat");
    Profile profile;
    profile.directory = "vyn_p";
    profile.language = "English";
    profile.name = "Pat";
    app.profiles.push_back(profile);
    app.currentProfile = 0;
}

void RecordTest::makeGame(const std::string& name, const GameSummary& summary, bool withDat)
{
    makeDir(P() + name);
    writeFile(P() + name + "/vyn.summary", encodeGameSummary(summary));
    if (withDat)
        writeFile(P() + name + "/vyn.dat", "");
}

RecordItem itemOf(int32_t number, int32_t points, bool achieved)
{
    RecordItem i;
    i.number = number;
    i.points = points;
    i.achieved = achieved ? 1 : 0;
    return i;
}
