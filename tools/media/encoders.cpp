// Little-endian by hand, byte by byte, so the files come out the same on any
// machine that builds them.
#include "tools/media/encoders.h"

#include <algorithm>
#include <cmath>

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

namespace {

uint32_t crc32Of(const std::string& bytes, size_t from) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putBig32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out += type;
    out += data;
    putBig32(out, crc32Of(out, start));
}

uint8_t channel(float v) { return uint8_t(std::lround(std::min(255.f, std::max(0.f, v)))); }

}  // namespace

std::string encodePng(const Canvas& canvas) {
    // Each row: filter type 0, then RGBA.
    std::string raw;
    for (int y = 0; y < canvas.height; ++y) {
        raw += '\0';
        for (int x = 0; x < canvas.width; ++x) {
            const size_t i = size_t(y) * canvas.width + x;
            raw += char(channel(canvas.color[i].r));
            raw += char(channel(canvas.color[i].g));
            raw += char(channel(canvas.color[i].b));
            raw += char(channel(canvas.alpha[i] * 255));
        }
    }
    // zlib stream of stored blocks (at most 65535 bytes each), then Adler-32.
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z += char(at + n >= raw.size() ? 1 : 0);
        put16(z, uint16_t(n));
        put16(z, uint16_t(~n));
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBig32(header, uint32_t(canvas.width));
    putBig32(header, uint32_t(canvas.height));
    header += '\x08';  // 8 bits a channel
    header += '\x06';  // RGBA
    header.append(3, '\0');  // deflate, adaptive filters, no interlace
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", "");
    return out;
}
