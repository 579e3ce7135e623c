// The pictures and the sound that ship with the program in media/: read once
// when the program starts, given back when it ends.
#pragma once

#include <SDL/SDL.h>

#include <string>

void loadFixedMedia();
void loadNextSound();
void playNextSound();
void releaseSound();
void releaseMedia();
