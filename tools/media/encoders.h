// The file formats the generator writes: Windows BMP and WAV (16-bit PCM).
// The pictures the program loads are 16-bit BMPs in the screen's own pixel
// layout (5 bits red, 6 green, 5 blue, given as bit masks), so that loading
// them is a copy rather than a conversion; the preview sheets are 24-bit
// BMPs, which any picture viewer opens. Both are uncompressed, rows
// bottom-up and padded to four bytes, and SDL 1.2 reads both.
// The console menu's icon is a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/media/raster.h"

std::string encodeBmp(const Image& image);
std::string encodeScreenBmp(const Image& image);
// The 16-bit value of a colour, as SDL turns 24-bit pixels into the screen's
// (each component cut to its top bits). Only exact magenta gives the
// magenta key: a colour that merely rounds to it takes the next value of
// green instead, so that nothing drawn turns transparent.
uint16_t screenPixel(uint8_t r, uint8_t g, uint8_t b);
// Interleaved signed 16-bit samples.
std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);
// An 8-bit RGBA PNG of a canvas (its alpha kept), stored without
// compression: the icon is small and any PNG reader takes stored blocks.
std::string encodePng(const Canvas& canvas);
