// `vyn-card picture` and the PNG pictures of `preview`.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <string>

#ifndef VYN_CARD_PNG
#define VYN_CARD_PNG 0
#endif

struct PictureMade {
    int width = 0;
    int height = 0;
    size_t flattened = 0;       // pixels made magenta: they were more than half transparent
    size_t alreadyMagenta = 0;  // opaque pixels that were magenta already, and show as transparent
};

// Reads a PNG or a BMP, checks it has room as an item picture (or the icon),
// flattens its transparency onto magenta and writes the 24-bit BMP the game
// kit and VYN take. Throws CardError naming the file and the cause.
PictureMade makePicture(const std::string& in, const std::string& out, bool icon);

// Whether this build reads and writes PNG.
bool pngSupported();

// The surface as an RGB PNG (nothing where PNG is not supported).
void writeSurfacePng(SDL_Surface* surface, const std::string& path);
