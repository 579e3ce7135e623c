// Loading and releasing the fixed media, the avatar part images and the sound.
#pragma once

#include <SDL/SDL.h>

#include <string>

// Loads a BMP into a new 16-bit surface with the magenta colour key; null
// when the file is missing or not a BMP.
SDL_Surface* loadKeyedImage(const std::string& fileName);
void loadFixedMedia();
void loadNextSound();
void playNextSound();
void releaseSound();
void releaseMedia();
