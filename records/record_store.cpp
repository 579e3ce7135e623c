// The record store of the current profile: the update import that rebuilds
// the totals cache and the ranking from the games' summaries, the reading of
// the totals cache, and the list of the profile's games. The games' folders
// are only read: VYN writes its own two files in the profile folder.
#include "records/record_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "state/app_state.h"
#include "records/ranking.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/record_import.h"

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

bool hasPendingUpdate()
{
    if (!hasCurrentProfile())
        return false;
    return pathExists(profileFolder() + "update");
}

void rebuildRecordSummary()
{
    Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    const std::string folder = profileFolder();

    // Every game folder's summary, summed as written and ranked ("." and
    // ".." are not games: listFolder leaves them out).
    RecordImport scan = scanRecordStore(folder);
    const ProfileTotals& totals = scan.totals;
    app.ranking.favourites = std::move(scan.favourites);
    app.ranking.completed = std::move(scan.completed);

    profile->achievedTotal = totals.achievedTotal;
    profile->itemTotal = totals.itemTotal;
    profile->pointsTotal = totals.pointsTotal;
    profile->maxPointsTotal = totals.maxPointsTotal;

    // The marker goes only once everything it asks for is written: a cut
    // or a full card before that leaves it, and the next check recounts.
    const bool totalsWritten = writeFileAtomically(folder + "vyn.alia", encodeProfileTotals(totals));
    const int totalsError = errno;
    const bool rankingWritten = saveRanking();
    if (totalsWritten && rankingWritten)
        removeUpdateMarker(folder);
    else if (cardRefusesWrites(folder, totalsWritten ? errno : totalsError))
        app.cardRefused = true;
}

void loadProfileTotals()
{
    Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    std::string bytes;
    if (!readCardFile(profileFolder() + "vyn.alia", profileTotalsBytes, WholeWhen::Size16, bytes))
        bytes.clear();
    const ProfileTotals totals = parseProfileTotals(bytes);
    profile->achievedTotal = totals.achievedTotal;
    profile->itemTotal = totals.itemTotal;
    profile->pointsTotal = totals.pointsTotal;
    profile->maxPointsTotal = totals.maxPointsTotal;
}

void loadProfileRecords()
{
    if (hasPendingUpdate())
        rebuildRecordSummary();
    else
        loadProfileTotals();
    loadRanking();
}

void buildGameList()
{
    // Without a player there are no games: a list left from a player who
    // has since been deleted must not survive.
    app.gameList.clear();
    app.currentGame = 0;
    if (!hasCurrentProfile())
        return;
    const std::string folder = profileFolder();
    for (const std::string& entry : listFolder(folder)) {
        if (cardFileExists(folder + entry + "/vyn.dat", WholeWhen::Records16))
            app.gameList.push_back(entry);
    }
}
