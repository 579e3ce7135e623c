// The application core: initial state, frame pacing, media loading, the
// keyboard pad, and frames that run with media or font missing.
#include <unistd.h>

#include "state/keyed_image.h"
#include "state/media.h"
#include "app/program.h"
#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace {

// These tests hold the program's core to results that can be seen from outside: default field
// values, delay numbers, surfaces, pixels and events. The media tests move into a temporary
// folder, write bitmaps under relative names, call the loaders and read colours back from
// app.screen. They work on the one global app, which the SdlTest fixture sets up around each test,
// while the first two tests need no SDL at all. The last test pushes raw SDL events and reads them
// back through platformPollEvent.
TEST(AppStateInitial, HoldsTheStartValues)
{
    const AppState fresh;
    EXPECT_EQ(fresh.screenMode, ProfileSelect);
    EXPECT_EQ(fresh.gridColumn, 1);
    EXPECT_EQ(fresh.gridRow, 1);
    EXPECT_EQ(fresh.menuItemCount, 3);
    EXPECT_EQ(fresh.menuState, MenuClosed);
    EXPECT_EQ(fresh.promptState, 0);
    EXPECT_EQ(fresh.quitRequested, 0);
    EXPECT_EQ(fresh.dataRoot, "/mnt/sd/vyn/");
    EXPECT_EQ(fresh.keyboard.top, 240);
    EXPECT_EQ(fresh.selectBarY, 24);
    EXPECT_EQ(fresh.screen, nullptr);
}

// Half of the remaining time is rounded down: 1 ms elapsed leaves 15 and gives 7. A late frame
// gives a flat -1 and not half of a negative rest: 40 would otherwise give -12, and 17 would give
// 0 by C++ division.
TEST(FramePacing, SleepsHalfOfWhatIsLeftOfSixteenMilliseconds)
{
    const struct {
        int32_t elapsed;
        int delay;
    } cases[] = {
        {0, 8}, {1, 7}, {4, 6}, {15, 0}, {14, 1}, {16, 0}, {17, -1}, {40, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameDelayFor(c.elapsed), c.delay) << "elapsed " << c.elapsed;
}

// Writes a BMP of the given depth: magenta on the left half, dark green on
// the right half.
void writeTestBitmap(const std::string& path, int w, int h, int depth)
{
    SDL_Surface* s = nullptr;
    if (depth == 8) {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        SDL_Color colours[2] = {{255, 0, 255, 0}, {0, 100, 0, 0}};
        SDL_SetColors(s, colours, 0, 2);
    } else {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    }
    ASSERT_NE(s, nullptr);
    // The right half takes w - w / 2 columns, so that an odd width is still filled: 5 splits into
    // 2 and 3.
    SDL_Rect left = {0, 0, Uint16(w / 2), Uint16(h)};
    SDL_Rect right = {Sint16(w / 2), 0, Uint16(w - w / 2), Uint16(h)};
    // On an 8-bit surface the fill value is the palette index itself; on a 24-bit one it is the
    // colour packed by SDL_MapRGB.
    SDL_FillRect(s, &left, depth == 8 ? 0 : SDL_MapRGB(s->format, 255, 0, 255));
    SDL_FillRect(s, &right, depth == 8 ? 1 : SDL_MapRGB(s->format, 0, 100, 0));
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

class MediaTest : public SdlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it finds the fonts through the runtime folder; only
        // then may the working directory move to the empty one.
        SdlTest::SetUp();
        ASSERT_EQ(chdir(work.path().c_str()), 0);
        makeDir("media");
    }
    void TearDown() override
    {
        SdlTest::TearDown();
        // The process leaves the temporary folder before work is destroyed, which happens after
        // TearDown, so it never stands in a removed directory.
        ASSERT_EQ(chdir(VYN_RUNTIME_DIR), 0);
    }
    TempDir work;
};

TEST_F(MediaTest, KeyedImagesOfAnyDepthBecomeSixteenBitWithMagentaTransparent)
{
    for (int depth : {24, 8}) {
        SCOPED_TRACE(depth);
        writeTestBitmap("media/test.bmp", 20, 10, depth);
        SDL_Surface* image = loadKeyedImage("media/test.bmp");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format->BitsPerPixel, 16);
        EXPECT_EQ(image->w, 20);
        EXPECT_EQ(image->h, 10);
        EXPECT_TRUE(image->flags & SDL_SRCCOLORKEY);

        // Grey is neither of the bitmap's colours, so reading it back proves that nothing was
        // drawn there.
        const Uint32 grey = SDL_MapRGB(app.screen->format, 90, 90, 90);
        SDL_FillRect(app.screen, nullptr, grey);
        // A blit uses only x and y of the target rectangle. The 20-pixel image then covers x 100
        // to 119 and changes colour at 110, so 102 samples magenta and 115 samples green.
        SDL_Rect at = {100, 100, 0, 0};
        SDL_BlitSurface(image, nullptr, app.screen, &at);
        EXPECT_EQ(pixelAt(102, 105), mapped(90, 90, 90)) << "magenta must be transparent";
        EXPECT_EQ(pixelAt(115, 105), mapped(0, 100, 0));
        SDL_FreeSurface(image);
    }
}

TEST_F(MediaTest, MissingOrBrokenFilesGiveNullImages)
{
    EXPECT_EQ(loadKeyedImage("media/none.bmp"), nullptr);
    writeFile("media/fake.bmp", "this is not a bitmap at all");
    EXPECT_EQ(loadKeyedImage("media/fake.bmp"), nullptr);
    // The length is passed because the text holds zero bytes and would otherwise end after three
    // characters. The six bytes stop inside the 14-byte BMP file header.
    writeFile("media/truncated.bmp", std::string("BM\x40\x00\x00\x00", 6));
    EXPECT_EQ(loadKeyedImage("media/truncated.bmp"), nullptr);
}

TEST_F(MediaTest, LargeBackgroundIsCutToTheScreenAndKeepsMagentaOpaque)
{
    writeTestBitmap("media/background.bmp", 400, 300, 24);
    loadFixedMedia();
    ASSERT_NE(app.backgroundImage, nullptr);
    EXPECT_EQ(app.backgroundImage->w, 320);
    EXPECT_EQ(app.backgroundImage->h, 240);
    SDL_FillRect(app.screen, nullptr, 0);
    SDL_BlitSurface(app.backgroundImage, nullptr, app.screen, nullptr);
    EXPECT_EQ(pixelAt(10, 10), mapped(255, 0, 255)) << "the background has no colour key";
    // The picture's halves split at x = 200, inside the 320 pixels shown.
    EXPECT_EQ(pixelAt(250, 10), mapped(0, 100, 0));
    // The background is the only file in this media folder, so the other pictures stay null.
    EXPECT_EQ(app.cardImage, nullptr);
    EXPECT_EQ(app.starIcon, nullptr);
}

TEST_F(MediaTest, AvatarImagesFollowTheirFileListWithNullsInPlace)
{
    // The list is filled by hand and before loadFixedMedia, which takes from it the avatar files
    // to load.
    app.avatarPartFiles[Eyes] = {"media/e1.bmp", "media/e2.bmp", "media/e3.bmp"};
    writeTestBitmap("media/e1.bmp", 4, 4, 24);
    writeFile("media/e2.bmp", "junk");
    writeTestBitmap("media/e3.bmp", 4, 4, 8);
    loadFixedMedia();
    ASSERT_EQ(app.avatarPartImages[Eyes].size(), 3u);
    EXPECT_NE(app.avatarPartImages[Eyes][0], nullptr);
    // A failed file keeps its place as null; dropping it would move e3 to index 1 and break the
    // match between part number and image.
    EXPECT_EQ(app.avatarPartImages[Eyes][1], nullptr);
    EXPECT_NE(app.avatarPartImages[Eyes][2], nullptr);
    EXPECT_TRUE(app.avatarPartImages[Base].empty());
}

TEST_F(MediaTest, FramesRunWithNoMediaAndNoFont)
{
    loadFixedMedia();
    closeFonts();
    makeProfile(app.dataRoot, "vyn_ann", "Ann");
    app.profiles.push_back(Profile{});
    app.profiles.back().directory = "vyn_ann";
    app.profiles.back().name = "Ann";
    app.promptState = 3;
    app.menuState = ProfileMenu;
    for (int screen : {ProfileSelect, RecordBrowser, ProfileEditor}) {
        app.screenMode = screen;
        // Set again for each screen, so that every screen starts with the keyboard active whatever
        // the earlier frames did.
        app.keyboard.active = 1;
        for (int i = 0; i < 5; ++i)
            runFrame();
    }
    SUCCEED() << "frames without media or font drew nothing and did not crash";
    EXPECT_EQ(app.quitRequested, 0);
}

TEST_F(SdlTest, KeyboardPadKeysArriveAsJoystickButtons)
{
    const struct {
        SDLKey key;
        int button;
    } cases[] = {
        {SDLK_UP, 0},  {SDLK_LEFT, 2}, {SDLK_DOWN, 4}, {SDLK_RIGHT, 6}, {SDLK_m, 8},  {SDLK_ESCAPE, 8},
        {SDLK_l, 10},  {SDLK_r, 11},   {SDLK_a, 12},   {SDLK_b, 13},    {SDLK_x, 14}, {SDLK_y, 15},
        {SDLK_RETURN, 13},
    };
    for (const auto& c : cases) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = c.key;
        ASSERT_EQ(SDL_PushEvent(&key), 0);
        SDL_Event got;
        ASSERT_EQ(platformPollEvent(&got), 1);
        EXPECT_EQ(got.type, SDL_JOYBUTTONDOWN) << c.key;
        EXPECT_EQ(got.jbutton.which, 0);
        EXPECT_EQ(got.jbutton.button, c.button) << c.key;
        // The queue must be empty now, so the key event was replaced and not delivered next to the
        // button.
        EXPECT_EQ(platformPollEvent(&got), 0) << "one key press gives exactly one button press";
    }
    // Other keys are not buttons; a touch passes through unchanged.
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_q;
    // The key is queued ahead of the touch, yet the first poll must return the touch: an unmapped
    // key is skipped within the same call and does not end the polling.
    SDL_PushEvent(&other);
    pushTouch(40, 50);
    SDL_Event got;
    ASSERT_EQ(platformPollEvent(&got), 1);
    EXPECT_EQ(got.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(got.button.x, 40);
}

}  // namespace
