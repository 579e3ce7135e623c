// The platform layer: the only code that knows whether it runs on the
// console or on a desktop. Buttons, video and scale, clock, data root,
// hand-over; nothing else. It is handed what it needs (sizes, scale, the
// surface to show) and knows nothing of the program above it.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <string>

// Reads the command line, the environment (and on the console its settings
// file): may replace dataRoot (which then ends in a slash) and sets
// displayScale; records -fullscreen and -scanlines.
void platformConfigure(int argc, char** argv, std::string& dataRoot, int& displayScale);
// Makes the folder that holds media/ and lang/ the working directory, where
// the program looks for them. On the desktop that is the program's own
// folder, wherever it was started from; where media/ or lang/ is missing
// there, standard error names the folder searched and the result is false
// (the program then ends with a non-zero status). The console's launcher
// starts the program in its own folder, so there this only says true.
bool platformFindProgramFiles();
// Starts SDL's subsystems. False when the program cannot run (the console
// needs audio and video; a desktop without sound still runs; a desktop
// without a display has then said so on standard error).
bool platformInitSdl();
// Opens the display for a picture of width x height pixels of bitsPerPixel,
// shown scale times larger, and returns the width x height surface to draw
// into, or null (a desktop has then said why on standard error).
SDL_Surface* platformOpenScreen(int width, int height, int bitsPerPixel, int scale);
// The exit status when SDL, the display or the buttons cannot be opened:
// 0 on the console, whose launcher starts its menu after any exit; non-zero
// on a desktop, where a shell or a script must learn that nothing ran.
int platformStartFailureStatus();
// Shows the surface platformOpenScreen returned (scaled or turned where the
// display needs it).
void platformFlip(SDL_Surface* screen);
// Opens the buttons; joystick becomes SDL's joystick 0 where one is
// attached, else null. False when the program cannot run without them.
bool platformOpenButtons(SDL_Joystick*& joystick);
// Releases the buttons opened above.
void platformCloseButtons(SDL_Joystick* joystick);
// SDL_PollEvent with the buttons (and the touchscreen) turned into joystick
// presses (and mouse events).
int platformPollEvent(SDL_Event* event);
// True once the window was closed (the program then ends after the frame).
bool platformCloseRequested();
// Milliseconds from a fixed start, for pacing: a clock that no change of
// the time of day moves.
uint32_t platformTicks();
// Sleeps that many milliseconds.
void platformDelay(uint32_t milliseconds);
// Frees what platformOpenScreen made besides the screen surface, and gives
// the display back as it was found.
void platformCloseScreen();
// Hands the device back at exit; returns the exit status if it returns.
int platformHandOver();
