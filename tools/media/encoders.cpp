// Little-endian by hand, byte by byte, so the files come out the same on any
// machine that builds them.
#include "tools/media/encoders.h"

namespace {

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The headers of an uncompressed bottom-up BMP of bitsPerPixel bits; with
// 16 bits the three colour masks of the screen's layout follow them.
std::string bmpHeaders(const Image& image, uint32_t bitsPerPixel, uint32_t rowBytes) {
    const bool masks = bitsPerPixel == 16;
    const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
    const uint32_t headerBytes = 14 + 40 + (masks ? 12 : 0);
    std::string out;
    out.reserve(headerBytes + pixelBytes);
    out += "BM";
    put32(out, headerBytes + pixelBytes);
    put32(out, 0);  // reserved
    put32(out, headerBytes);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height));  // positive: rows stored bottom-up
    put16(out, 1);                       // planes
    put16(out, bitsPerPixel);
    put32(out, masks ? 3 : 0);  // BI_BITFIELDS or BI_RGB; no compression either way
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);  // no palette
    put32(out, 0);
    if (masks) {
        put32(out, 0xf800);  // red
        put32(out, 0x07e0);  // green
        put32(out, 0x001f);  // blue
    }
    return out;
}

// The whole file: the headers, then the rows from the bottom one up, each
// pixel written by put from its red, green and blue bytes.
template <typename Put>
std::string encodeRows(const Image& image, uint32_t bitsPerPixel, Put put) {
    const uint32_t rowBytes = (uint32_t(image.width) * bitsPerPixel / 8 + 3) & ~3u;
    std::string out = bmpHeaders(image, bitsPerPixel, rowBytes);
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < image.width; ++x) put(out, &image.rgb[(size_t(y) * image.width + x) * 3]);
        out.append(rowBytes - (out.size() - start), '\0');
    }
    return out;
}

}  // namespace

std::string encodeBmp(const Image& image) {
    return encodeRows(image, 24, [](std::string& out, const uint8_t* rgb) {
        out += char(rgb[2]);
        out += char(rgb[1]);
        out += char(rgb[0]);
    });
}

uint16_t screenPixel(uint8_t r, uint8_t g, uint8_t b) {
    constexpr uint16_t key = 0xf81f;
    const uint16_t value = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    if (value == key && !(r == 255 && g == 0 && b == 255)) return key | 1 << 5;
    return value;
}

std::string encodeScreenBmp(const Image& image) {
    return encodeRows(image, 16, [](std::string& out, const uint8_t* rgb) {
        put16(out, screenPixel(rgb[0], rgb[1], rgb[2]));
    });
}

std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
    const uint32_t dataBytes = uint32_t(samples.size()) * 2;
    std::string out;
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, uint32_t(channels));
    put32(out, uint32_t(sampleRate));
    put32(out, uint32_t(sampleRate * channels * 2));  // bytes per second
    put16(out, uint32_t(channels * 2));                // block align
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, uint16_t(s));
    return out;
}
