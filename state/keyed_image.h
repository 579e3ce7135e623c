// The small image loader that the fixed media and the game records share:
// a Windows BMP turned into a 16-bit surface whose magenta pixels are
// transparent. It knows nothing of who asks; whoever loads an image owns it
// and frees it.
#pragma once

#include <SDL/SDL.h>

#include <string>

// The picture in fileName as SDL reads it, in its own format; null when the
// file is missing or not a BMP.
SDL_Surface* loadBitmap(const std::string& fileName);
// Whether an image is already in the screen's 16-bit layout (5 bits red, 6
// green, 5 blue), as the pictures of the media folder are written.
bool inScreenLayout(const SDL_Surface* image);
// The picture in fileName as a 16-bit surface with magenta (255, 0, 255) as
// its colour key: as read when it is in the screen's layout, else copied
// into one; null when the file is missing or not a BMP.
SDL_Surface* loadKeyedImage(const std::string& fileName);
// Frees a loaded image (a null one is skipped) and leaves its slot null.
void freeImage(SDL_Surface*& image);

// The flags loadKeyedImage gives SDL_SetColorKey: the colour key, and run-
// length encoding unless it was switched off (to draw frames the plain way
// and compare).
Uint32 keyedImageFlags();
void setKeyedImagesRunLength(bool on);
