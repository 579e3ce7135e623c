// The record store of the current profile: the update import that rebuilds
// the totals cache and the ranking from the games' summaries, the reading of
// the totals cache, and the list of the profile's games.
#include "records/record_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/app_state.h"
#include "records/ranking.h"
#include "sdk/files.h"
#include "sdk/formats.h"

// The weight of a completed game whose "vyn.dat" has no modification time:
// below every real time, so such games close the completed list.
static constexpr int32_t unknownCompletionTime = INT32_MIN;

std::string profileFolder()
{
    const Profile* profile = currentProfilePtr();
    return profile ? app.dataRoot + profile->directory + "/" : std::string();
}

std::string gameFolder()
{
    if (!hasCurrentProfile())
        return std::string();
    if (app.currentGame < 0 || app.currentGame >= static_cast<int>(app.gameList.size()))
        return std::string();
    return profileFolder() + app.gameList[app.currentGame] + "/";
}

// The entries of a folder in the order the file system lists them. "." and
// ".." are left out: with them, a stray "vyn.dat" in the profile folder or in
// the data root would turn the profile itself, or every profile at once, into
// a "game" that a record deletion would then remove.
static std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool hasPendingUpdate()
{
    if (!hasCurrentProfile())
        return false;
    return pathExists(profileFolder() + "update");
}

// Totals wrap around like the 32-bit fields they are stored in, instead of
// overflowing into undefined behaviour on absurd summaries.
static int32_t addWrapping(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

static int32_t completionTime(const std::string& datPath)
{
    struct stat st;
    if (stat(datPath.c_str(), &st) != 0)
        return unknownCompletionTime;
    return static_cast<int32_t>(st.st_mtime);
}

void rebuildRecordSummary()
{
    Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    const std::string folder = profileFolder();

    app.ranking.favourites.clear();
    app.ranking.completed.clear();
    ProfileTotals totals;

    for (const std::string& game : listFolder(folder)) {
        const std::string gamePath = folder + game + "/";
        std::string bytes;
        if (!readFilePrefix(gamePath + "vyn.summary", gameSummaryBytes, bytes))
            continue;
        const GameSummary summary = parseGameSummary(bytes);
        totals.achievedTotal = addWrapping(totals.achievedTotal, summary.achievedCount);
        totals.itemTotal = addWrapping(totals.itemTotal, summary.itemCount);
        totals.pointsTotal = addWrapping(totals.pointsTotal, summary.points);
        totals.maxPointsTotal = addWrapping(totals.maxPointsTotal, summary.maxPoints);
        insertRanked(app.ranking.favourites, summary.favouriteScore, game);
        if (summary.achievedCount == summary.itemCount)
            insertRanked(app.ranking.completed, completionTime(gamePath + "vyn.dat"), game);
    }

    profile->achievedTotal = totals.achievedTotal;
    profile->itemTotal = totals.itemTotal;
    profile->pointsTotal = totals.pointsTotal;
    profile->maxPointsTotal = totals.maxPointsTotal;

    writeFileAtomically(folder + "vyn.alia", encodeProfileTotals(totals));
    std::remove((folder + "update").c_str());
    saveRanking();
}

void loadProfileTotals()
{
    Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    std::string bytes;
    if (!readFilePrefix(profileFolder() + "vyn.alia", profileTotalsBytes, bytes))
        bytes.clear();
    const ProfileTotals totals = parseProfileTotals(bytes);
    profile->achievedTotal = totals.achievedTotal;
    profile->itemTotal = totals.itemTotal;
    profile->pointsTotal = totals.pointsTotal;
    profile->maxPointsTotal = totals.maxPointsTotal;
}

void buildGameList()
{
    if (!hasCurrentProfile())
        return;
    app.gameList.clear();
    app.currentGame = 0;
    const std::string folder = profileFolder();
    for (const std::string& entry : listFolder(folder)) {
        if (pathExists(folder + entry + "/vyn.dat"))
            app.gameList.push_back(entry);
    }
}
