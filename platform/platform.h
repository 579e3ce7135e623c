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
// Starts SDL's subsystems. False when the program cannot run (the console
// needs audio and video; a desktop without sound still runs).
bool platformInitSdl();
// Opens the display for a picture of width x height pixels of bitsPerPixel,
// shown scale times larger, and returns the width x height surface to draw
// into, or null.
SDL_Surface* platformOpenScreen(int width, int height, int bitsPerPixel, int scale);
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
