// The drawing speed-ups (rendered texts kept between frames, run-length
// encoded keyed images, the keyboard's panel kept drawn) must not change a
// pixel: a scripted session over the
// demo card visits every screen, menu, message box and the keyboard, and
// every frame it draws is compared with the same frame drawn the plain way.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/keyed_image.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "profiles/profile_list.h"
#include "render/draw_cache.h"
#include "render/keyboard.h"
#include "tests/support/test_support.h"

namespace {

// A button number, or a touch at (x, y) when button is Touch.
constexpr int Touch = -1;
struct Input {
    int button;
    int x = 0, y = 0;
};
Input touch(int x, int y) { return Input{Touch, x, y}; }

struct Step {
    const char* what;
    std::vector<Input> inputs;
    int frames;
};

// Key centres of the fully shown keyboard: rows 1 and 3 start at x 25, rows
// 2 and 4 at x 37, rows 25 pixels apart from y 115.
Input key(int row, int column)
{
    const int left = row % 2 == 1 ? 25 : 37;
    return touch(left + 25 * (column - 1) + 12, 115 + 25 * (row - 1) + 12);
}

// Every screen and overlay of the program, with animations, language
// switches, pictures, and both deletions at the end.
const std::vector<Step> session = {
    {"the card", {}, 3},
    {"each profile in turn", {{ButtonRight}}, 2},
    {"each profile in turn", {{ButtonRight}}, 2},
    {"each profile in turn", {{ButtonRight}}, 2},
    {"back to the first profile", {{ButtonRight}}, 2},
    {"profile menu", {{ButtonMenu}}, 2},
    {"profile menu, second entry", {{ButtonDown}}, 2},
    {"delete confirmation", {{ButtonB}}, 2},
    {"menu closed", {{ButtonMenu}}, 2},
    {"card picture and its message", {{ButtonMenu}, {ButtonB}}, 6},
    {"message closed", {{ButtonA}}, 2},
    {"browser", {{ButtonB}}, 3},
    {"cursor moves", {{ButtonRight}, {ButtonDown}}, 2},
    {"touches", {touch(72, 47)}, 2},
    {"touch past the items", {touch(280, 150)}, 2},
    {"cursor further", {{ButtonRight}, {ButtonRight}, {ButtonRight}, {ButtonRight}, {ButtonRight}}, 2},
    {"next game", {{ButtonR}}, 2},
    {"next game", {{ButtonR}}, 2},
    {"next game", {{ButtonR}}, 2},
    {"previous game", {{ButtonL}}, 2},
    {"record menu", {{ButtonMenu}}, 2},
    {"record menu, leave entry", {{ButtonDown}, {ButtonDown}}, 2},
    {"record menu closed", {{ButtonMenu}}, 2},
    {"browser picture and its message", {{ButtonMenu}, {ButtonB}}, 6},
    {"message closed", {{ButtonA}}, 2},
    {"back to the card", {{ButtonY}}, 2},
    {"editor", {{ButtonX}}, 6},
    {"rows and parts", {{ButtonDown}, {ButtonDown}}, 6},
    {"part values", {{ButtonRight}, {ButtonRight}, {ButtonLeft}}, 2},
    {"rows further", {{ButtonDown}, {ButtonDown}, {ButtonDown}, {ButtonDown}, {ButtonDown}}, 8},
    {"more parts", {{ButtonRight}, {ButtonLeft}, {ButtonLeft}}, 2},
    {"language row", {{ButtonUp}, {ButtonUp}, {ButtonUp}, {ButtonUp}, {ButtonUp}, {ButtonUp}}, 12},
    {"another language", {{ButtonRight}}, 3},
    {"back without saving", {{ButtonY}}, 3},
    {"new profile", {{ButtonY}}, 3},
    {"name row", {{ButtonUp}}, 6},
    {"keyboard slides in", {{ButtonRight}}, 13},
    {"typing", {key(4, 1), key(2, 4), key(3, 2)}, 3},
    {"typing, flash", {key(4, 7), key(1, 5)}, 9},
    {"flash with the cursor moved on", {key(2, 3), {ButtonRight}, {ButtonDown}}, 3},
    {"caps lock", {key(3, 1), key(2, 1)}, 2},
    {"pad on the keyboard", {{ButtonLeft}, {ButtonDown}, {ButtonRight}, {ButtonX}}, 3},
    {"delete key", {key(1, 11)}, 2},
    {"space and return", {key(4, 9), key(3, 11)}, 10},
    {"face of the new profile", {{ButtonDown}, {ButtonDown}, {ButtonRight}}, 6},
    {"saved", {{ButtonX}}, 10},
    {"the new profile's browser stays shut", {{ButtonB}}, 2},
    {"farewell message", {{ButtonMenu}, {ButtonDown}, {ButtonDown}, {ButtonB}}, 2},
    {"first profile again", {{ButtonA}, {ButtonRight}}, 2},
    {"browser again", {{ButtonB}}, 2},
    {"game deleted", {{ButtonMenu}, {ButtonDown}, {ButtonB}, {ButtonUp}, {ButtonB}}, 4},
    {"back to the card", {{ButtonY}}, 2},
    {"profile deleted", {{ButtonMenu}, {ButtonDown}, {ButtonB}, {ButtonUp}, {ButtonB}}, 4},
};

uint64_t screenDigest()
{
    // FNV-1a over the 320 x 240 pixels, row by row.
    uint64_t h = 1469598103934665603ull;
    const SDL_Surface* s = app.screen;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < s->w * 2; ++i) {
            h ^= row[i];
            h *= 1099511628211ull;
        }
    }
    return h;
}

class FrameIdentityTest : public SdlTest {
protected:
    // The demo card is written once for the suite and copied for each run.
    static void SetUpTestSuite()
    {
        cards = new TempDir;
        const std::string command =
            std::string("'") + VYN_RUNTIME_DIR + "/vyn-card' demo '" + demoCard() + "' >/dev/null";
        demoWritten = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete cards;
        cards = nullptr;
    }
    static std::string demoCard() { return cards->path() + "/demo"; }

    void SetUp() override
    {
        SdlTest::SetUp();
        ASSERT_TRUE(demoWritten) << "the card tool could not write the demo card";
    }
    void TearDown() override
    {
        setTextCacheLimit(defaultTextCacheLimit);
        setKeyedImagesRunLength(true);
        setKeyboardPanelKept(true);
        SdlTest::TearDown();
    }

    // Runs the session on a fresh copy of the demo card (times kept) and
    // returns the digest of every frame, with the step that drew it.
    std::vector<std::pair<std::string, uint64_t>> play(const std::string& name)
    {
        // A fresh program state, on the fixture's screen and fonts.
        restartProgramState();
        const std::string card = root.path() + "/" + name;
        const std::string copy = "cp -a '" + demoCard() + "' '" + card + "'";
        EXPECT_EQ(std::system(copy.c_str()), 0);
        app.dataRoot = card + "/";
        discoverProfiles();
        loadStartupProfile();
        loadFixedMedia();
        std::vector<std::pair<std::string, uint64_t>> frames;
        for (const Step& step : session) {
            for (const Input& in : step.inputs) {
                if (in.button == Touch)
                    pushTouch(in.x, in.y);
                else
                    pushButton(in.button);
            }
            for (int i = 0; i < step.frames; ++i) {
                runFrame();
                frames.emplace_back(step.what, screenDigest());
            }
        }
        return frames;
    }

    static TempDir* cards;
    static bool demoWritten;
};
TempDir* FrameIdentityTest::cards = nullptr;
bool FrameIdentityTest::demoWritten = false;

TEST_F(FrameIdentityTest, EveryFrameOfASessionIsDrawnAsWithoutTheSpeedUps)
{
    setTextCacheLimit(0);
    setKeyedImagesRunLength(false);
    setKeyboardPanelKept(false);
    const auto plain = play("plain");
    setTextCacheLimit(defaultTextCacheLimit);
    setKeyedImagesRunLength(true);
    setKeyboardPanelKept(true);
    const auto fast = play("fast");

    ASSERT_EQ(plain.size(), fast.size());
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i].second != fast[i].second && ++differing <= 5)
            ADD_FAILURE() << "frame " << i << " (" << plain[i].first << ") differs";
    }
    EXPECT_EQ(differing, 0);
    // The session really ended where it should: both deletions happened.
    EXPECT_EQ(app.screenMode, ProfileSelect);

    uint64_t all = 1469598103934665603ull;
    for (const auto& frame : fast)
        all = (all ^ frame.second) * 1099511628211ull;
    std::printf("%zu frames, digest %016llx\n", fast.size(), static_cast<unsigned long long>(all));
}

// The fast pass above did use both speed-ups, so the comparison means
// something.
TEST_F(FrameIdentityTest, TheSpeedUpsAreInUse)
{
    setTextCacheLimit(defaultTextCacheLimit);
    setKeyedImagesRunLength(true);
    clearTextCache();
    play("fast");
    // Both letter cases of the keyboard were kept.
    EXPECT_EQ(keyboardPanelBytes(), 2u * 640u * 103u);
    EXPECT_GT(textCacheBytes(), 0u);
    EXPECT_LE(textCacheBytes(), defaultTextCacheLimit);
    ASSERT_NE(app.cardImage, nullptr);
    EXPECT_TRUE(app.cardImage->flags & SDL_RLEACCEL);
}

}  // namespace
