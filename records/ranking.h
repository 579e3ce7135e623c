// Favourites and completed games of the current profile.
#pragma once

#include <string>
#include <vector>

#include "state/game_record.h"

// False when "vyn.ranking" could not be written (the old one stays whole).
bool saveRanking();
void loadRanking();
// Frees the ten ranking icons and empties their slots.
void releaseRankingIcons();
