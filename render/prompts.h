// The message boxes: their kinds and how each message is composed.
#pragma once

#include <string>

enum PromptKind {
    NoProfiles = 1,
    FirstProfile = 2,
    Farewell = 3,
    CardSaved = 4,
    GameCardSaved = 5,
    NameMissing = 6,
    SaveFailed = 7,    // the card refused a profile or a picture: nothing saved
    DeleteFailed = 8,  // the card refused a deletion: nothing deleted
};

// A card that went read-only or broke is told once, with SaveFailed, when
// no other message shows: the writes that fail after it (the recount, the
// ranking, the marker) have no message of their own. Called at the end of
// a frame, so the box is drawn from the next one on.
void tellCardRefusal();

// The message of a prompt kind in the current language; false when the kind
// draws no box (unknown kind, or no profile / game to name).
bool composePrompt(int kind, std::string& message);
void drawPrompt();
// A button press while a message box shows: it only closes the box, and
// closing the farewell ends the program.
void closePrompt();
