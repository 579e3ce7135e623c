// The two file formats the generator writes: Windows BMP (24 bits,
// uncompressed, rows bottom-up and padded to four bytes, which every SDL
// build reads) and WAV (16-bit PCM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/media/raster.h"

std::string encodeBmp(const Image& image);
// Interleaved signed 16-bit samples.
std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);
