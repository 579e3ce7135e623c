// The profile totals and ranking that VYN's update import writes, for cards
// the tool writes whole (the demo) and for checking a card: the same
// scanRecordStore that the program's import uses.
#include "tools/card/card.h"

#include <cstdio>

#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/record_import.h"

static std::vector<std::string> gameNames(const std::vector<RankEntry>& list)
{
    std::vector<std::string> names;
    for (const RankEntry& r : list)
        names.push_back(r.game);
    return names;
}

ProfileImport computeImport(const std::string& profilePath)
{
    const RecordImport scan = scanRecordStore(withTrailingSlash(profilePath));
    ProfileImport result;
    result.totals = scan.totals;
    result.favourites = gameNames(scan.favourites);
    result.completed = gameNames(scan.completed);
    return result;
}

void importProfile(const std::string& profilePath)
{
    const std::string folder = withTrailingSlash(profilePath);
    const ProfileImport result = computeImport(folder);
    if (!writeFileAtomically(folder + "vyn.alia", encodeProfileTotals(result.totals)) ||
        !writeFileAtomically(folder + "vyn.ranking", formatRanking(result.favourites, result.completed)))
        throw CardError("cannot write the totals of " + folder);
    removeUpdateMarker(folder);
}
