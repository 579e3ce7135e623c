// The current game's data, the game list and the ranking of the current
// profile.
#pragma once

#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/formats.h"
#include "sdk/record_import.h"

constexpr int itemIconSlots = 50;
constexpr int rankingSlots = 5;

struct GameRecord {
    GameSummary summary;
    std::string title;
    std::string author;
    std::vector<RecordItem> items;  // file order
    std::vector<ItemText> texts;    // file order, decoded
    std::array<SDL_Surface*, itemIconSlots> icons{};  // slot n - 1: item n
};

struct Ranking {
    std::vector<RankEntry> favourites;
    std::vector<RankEntry> completed;
    std::array<SDL_Surface*, rankingSlots> favouriteIcons{};
    std::array<SDL_Surface*, rankingSlots> completedIcons{};
};
