// A long run of the whole program in-process: 20,000 frames of random button
// presses, touches and stray events over a copy of the demo card, deletions
// and new profiles included, under the sanitizers. Every few thousand frames
// the program is shut down and started again as it would be, and the card
// must then pass the card tool's validation; the shared state must stay
// within its ranges after every frame, and every SDL surface the program
// holds must sit in a slot that its shutdown frees, none left after it. The run is seeded, so a failure
// repeats: VYN_SOAK_SEED and VYN_SOAK_FRAMES choose another run.
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <random>
#include <string>
#include <vector>

#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "render/draw_cache.h"
#include "render/keyboard.h"
#include "tests/support/surface_count.h"
#include "tests/support/test_support.h"

namespace {

constexpr unsigned defaultSeed = 20240601;
constexpr long defaultFrames = 20000;
// A shut-down and a fresh start, with the card validated in between.
constexpr long framesPerRun = 2500;

long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

int countItemFiles = 0;
int countItemFile(const char* path, const struct stat*, int type, struct FTW* at)
{
    const std::string name = path + at->base;
    if (type == FTW_F && name == "vyn.dat")
        ++countItemFiles;
    return 0;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

class SoakTest : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        demo = root.path() + "/demo";
        card = root.path() + "/card";
        ASSERT_EQ(run("'" + tool() + "' demo '" + demo + "' >/dev/null"), 0) << "the card tool could not write the demo card";
        restoreDemoCard();
    }

    static std::string tool() { return std::string(VYN_RUNTIME_DIR) + "/vyn-card"; }
    static int run(const std::string& command) { return std::system(command.c_str()); }

    void restoreDemoCard()
    {
        nftw(card.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        ASSERT_EQ(run("cp -a '" + demo + "' '" + card + "'"), 0);
    }

    // The program's start-up on the card, on the fixture's screen and fonts.
    void startProgram()
    {
        restartProgramState();
        app.dataRoot = card + "/";
        discoverProfiles();
        loadStartupProfile();
        loadFixedMedia();
    }

    // What the program's shutdown leaves on the card.
    void stopProgram()
    {
        releaseLoadedImages();
        if (!app.profiles.empty())
            writeActiveProfile();
    }

    void expectValidCard(long frame)
    {
        const std::string log = root.path() + "/validate.log";
        const int status = run("'" + tool() + "' validate '" + card + "' >'" + log + "' 2>&1");
        EXPECT_EQ(status, 0) << "after frame " << frame << " the card is not valid:\n" << readFile(log);
    }

    // The surfaces the program holds in its image slots: the fixed media,
    // the avatar parts, the current game's item icons and the ranking icons.
    static size_t imagesInSlots()
    {
        const SDL_Surface* const fixed[] = {
            app.backgroundImage, app.cardImage,      app.buttonPadIcon,  app.buttonPad2Icon,   app.buttonYIcon,
            app.buttonXIcon,     app.buttonBIcon,    app.buttonLIcon,    app.buttonRIcon,      app.selectBarImage,
            app.selectKeyImage,  app.deleteKeyImage, app.returnKeyImage, app.capsKeyImage,     app.lockKeyImage,
            app.lockedItemIcon,  app.unlockedItemIcon, app.starIcon};
        size_t held = std::count_if(std::begin(fixed), std::end(fixed), [](const SDL_Surface* s) { return s; });
        for (const std::vector<SDL_Surface*>& images : app.avatarPartImages)
            held += std::count_if(images.begin(), images.end(), [](SDL_Surface* s) { return s; });
        const auto count = [](const auto& slots) {
            return size_t(std::count_if(slots.begin(), slots.end(), [](SDL_Surface* s) { return s; }));
        };
        return held + count(app.gameRecord.icons) + count(app.ranking.favouriteIcons) +
               count(app.ranking.completedIcons);
    }

    // At a restart: before the shutdown every live surface is one of the
    // slots' (the text cache, bounded by its bytes, and the two kept keyboard
    // panels are emptied first, as the shutdown does), so none can pile up
    // over profile and game changes; after it none is left.
    void expectSurfacesAccountedFor(long frame)
    {
        clearTextCache();
        releaseKeyboardPanels();
        EXPECT_EQ(liveSurfaceCount(), surfacesBefore + imagesInSlots())
            << "after frame " << frame << " the program holds surfaces outside its image slots";
        stopProgram();
        EXPECT_EQ(liveSurfaceCount(), surfacesBefore) << "after frame " << frame << " the shutdown left surfaces";
    }

    bool cardHasGames()
    {
        countItemFiles = 0;
        nftw(card.c_str(), countItemFile, 16, FTW_PHYS);
        return countItemFiles > 0;
    }

    std::string demo, card;
    size_t surfacesBefore = 0;
};

// The shared state after any frame: indices inside their lists, cursors on
// their grids, the keyboard between shown and hidden.
void expectSaneState(long frame)
{
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_GE(app.screenMode, ProfileSelect);
    EXPECT_LE(app.screenMode, RecordBrowser);
    if (!app.profiles.empty()) {
        EXPECT_GE(app.currentProfile, 0);
        EXPECT_LT(app.currentProfile, static_cast<int>(app.profiles.size()));
    }
    // The browser can show a player without games: B, then left or right
    // to such a player and B again, all within one frame, open it for the
    // first player and then rebuild the list for the second. With no game
    // the index is free (L makes it -1); the loaders and the deletion then
    // find no game folder and do nothing.
    if (app.screenMode == RecordBrowser && !app.gameList.empty()) {
        EXPECT_GE(app.currentGame, 0);
        EXPECT_LT(app.currentGame, static_cast<int>(app.gameList.size()));
    }
    EXPECT_GE(app.gridColumn, 1);
    EXPECT_LE(app.gridColumn, 10);
    EXPECT_GE(app.gridRow, 1);
    EXPECT_LE(app.gridRow, 10);
    if (app.menuState != MenuClosed) {
        // Up and down wrap at the entry count of the box drawn last, so
        // several presses within one frame can leave the cursor on the third
        // row of a two-entry box (no entry there: accepting does nothing).
        EXPECT_GE(app.menuCursor, 0);
        EXPECT_LT(app.menuCursor, 3);
    }
    EXPECT_GE(app.keyboard.top, 113);
    EXPECT_LE(app.keyboard.top, 240);
    EXPECT_LE(textCacheBytes(), defaultTextCacheLimit);
}

// Random input, drawn from the raw output of a seeded engine so that a seed
// gives the same run wherever the test is built.
struct RandomInput {
    explicit RandomInput(unsigned seed) : engine(seed) {}
    unsigned below(unsigned n) { return static_cast<unsigned>(engine() % n); }

    int button()
    {
        const unsigned pick = below(100);
        if (pick < 40) {
            static const int pad[] = {ButtonUp, ButtonLeft, ButtonDown, ButtonRight};
            return pad[below(4)];
        }
        if (pick < 48)
            return ButtonMenu;
        if (pick < 60)
            return ButtonB;
        if (pick < 72)
            return ButtonX;
        if (pick < 80)
            return ButtonY;
        if (pick < 90)
            return below(2) == 0 ? ButtonL : ButtonR;
        return static_cast<int>(below(20));  // any number, most without a function
    }

    void pushOne()
    {
        const unsigned kind = below(100);
        SDL_Event e{};
        if (kind < 70) {
            pushButton(button());
            return;
        }
        if (kind < 88) {
            // Touches mostly with the pen (button 1), a few off the screen.
            pushTouch(static_cast<int>(below(340)), static_cast<int>(below(260)), below(10) < 9 ? 1 : 3);
            return;
        }
        if (kind < 94) {
            // The desktop's keyboard pad, keys with a button and keys without.
            static const SDLKey keys[] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT, SDLK_m,      SDLK_ESCAPE, SDLK_l,
                                          SDLK_r,  SDLK_a,    SDLK_b,    SDLK_RETURN, SDLK_x,     SDLK_y,      SDLK_q,
                                          SDLK_SPACE, SDLK_F1};
            e.type = SDL_KEYDOWN;
            e.key.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = keys[below(sizeof keys / sizeof keys[0])];
            SDL_PushEvent(&e);
            return;
        }
        // Events no screen acts on.
        switch (below(4)) {
        case 0:
            e.type = SDL_JOYBUTTONUP;
            e.jbutton.type = SDL_JOYBUTTONUP;
            e.jbutton.button = static_cast<Uint8>(below(20));
            break;
        case 1:
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = 1;
            e.button.x = static_cast<Uint16>(below(320));
            e.button.y = static_cast<Uint16>(below(240));
            break;
        case 2:
            e.type = SDL_MOUSEMOTION;
            e.motion.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<Uint16>(below(320));
            e.motion.y = static_cast<Uint16>(below(240));
            break;
        default:
            e.type = SDL_JOYAXISMOTION;
            e.jaxis.type = SDL_JOYAXISMOTION;
            e.jaxis.value = static_cast<Sint16>(below(65536) - 32768);
            break;
        }
        SDL_PushEvent(&e);
    }

    // Most frames bring nothing or one event; a few bring a burst.
    void pushFrameInput()
    {
        const unsigned pick = below(100);
        const unsigned count = pick < 45 ? 0 : pick < 85 ? 1 : pick < 97 ? 2 : 3 + below(4);
        for (unsigned i = 0; i < count; ++i)
            pushOne();
    }

    std::mt19937 engine;
};

}  // namespace

TEST_F(SoakTest, TwentyThousandRandomFramesKeepTheProgramAndTheCardSound)
{
    const unsigned seed = static_cast<unsigned>(fromEnvironment("VYN_SOAK_SEED", defaultSeed));
    const long frames = fromEnvironment("VYN_SOAK_FRAMES", defaultFrames);
    RandomInput input(seed);

    long played = 0, restarts = 0, browserFrames = 0, editorFrames = 0, keyboardFrames = 0;
    long gamesDeleted = 0, profilesDeleted = 0, emptyBrowserFrames = 0;
    size_t mostProfiles = 0, fewestProfiles = 1000;
    surfacesBefore = liveSurfaceCount();
    startProgram();
    for (long frame = 1; frame <= frames && !HasFailure(); ++frame) {
        input.pushFrameInput();
        const size_t gamesBefore = app.gameList.size(), profilesBefore = app.profiles.size();
        const bool browsing = app.screenMode == RecordBrowser;
        runFrame();
        gamesDeleted += browsing && app.gameList.size() < gamesBefore;
        profilesDeleted += app.profiles.size() < profilesBefore;
        played = frame;
        expectSaneState(frame);
        browserFrames += app.screenMode == RecordBrowser;
        emptyBrowserFrames += app.screenMode == RecordBrowser && app.gameList.empty();
        editorFrames += app.screenMode == ProfileEditor;
        keyboardFrames += app.keyboard.top < 240;
        mostProfiles = std::max(mostProfiles, app.profiles.size());
        fewestProfiles = std::min(fewestProfiles, app.profiles.size());

        // Leaving through the farewell message, or a checkpoint: shut down,
        // check the card, start again (on a fresh demo card once every game
        // is gone, so that the browser keeps its share of the run).
        if (app.quitRequested || frame % framesPerRun == 0) {
            expectSurfacesAccountedFor(frame);
            expectValidCard(frame);
            if (!cardHasGames())
                restoreDemoCard();
            startProgram();
            ++restarts;
        }
    }
    expectSurfacesAccountedFor(frames);
    expectValidCard(frames);
    std::printf("seed %u, %ld frames: %ld starts, %ld browser frames, %ld editor frames (%ld with the keyboard), "
                "%zu to %zu profiles, %ld games and %ld profiles deleted, %ld frames of a browser without games\n",
                seed, played, restarts + 1, browserFrames, editorFrames, keyboardFrames, fewestProfiles, mostProfiles, gamesDeleted, profilesDeleted,
                emptyBrowserFrames);
    // The standard run goes everywhere it is meant to (other seeds and
    // lengths only report where they went).
    if (seed == defaultSeed && frames == defaultFrames) {
        EXPECT_GT(browserFrames, frames / 50);
        EXPECT_GT(editorFrames, frames / 50);
        EXPECT_GT(keyboardFrames, 0);
        EXPECT_GT(gamesDeleted, 0);
        EXPECT_GT(profilesDeleted, 0);
    }
}
