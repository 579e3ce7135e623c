// Removing folders from the card so that no cut can leave one half-seen:
// a profile or game goes first out of every listing, into the removal
// folder, in one rename; what is left there is removed then, or at the next
// discovery of the profiles if a cut came first.
#pragma once

#include <string>

// Removes path and everything below it, directly on the file system: no
// shell, symbolic links removed as links, never followed. Any depth is
// removed with at most two folders open and no recursion. True when path
// is gone afterwards.
bool removeTree(const std::string& path);

// Moves path (a profile folder, or a game folder of one) into the removal
// folder under the data root, out of every listing. False, with path where
// it was, when the card refuses.
bool moveToRemoval(const std::string& path);

// Removes whatever the removal folder holds (left by a cut or a failure).
void finishRemovals();
