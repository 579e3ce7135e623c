// The pictures and the sound that ship with the program in media/: read once
// when the program starts, given back when it ends.
#pragma once

#include <SDL/SDL.h>

#include <string>

void loadFixedMedia();
// The font media/pfcb.ttf at the screens' two sizes, 8 and 16 points, into
// app.smallFont and app.largeFont (null where it does not open); SDL_ttf
// must be started.
void openFonts();
// Closes the two fonts (either may be null) and forgets them. Texts rendered
// with them go first (clearTextCache).
void closeFonts();
void loadNextSound();
void playNextSound();
void releaseSound();
void releaseMedia();
