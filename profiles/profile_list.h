// Data root and profile discovery.
#pragma once

#include <sys/types.h>

// The mode of the folders the program makes on the card: the data root and
// each new player's folder. A player's records are the player's own, so
// only the owner may list, read or change them; the games that add records
// run as that same user (on the console every program runs as one user,
// and its FAT card keeps no owners at all).
constexpr mode_t playerFolderMode = 0700;

// Makes sure the data root exists, rebuilds the avatar part lists and reads
// every "vyn_" folder with a readable "vyn.cfg" into the profile list. What
// follows from a new list (every player's totals, the old player's games
// and icons let go) is the caller's: loadDiscoveredProfiles().
void discoverProfiles();
