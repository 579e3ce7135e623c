// The record store of the current profile: update import, totals, game list.
#pragma once

#include <string>

// P: the current profile's folder followed by "/"; "" without a profile.
std::string profileFolder();
// G: the current game's folder followed by "/"; "" without a game.
std::string gameFolder();

bool hasPendingUpdate();
void rebuildRecordSummary();
void loadProfileTotals();
void buildGameList();
// What arriving at a player loads: the totals (through the update import
// when a game left the marker, else from the cache) and the ranking.
void loadProfileRecords();
