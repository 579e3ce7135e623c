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

}  // namespace

std::string encodeBmp(const Image& image) {
    const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
    const uint32_t headerBytes = 14 + 40;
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
    put16(out, 24);                      // bits per pixel
    put32(out, 0);                       // BI_RGB, no compression
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);  // no palette
    put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            const size_t i = (size_t(y) * image.width + x) * 3;
            out += char(image.rgb[i + 2]);
            out += char(image.rgb[i + 1]);
            out += char(image.rgb[i]);
        }
        out.append(rowBytes - (out.size() - start), '\0');
    }
    return out;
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
