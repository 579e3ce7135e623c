// Loading the current game's record files into the GameRecord.
#pragma once

#include <string>
#include <vector>

#include "sdk/formats.h"

struct KeyValueFile {
    std::vector<KeyValueLine> lines;
};
// Reads a key=value text file; a missing file gives no lines.
KeyValueFile readKeyValueFile(const std::string& path);

void loadGameSummary();
void loadGameItems();
void loadItemIcons();
void loadItemTexts();
std::string readGameLanguage();
void decodeItemTexts();
// Frees the 50 item icons and empties their slots.
void releaseItemIcons();
