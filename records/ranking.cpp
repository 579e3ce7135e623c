// The favourites and the recently completed games of the current profile:
// ordering them during the update import, storing the first five of each in
// "vyn.ranking", and reading them back with the games' icons.
#include "records/ranking.h"

#include "state/app_state.h"
#include "state/keyed_image.h"
#include "records/game_files.h"
#include "records/record_store.h"
#include "sdk/files.h"

bool saveRanking()
{
    if (!hasCurrentProfile())
        return false;
    std::vector<std::string> favourites, completed;
    for (size_t i = 0; i < app.ranking.favourites.size() && i < rankingSlots; ++i)
        favourites.push_back(app.ranking.favourites[i].game);
    for (size_t i = 0; i < app.ranking.completed.size() && i < rankingSlots; ++i)
        completed.push_back(app.ranking.completed[i].game);
    return writeFileAtomically(profileFolder() + "vyn.ranking", formatRanking(favourites, completed));
}

// True when key is prefix followed by one digit from 1 to 5.
static bool isRankKey(const std::string& key, const char* prefix)
{
    const std::string p = prefix;
    return key.size() == p.size() + 1 && key.compare(0, p.size(), p) == 0 && key.back() >= '1' &&
           key.back() <= '5';
}

// A game's icon, or null. The names come from a file on the card; one that
// is not a single entry of the profile folder ("", ".", "..", or with a
// slash) names no game of this profile, so nothing is loaded for it.
static SDL_Surface* loadGameIcon(const std::string& folder, const std::string& game)
{
    if (game.empty() || game == "." || game == ".." || game.find('/') != std::string::npos)
        return nullptr;
    return loadKeyedImage(folder + game + "/vyn.icon");
}

void loadRanking()
{
    Ranking& ranking = app.ranking;
    ranking.favourites.clear();
    ranking.completed.clear();
    if (!hasCurrentProfile())
        return;
    const std::string folder = profileFolder();

    // The digit of a key does not give a position: entries keep file order.
    for (const KeyValueLine& line : readKeyValueFile(folder + "vyn.ranking").lines) {
        RankEntry entry;
        entry.game = line.value;
        if (isRankKey(line.key, "fav"))
            ranking.favourites.push_back(entry);
        else if (isRankKey(line.key, "cmp"))
            ranking.completed.push_back(entry);
    }

    releaseRankingIcons();
    for (size_t i = 0; i < ranking.favourites.size() && i < rankingSlots; ++i)
        ranking.favouriteIcons[i] = loadGameIcon(folder, ranking.favourites[i].game);
    for (size_t i = 0; i < ranking.completed.size() && i < rankingSlots; ++i)
        ranking.completedIcons[i] = loadGameIcon(folder, ranking.completed[i].game);
}

void releaseRankingIcons()
{
    for (SDL_Surface*& icon : app.ranking.completedIcons)
        freeImage(icon);
    for (SDL_Surface*& icon : app.ranking.favouriteIcons)
        freeImage(icon);
}
