// Whether a card read out after a power cut holds, file by file, what it
// held before the write path or what it holds after it (the crash states'
// and the power cuts' check of the files; fsck and validate judge the rest).
#pragma once

#include <string>
#include <vector>

// CUT, OLD and NEW are the card's data folders (read out with mtools). Every
// file in CUT that is also in OLD or NEW is the one or the other, byte for
// byte, and a file in both OLD and NEW is not missing. The exceptions: a
// temporary (".new", the removal folder) is VYN's business at the next
// start; a game folder OLD lacks is a game the path builds, judged by
// validate; in a game's item and text files each record may be the old or
// the new one, and its summary may be either call's (the kit mends it when
// the game opens). Returns a line for each file that fails, empty when none
// does.
std::vector<std::string> compareOldOrNew(const std::string& cut, const std::string& old, const std::string& next);
