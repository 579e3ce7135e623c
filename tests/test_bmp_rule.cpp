// The kit's BMP rule against SDL's own loader: for every kind of BMP in the
// table, the kit accepts the file exactly when SDL_LoadBMP loads it with
// the right colours.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdk/vyn_sdk.h"

namespace {

// The tests build BMP files byte by byte and compare two verdicts on the same bytes: SDL's, found
// by loading the file and checking its pixels, and the one vynCheckBmp gives. cases() describes
// the variants as BmpKind values, buildBmp turns one into a file with the help of rows(), and
// sdlShowsIt decodes it again. Builder and checker both take the expected picture from colourAt
// and palette4, so a change to the pattern reaches both sides. The later tests reuse the builder
// but compare the kit with fixed results, some of them after patching header bytes.
struct Colour {
    int r, g, b;
};

// The picture every case stores: four colours that every depth can hold
// (16 bits included), in a pattern that shows a swapped row or channel.
const Colour palette4[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
// Gives an index into palette4: x = 3, y = 1 is 5 % 4 = 1, green. One bit can hold only the
// indexes 0 and 1, hence the smaller modulus.
int colourAt(int x, int y, int depth) { return (x + 2 * y) % (depth == 1 ? 2 : 4); }

// The defaults describe a plain 5 x 3 picture of 24 bits, so a case states only what differs from
// it. Five pixels make 15 bytes a row, which also brings the row padding into play.
struct BmpKind {
    const char* name;
    int header = 40;       // info header size
    int depth = 24;
    int compression = 0;
    int width = 5;
    int height = 3;        // negative: rows top down
    int colours = 0;       // the "colours used" field
    bool masks = false;    // bit-field masks right behind a 40-byte header
    int gap = 0;           // bytes between what the headers hold and the pixels
    int cut = 0;           // bytes cut off the end
    bool rle = false;      // pixels as RLE8 / RLE4 runs
};

// Writes the low 16 bits, low byte first, as BMP fields are stored. Negative values come out in
// two's complement: -3 becomes FD FF.
void put16(std::string& s, int v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// The stored value of colour c at the given depth (the palette index below
// 16 bits).
uint32_t pixelValue(const BmpKind& kind, int c)
{
    const Colour& k = palette4[c];
    if (kind.depth <= 8)
        return uint32_t(c);
    // Magenta (255, 0, 255) becomes F81F here and 7C1F in the 5-5-5 form below.
    if (kind.depth == 16 && kind.compression == 3)  // 5-6-5
        return uint32_t(((k.r >> 3) << 11) | ((k.g >> 2) << 5) | (k.b >> 3));
    if (kind.depth == 16)  // 5-5-5
        return uint32_t(((k.r >> 3) << 10) | ((k.g >> 3) << 5) | (k.b >> 3));
    // rows() writes this value from its low byte up, which gives the order blue, green, red in the
    // file.
    return uint32_t((k.r << 16) | (k.g << 8) | k.b);
}

// Returns the pixel data in file order, each plain row padded to four bytes, or the whole picture
// as run codes.
std::string rows(const BmpKind& kind)
{
    std::string out;
    const int h = std::abs(kind.height);
    for (int row = 0; row < h; ++row) {
        // A positive height stores the bottom row first: with three rows, row 0 of the file is y =
        // 2. A negative height keeps the order of y.
        const int y = kind.height < 0 ? row : h - 1 - row;
        if (kind.rle) {
            // One run per pixel, then "end of line".
            for (int x = 0; x < kind.width; ++x) {
                out += char(1);
                const int c = colourAt(x, y, kind.depth);
                // An RLE4 run takes its pixels in turn from the two halves of this byte, so the
                // index goes into both: colour 2 is stored as 22 hex.
                out += char(kind.depth == 4 ? (c << 4) | c : c);
            }
            out += char(0);
            out += char(0);
            continue;
        }
        std::string line;
        if (kind.depth < 8) {
            int bits = 0, acc = 0;
            for (int x = 0; x < kind.width; ++x) {
                // Pixels are packed from the high bits down. At 4 bits the indexes 0 1 2 3 0
                // become the bytes 01 23 00. Depths 1, 2 and 4 divide 8, so the test for a full
                // byte is hit exactly; at depth 0 no bits are ever counted and the row stays
                // empty.
                acc = (acc << kind.depth) | colourAt(x, y, kind.depth);
                bits += kind.depth;
                if (bits == 8) {
                    line += char(acc);
                    bits = acc = 0;
                }
            }
            // A byte left partly filled has its pixels moved to the high end: five 1-bit pixels
            // 01010 are shifted by 3 and stored as 50 hex.
            if (bits)
                line += char(acc << (8 - bits));
        } else {
            for (int x = 0; x < kind.width; ++x) {
                const uint32_t v = pixelValue(kind, colourAt(x, y, kind.depth));
                // The value has 32 bits and shifting it by 32 or more is undefined, so the upper
                // four bytes of a 64-bit pixel are written as zeros.
                for (int i = 0; i < kind.depth / 8; ++i)
                    line += char(i < 4 ? (v >> (8 * i)) & 0xFF : 0);
            }
        }
        // 15 bytes grow to 16 and 10 bytes to 12.
        while (line.size() % 4)
            line += char(0);
        out += line;
    }
    if (kind.rle) {
        // The codes 0 and 1 end the bitmap, where 0 and 0 only ended a line.
        out += char(0);
        out += char(1);
    }
    return out;
}

std::string buildBmp(const BmpKind& kind)
{
    std::string info;
    // The 12-byte header has 16-bit sizes and no fields for compression or colour count, so those
    // members of the case are not stored.
    if (kind.header == 12) {
        put32(info, 12);
        put16(info, kind.width);
        put16(info, kind.height);
        put16(info, 1);
        put16(info, kind.depth);
    } else {
        put32(info, uint32_t(kind.header));
        put32(info, uint32_t(kind.width));
        put32(info, uint32_t(kind.height));
        put16(info, 1);
        put16(info, kind.depth);
        put32(info, uint32_t(kind.compression));
        put32(info, 0);
        put32(info, 2835);
        put32(info, 2835);
        put32(info, uint32_t(kind.colours));
        put32(info, 0);
        // Larger headers: the masks first (as version 4 and 5 keep them),
        // the rest zeros.
        const bool fiveSixFive = kind.depth == 16 && kind.compression == 3;
        std::string rest;
        if (kind.depth == 32 || fiveSixFive) {
            put32(rest, fiveSixFive ? 0xF800 : 0xFF0000);
            put32(rest, fiveSixFive ? 0x07E0 : 0x00FF00);
            put32(rest, fiveSixFive ? 0x001F : 0x0000FF);
        }
        // Behind a 40-byte header the masks are 12 extra bytes, and the pixel offset grows with
        // them. In a larger header they are part of its stated size: for 108 the 12 mask bytes and
        // 68 zeros are cut to the 68 bytes that follow the first 40.
        if (kind.masks)
            info += rest;
        else if (kind.header > 40)
            info += (rest + std::string(size_t(kind.header) - 40, '\0')).substr(0, size_t(kind.header) - 40);
    }
    std::string pal;
    if (kind.depth <= 8) {
        // A colour count of 0 means the full palette, 256 entries at 8 bits. The four colours
        // repeat through it, so indexes 0 to 3 keep their meaning whatever the size.
        const int n = kind.colours ? kind.colours : 1 << kind.depth;
        for (int i = 0; i < n; ++i) {
            const Colour k = palette4[i % 4];
            pal += char(k.b);
            pal += char(k.g);
            pal += char(k.r);
            // Palette entries have a fourth byte except behind the 12-byte header, where they are
            // three bytes long.
            if (kind.header != 12)
                pal += char(0);
        }
    }
    const std::string pixels = rows(kind);
    // The file header has 14 bytes, so the plain case starts its pixels at 14 + 40 = 54 and is 54
    // + 48 = 102 bytes long.
    const uint32_t offset = uint32_t(14 + info.size() + pal.size() + size_t(kind.gap));
    std::string file = "BM";
    put32(file, uint32_t(offset + pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file += info + pal + std::string(size_t(kind.gap), '\0') + pixels;
    // Cut after the size field was written, so the header still promises the full length: with a
    // cut of 5, 97 bytes remain of a stated 102.
    file.resize(file.size() - size_t(kind.cut));
    return file;
}

// SDL's verdict: it loads the file, and every pixel has its colour.
bool sdlShowsIt(const std::string& bytes, const BmpKind& kind)
{
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 hands rw to SDL, which closes it whether or not the load succeeds.
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded)
        return false;
    // A 32-bit copy brings every source depth to one layout, so a single comparison serves them
    // all.
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_BlitSurface(loaded, nullptr, rgb, nullptr);
    // If the size is wrong, both loops end before reading a pixel; later the same flag stops them
    // at the first wrong colour.
    bool right = loaded->w == kind.width && loaded->h == std::abs(kind.height);
    for (int y = 0; right && y < rgb->h; ++y) {
        for (int x = 0; right && x < rgb->w; ++x) {
            // The pitch counts bytes while the index counts 32-bit pixels, hence the division by
            // 4.
            const Uint32 p = static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x];
            const Colour& k = palette4[colourAt(x, y, kind.depth)];
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            // Channels of 5 bits lose their low bits: 255 is stored as 31 and may come back as
            // 248, 7 away, so an exact comparison would reject correct 16-bit files.
            right = std::abs(r - k.r) < 9 && std::abs(g - k.g) < 9 && std::abs(b - k.b) < 9;
        }
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    return right;
}

std::vector<BmpKind> cases()
{
    std::vector<BmpKind> all;
    // Each case starts from a fresh BmpKind, so no change leaks into the next one.
    auto add = [&](const char* name, auto change) {
        BmpKind s;
        s.name = name;
        change(s);
        all.push_back(s);
    };
    add("24 bits", [](BmpKind&) {});
    add("24 bits top down", [](BmpKind& s) { s.height = -3; });
    add("32 bits", [](BmpKind& s) { s.depth = 32; });
    add("16 bits 5-5-5", [](BmpKind& s) { s.depth = 16; });
    add("16 bits 5-6-5 bit fields", [](BmpKind& s) { s.depth = 16; s.compression = 3; s.masks = true; });
    add("32 bits bit fields", [](BmpKind& s) { s.depth = 32; s.compression = 3; s.masks = true; });
    add("8 bits, 256 colours", [](BmpKind& s) { s.depth = 8; });
    add("8 bits, 4 colours", [](BmpKind& s) { s.depth = 8; s.colours = 4; });
    add("4 bits", [](BmpKind& s) { s.depth = 4; });
    add("1 bit", [](BmpKind& s) { s.depth = 1; s.colours = 2; });
    add("OS/2 header, 24 bits", [](BmpKind& s) { s.header = 12; });
    add("OS/2 header, 8 bits", [](BmpKind& s) { s.header = 12; s.depth = 8; });
    add("version 4 header, 24 bits", [](BmpKind& s) { s.header = 108; });
    add("version 5 header, 24 bits", [](BmpKind& s) { s.header = 124; });
    // masks stays false here: buildBmp puts them inside any header longer than 40 bytes, and the
    // flag is only for masks behind a short one.
    add("version 4 header, 32 bit fields", [](BmpKind& s) { s.header = 108; s.depth = 32; s.compression = 3; });
    add("version 5 header, 16 bit fields", [](BmpKind& s) { s.header = 124; s.depth = 16; s.compression = 3; });
    add("version 4 header, 8 bits", [](BmpKind& s) { s.header = 108; s.depth = 8; });
    add("24 bits, gap before the pixels", [](BmpKind& s) { s.gap = 6; });
    add("16 bits, gap before the pixels", [](BmpKind& s) { s.depth = 16; s.gap = 12; });
    add("8 bits, gap before the pixels", [](BmpKind& s) { s.depth = 8; s.gap = 6; });
    add("RLE8", [](BmpKind& s) { s.depth = 8; s.compression = 1; s.rle = true; });
    add("RLE4", [](BmpKind& s) { s.depth = 4; s.compression = 2; s.rle = true; });
    add("JPEG inside", [](BmpKind& s) { s.compression = 4; });
    add("PNG inside", [](BmpKind& s) { s.compression = 5; });
    add("bit fields at 24 bits", [](BmpKind& s) { s.compression = 3; });
    add("2 bits", [](BmpKind& s) { s.depth = 2; });
    add("0 bits", [](BmpKind& s) { s.depth = 0; });
    add("64 bits", [](BmpKind& s) { s.depth = 64; });
    add("pixel rows cut short", [](BmpKind& s) { s.cut = 5; });
    add("OS/2 version 2 header, 24 bits", [](BmpKind& s) { s.header = 64; });
    add("OS/2 version 2 header, 4 bits", [](BmpKind& s) { s.header = 64; s.depth = 4; });
    add("15 bits", [](BmpKind& s) { s.depth = 15; });
    add("bit fields at 8 bits", [](BmpKind& s) { s.depth = 8; s.compression = 3; });
    // With masks false and a 40-byte header no masks are written, so the 12 zero bytes of the gap
    // stand exactly where a reader looks for them.
    add("32 bit fields, masks left zero", [](BmpKind& s) { s.depth = 32; s.compression = 3; s.gap = 12; });
    return all;
}

class BmpRule : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(BmpRule, TheKitAcceptsExactlyWhatSdlShows)
{
    int accepted = 0, refused = 0;
    for (const BmpKind& kind : cases()) {
        const std::string bytes = buildBmp(kind);
        const bool sdl = sdlShowsIt(bytes, kind);
        const VynResult kit = vynCheckBmp(bytes.data(), bytes.size(), nullptr);
        // Only VynOk counts as acceptance; which refusal the kit picks is left to the next test.
        EXPECT_EQ(kit == VynOk, sdl) << kind.name << ": the kit says " << vynErrorMessage(kit);
        (sdl ? accepted : refused)++;
    }
    // The table holds both kinds, or it proves nothing.
    EXPECT_GT(accepted, 5);
    EXPECT_GT(refused, 5);
}

TEST_F(BmpRule, EachRefusalNamesItsReason)
{
    struct Row {
        const char* name;
        VynResult expected;
    };
    const Row rows[] = {
        {"RLE8", VynErrorBmpCompression},      {"RLE4", VynErrorBmpCompression},
        {"JPEG inside", VynErrorBmpCompression}, {"PNG inside", VynErrorBmpCompression},
        {"2 bits", VynErrorBmpDepth},          {"64 bits", VynErrorBmpDepth},
        {"pixel rows cut short", VynErrorNotBmp}, {"16 bits, gap before the pixels", VynErrorNotBmp},
    };
    const std::vector<BmpKind> all = cases();
    for (const Row& row : rows) {
        for (const BmpKind& kind : all) {
            // Rows find their case by its exact name, so a case renamed in cases() must be renamed
            // in this table too.
            if (std::string(kind.name) != row.name)
                continue;
            const std::string bytes = buildBmp(kind);
            EXPECT_EQ(vynCheckBmp(bytes.data(), bytes.size(), nullptr), row.expected) << row.name;
        }
    }
    // A palette larger than its depth allows (SDL 1.2 would write past its
    // own palette) and bytes that are no BMP at all.
    BmpKind big;
    big.depth = 4;
    // Four bits allow 16 entries; buildBmp really writes all 17, so the file is whole and only the
    // count is wrong.
    big.colours = 17;
    const std::string bytes = buildBmp(big);
    EXPECT_EQ(vynCheckBmp(bytes.data(), bytes.size(), nullptr), VynErrorNotBmp);
    EXPECT_EQ(vynCheckBmp("GIF89a", 6, nullptr), VynErrorNotBmp);
    // A header of a size no writer uses, too short for the fields SDL reads.
    std::string odd = buildBmp(BmpKind());
    // Byte 14 is the low byte of the info header's size field, right behind the file header. Its
    // other bytes are zero, so the stated size drops from 40 to 20.
    odd[14] = 20;
    EXPECT_EQ(vynCheckBmp(odd.data(), odd.size(), nullptr), VynErrorNotBmp);
    EXPECT_EQ(vynCheckBmp(nullptr, 0, nullptr), VynErrorNotBmp);
}

// Sizes at and past every limit, the extremes of a 32-bit field included:
// the console's long has 32 bits, so no size may be negated or added to
// before it is bounded.
TEST_F(BmpRule, SizesPastEveryLimitAreRefused)
{
    struct Row {
        int32_t width, height;
        VynResult expected;
    };
    // INT32_MIN has no positive counterpart in 32 bits, while INT32_MIN + 1 has one, so both sides
    // of that edge are tried. The last two rows keep the picture's true size and must pass, which
    // shows that patching the header does no other damage.
    const Row rows[] = {
        {5, INT32_MIN, VynErrorNotBmp},     {5, INT32_MIN + 1, VynErrorNotBmp}, {5, INT32_MAX, VynErrorNotBmp},
        {5, -32769, VynErrorNotBmp},        {5, 32769, VynErrorNotBmp},         {5, 0, VynErrorNotBmp},
        {INT32_MIN, 3, VynErrorNotBmp},     {INT32_MAX, 3, VynErrorNotBmp},     {0, 3, VynErrorNotBmp},
        {5, -3, VynOk},                     {5, 3, VynOk},
    };
    for (const Row& row : rows) {
        std::string bytes = buildBmp(BmpKind());
        for (int i = 0; i < 4; ++i) {
            // Width and height are the 32-bit fields at offsets 18 and 22, low byte first: -3 is
            // stored as FD FF FF FF.
            bytes[18 + i] = char((uint32_t(row.width) >> (8 * i)) & 0xFF);
            bytes[22 + i] = char((uint32_t(row.height) >> (8 * i)) & 0xFF);
        }
        VynBmpInfo info;
        EXPECT_EQ(vynCheckBmp(bytes.data(), bytes.size(), &info), row.expected) << row.width << " x " << row.height;
        // Checked for refused files too: the stored height must be reported with its sign, even
        // when it is out of range.
        EXPECT_EQ(info.height, row.height);
        EXPECT_EQ(vynCheckPicture(bytes.data(), bytes.size(), 0), row.expected) << row.width << " x " << row.height;
    }
}

}  // namespace
