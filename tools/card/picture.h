// `vyn-card picture` and the PNG pictures of `preview`.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#ifndef VYN_CARD_PNG
#define VYN_CARD_PNG 0
#endif

struct PictureMade {
    int width = 0;
    int height = 0;
    size_t flattened = 0;       // pixels made magenta: they were more than half transparent
    size_t alreadyMagenta = 0;  // opaque pixels that were magenta already, and show as transparent
    size_t keyed = 0;           // pixels of the key colour (among the flattened ones)
};

// A sprite's key colour: the colour its drawing program shows as see-through.
struct KeyColour {
    bool given = false;
    uint8_t red = 0, green = 0, blue = 0;
};

// "#RRGGBB", "RRGGBB", "R,G,B" (0 to 255 each), "white" or "black"; throws
// CardError for anything else.
KeyColour parseKeyColour(const std::string& text);

// Reads a PNG or a BMP, checks it has room as an item picture (or the icon),
// makes the key colour transparent (when one is given), flattens the
// transparency onto magenta and writes the 24-bit BMP the game kit and VYN
// take. Throws CardError naming the file and the cause.
PictureMade makePicture(const std::string& in, const std::string& out, bool icon, const KeyColour& key = {});

// Whether this build reads and writes PNG.
bool pngSupported();

// The surface as an RGB PNG (nothing where PNG is not supported).
void writeSurfacePng(SDL_Surface* surface, const std::string& path);
