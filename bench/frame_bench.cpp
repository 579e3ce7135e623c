// Runs frames of the frame loop in-process, under SDL's dummy drivers, so
// that callgrind can count the instructions a frame of each screen costs.
//
//   frame_bench SCENARIO FRAMES [DATA_ROOT]
//
// Run it from the runtime folder (media/ and lang/). Scenarios:
//   empty     background and flip only (no screen)
//   card      the profile card
//   browser   the record browser on the current profile's first game
//   editor    the profile editor
//   keyboard  the profile editor with the keyboard fully shown
//   menu      the profile card with a message box and the profile menu open
//   turn      the profile card with right pressed every frame: each frame
//             changes the player (language, ranking and its icons, sound)
//   flip      the record browser with R pressed every frame: each frame
//             loads the next game (items, texts, up to 50 pictures)
//   shown     the profile card, each frame then copied into a landscape
//             framebuffer's memory as the console's layer does
//   turned    the same into a portrait framebuffer, turned a quarter (the
//             console's display in portrait, the default)
//   shown-only, turned-only
//             the copy or the turn of the drawn card alone, each frame, the
//             card drawn once before
// scripts/bench.sh runs each twice with different frame counts and divides
// the difference, so start-up cost drops out. With VYN_BENCH_PLAIN=1 in the
// environment the drawing speed-ups are off (every text rendered anew, keyed
// images tested pixel by pixel, the keyboard drawn key by key), for the
// figures without them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "bench/bench_support.h"
#include "state/keyed_image.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "platform/wiz_frame.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/record_store.h"
#include "render/draw_cache.h"
#include "render/keyboard.h"

static int usage()
{
    std::fprintf(stderr, "usage: frame_bench empty|card|browser|editor|keyboard|menu|turn|flip|shown|turned|shown-only|"
                         "turned-only FRAMES [DATA_ROOT]\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::string scenario = argv[1];
    const int frames = std::atoi(argv[2]);
    if (frames < 0)
        return usage();
    if (argc > 3) {
        app.dataRoot = argv[3];
        if (app.dataRoot.empty() || app.dataRoot.back() != '/')
            app.dataRoot += '/';
    }
    const char* plain = std::getenv("VYN_BENCH_PLAIN");
    if (plain && std::strcmp(plain, "1") == 0) {
        setTextCacheLimit(0);
        setKeyedImagesRunLength(false);
        setKeyboardPanelKept(false);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    scanLanguages();
    selectLanguage("English");
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "frame_bench: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    app.screen = SDL_SetVideoMode(screenWidth, screenHeight, 16, 0);
    TTF_Init();
    app.smallFont = TTF_OpenFont("media/pfcb.ttf", 8);
    app.largeFont = TTF_OpenFont("media/pfcb.ttf", 16);
    discoverProfiles();
    loadStartupProfile();
    loadFixedMedia();
    app.promptState = 0;

    // The button pressed before every frame, if any.
    int press = -1;
    // Where the frame goes after the flip, as on the console.
    bool show = false;
    bool drawEachFrame = true;
    if (scenario == "shown-only" || scenario == "turned-only") {
        drawEachFrame = false;
        scenario.resize(scenario.size() - 5);
    }
    wiz::Rotation rotation = wiz::Rotation::None;
    wiz::FrameLayout layout;
    layout.width = screenWidth;
    layout.height = screenHeight;
    layout.lineBytes = screenWidth * 2;
    if (scenario == "shown" || scenario == "turned") {
        // The console's two ways: landscape lines as they are, or the
        // portrait display's lines with the picture turned.
        show = true;
        const wiz::FramePlan plan =
            wiz::planFrame(screenWidth, screenHeight,
                           scenario == "turned" ? wiz::LcdCommand::Portrait : wiz::LcdCommand::Landscape,
                           wiz::Rotation::Anticlockwise, nullptr);
        layout = plan.layout;
        rotation = plan.rotation;
        scenario = "card";
    }
    std::vector<uint32_t> framebuffer(size_t(layout.lineBytes) * layout.height / 4);
    if (scenario == "turn") {
        press = ButtonRight;
        scenario = "card";
    } else if (scenario == "flip") {
        press = ButtonR;
        scenario = "browser";
    }
    if (scenario == "empty") {
        app.screenMode = 0;
    } else if (scenario == "card") {
        app.screenMode = ProfileSelect;
    } else if (scenario == "menu") {
        app.screenMode = ProfileSelect;
        app.promptState = 3;
        app.menuState = ProfileMenu;
        app.menuCursor = 1;
    } else if (scenario == "browser") {
        buildGameList();
        loadGameSummary();
        loadGameItems();
        loadItemTexts();
        app.screenMode = app.gameList.empty() ? ProfileSelect : RecordBrowser;
    } else if (scenario == "editor" || scenario == "keyboard") {
        if (hasCurrentProfile())
            app.editedProfile = app.profiles[app.currentProfile];
        app.editedProfile.directory.clear();
        app.screenMode = ProfileEditor;
        if (scenario == "keyboard") {
            app.keyboard.active = 1;
            app.keyboard.top = 113;
            app.keyboard.slideSpeed = 16;
        }
    } else {
        return usage();
    }

    if (!drawEachFrame)
        runFrame();
    for (int i = 0; i < frames; ++i) {
        if (press >= 0)
            pushBenchButton(press);
        if (drawEachFrame)
            runFrame();
        if (show)
            wiz::copyFrame(static_cast<const uint8_t*>(app.screen->pixels), app.screen->pitch, app.screen->w,
                           app.screen->h, rotation, layout, reinterpret_cast<uint8_t*>(framebuffer.data()));
    }
    std::printf("%s: %d frames\n", argv[1], frames);
    return 0;
}
