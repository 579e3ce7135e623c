// Avatar parts: their file names, the scan of media/, part numbers, and the
// composed face.
#include <unistd.h>

#include <climits>

#include "state/app_state.h"
#include "profiles/avatar.h"
#include "tests/support/test_support.h"

namespace {

// These tests follow an avatar part from its number to the screen. avatarPartFileName turns a kind
// and a number into a path, scanAvatarParts collects the paths that exist into
// app.avatarPartFiles, and drawAvatar picks images by the texts stored in a profile. The scan
// tests run in a temporary folder with real files, while the drawing tests skip the disk and put
// small surfaces straight into app. Both fixtures change the global app and clean up after
// themselves, so that no list reaches the next test.
TEST(AvatarPartFileName, TwoDigitsBelowTenThenPlainNumbers)
{
    const struct {
        AvatarPartKind kind;
        int number;
        const char* name;
    } cases[] = {
        {Base, 1, "media/vyn_base_01.bmp"},      {Eyes, 3, "media/vyn_eyes_03.bmp"},
        {Browns, 9, "media/vyn_browns_09.bmp"},  {Nose, 10, "media/vyn_nose_10.bmp"},
        {Ears, 12, "media/vyn_ears_12.bmp"},     {Mouth, 5, "media/vyn_mouth_05.bmp"},
        {Facial, 2, "media/vyn_facial_02.bmp"},  {Hair, 42, "media/vyn_hair_42.bmp"},
        {Tatoo, 7, "media/vyn_tatoo_07.bmp"},    {Clothes, 99, "media/vyn_clothes_99.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(avatarPartFileName(c.kind, c.number), c.name);
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit, so "12 34" gives 12 and "- 3" gives 0. Values too large for an int are held at INT_MAX
// or INT_MIN, which pins down a case that atoi itself leaves undefined.
TEST(PartNumber, ReadsLikeAtoi)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"01", 1},    {"2", 2},       {"003", 3},   {"10", 10},   {"", 0},     {"00", 0},
        {"abc", 0},   {"x1", 0},      {"1x", 1},    {" 7", 7},    {"\t\n\v\f\r 4", 4},
        {"+5", 5},    {"-3", -3},     {"- 3", 0},   {"+", 0},     {"0x10", 0}, {"12 34", 12},
        {"99999999999999999999", INT_MAX},          {"-99999999999999999999", INT_MIN},
        {"2147483647", INT_MAX},      {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(partNumber(c.text), c.number) << '"' << c.text << '"';
    // The lengths are explicit to keep the zero byte in the string, and the literal is split
    // because "\05" would be one octal escape. A zero byte ends the number like any other
    // non-digit: the second text gives 5, not 55.
    EXPECT_EQ(partNumber(std::string("\0" "5", 2)), 0);
    EXPECT_EQ(partNumber(std::string("5\0" "5", 3)), 5);
}

// A working directory of its own with an empty media/ folder.
class PartScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This fixture does not derive from SdlTest, so it resets the global state itself, before
        // and after each test.
        app = AppState{};
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        makeDir("media");
    }
    void TearDown() override
    {
        // Going back comes before dir is destroyed, as members outlive TearDown; the folder is
        // then no longer the working directory when it is removed.
        ASSERT_EQ(chdir(previous), 0);
        app = AppState{};
    }
    // Creates the files of parts first to last, both included. The content is no bitmap on
    // purpose: a part is listed because its file exists, not because it can be read.
    void touch(AvatarPartKind kind, int first, int last)
    {
        for (int n = first; n <= last; ++n)
            writeFile(avatarPartFileName(kind, n), "not even a bitmap");
    }
    char previous[PATH_MAX];
    TempDir dir;
};

TEST_F(PartScan, FirstMissingNumberEndsAKind)
{
    touch(Base, 1, 2);
    // Part 3 is absent, so part 4 must stay out of the list although its file is there.
    touch(Base, 4, 4);
    touch(Eyes, 1, 10);
    writeFile("media/vyn_nose_1.bmp", "");  // no leading zero: not part 1
    touch(Clothes, 2, 5);                   // no part 1 at all
    touch(Hair, 1, 99);
    // The numbering has no gap here, and the list must still end at 99.
    writeFile("media/vyn_hair_100.bmp", "");

    scanAvatarParts();

    EXPECT_EQ(app.avatarPartFiles[Base], (std::vector<std::string>{"media/vyn_base_01.bmp", "media/vyn_base_02.bmp"}));
    ASSERT_EQ(app.avatarPartFiles[Eyes].size(), 10u);
    EXPECT_EQ(app.avatarPartFiles[Eyes][8], "media/vyn_eyes_09.bmp");
    EXPECT_EQ(app.avatarPartFiles[Eyes][9], "media/vyn_eyes_10.bmp");
    EXPECT_TRUE(app.avatarPartFiles[Nose].empty());
    EXPECT_TRUE(app.avatarPartFiles[Clothes].empty());
    ASSERT_EQ(app.avatarPartFiles[Hair].size(), 99u);
    EXPECT_EQ(app.avatarPartFiles[Hair].back(), "media/vyn_hair_99.bmp");
    for (AvatarPartKind kind : {Browns, Ears, Mouth, Facial, Tatoo})
        EXPECT_TRUE(app.avatarPartFiles[kind].empty()) << kind;
}

TEST_F(PartScan, RescanRebuildsTheLists)
{
    touch(Mouth, 1, 3);
    scanAvatarParts();
    ASSERT_EQ(app.avatarPartFiles[Mouth].size(), 3u);

    std::remove("media/vyn_mouth_02.bmp");
    scanAvatarParts();
    // Part 3 still exists but now lies behind the gap. A scan that added to the old list would
    // give four entries instead of one.
    EXPECT_EQ(app.avatarPartFiles[Mouth], std::vector<std::string>{"media/vyn_mouth_01.bmp"});
}

TEST_F(PartScan, NoMediaFolderGivesNoParts)
{
    // rmdir removes only an empty folder, which is how SetUp leaves it.
    rmdir("media");
    scanAvatarParts();
    for (const auto& files : app.avatarPartFiles)
        EXPECT_TRUE(files.empty());
}

// Faces drawn from small test layers of the screen's own pixel format.
class AvatarDrawing : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, 64, 64, 64));
    }
    void TearDown() override
    {
        // The tests' surfaces belong to app once setParts has stored them, and this is where they
        // are freed. The lists are emptied before the base TearDown, so that no pointer to a freed
        // surface remains in app. Null entries do no harm, as SDL_FreeSurface ignores them.
        for (auto& images : app.avatarPartImages) {
            for (SDL_Surface* s : images)
                SDL_FreeSurface(s);
            images.clear();
        }
        SdlTest::TearDown();
    }

    // A w x h layer, magenta (transparent) but for an opaque block at its
    // top-left corner.
    static SDL_Surface* layer(int w, int h, int opaqueWidth, int opaqueHeight, Rgb colour)
    {
        // Taking the screen's masks gives the layer the same 16-bit layout, so its colours read
        // back exactly as mapped() predicts.
        const SDL_PixelFormat* f = app.screen->format;
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0);
        const Uint32 magenta = SDL_MapRGB(s->format, 255, 0, 255);
        SDL_FillRect(s, nullptr, magenta);
        SDL_Rect opaque = {0, 0, static_cast<Uint16>(opaqueWidth), static_cast<Uint16>(opaqueHeight)};
        SDL_FillRect(s, &opaque, SDL_MapRGB(s->format, colour.r, colour.g, colour.b));
        SDL_SetColorKey(s, SDL_SRCCOLORKEY, magenta);
        return s;
    }

    // Gives a kind the images, with a file name for each.
    static void setParts(AvatarPartKind kind, const std::vector<SDL_Surface*>& images)
    {
        app.avatarPartImages[kind] = images;
        app.avatarPartFiles[kind].clear();
        // Parts are numbered from 1 and images from 0, so image 0 gets the name of part 01.
        for (size_t i = 0; i < images.size(); ++i)
            app.avatarPartFiles[kind].push_back(avatarPartFileName(kind, static_cast<int>(i) + 1));
    }
};

TEST_F(AvatarDrawing, LayersAreStackedInTheirFixedOrder)
{
    // Back to front, as a face is dressed.
    const AvatarPartKind order[10] = {Base, Tatoo, Mouth, Facial, Eyes, Nose, Browns, Hair, Ears, Clothes};
    const Rgb colours[10] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},   {0, 255, 255},
                             {255, 128, 0}, {128, 0, 255}, {255, 255, 255}, {0, 128, 0},     {128, 128, 255}};
    // Layer d is opaque over the first 4 * (10 - d) columns: each later layer
    // covers a narrower strip, so strip j shows layer 9 - j only if every
    // later layer was drawn over every earlier one.
    Profile face;
    for (int d = 0; d < 10; ++d) {
        // Base (d = 0) is opaque over 40 columns and Clothes (d = 9) over 4.
        setParts(order[d], {layer(44, 10, 4 * (10 - d), 8, colours[d])});
        partField(face, order[d]) = "01";
    }

    drawAvatar(&face);

    for (int j = 0; j < 10; ++j) {
        // Strip 0 lies under all ten layers and must show the last one, colours[9]; strip 9,
        // columns 36 to 39, is covered by Base alone and shows colours[0].
        const Rgb c = colours[9 - j];
        EXPECT_EQ(pixelAt(50 + 4 * j + 1, 62), mapped(c.r, c.g, c.b)) << "strip " << j;
    }
    // Magenta stays transparent, the corner is (50, 60) and nothing is scaled.
    EXPECT_EQ(pixelAt(50 + 41, 62), mapped(64, 64, 64));
    EXPECT_EQ(pixelAt(50, 60), mapped(colours[9].r, colours[9].g, colours[9].b));
    EXPECT_EQ(pixelAt(49, 62), mapped(64, 64, 64));
    EXPECT_EQ(pixelAt(51, 59), mapped(64, 64, 64));
    // Row 8 is the first below the opaque block but still inside the 10-pixel layer, so this tests
    // the colour key.
    EXPECT_EQ(pixelAt(51, 60 + 8), mapped(64, 64, 64));
    // Column 44 is the first one outside the layer, as row 10 is below, so these two would catch a
    // scaled image.
    EXPECT_EQ(pixelAt(50 + 44, 62), mapped(64, 64, 64));
    EXPECT_EQ(pixelAt(51, 60 + 10), mapped(64, 64, 64));
}

TEST_F(AvatarDrawing, PartTextsSelectParts)
{
    setParts(Base, {layer(4, 4, 4, 4, {255, 0, 0}), layer(4, 4, 4, 4, {0, 255, 0}), layer(4, 4, 4, 4, {0, 0, 255})});
    const Rgb none{64, 64, 64};
    const struct {
        const char* text;
        Rgb shown;
    } cases[] = {
        {"01", {255, 0, 0}}, {"2", {0, 255, 0}}, {"003", {0, 0, 255}}, {" 3", {0, 0, 255}}, {"1x", {255, 0, 0}},
        {"04", none},        {"00", none},       {"", none},           {"-1", none},        {"x1", none},
        {"99999999999999", none},               {"-99999999999999", none},
    };
    for (const auto& c : cases) {
        // Repainted for each case, or the face of the case before would still be seen where
        // nothing is drawn.
        SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, 64, 64, 64));
        Profile face;
        face.base = c.text;
        drawAvatar(&face);
        EXPECT_EQ(pixelAt(51, 61), mapped(c.shown.r, c.shown.g, c.shown.b)) << '"' << c.text << '"';
    }
}

TEST_F(AvatarDrawing, MissingImagesAndProfilesDrawNothing)
{
    // Part 2 failed to load; the kind's file list is longer than its images
    // (a media folder changed since the images were loaded).
    setParts(Eyes, {layer(4, 4, 4, 4, {255, 0, 0}), nullptr});
    app.avatarPartFiles[Eyes].push_back(avatarPartFileName(Eyes, 3));
    Profile face;
    // "02" meets a null image, and "03" a listed file with no image at index 2, so the file list
    // alone must not decide what is drawn.
    for (const char* text : {"02", "03"}) {
        face.eyes = text;
        drawAvatar(&face);
        EXPECT_EQ(pixelAt(51, 61), mapped(64, 64, 64)) << text;
    }

    drawAvatar(nullptr);
    Profile empty;
    drawAvatar(&empty);
    // Every third pixel each way is enough to hit a 4 x 4 layer wherever it lands. ASSERT stops at
    // the first wrong pixel instead of reporting thousands.
    for (int y = 0; y < screenHeight; y += 3)
        for (int x = 0; x < screenWidth; x += 3)
            ASSERT_EQ(pixelAt(x, y), mapped(64, 64, 64)) << x << "," << y;

    // The same set-up does draw part 1, which shows that the grey results above came from the
    // missing images.
    face.eyes = "01";
    drawAvatar(&face);
    EXPECT_EQ(pixelAt(51, 61), mapped(255, 0, 0));
}

}  // namespace
