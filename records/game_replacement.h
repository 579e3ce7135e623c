// Replacing a game's records whole (the card tool's create --replace): the
// new game is built out of every listing, in the replacement folder under
// the data root, and then swapped in with renames. Once it is built whole it
// is moved to "ready"; from there a cut anywhere is finished by the next
// discovery, so every start finds the old game or the new one, never a mix.
#pragma once

#include <string>

// Where the kit builds the new game: a stand-in data root, with a profile
// folder of the player's name holding an empty "vyn.cfg" (the kit writes
// only into a profile). Made (and emptied of an earlier attempt) by
// prepareGameReplacement; true when it is ready.
std::string replacementBuildRoot();
bool prepareGameReplacement(const std::string& profile);

// Marks the game built under replacementBuildRoot() as whole: one rename
// into "ready". True when it is there.
bool commitGameReplacement(const std::string& profile, const std::string& game);

// Swaps every ready game in: the profile's "update" marker first, then the
// old folder out of the listing (kept in the replacement folder) and the
// new one in, each one rename; a kept game whose place is empty with
// nothing ready (a cut lost the new one in its move) goes back. Then
// removes the replacement folder with the old games. Run at discovery and
// by the card tool. True when nothing is left to do.
bool finishGameReplacements();
