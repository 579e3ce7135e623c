// Removing folders from the card so that no cut can leave one half-seen:
// a profile or a game is first marked as being removed (an empty file, so a
// full card can still be emptied), then removed in place, its deepest
// folders first. No folder is ever moved into another one on the way: FAT
// cannot write such a move whole (see removal.cpp). What a cut leaves is
// marked, out of every listing, and removed at the next discovery of the
// profiles.
#pragma once

#include <string>
#include <vector>

// Removes path and everything below it, directly on the file system: no
// shell, symbolic links removed as links, never followed. Any depth is
// removed with at most two folders open and no recursion. True when path
// is gone afterwards.
bool removeTree(const std::string& path);

// Removes a profile folder, or a game folder of one: the note in the data
// root that a removal is under way, the removal mark in the folder
// (sdk/files.h), the files firstGone names (those that make the folder a
// profile, or a listed and counted game), then the rest in place. True when
// the folder has left every listing, even if the card keeps some of it (the
// next start removes that); false, with nothing of the folder removed, when
// the card refuses the first change.
bool removeMarkedFolder(const std::string& path, const std::vector<std::string>& firstGone);

// Removes what a cut left marked, and the removal folder earlier versions
// moved folders into.
void finishRemovals();
