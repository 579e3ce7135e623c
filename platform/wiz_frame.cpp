#include "platform/wiz_frame.h"

#include <cstring>
#include <initializer_list>

namespace wiz {

namespace {

inline uint16_t pixelAt(const uint8_t* pixels, int pitch, int x, int y)
{
    return reinterpret_cast<const uint16_t*>(pixels + size_t(y) * pitch)[x];
}

// RGB565 to XRGB8888, the low bits filled from the high ones so that white
// stays white.
inline uint32_t widened(uint16_t p)
{
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return (r << 19 | (r >> 2) << 16) | (g << 10 | (g >> 4) << 8) | (b << 3 | b >> 2);
}

// Where the source pixel of framebuffer point (column c, row r) is.
inline void sourceOf(Rotation rotation, int width, int height, int c, int r, int& x, int& y)
{
    switch (rotation) {
    case Rotation::Clockwise:
        x = r;
        y = height - 1 - c;
        return;
    case Rotation::Anticlockwise:
        x = width - 1 - r;
        y = c;
        return;
    case Rotation::None:
        break;
    }
    x = c;
    y = r;
}

}  // namespace

Rotation rotationFor(int pictureWidth, int pictureHeight, const FrameLayout& layout, Rotation portraitTurn)
{
    if (layout.width >= pictureWidth && layout.height >= pictureHeight)
        return Rotation::None;
    if (layout.width >= pictureHeight && layout.height >= pictureWidth)
        return portraitTurn;
    return Rotation::None;  // smaller either way: shown clipped
}

void copyFrame(const uint8_t* pixels, int pitch, int width, int height, Rotation rotation, const FrameLayout& layout,
               uint8_t* to)
{
    const bool turned = rotation != Rotation::None;
    const int shownWidth = turned ? height : width;
    const int shownHeight = turned ? width : height;
    const int columns = shownWidth < layout.width ? shownWidth : layout.width;
    const int rows = shownHeight < layout.height ? shownHeight : layout.height;
    if (columns <= 0 || rows <= 0)
        return;

    if (layout.bitsPerPixel == 32) {
        for (int r = 0; r < rows; ++r) {
            uint32_t* line = reinterpret_cast<uint32_t*>(to + size_t(r) * layout.lineBytes);
            for (int c = 0; c < columns; ++c) {
                int x, y;
                sourceOf(rotation, width, height, c, r, x, y);
                line[c] = widened(pixelAt(pixels, pitch, x, y));
            }
        }
        return;
    }
    if (!turned) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(to + size_t(r) * layout.lineBytes, pixels + size_t(r) * pitch, size_t(columns) * 2);
        return;
    }
    // A quarter turn, written a framebuffer line at a time: the writes go
    // out in order (the framebuffer is uncached memory on the console),
    // while the reads walk down a column of the picture, whose 16 neighbours
    // the next lines use stay in the data cache (240 lines of 32 bytes).
    // Pairs of pixels go out as one 32-bit word where the line allows it.
    const int step = rotation == Rotation::Clockwise ? -pitch : pitch;
    const bool pairs = layout.lineBytes % 4 == 0 && (reinterpret_cast<uintptr_t>(to) & 3) == 0;
    for (int r = 0; r < rows; ++r) {
        int x, y;
        sourceOf(rotation, width, height, 0, r, x, y);
        const uint8_t* from = pixels + size_t(y) * pitch + size_t(x) * 2;
        uint8_t* line = to + size_t(r) * layout.lineBytes;
        int c = 0;
        if (pairs) {
            uint32_t* out = reinterpret_cast<uint32_t*>(line);
            for (; c + 1 < columns; c += 2) {
                const uint32_t first = *reinterpret_cast<const uint16_t*>(from);
                const uint32_t second = *reinterpret_cast<const uint16_t*>(from + step);
                *out++ = first | second << 16;  // little-endian: the left pixel in the low half
                from += 2 * step;
            }
        }
        uint16_t* out = reinterpret_cast<uint16_t*>(line) + c;
        for (; c < columns; ++c) {
            *out++ = *reinterpret_cast<const uint16_t*>(from);
            from += step;
        }
    }
}

const char* rotationName(Rotation rotation)
{
    switch (rotation) {
    case Rotation::Clockwise: return "clockwise";
    case Rotation::Anticlockwise: return "anticlockwise";
    case Rotation::None: break;
    }
    return "none";
}

bool rotationFromName(const char* name, Rotation& rotation)
{
    for (Rotation r : {Rotation::None, Rotation::Clockwise, Rotation::Anticlockwise})
        if (std::strcmp(name, rotationName(r)) == 0) {
            rotation = r;
            return true;
        }
    return false;
}

}  // namespace wiz
