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

FramePlan planFrame(int pictureWidth, int pictureHeight, LcdCommand sent, Rotation portraitTurn,
                    const FrameLayout* reported)
{
    FramePlan plan;
    plan.layout.bitsPerPixel = 16;
    if (sent == LcdCommand::Portrait) {
        plan.layout.width = pictureHeight;
        plan.layout.height = pictureWidth;
        plan.rotation = portraitTurn;
    } else if (sent == LcdCommand::None && reported) {
        plan.layout = *reported;
        plan.rotation = rotationFor(pictureWidth, pictureHeight, *reported, portraitTurn);
        return plan;
    } else {
        plan.layout.width = pictureWidth;
        plan.layout.height = pictureHeight;
    }
    plan.layout.lineBytes = plan.layout.width * 2;
    return plan;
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
    // A quarter turn, in tiles of 16 x 16 pixels. A framebuffer line of 240
    // pixels comes from 240 picture lines 640 bytes apart, which fall into an
    // eighth of the ARM926's data cache sets and push each other out before
    // their neighbours are read; within a tile the 16 lines read and the 16
    // written all stay in the cache. Two framebuffer columns are filled at a
    // time from two picture lines read straight along, so that each pair of
    // pixels goes out as one 32-bit word.
    constexpr int tile = 16;
    const bool clockwise = rotation == Rotation::Clockwise;
    const int nextLine = clockwise ? -pitch : pitch;  // the next framebuffer column's picture line
    const int along = clockwise ? 2 : -2;             // the next framebuffer line, along a picture line
    const bool pairs = layout.lineBytes % 4 == 0 && (reinterpret_cast<uintptr_t>(to) & 3) == 0;
    for (int r0 = 0; r0 < rows; r0 += tile) {
        const int rEnd = r0 + tile < rows ? r0 + tile : rows;
        for (int c0 = 0; c0 < columns; c0 += tile) {
            const int cEnd = c0 + tile < columns ? c0 + tile : columns;
            int c = c0;
            if (pairs) {
                const int wordsALine = layout.lineBytes / 4;
                for (; c + 1 < cEnd; c += 2) {
                    int x, y;
                    sourceOf(rotation, width, height, c, r0, x, y);
                    const uint8_t* first = pixels + size_t(y) * pitch + size_t(x) * 2;
                    const uint8_t* second = first + nextLine;
                    uint32_t* out = reinterpret_cast<uint32_t*>(to + size_t(r0) * layout.lineBytes) + c / 2;
                    if (rEnd - r0 == tile) {
                        // A whole tile's height: a loop of fixed length, unrolled.
                        for (int k = 0; k < tile; ++k)
                            out[k * wordsALine] = uint32_t(*reinterpret_cast<const uint16_t*>(first + k * along)) |
                                                  uint32_t(*reinterpret_cast<const uint16_t*>(second + k * along))
                                                      << 16;
                        continue;
                    }
                    for (int r = r0; r < rEnd; ++r) {
                        // Little-endian: the left pixel in the low half.
                        *out = uint32_t(*reinterpret_cast<const uint16_t*>(first)) |
                               uint32_t(*reinterpret_cast<const uint16_t*>(second)) << 16;
                        first += along;
                        second += along;
                        out += wordsALine;
                    }
                }
            }
            for (; c < cEnd; ++c) {
                int x, y;
                sourceOf(rotation, width, height, c, r0, x, y);
                const uint8_t* from = pixels + size_t(y) * pitch + size_t(x) * 2;
                uint8_t* out = to + size_t(r0) * layout.lineBytes + size_t(c) * 2;
                for (int r = r0; r < rEnd; ++r) {
                    *reinterpret_cast<uint16_t*>(out) = *reinterpret_cast<const uint16_t*>(from);
                    from += along;
                    out += layout.lineBytes;
                }
            }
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

const char* lcdCommandName(LcdCommand command)
{
    switch (command) {
    case LcdCommand::Landscape: return "landscape";
    case LcdCommand::Portrait: return "portrait";
    case LcdCommand::None: break;
    }
    return "none";
}

bool lcdCommandFromName(const char* name, LcdCommand& command)
{
    for (LcdCommand c : {LcdCommand::None, LcdCommand::Landscape, LcdCommand::Portrait})
        if (std::strcmp(name, lcdCommandName(c)) == 0) {
            command = c;
            return true;
        }
    return false;
}

}  // namespace wiz
