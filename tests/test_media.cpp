// The media the generator writes into the runtime folder: every file the
// program loads is there, is a BMP (or WAV) that SDL reads, has the size its
// place on the screen needs, keeps its colour key clean, and the avatar parts
// are numbered the way the program scans them and line up on one face.
#include <SDL/SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "profiles/avatar.h"
#include "support/test_support.h"
#include "tools/media/encoders.h"

// POSIX leaves it to the program to declare this. The two generator tests at the end pass it to
// posix_spawn, so the child runs with the test's own environment.
extern char** environ;

namespace {

// Ends in a slash because file names are appended to it directly, here and in partFile.
const std::string mediaDir = std::string(VYN_RUNTIME_DIR) + "/media/";

// Four bytes, lowest first: 42 00 00 00 in hex gives 66. The cast to uint8_t comes before the
// widening because char may be signed: a byte of 0xff would otherwise spread ones over the higher
// bytes. The caller must make sure that at + 3 is inside the string.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
// The result is unsigned. The sound test casts it to int16_t to get signed samples back.
uint32_t le16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }

// Pixels lie row by row without padding, so (x, y) is at y * width + x. Neither accessor checks
// its range. Colours are held after widening to 8 bits, where the stored value 0xf81f becomes
// exactly {255, 0, 255}, while its neighbour 0xf83f becomes {255, 4, 255} and is not keyed.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // top row first
    Rgb at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool keyed(int x, int y) const { return at(x, y) == Rgb{255, 0, 255}; }
};

// Reads a 16-bit bottom-up BMP in the screen's layout (red, green and blue
// masks 0xf800, 0x07e0, 0x001f), checking every header field on the way; the
// colours are those the screen shows (each component widened back to 8 bits).
::testing::AssertionResult readBitmap(const std::string& path, Bitmap& out) {
    const std::string b = readFile(path);
    if (b.size() < 66) return ::testing::AssertionFailure() << path << ": missing or shorter than a BMP header";
    if (b.compare(0, 2, "BM") != 0) return ::testing::AssertionFailure() << path << ": no BM signature";
    // Read as signed, so that a top-down picture, which stores its height as a negative number, is
    // caught by the check for a bottom-up one.
    const int32_t width = int32_t(le32(b, 18)), height = int32_t(le32(b, 22));
    // The pixels start at byte 66: 14 bytes of file header, 40 of picture header and 12 for the
    // three colour masks.
    if (le32(b, 10) != 66 || le32(b, 14) != 40)
        return ::testing::AssertionFailure() << path << ": unexpected header sizes";
    if (le16(b, 26) != 1 || le16(b, 28) != 16 || le32(b, 30) != 3)
        return ::testing::AssertionFailure() << path << ": not 16-bit with colour masks";
    if (le32(b, 54) != 0xf800 || le32(b, 58) != 0x07e0 || le32(b, 62) != 0x001f)
        return ::testing::AssertionFailure() << path << ": colour masks other than the screen's 5-6-5";
    if (width <= 0 || height <= 0) return ::testing::AssertionFailure() << path << ": not a bottom-up picture";
    // BMP rows are padded to a multiple of 4 bytes: a width of 25 takes 50 bytes of pixels and 52
    // in the file, while 88 takes 176 and needs no padding.
    const uint32_t row = (uint32_t(width) * 2 + 3) & ~3u;
    // Three statements of the size must agree: the picture size in the header, the file size in
    // the header and the real length. A file cut short fails here, before the pixel loop indexes
    // into it.
    if (le32(b, 34) != row * uint32_t(height) || le32(b, 2) != b.size() || b.size() != 66 + row * uint32_t(height))
        return ::testing::AssertionFailure() << path << ": sizes in the header do not match the file";
    // The output is touched only after every check has passed, so on failure the caller's bitmap
    // stays as it was.
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file stores the bottom row first. For an 88 by 105 picture, y 0 is the stored
            // row 104, which begins at byte 66 + 104 * 176 = 18370.
            const uint32_t v = le16(b, 66 + size_t(height - 1 - y) * row + size_t(x) * 2);
            // Splits 5-6-5 bits. Each part is then widened by repeating its top bits at the
            // bottom, so that full strength reaches 255: 31 becomes 248 | 7 = 255, and 63 in green
            // becomes 252 | 3 = 255.
            const uint32_t r = v >> 11, g = (v >> 5) & 63, bl = v & 31;
            out.pixels[size_t(y) * width + x] = {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4),
                                                 uint8_t(bl << 3 | bl >> 2)};
        }
    return ::testing::AssertionSuccess();
}

// Relative luminance, from 0 for black to 1 for white. Each component is made linear first,
// because the stored values follow the eye and not the amount of light; the weights add up to 1,
// with green counting most.
float luminance(const Rgb& c) {
    auto lin = [](int v) {
        const float s = v / 255.f;
        return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Gives the same result whichever colour comes first: 1 for two equal colours, and 1.05 / 0.05 =
// 21 for black on white, the largest possible.
float contrast(const Rgb& a, const Rgb& b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What the 16-bit screen makes of a colour: magenta there is the key.
bool readsAsKey(const Rgb& c) { return (c.r >> 3) == 31 && (c.g >> 2) == 0 && (c.b >> 3) == 31; }

struct PartKind {
    const char* name;
    int atLeast;
};
// The order matters: TheProgramsScanFindsEveryPart compares entry i with the program's list number
// i, so a kind added or moved in the program has to move here too.
const PartKind partKinds[] = {{"base", 4},  {"eyes", 8},   {"browns", 4}, {"nose", 4},  {"ears", 3},
                              {"mouth", 6}, {"facial", 3}, {"hair", 10},  {"tatoo", 3}, {"clothes", 6}};

// Pads the number to two digits: kind "eyes" and 3 give vyn_eyes_03.bmp. With an empty dir it
// yields the bare file name, as used in messages and in comparisons with folder listings.
std::string partFile(const std::string& dir, const std::string& kind, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "vyn_%s_%02d.bmp", kind.c_str(), n);
    return dir + name;
}

// Counts up from 1 and stops at the first missing number, so files 01, 02 and 04 count as 2. The
// limit is 99, the last number that fits two digits.
int partCount(const std::string& dir, const std::string& kind) {
    int n = 0;
    while (n < 99 && fileExists(partFile(dir, kind, n + 1))) ++n;
    return n;
}

// Names starting with a dot are left out, which also drops the entries for the folder itself and
// its parent. The order is whatever the system returns, and a folder that cannot be opened gives
// an empty list.
std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A file that readBitmap rejects is recorded as a failure but does not stop the calling test,
// which then gets a bitmap of 0 by 0.
Bitmap part(const std::string& kind, int n) {
    Bitmap b;
    EXPECT_TRUE(readBitmap(partFile(mediaDir, kind, n), b));
    return b;
}

// Width and height limits of each fixed picture, from where it is drawn.
struct FixedPicture {
    const char* name;
    // Both ends of each range are allowed.
    int minWidth, maxWidth, minHeight, maxHeight;
    // True when the picture must have at least one transparent pixel, false when it must have
    // none.
    bool keyed;
};
// Limits written as a subtraction are a screen position less the picture's own origin: the card
// may be 250 to 296 wide and 141 to 196 high. GeneratorWritesTheSameFolderEveryRun also takes its
// list of expected files from here, so a new picture that the generator writes needs a row, or the
// file count there no longer matches.
const FixedPicture fixedPictures[] = {
    {"background.bmp", 320, 320, 240, 240, false},
    // At (24,24): holds the face at (50,60) and the icon rows to x 274, ends
    // on screen and above the legend at y 220.
    {"card.bmp", 274 - 24, 320 - 24, 165 - 24, 220 - 24, true},
    {"button_pad.bmp", 10, 45 - 24, 8, 20, true},   // label 21 px to the right
    {"button_pad2.bmp", 10, 45 - 24, 8, 20, true},
    {"button_y.bmp", 8, 235 - 220, 8, 20, true},    // label 15 px to the right
    {"button_x.bmp", 8, 125 - 110, 8, 20, true},
    {"button_b.bmp", 8, 195 - 175, 8, 20, true},
    {"button_l.bmp", 8, 122 - 105, 8, 20, true},    // R follows 17 px later
    {"button_r.bmp", 8, 140 - 122, 8, 20, true},
    {"select_bar.bmp", 156, 320 - 134, 15, 15, true},  // a 156-px row, 15 px high
    {"selectkey.bmp", 24, 24, 24, 24, true},
    {"deletekey.bmp", 24, 24, 24, 24, true},
    {"returnkey.bmp", 24, 24, 24, 24, true},
    {"capskey.bmp", 24, 24, 24, 24, true},
    {"lockkey.bmp", 24, 24, 24, 24, true},
    {"vynalia.bmp", 16, 25, 16, 25, true},  // grid cells on a 25-px pitch
    {"vynaliaw.bmp", 16, 25, 16, 25, true},
    {"star.bmp", 12, 22, 12, 22, true},     // stars 22 px apart
};

// GoogleTest finds this through the type's namespace and uses it to show the parameter; otherwise
// it would print the struct's raw bytes.
void PrintTo(const FixedPicture& p, std::ostream* os) { *os << p.name; }

class FixedPictureTest : public ::testing::TestWithParam<FixedPicture> {};

TEST_P(FixedPictureTest, IsABitmapOfTheRightSizeThatSdlReads) {
    const FixedPicture& p = GetParam();
    Bitmap b;
    ASSERT_TRUE(readBitmap(mediaDir + p.name, b));
    EXPECT_GE(b.width, p.minWidth);
    EXPECT_LE(b.width, p.maxWidth);
    EXPECT_GE(b.height, p.minHeight);
    EXPECT_LE(b.height, p.maxHeight);
    // A second, independent reading: readBitmap proves the layout, and this proves that SDL
    // accepts the file and sees the same size.
    SDL_Surface* s = SDL_LoadBMP((mediaDir + p.name).c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, b.width);
    EXPECT_EQ(s->h, b.height);
    SDL_FreeSurface(s);
}

TEST_P(FixedPictureTest, OnlyExactMagentaBecomesTransparent) {
    const FixedPicture& p = GetParam();
    Bitmap b;
    ASSERT_TRUE(readBitmap(mediaDir + p.name, b));
    int keyed = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            if (b.keyed(x, y)) {
                ++keyed;
                continue;
            }
            ASSERT_FALSE(readsAsKey(b.at(x, y))) << "(" << x << "," << y << ") " << b.at(x, y)
                                                 << " would turn transparent on the 16-bit screen";
        }
    if (p.keyed)
        EXPECT_GT(keyed, 0) << "a keyed picture with nothing transparent";
    else
        EXPECT_EQ(keyed, 0) << "the background is drawn unkeyed: magenta would show";
}

INSTANTIATE_TEST_SUITE_P(Media, FixedPictureTest, ::testing::ValuesIn(fixedPictures),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension is cut: button_pad2.bmp becomes
                             // button_pad2. Names must also stay unique without it.
                             return n.substr(0, n.find('.'));
                         });

// The generator writes each colour as the 16-bit value SDL made of it when
// it converted 24-bit pictures for the screen, so the screen shows the same
// pixels; only exact magenta becomes the key.
TEST(Media, PicturesHoldTheValuesSdlWouldConvertThemTo) {
    // Every level of each component alone, of grey, and of a few mixes, as a
    // 24-bit surface converted by SDL to a 16-bit one.
    SDL_Surface* wide = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 6, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    // With all masks zero SDL chooses its own layout for 16 bits, which is 5-6-5.
    SDL_Surface* narrow = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 6, 16, 0, 0, 0, 0);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
    // The column is the level and the row the mix: at x 200, row 4 is {200, 55, 66} and row 5 is
    // {55, 28, 200}. No row comes close to magenta, so the key's special treatment is left to the
    // cases at the end.
    auto colour = [](int x, int y) {
        const uint8_t v = uint8_t(x), w = uint8_t(255 - x);
        const Rgb rows[] = {{v, 0, 0}, {0, v, 0}, {0, 0, v}, {v, v, v}, {v, w, uint8_t(v / 3)}, {w, uint8_t(v / 7), v}};
        return rows[y];
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgb c = colour(x, y);
            Uint8* p = static_cast<Uint8*>(wide->pixels) + y * wide->pitch + x * 3;
            const Uint32 value = SDL_MapRGB(wide->format, c.r, c.g, c.b);
            // There is no 3-byte integer to store, so the mapped value is written byte by byte,
            // lowest first, the order a little-endian machine uses for 24-bit pixels.
            p[0] = Uint8(value);
            p[1] = Uint8(value >> 8);
            p[2] = Uint8(value >> 16);
        }
    ASSERT_EQ(SDL_BlitSurface(wide, nullptr, narrow, nullptr), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgb c = colour(x, y);
            // The pitch counts bytes, and half of it is the number of 16-bit pixels from one row
            // to the next.
            const Uint16 converted = static_cast<const Uint16*>(narrow->pixels)[y * narrow->pitch / 2 + x];
            ASSERT_EQ(screenPixel(c.r, c.g, c.b), converted) << c;
        }
    SDL_FreeSurface(wide);
    SDL_FreeSurface(narrow);

    // Near-magenta colours would have turned transparent; they stay opaque.
    struct Case {
        Rgb colour;
        uint16_t value;
    };
    // Cutting {250, 3, 252} down to 5-6-5 gives 31, 0, 31, which is the key 0xf81f; the expected
    // 0xf83f has green one step higher and stays opaque. {255, 4, 255} lands on 0xf83f by itself,
    // and {247, 0, 255} has red 30, so it needs no change.
    const Case cases[] = {
        {{255, 0, 255}, 0xf81f}, {{248, 0, 248}, 0xf83f}, {{250, 3, 252}, 0xf83f},
        {{255, 4, 255}, 0xf83f}, {{247, 0, 255}, 0xf01f}, {{0, 0, 0}, 0x0000},
    };
    for (const Case& c : cases) EXPECT_EQ(screenPixel(c.colour.r, c.colour.g, c.colour.b), c.value) << c.colour;
}

TEST(Media, LegendBandKeepsYellowLabelsReadable) {
    Bitmap b;
    ASSERT_TRUE(readBitmap(mediaDir + "background.bmp", b));
    // Starts above 21, the highest contrast there is, so the first pixel always replaces it.
    float worst = 100;
    for (int y = 216; y < 240; ++y)
        for (int x = 0; x < 320; ++x) worst = std::min(worst, contrast(b.at(x, y), {255, 255, 0}));
    // Yellow has a luminance of 0.928, so a ratio of 7 means that no pixel of the band may be
    // brighter than about 0.09.
    EXPECT_GE(worst, 7.f);
}

// The card's texts are drawn by the program over fixed spots of the card;
// each spot must contrast with its text colour.
TEST(Media, CardTextSpotsContrastWithTheirTexts) {
    Bitmap card;
    ASSERT_TRUE(readBitmap(mediaDir + "card.bmp", card));
    struct Spot {
        const char* what;
        int x0, y0, x1, y1;  // screen pixels
        Rgb text;
    };
    // The right and bottom edges are not included. The size limits in fixedPictures keep the card
    // at least 250 by 141, which covers the furthest pixel read here, (245, 114) on the card.
    const Spot spots[] = {
        {"name", 30, 30, 130, 41, {255, 255, 255}},
        {"points total", 200, 60, 270, 71, {255, 255, 255}},
        {"completed caption", 156, 80, 260, 91, {0, 0, 0}},
        {"favourites caption", 156, 128, 260, 139, {0, 0, 0}},
    };
    for (const Spot& s : spots) {
        // The worst pixel of the spot decides, not the average. The spots are in screen
        // coordinates and the card's corner is at (24, 24), so the name's first pixel, (30, 30),
        // is (6, 6) on the card.
        float worst = 100;
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x) worst = std::min(worst, contrast(card.at(x - 24, y - 24), s.text));
        EXPECT_GE(worst, 4.5f) << s.what;
    }
    EXPECT_TRUE(card.keyed(0, 0)) << "rounded corners are transparent";
    EXPECT_TRUE(card.keyed(card.width - 1, card.height - 1));
}

TEST(Media, NextSoundIsAShortStereoBlipForTheMixer) {
    const std::string w = readFile(mediaDir + "next.wav");
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    // The RIFF length leaves out the 8 bytes of the tag and of the length itself.
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(w, 16), 16u);
    EXPECT_EQ(le16(w, 20), 1u) << "PCM";
    EXPECT_EQ(le16(w, 22), 2u) << "stereo";
    EXPECT_EQ(le32(w, 24), 22050u);
    // Bytes per second: two channels of two bytes make 4 bytes for each of the 22050 steps.
    EXPECT_EQ(le32(w, 28), 22050u * 4);
    EXPECT_EQ(le16(w, 32), 4u);
    EXPECT_EQ(le16(w, 34), 16u);
    EXPECT_EQ(w.substr(36, 4), "data");
    const uint32_t bytes = le32(w, 40);
    ASSERT_EQ(bytes, w.size() - 44);
    // At 88200 bytes a second, the limits below allow from 7056 to 22050 bytes of sound.
    const double seconds = bytes / 4.0 / 22050;
    EXPECT_GE(seconds, 0.08);
    EXPECT_LE(seconds, 0.25);
    int peak = 0;
    // Left and right samples alternate and both count towards the peak. The sample is widened to
    // int before abs, so -32768 becomes 32768 and fails the clipping check.
    for (size_t at = 44; at + 1 < w.size(); at += 2) peak = std::max(peak, std::abs(int(int16_t(le16(w, at)))));
    EXPECT_GT(peak, 4000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    EXPECT_LT(std::abs(int(int16_t(le16(w, w.size() - 2)))), 200) << "ends on silence, without a click";
}

TEST(Media, EveryAvatarKindIsNumberedFromOneWithoutGaps) {
    const std::vector<std::string> files = listFolder(mediaDir);
    for (const PartKind& k : partKinds) {
        const int count = partCount(mediaDir, k.name);
        EXPECT_GE(count, k.atLeast) << k.name;
        const std::string prefix = std::string("vyn_") + k.name + "_";
        for (const std::string& f : files) {
            if (f.compare(0, prefix.size(), prefix) != 0) continue;
            // atoi stops at the first character that is not a digit, so the number alone is not
            // enough: vyn_eyes_3.bmp gives 3, but the name rebuilt from it is vyn_eyes_03.bmp and
            // the comparison fails.
            const int n = std::atoi(f.c_str() + prefix.size());
            EXPECT_TRUE(n >= 1 && n <= count && f == partFile("", k.name, n))
                << f << " lies beyond the numbering the program reads (" << count << " parts)";
        }
        for (int n = 1; n <= count; ++n) {
            const Bitmap b = part(k.name, n);
            EXPECT_EQ(b.width, 88) << partFile("", k.name, n);
            EXPECT_EQ(b.height, 105) << partFile("", k.name, n);
        }
    }
}

TEST(Media, TheProgramsScanFindsEveryPart) {
    resetAppState();
    // This changes the working directory of the whole test process, and it is not changed back
    // afterwards.
    ASSERT_EQ(chdir(VYN_RUNTIME_DIR), 0);
    scanAvatarParts();
    for (int kind = 0; kind < avatarPartKindCount; ++kind)
        EXPECT_EQ(int(app.avatarPartFiles[kind].size()), partCount(mediaDir, partKinds[kind].name))
            << partKinds[kind].name;
}

TEST(Media, AvatarLayersKeepTheirColourKeyClean) {
    for (const PartKind& k : partKinds) {
        for (int n = 1; n <= partCount(mediaDir, k.name); ++n) {
            const Bitmap b = part(k.name, n);
            // Counts the pixels that will be drawn, so that a layer made only of the key colour is
            // noticed.
            int opaque = 0;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    if (b.keyed(x, y)) continue;
                    ++opaque;
                    const Rgb c = b.at(x, y);
                    ASSERT_FALSE(readsAsKey(c)) << partFile("", k.name, n) << " (" << x << "," << y << ")";
                    // An edge blended towards the key shows as a pink fringe.
                    ASSERT_FALSE(c.r > 200 && c.b > 170 && c.g < 110)
                        << partFile("", k.name, n) << " (" << x << "," << y << ") " << c;
                }
            EXPECT_GT(opaque, 0) << partFile("", k.name, n) << " draws nothing";
            EXPECT_TRUE(b.keyed(0, 0)) << partFile("", k.name, n) << " must leave the corner to what lies under it";
        }
    }
}

// The layers share one face: features sit inside every face shape, hair
// leaves the eyes free, ears stay at the sides and clothes below the chin.
TEST(Media, AvatarLayersLineUpOnEveryFace) {
    // All face shapes are loaded once, and each opaque pixel of a feature is then held against
    // every one of them, so a feature has to fit the narrowest face and not just one.
    std::vector<Bitmap> bases;
    for (int n = 1; n <= partCount(mediaDir, "base"); ++n) bases.push_back(part("base", n));
    for (const char* kind : {"eyes", "browns", "nose", "mouth", "tatoo"}) {
        for (int n = 1; n <= partCount(mediaDir, kind); ++n) {
            const Bitmap b = part(kind, n);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x)
                    for (size_t base = 0; base < bases.size(); ++base) {
                        if (b.keyed(x, y)) continue;
                        ASSERT_FALSE(bases[base].keyed(x, y))
                            << partFile("", kind, n) << " (" << x << "," << y << ") lies off face " << base + 1;
                    }
        }
    }
    for (int n = 1; n <= partCount(mediaDir, "hair"); ++n) {
        const Bitmap b = part("hair", n);
        // The window for the eyes is x 28 to 60 and y 42 to 52; both loops stop before their upper
        // number.
        for (int y = 42; y < 53; ++y)
            for (int x = 28; x < 61; ++x) ASSERT_TRUE(b.keyed(x, y)) << "hair " << n << " covers the eyes at " << x << "," << y;
    }
    for (int n = 1; n <= partCount(mediaDir, "ears"); ++n) {
        const Bitmap b = part("ears", n);
        // Leaves the ears columns 0 to 23 and 64 to 87 of the 88-pixel layer.
        for (int y = 0; y < b.height; ++y)
            for (int x = 24; x < 64; ++x) ASSERT_TRUE(b.keyed(x, y)) << "ears " << n << " reach into the face at " << x << "," << y;
    }
    for (int n = 1; n <= partCount(mediaDir, "clothes"); ++n) {
        const Bitmap b = part("clothes", n);
        // Clothes may use only rows 80 to 104.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < b.width; ++x) ASSERT_TRUE(b.keyed(x, y)) << "clothes " << n << " reach the face at " << x << "," << y;
    }
}

// The build runs the generator on every build: each run must write every
// file, the same bytes each time, and drop parts a longer set left behind.
TEST(Media, GeneratorWritesTheSameFolderEveryRun) {
    TempDir dir;
    const std::string out = dir.path() + "/media/";
    makeDir(out);
    // Planted with numbers far apart, one of them the highest that two digits allow, so a clean-up
    // that stopped at the first gap after the new set would be caught. notes.txt stands for a file
    // that is not the generator's and has to survive.
    writeFile(out + "vyn_hair_55.bmp", "left over");
    writeFile(out + "vyn_eyes_99.bmp", "left over");
    writeFile(out + "notes.txt", "kept");

    const std::string tool = std::string(VYN_BINARY_DIR) + "/vyn-media";
    // The list must end in a null pointer. The casts are needed because posix_spawn takes pointers
    // to non-const characters; the strings themselves live until the end of the test.
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(out.c_str()), nullptr};
    pid_t pid;
    // posix_spawn returns the error number itself, with 0 for success, and does not use errno.
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code means something only if the process ended by itself, so a generator killed by
    // a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> expected = {"next.wav"};
    for (const FixedPicture& p : fixedPictures) expected.push_back(p.name);
    // The part numbers come from the build's own folder, so the list grows with the set and needs
    // no edit here when a part is added.
    for (const PartKind& k : partKinds)
        for (int n = 1; n <= partCount(mediaDir, k.name); ++n) expected.push_back(partFile("", k.name, n));
    for (const std::string& name : expected) {
        ASSERT_TRUE(fileExists(out + name)) << name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the name and not the bytes of both
        // files.
        EXPECT_TRUE(readFile(out + name) == readFile(mediaDir + name)) << name << " differs from the build's copy";
    }
    EXPECT_FALSE(fileExists(out + "vyn_hair_55.bmp"));
    EXPECT_FALSE(fileExists(out + "vyn_eyes_99.bmp"));
    EXPECT_EQ(readFile(out + "notes.txt"), "kept");
    // The one extra is notes.txt. An exact count also catches a file that the generator writes but
    // the tables above do not name.
    EXPECT_EQ(listFolder(out).size(), expected.size() + 1);
}

TEST(Media, GeneratorFailsClearlyWithoutAFolder) {
    const std::string tool = std::string(VYN_BINARY_DIR) + "/vyn-media";
    // Only the program's own name is passed, with no folder after it.
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), nullptr};
    pid_t pid;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Sends the child's error output, descriptor 2, to /dev/null, so the failure expected here
    // does not clutter the test log.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    // Can be released as soon as the spawn call returns, since the child has been started with
    // them by then.
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The generator has to end by itself with a non-zero code; a crash does not count as a clear
    // failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace
