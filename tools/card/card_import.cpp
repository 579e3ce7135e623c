// The profile totals and ranking that VYN's update import computes, for
// cards the tool writes whole (the demo): every game's summary summed into
// vyn.alia, favourites by favourite score, completed games by the time of
// their vyn.dat, ties in listing order.
#include "tools/card/card.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

#include "sdk/files.h"
#include "sdk/formats.h"

namespace {

struct Ranked {
    int32_t weight;
    std::string game;
};

// Highest weight first; an equal weight goes after those already there.
void insertByWeight(std::vector<Ranked>& list, int32_t weight, const std::string& game)
{
    auto it = list.begin();
    while (it != list.end() && it->weight >= weight)
        ++it;
    list.insert(it, Ranked{weight, game});
}

int32_t addWrapping(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

std::vector<std::string> gameNames(const std::vector<Ranked>& list)
{
    std::vector<std::string> names;
    for (const Ranked& r : list)
        names.push_back(r.game);
    return names;
}

}  // namespace

ProfileImport computeImport(const std::string& profilePath)
{
    const std::string folder = withTrailingSlash(profilePath);
    std::vector<std::string> entries;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                entries.push_back(name);
        }
        closedir(dir);
    }
    ProfileImport result;
    std::vector<Ranked> favourites, completed;
    for (const std::string& game : entries) {
        std::string bytes;
        if (!readFilePrefix(folder + game + "/vyn.summary", gameSummaryBytes, bytes))
            continue;
        const GameSummary s = parseGameSummary(bytes);
        ProfileTotals& t = result.totals;
        t.achievedTotal = addWrapping(t.achievedTotal, s.achievedCount);
        t.itemTotal = addWrapping(t.itemTotal, s.itemCount);
        t.pointsTotal = addWrapping(t.pointsTotal, s.points);
        t.maxPointsTotal = addWrapping(t.maxPointsTotal, s.maxPoints);
        insertByWeight(favourites, s.favouriteScore, game);
        if (s.achievedCount == s.itemCount) {
            struct stat st;
            const int32_t when = stat((folder + game + "/vyn.dat").c_str(), &st) == 0 ? int32_t(st.st_mtime)
                                                                                        : INT32_MIN;
            insertByWeight(completed, when, game);
        }
    }
    result.favourites = gameNames(favourites);
    result.completed = gameNames(completed);
    return result;
}

void importProfile(const std::string& profilePath)
{
    const std::string folder = withTrailingSlash(profilePath);
    const ProfileImport result = computeImport(folder);
    if (!writeFileAtomically(folder + "vyn.alia", encodeProfileTotals(result.totals)) ||
        !writeFileAtomically(folder + "vyn.ranking", formatRanking(result.favourites, result.completed)))
        throw CardError("cannot write the totals of " + folder);
    std::remove((folder + "update").c_str());
}
