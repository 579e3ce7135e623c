// Loading and releasing the fixed media, the avatar part images and the sound.
#pragma once

#include <SDL/SDL.h>

#include <string>

void loadFixedMedia();
void loadNextSound();
void playNextSound();
void releaseSound();
void releaseMedia();
