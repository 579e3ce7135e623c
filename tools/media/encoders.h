// The file formats the generator writes: Windows BMP (24 bits,
// uncompressed, rows bottom-up and padded to four bytes, which every SDL
// build reads), WAV (16-bit PCM), and PNG for the console menu's icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/media/raster.h"

std::string encodeBmp(const Image& image);
// Interleaved signed 16-bit samples.
std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);
// An 8-bit RGBA PNG of a canvas (its alpha kept), stored without
// compression: the icon is small and any PNG reader takes stored blocks.
std::string encodePng(const Canvas& canvas);
