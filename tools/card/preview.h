// `vyn-card preview`: a profile's card and a game's record browser drawn by
// the program's own screens into BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PreviewRequest {
    std::string root;       // the card's VYN folder
    std::string profile;    // profile folder, "" for the active one
    std::string game;       // game folder, "" for the first VYN lists
    int32_t item = 0;       // number of the item under the cursor, 0 for the first cell
    std::string language;   // the player's language, "" for the profile's own
    std::string program;    // the folder holding media/ and lang/
    std::string outPrefix;  // files written: prefix + "-card.bmp", "-browser.bmp" (and ".png")
};

// Draws both screens; returns the files written (only the card when the
// profile has no game).
std::vector<std::string> drawPreview(const PreviewRequest& request);
