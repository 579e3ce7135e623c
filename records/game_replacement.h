// Replacing a game's records whole (the card tool's create --replace). FAT
// cannot move a folder from one folder into another in a way a power cut
// always leaves whole (both lists and the moved folder's ".." change), so
// the new game is never moved: it is built out of every listing, in the
// replacement folder under the data root, marked ready once it is whole,
// and then copied into the game's own folder file by file, each file
// written whole (the files the items use first, then "vyn.summary" and
// "vyn.dat", then the record files the new game has no more removed). A
// cut during the copy leaves every file old or new; the next discovery, or
// the card tool's next run, copies the ready game again from the start. So
// every start finds the old game or the new one, never a mix, and the files
// the game keeps of its own stay where they are.
#pragma once

#include <string>

// Where the kit builds the new game: a stand-in data root, with a profile
// folder of the player's name holding an empty "vyn.cfg" (the kit writes
// only into a profile). Made (and emptied of an earlier attempt) by
// prepareGameReplacement; true when it is ready.
std::string replacementBuildRoot();
bool prepareGameReplacement(const std::string& profile);

// Marks the game built under replacementBuildRoot() as whole (an empty
// marker file in it, made after every file of the game is on the card).
// True when the mark is there.
bool commitGameReplacement(const std::string& profile, const std::string& game);

// Copies every game marked whole into its place: the profile's "update"
// marker first, then the files as above; then removes the replacement
// folder. A game only half built is dropped, and the old one stays. Also
// finishes what the tool's earlier versions left (a game moved into
// "ready", the old one kept in "old"). Run at discovery and by the card
// tool. True when nothing is left to do.
bool finishGameReplacements();

// A file the kit writes in a game's folder ("vyn.dat", "vyn.summary",
// "vyn.title", "vyn.lang", "vyn.icon", "vyn.desc.*", the item pictures
// "001" to "050"), or the temporary "<name>.new" of one. Everything else in
// a game's folder is the game's own.
bool isKitRecordFile(std::string name);
