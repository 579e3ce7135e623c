// What the card tool takes from the program beside it (validate and
// preview): the runtime folder, its languages and its font.
#pragma once

#include <SDL/SDL_ttf.h>

#include <string>
#include <vector>

#include "tools/card/card.h"

// The folder holding media/ and lang/, ending in "/": $VYN_PROGRAM_DIR when
// set, else the folder of the running vyn-card (it is built beside vyn).
std::string programFolder();

// Makes folder the working directory for the program's own loaders (they
// read "media/" and "lang/"), and goes back to the previous one at the end.
struct InProgramFolder {
    explicit InProgramFolder(const std::string& folder);
    ~InProgramFolder();
    InProgramFolder(const InProgramFolder&) = delete;
    InProgramFolder& operator=(const InProgramFolder&) = delete;
    int previous = -1;
};

// The display names of the languages in the program's lang/ folder.
std::vector<std::string> shippedLanguages(const std::string& folder);

// VYN's small font (8 points), or null when the folder has none.
TTF_Font* openSmallFont(const std::string& folder);
