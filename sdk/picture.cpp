// Any BMP decoded, flattened onto magenta and written as a 24-bit BMP: see
// picture.h.
#include "sdk/picture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Needs at + 1 inside b, which callers check first. The uint8_t casts matter where char is signed:
// without them a byte of 0xFF would widen to 0xFFFFFFFF and spoil the upper bits.
uint32_t u16(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}

// Low half first, so the bytes 28 00 00 00 give 40. Needs at + 3 inside b.
uint32_t u32(const std::string& b, size_t at)
{
    return u16(b, at) | (u16(b, at + 2) << 16);
}

// A colour field under a mask, scaled to 0..255 whatever its width.
uint8_t channel(uint32_t value, uint32_t mask)
{
    // A missing mask gives 0, and the loop below would never find a set bit in it.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const uint64_t field = mask >> shift;
    const uint64_t v = (value & mask) >> shift;
    // Rounds to the nearest value, in 64 bits so that a wide mask cannot overflow the product.
    // With a 5-bit mask field is 31, so 16 becomes (4080 + 15) / 31 = 132 and 31 becomes 255.
    return uint8_t(field == 0xFF ? v : (v * 255 + field / 2) / field);
}

// The defaults stand for what the 12-byte header does not carry: compression 0 means plain rows,
// and colours 0 means a full palette.
struct Header {
    uint32_t headerSize = 0;
    int64_t width = 0, height = 0;  // height negative: rows top down
    int depth = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;  // palette entries given
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool hasAlphaMask = false;
    size_t pixelOffset = 0;
    size_t paletteAt = 0;
    size_t paletteEntryBytes = 4;
};

// Fills h and returns "" or the first problem found. Later steps index b and allocate memory
// relying on these checks, so h is to be used only after "".
std::string readHeader(const std::string& b, Header& h)
{
    // 18 bytes cover the 14-byte file header and the header size at offset 14, the two values read
    // next.
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M')
        return "not a Windows BMP (it does not begin with \"BM\")";
    h.pixelOffset = u32(b, 10);
    h.headerSize = u32(b, 14);
    if (h.headerSize != 12 && (h.headerSize < 40 || h.headerSize > 4096))
        return "a BMP header of " + std::to_string(h.headerSize) + " bytes, which no BMP writer uses";
    // Covers the fixed fields read below: a 12-byte header ends at byte 26, and one of 40 or more
    // reaches at least byte 54.
    if (b.size() < 14 + size_t(h.headerSize))
        return "a BMP cut short inside its header";
    if (h.headerSize == 12) {
        // Sizes are unsigned 16-bit values here, so the height cannot be negative and the rows are
        // bottom up.
        h.width = u16(b, 18);
        h.height = u16(b, 20);
        h.depth = int(u16(b, 24));
        h.paletteEntryBytes = 3;
    } else {
        h.width = int32_t(u32(b, 18));
        // The cast to int32_t keeps the sign that marks top-down rows. Held in 64 bits, even the
        // lowest value can be negated by llabs.
        h.height = int32_t(u32(b, 22));
        h.depth = int(u16(b, 28));
        h.compression = u32(b, 30);
        h.colours = u32(b, 46);
    }
    h.paletteAt = 14 + h.headerSize;
    // Colour masks: inside a header of 52 bytes or more, else right behind
    // the 40-byte one when the compression says "bit fields".
    if (h.compression == 3 || h.compression == 6) {
        const size_t at = 14 + 40;
        const bool inside = h.headerSize >= 52;
        const bool withAlpha = h.headerSize >= 56 || h.compression == 6;
        if (b.size() < at + (withAlpha ? 16 : 12))
            return "a BMP cut short inside its colour masks";
        h.red = u32(b, at);
        h.green = u32(b, at + 4);
        h.blue = u32(b, at + 8);
        if (withAlpha) {
            h.alpha = u32(b, at + 12);
            // An alpha mask of zero counts as no alpha, and the pixels then stay opaque.
            h.hasAlphaMask = h.alpha != 0;
        }
        if (!inside)
            h.paletteAt += withAlpha ? 16 : 12;
    } else if (h.depth == 16) {
        // Plain 16-bit pixels are 5-5-5; the top bit belongs to no mask and is ignored.
        h.red = 0x7C00;
        h.green = 0x03E0;
        h.blue = 0x001F;
    } else if (h.depth == 32) {
        h.red = 0xFF0000;
        h.green = 0xFF00;
        h.blue = 0xFF;
        // A plain 32-bit picture's fourth byte is its alpha in the files
        // paint programs write today, or zero in older ones (see below).
        h.alpha = h.headerSize >= 56 && u32(b, 14 + 52) != 0 ? u32(b, 14 + 52) : 0xFF000000u;
        h.hasAlphaMask = true;
    }
    if (h.width <= 0 || h.height == 0 || std::llabs(h.height) > 32768 || h.width > 32768)
        return "a BMP of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels, which is no picture";
    // The side limits above come first, so this product is at most 2^30. A picture of 8192 x 2048
    // is exactly at the limit and passes; one more row is refused.
    if (h.width * std::llabs(h.height) > maxDecodedPixels)
        return "a BMP of " + std::to_string(h.width) + " x " + std::to_string(std::llabs(h.height)) +
               " pixels, far larger than any picture VYN has room for";
    switch (h.depth) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return "a BMP of " + std::to_string(h.depth) + " bits a pixel, which no paint program writes";
    }
    // Each run-length kind goes with one depth only, which lets decodeRle choose its unpacking by
    // depth alone.
    const bool rle = (h.compression == 1 && h.depth == 8) || (h.compression == 2 && h.depth == 4);
    const bool masks = (h.compression == 3 || h.compression == 6) && (h.depth == 16 || h.depth == 32);
    if (h.compression != 0 && !rle && !masks)
        return h.compression == 4 || h.compression == 5
                   ? std::string("a BMP holding a ") + (h.compression == 4 ? "JPEG" : "PNG") +
                         " picture: give the JPEG or PNG itself"
                   : "a BMP of compression " + std::to_string(h.compression) + " at " + std::to_string(h.depth) +
                         " bits, which no paint program writes";
    // Keeps the subtraction b.size() - h.pixelOffset in decodeBmp from wrapping around.
    if (h.pixelOffset >= b.size())
        return "a BMP whose pixels lie past its end";
    return "";
}

// The palette's colours (blue, green, red, then a byte nobody reads).
std::vector<uint8_t> readPalette(const std::string& b, const Header& h, std::string& problem)
{
    std::vector<uint8_t> palette;
    if (h.depth > 8)
        return palette;
    const uint32_t most = 1u << h.depth;
    // Zero means the full palette, and a larger count than the depth can index is cut to it: at 4
    // bits both 0 and 300 give 16.
    const uint32_t count = h.colours == 0 || h.colours > most ? most : h.colours;
    if (h.paletteAt + size_t(count) * h.paletteEntryBytes > b.size()) {
        problem = "a BMP cut short inside its palette";
        return palette;
    }
    // Room for every index the depth can express, whatever count says. With 10 colours at 4 bits,
    // indexes 10 to 15 read as black instead of past the end.
    palette.assign(size_t(most) * 3, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = h.paletteAt + size_t(i) * h.paletteEntryBytes;
        palette[i * 3] = uint8_t(b[at + 2]);
        palette[i * 3 + 1] = uint8_t(b[at + 1]);
        palette[i * 3 + 2] = uint8_t(b[at]);
    }
    return palette;
}

// The palette indexes of an RLE8 or RLE4 picture, rows bottom up; pixels
// the runs skip keep index 0.
std::string decodeRle(const std::string& b, const Header& h, std::vector<uint8_t>& index)
{
    const int64_t width = h.width, rows = std::llabs(h.height);
    index.assign(size_t(width * rows), 0);
    size_t at = h.pixelOffset;
    int64_t x = 0, y = 0;
    // Pixels outside the picture are dropped, but x still advances: a run too long for its row
    // does not spill into the next one.
    auto put = [&](uint32_t value) {
        if (x < width && y < rows)
            index[size_t(y * width + x)] = uint8_t(value);
        ++x;
    };
    while (at + 1 < b.size()) {
        const uint32_t count = uint8_t(b[at]), value = uint8_t(b[at + 1]);
        at += 2;
        if (count > 0) {
            // An RLE4 run alternates the two halves of its byte, high half first: count 5 with
            // 0x12 gives 1, 2, 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i)
                put(h.depth == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return "";
        } else if (value == 2) {  // move
            if (at + 1 >= b.size())
                break;
            x += uint8_t(b[at]);
            y += uint8_t(b[at + 1]);
            at += 2;
        } else {  // value pixels given one by one, padded to two bytes
            // Five RLE4 pixels take 3 bytes, and the step after the loop then skips 4 to stay on a
            // two-byte boundary.
            const size_t bytes = h.depth == 8 ? value : (value + 1) / 2;
            if (at + bytes > b.size())
                break;
            for (uint32_t i = 0; i < value; ++i) {
                const uint32_t byte = uint8_t(b[at + (h.depth == 8 ? i : i / 2)]);
                put(h.depth == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            at += bytes + (bytes % 2);
        }
    }
    // Reached when the data ends without an end-of-picture code, even if every pixel was already
    // given.
    return "a BMP whose compressed pixels are cut short";
}

}  // namespace

std::string decodeBmp(const std::string& b, RgbaPicture& out)
{
    Header h;
    std::string problem = readHeader(b, h);
    if (!problem.empty())
        return problem;
    const std::vector<uint8_t> palette = readPalette(b, h, problem);
    if (!problem.empty())
        return problem;
    const int64_t width = h.width, rows = std::llabs(h.height);
    const bool topDown = h.height < 0;
    out.width = int(width);
    out.height = int(rows);
    // Starting at 255 leaves every pixel opaque in the kinds that have no alpha. From here on out
    // is changed even if a later check fails.
    out.rgba.assign(size_t(width * rows * 4), 255);

    std::vector<uint8_t> rle;
    if (h.compression == 1 || h.compression == 2) {
        problem = decodeRle(b, h, rle);
        if (!problem.empty())
            return problem;
    }
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
    // bytes.
    const size_t rowBytes = size_t((width * h.depth + 31) / 32 * 4);
    // Ensures that every read below stays inside b, the last row's padding included. Compressed
    // pictures have no fixed row length and were checked by decodeRle.
    if (rle.empty() && (b.size() - h.pixelOffset) / rowBytes < size_t(rows))
        return "a BMP whose pixel rows are cut short";
    uint8_t lowestAlpha = 255, highestAlpha = 0;
    for (int64_t row = 0; row < rows; ++row) {
        const int64_t y = topDown ? row : rows - 1 - row;  // the picture's row
        const size_t line = h.pixelOffset + size_t(row) * rowBytes;
        for (int64_t x = 0; x < width; ++x) {
            uint8_t* p = &out.rgba[size_t((y * width + x) * 4)];
            if (h.depth <= 8) {
                uint32_t i;
                if (!rle.empty()) {
                    // Indexed by the row in file order, as decodeRle stored it; y has already been
                    // turned for the output.
                    i = rle[size_t(row * width + x)];
                } else {
                    const size_t bit = size_t(x) * size_t(h.depth);
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4
                    // and x = 1 by 0; at 1 bit, x = 9 takes byte 1 shifted by 6.
                    i = (uint8_t(b[line + bit / 8]) >> (8 - h.depth - bit % 8)) & ((1u << h.depth) - 1);
                }
                p[0] = palette[i * 3];
                p[1] = palette[i * 3 + 1];
                p[2] = palette[i * 3 + 2];
                continue;
            }
            if (h.depth == 24) {
                const size_t at = line + size_t(x) * 3;
                p[0] = uint8_t(b[at + 2]);
                p[1] = uint8_t(b[at + 1]);
                p[2] = uint8_t(b[at]);
                continue;
            }
            const uint32_t v = h.depth == 16 ? u16(b, line + size_t(x) * 2) : u32(b, line + size_t(x) * 4);
            p[0] = channel(v, h.red);
            p[1] = channel(v, h.green);
            p[2] = channel(v, h.blue);
            if (h.hasAlphaMask) {
                p[3] = channel(v, h.alpha);
                lowestAlpha = std::min(lowestAlpha, p[3]);
                highestAlpha = std::max(highestAlpha, p[3]);
            }
        }
    }
    // Alpha that is the same everywhere hides nothing: the fourth byte of
    // the old plain 32-bit kind is zero (or anything) in every pixel, and a
    // picture meant to be invisible is no picture to show.
    if (h.hasAlphaMask && lowestAlpha == highestAlpha)
        for (size_t i = 3; i < out.rgba.size(); i += 4)
            out.rgba[i] = 255;
    return "";
}

size_t flattenOntoMagenta(RgbaPicture& picture)
{
    size_t flattened = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        uint8_t* p = &picture.rgba[i];
        // 127 becomes magenta and 128 stays. The test must come before alpha is set to 255 below,
        // and a second call therefore flattens nothing.
        if (p[3] < 128) {
            p[0] = 255;
            p[1] = 0;
            p[2] = 255;
            ++flattened;
        }
        p[3] = 255;
    }
    return flattened;
}

size_t makeKeyTransparent(RgbaPicture& picture, uint8_t red, uint8_t green, uint8_t blue)
{
    size_t keyed = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        uint8_t* p = &picture.rgba[i];
        if (p[3] >= 128 && p[0] == red && p[1] == green && p[2] == blue) {
            // Only alpha changes; the key colour stays in the pixel until flattenOntoMagenta
            // paints over it. Pixels already below 128 are not counted.
            p[3] = 0;
            ++keyed;
        }
    }
    return keyed;
}

size_t magentaPixels(const RgbaPicture& picture)
{
    size_t count = 0;
    // After flattenOntoMagenta this counts the flattened pixels together with those that were
    // magenta from the start.
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        if (picture.rgba[i + 3] >= 128 && picture.rgba[i] == 255 && picture.rgba[i + 1] == 0 &&
            picture.rgba[i + 2] == 255)
            ++count;
    return count;
}

// Expects rgba to hold width * height * 4 bytes, with neither side negative.
std::string encodeBmp24(const RgbaPicture& picture)
{
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    const size_t rowBytes = (size_t(picture.width) * 3 + 3) / 4 * 4;
    const uint32_t pixels = uint32_t(rowBytes * size_t(picture.height));
    std::string out = "BM";
    // 54 is the 14-byte file header plus the 40-byte one. A 24 x 24 picture has 72-byte rows, so
    // 1728 bytes of pixels and 1782 in all.
    put(out, 54 + pixels, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, uint32_t(picture.width), 4);
    put(out, uint32_t(picture.height), 4);  // positive: rows bottom up
    put(out, 1, 2);
    put(out, 24, 2);
    put(out, 0, 4);
    put(out, pixels, 4);
    put(out, 2835, 4);  // 72 dots an inch
    put(out, 2835, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    // The picture is stored top row first, so it is walked backwards to match the positive height
    // in the header.
    for (int y = picture.height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            line += char(p[2]);
            line += char(p[1]);
            line += char(p[0]);
        }
        // Adds the zero bytes that bring the row to the multiple of four counted in the sizes
        // above.
        line.resize(rowBytes, '\0');
        out += line;
    }
    return out;
}
