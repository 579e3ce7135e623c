// The update import's arithmetic: see record_import.h.
#include "sdk/record_import.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sdk/files.h"

// The weight of a completed game whose "vyn.dat" has no modification time:
// below every real time, so such games close the completed list.
static constexpr int32_t unknownCompletionTime = INT32_MIN;

void insertRanked(std::vector<RankEntry>& list, int32_t weight, const std::string& game)
{
    auto place = list.begin();
    while (place != list.end() && place->weight >= weight)
        ++place;
    RankEntry entry;
    entry.weight = weight;
    entry.game = game;
    list.insert(place, entry);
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

RecordImport scanRecordStore(const std::string& profileFolder)
{
    RecordImport result;
    ProfileTotals& totals = result.totals;
    for (const std::string& game : listFolder(profileFolder)) {
        const std::string gamePath = profileFolder + game + "/";
        std::string bytes;
        if (!readCardFile(gamePath + "vyn.summary", gameSummaryBytes, WholeWhen::Size20, bytes))
            continue;
        const GameSummary summary = parseGameSummary(bytes);
        totals.achievedTotal = addWrapping(totals.achievedTotal, summary.achievedCount);
        totals.itemTotal = addWrapping(totals.itemTotal, summary.itemCount);
        totals.pointsTotal = addWrapping(totals.pointsTotal, summary.points);
        totals.maxPointsTotal = addWrapping(totals.maxPointsTotal, summary.maxPoints);
        if (game.find_first_of("\r\n") != std::string::npos)
            continue;
        insertRanked(result.favourites, summary.favouriteScore, game);
        if (summary.achievedCount == summary.itemCount)
            insertRanked(result.completed, completionTime(gamePath + "vyn.dat"), game);
    }
    return result;
}

void removeUpdateMarker(const std::string& profileFolder)
{
    const std::string marker = profileFolder + "update";
    if (!removeCardFile(marker))
        removeCardFolder(marker);
}

bool leaveUpdateMarker(const std::string& profileFolder)
{
    const std::string marker = profileFolder + "update";
    // Created fresh and never through a link; one that is there already
    // (a file or a folder, as games may leave it) asks the same.
    if (createEmptyCardFile(marker))
        return true;
    return errno == EEXIST && pathExists(marker);
}
