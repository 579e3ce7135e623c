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
