// The platform layer: the only code that knows whether it runs on the
// console or on a desktop. Buttons, video and scale, data root, hand-over.
#pragma once

#include <SDL/SDL.h>

// Reads the command line and the environment: sets app.dataRoot and
// app.displayScale, records -fullscreen and -scanlines.
void platformConfigure(int argc, char** argv);
// Makes the folder that holds media/ and lang/ the working directory, where
// the program looks for them. On the desktop that is the program's own
// folder, wherever it was started from; where media/ or lang/ is missing
// there, standard error names the folder searched and the result is false
// (the program then ends with a non-zero status). The console's launcher
// starts the program in its own folder, so there this only says true.
bool platformFindProgramFiles();
// Starts SDL's subsystems. False when the program cannot run (the console
// needs audio, video and the joystick; a desktop without sound still runs).
bool platformInitSdl();
// Opens the video mode and returns the 320 x 240 x 16 surface to draw into,
// or null.
SDL_Surface* platformOpenScreen();
// Shows the screen surface (scaled into the window where needed).
void platformFlip();
// Opens the buttons. False when the program cannot run without them.
bool platformOpenButtons();
// Releases the buttons opened above.
void platformCloseButtons();
// SDL_PollEvent with the buttons (and the touchscreen) turned into joystick
// presses (and mouse events).
int platformPollEvent(SDL_Event* event);
// True once the window was closed (the program then ends after the frame).
bool platformCloseRequested();
// Hands the device back at exit; returns the exit status if it returns.
int platformHandOver();
// Frees what platformOpenScreen made besides the screen surface.
void platformCloseScreen();
