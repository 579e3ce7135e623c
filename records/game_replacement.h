// Replacing a game's records whole (the card tool's create --replace). FAT
// cannot move a folder into another one in a way a power cut always leaves
// whole, so the new game is not built aside and moved in: its record
// files are put, all together,
// into one new file "vyn.replace" in the game's own folder (a new name,
// written whole: it is on the card complete or not at all), and then
// copied out of it file by file, each written whole, in the order a game's
// own change takes (the files the items use, then "vyn.summary" and
// "vyn.dat", then the record files the new game has not removed). A cut
// before "vyn.replace" is there leaves the old game; after, the next
// discovery (or the card tool's next run) copies it out again from the
// start. So every start finds the old game or the new one, never a mix,
// and the files the game keeps of its own stay where they are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One record file of the new game: its name in the game's folder, its bytes.
struct ReplacementFile {
    std::string name;
    std::string bytes;
};

// Puts the new game's record files into "vyn.replace" in gameFolder (with
// its trailing slash; a game folder of a player's folder under the data
// root), after the note in the data root that a replacement is under way.
// Only record files the kit writes are taken (isKitRecordFile, no
// temporaries). True when the file is on the card.
bool stageGameReplacement(const std::string& gameFolder, const std::vector<ReplacementFile>& files);

// Finishes the removals a cut left (finishRemovals, records/removal.h),
// then copies every staged game into place: the profile's "update" marker
// first, then the files as above, then "vyn.replace" goes. Also finishes
// what the tool's earlier versions left in the data root's "vyn.replacing"
// folder (a game built whole and moved into "ready", the old one kept in
// "old"). Run at discovery and by the card tool; looks into the games only
// when the note is there. True when nothing is left to do.
bool finishGameReplacements();

// The staged file's name in a game's folder, the note's in the data root,
// and the most a staged file can hold (a larger one is not read).
extern const char* const stagedReplacementName;
extern const char* const replacementNoteName;
extern const size_t maxStagedReplacementBytes;

// A file the kit writes in a game's folder ("vyn.dat", "vyn.summary",
// "vyn.title", "vyn.lang", "vyn.icon", "vyn.desc.*", the item pictures
// "001" to "050"), or the temporary "<name>.new" of one. Everything else in
// a game's folder is the game's own.
bool isKitRecordFile(std::string name);
