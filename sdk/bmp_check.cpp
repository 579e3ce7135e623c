// Structural BMP check: see bmp_check.h.
#include "sdk/bmp_check.h"

#include <cstdint>
#include <cstdlib>

#include "sdk/formats.h"

namespace {

constexpr size_t fileHeaderBytes = 14;
constexpr int32_t maxSide = 32768;

uint32_t u16At(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}

int32_t i32At(const std::string& b, size_t at)
{
    return readLE32(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

struct BmpHeader {
    uint32_t infoSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t depth = 0;
    uint32_t compression = 0;
    int64_t pixelOffset = 0;
};

std::string readHeader(const std::string& bytes, BmpHeader& h)
{
    if (bytes.size() < fileHeaderBytes + 12)
        return "too short for a BMP header";
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return "does not begin with \"BM\"";
    h.pixelOffset = uint32_t(i32At(bytes, 10));
    h.infoSize = uint32_t(i32At(bytes, 14));
    switch (h.infoSize) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124:
        break;
    default:
        return "unknown BMP info header size " + std::to_string(h.infoSize);
    }
    if (bytes.size() < fileHeaderBytes + h.infoSize)
        return "info header cut short";
    if (h.infoSize == 12) {
        h.width = u16At(bytes, 18);
        h.height = u16At(bytes, 20);
        h.planes = u16At(bytes, 22);
        h.depth = u16At(bytes, 24);
    } else {
        h.width = i32At(bytes, 18);
        h.height = i32At(bytes, 22);
        h.planes = u16At(bytes, 26);
        h.depth = u16At(bytes, 28);
        h.compression = uint32_t(i32At(bytes, 30));
    }
    return "";
}

}  // namespace

std::string bmpProblem(const std::string& bytes)
{
    BmpHeader h;
    const std::string headerProblem = readHeader(bytes, h);
    if (!headerProblem.empty())
        return headerProblem;
    if (h.width <= 0 || h.width > maxSide || h.height == 0 || std::llabs(h.height) > maxSide)
        return "implausible size " + std::to_string(h.width) + " x " + std::to_string(h.height);
    if (h.planes != 1)
        return "plane count is " + std::to_string(h.planes) + ", not 1";
    switch (h.depth) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return "unsupported depth of " + std::to_string(h.depth) + " bits";
    }
    const bool rle = (h.compression == 1 && h.depth == 8) || (h.compression == 2 && h.depth == 4);
    const bool plain = h.compression == 0 || (h.compression == 3 && (h.depth == 16 || h.depth == 32));
    if (!rle && !plain)
        return "unsupported compression " + std::to_string(h.compression) + " at " + std::to_string(h.depth) +
               " bits";
    const int64_t size = int64_t(bytes.size());
    if (h.pixelOffset < int64_t(fileHeaderBytes + h.infoSize) || h.pixelOffset >= size)
        return "pixel data offset " + std::to_string(h.pixelOffset) + " outside the file";
    if (plain) {
        const int64_t rowBytes = (h.width * h.depth + 31) / 32 * 4;
        const int64_t need = h.pixelOffset + rowBytes * std::llabs(h.height);
        if (need > size)
            return "pixel data cut short (" + std::to_string(size) + " of " + std::to_string(need) + " bytes)";
    }
    return "";
}

bool bmpSize(const std::string& bytes, int& width, int& height)
{
    if (!bmpProblem(bytes).empty())
        return false;
    BmpHeader h;
    readHeader(bytes, h);
    width = int(h.width);
    height = int(std::llabs(h.height));
    return true;
}
