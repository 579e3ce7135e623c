// The program's spine: start-up, the frame loop and shutdown.
#pragma once

#include <cstdint>

// The whole program; returns the exit status (or never, on a hand-over).
int runProgram(int argc, char** argv);
// Start-up steps after discoverProfiles(): every player's totals, then the
// profile shown first.
void loadStartupProfile();
// Frees every image the run has loaded, each through the module that loaded
// it: the fixed media and avatar parts, the current game's item icons, the
// ranking icons, and the rendered texts (before the fonts close).
void releaseLoadedImages();
// One pass of the frame loop without the pacing: background, the screen of
// screenMode, the keyboard overlay, the flip.
void runFrame();
// The frame-pacing rule: the delay in ms for a frame that took elapsed ms
// since the last frame end, or -1 for no delay at all.
int frameDelayFor(int32_t elapsed);
