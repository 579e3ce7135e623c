// The recount the program runs when a game left its marker, shared with the
// card tool: it adds up what each game's summary says into the profile's
// totals and orders the games for the card's two rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/formats.h"

struct RankEntry {
    int32_t weight = 0;  // favourite score, or the completion time in seconds
    std::string game;    // the game's folder name
};

// Inserts in front of the first entry with a smaller weight: the list is
// ordered highest first, and equal weights keep the order they came in.
void insertRanked(std::vector<RankEntry>& list, int32_t weight, const std::string& game);

struct RecordImport {
    ProfileTotals totals;
    std::vector<RankEntry> favourites;  // every game with a readable summary
    std::vector<RankEntry> completed;   // those with all their items achieved
};

// Reads the summaries of every game folder in profileFolder (which ends in
// a slash), in listing order, and sums them as the games wrote them: a
// summary that counts more or fewer items than the game lists (items still
// hidden, say) or holds bytes of the game's own after the 20 is the game's
// word, and nothing here writes into a game's folder. A game whose folder name holds a line end
// counts in the totals but is left out of both lists: its line in
// "vyn.ranking" would split in two.
RecordImport scanRecordStore(const std::string& profileFolder);

// Leaves the "update" marker in profileFolder (which ends in a slash),
// asking for a recount; true when it is there afterwards. Whoever changes
// what the totals count leaves it before the first change, and only the
// recount that has written everything it asks for removes it.
bool leaveUpdateMarker(const std::string& profileFolder);
// Removes the marker once everything it asks for is written (a file, or an
// empty folder a game left at that name), synced as the card needs.
void removeUpdateMarker(const std::string& profileFolder);
