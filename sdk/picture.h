// Pictures as paint programs write them, turned into the one kind VYN shows
// right: any Windows BMP decoded into plain pixels, transparency flattened
// onto magenta (the only colour VYN draws as transparent), and the exact
// 24-bit BMP that the game kit and the console's SDL accept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // red, green, blue, alpha per pixel, top row first
};

// The largest picture decoded (far beyond the 24 x 24 VYN has room for, so
// that a too large picture can still be measured and named).
constexpr int64_t maxDecodedPixels = 4096 * 4096;

// Decodes a Windows BMP of any kind a paint program writes: 1, 4 and 8 bits
// with a palette (RLE4 and RLE8 too), 16 bits (5-5-5 or colour masks), 24
// and 32 bits (alpha taken from the alpha mask, or from the fourth byte when
// it varies), with the header of OS/2 or of Windows 3 to 5. "" when done,
// else the reason in words.
std::string decodeBmp(const std::string& bytes, RgbaPicture& out);

// Every pixel less than half opaque becomes magenta; every other one keeps
// its colour, opaque. Returns how many pixels became magenta.
size_t flattenOntoMagenta(RgbaPicture& picture);

// A sprite whose background is a key colour rather than transparency: every
// opaque pixel exactly of colour (red, green, blue) becomes transparent, so
// that flattenOntoMagenta then turns it magenta. Returns how many did.
size_t makeKeyTransparent(RgbaPicture& picture, uint8_t red, uint8_t green, uint8_t blue);

// How many opaque pixels are exactly magenta (and so show as transparent).
size_t magentaPixels(const RgbaPicture& picture);

// A 24-bit Windows BMP with the 40-byte header, rows bottom up, no
// compression: what SDL 1.2 and the game kit read without a doubt. Alpha is
// not written.
std::string encodeBmp24(const RgbaPicture& picture);
