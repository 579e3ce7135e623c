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
// a slash), in listing order. A game whose folder name holds a line end
// counts in the totals but is left out of both lists: its line in
// "vyn.ranking" would split in two.
RecordImport scanRecordStore(const std::string& profileFolder);

// A change to a game's items writes "vyn.dat" first and then the
// "vyn.summary" that counts it, with the profile's marker left before
// either, so a cut between the two leaves a summary that disagrees with the
// items. The recount the marker asks for calls this before it sums: every
// game in profileFolder (which ends in a slash) whose summary counts other
// items than its "vyn.dat" gets the summary the kit would write, keeping its
// favourite score, which only the summary holds. Only a "vyn.dat" the kit
// could have written in such a change is counted: at least one item, whole
// records, no more than the kit allows. A game without a readable summary
// counts nothing and is left so. True when every summary that needed it was
// written.
bool mendGameSummaries(const std::string& profileFolder);

// Leaves the "update" marker in profileFolder (which ends in a slash),
// asking for a recount; true when it is there afterwards. Whoever changes
// what the totals count leaves it before the first change, and only the
// recount that has written everything it asks for removes it.
bool leaveUpdateMarker(const std::string& profileFolder);
