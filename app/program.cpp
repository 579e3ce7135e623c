// The program's spine: start-up in a fixed order, one paced frame loop on
// the main thread, and the shutdown that hands the device back.
#include "app/program.h"

#include "actions/discovery.h"
#include "state/app_state.h"
#include "state/media.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/platform.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "render/draw_cache.h"
#include "render/keyboard.h"
#include "render/prompts.h"
#include "screens/profile_editor.h"
#include "screens/profile_select.h"
#include "screens/record_browser.h"

static const char* const windowTitle = "VYN for GP2X-Wiz (2010) by Tamsolver";

void loadStartupProfile()
{
    loadDiscoveredProfiles();
    readActiveProfile();
    loadProfileRecords();
}

// Background and the current screen: everything of a frame before pacing.
static void drawScreen()
{
    if (app.backgroundImage && app.screen) {
        SDL_Rect at;
        at.x = 0;
        at.y = 0;
        SDL_BlitSurface(app.backgroundImage, nullptr, app.screen, &at);
    }
    switch (app.screenMode) {
    case ProfileSelect:
        profileSelectFrame();
        break;
    case ProfileEditor:
        profileEditorFrame();
        break;
    case RecordBrowser:
        recordBrowserFrame();
        break;
    default:
        break;
    }
}

// The keyboard overlay and the flip: after pacing, counted against the
// next frame's budget.
static void finishFrame()
{
    drawKeyboardOverlay();
    platformFlip(app.screen);
    if (platformCloseRequested())
        app.quitRequested = 1;
}

void runFrame()
{
    drawScreen();
    tellCardRefusal();
    finishFrame();
}

static void openFontsAndSound()
{
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 128);
    Mix_Volume(-1, soundVolume);
    TTF_Init();
    openFonts();
}

void releaseLoadedImages()
{
    releaseMedia();
    releaseItemIcons();
    releaseRankingIcons();
    // Rendered texts and the kept keyboard panels belong to fonts that may be
    // closed next.
    clearTextCache();
    releaseKeyboardPanels();
}

static void shutDown()
{
    SDL_FillRect(app.screen, nullptr, 0);
    platformFlip(app.screen);
    platformCloseButtons(app.joystick);
    app.joystick = nullptr;
    releaseSound();
    releaseLoadedImages();
    platformCloseScreen();
    SDL_Quit();
    if (!app.profiles.empty())
        writeActiveProfile();
}

int runProgram(int argc, char** argv)
{
    platformConfigure(argc, argv, app.dataRoot, app.displayScale);
    if (!platformFindProgramFiles())
        return 1;
    scanLanguages();
    selectLanguage(startupLanguage);

    if (!platformInitSdl())
        return platformStartFailureStatus();
    SDL_WM_SetCaption(windowTitle, windowTitle);
    app.screen = platformOpenScreen(screenWidth, screenHeight, screenBytesPerPixel * 8, app.displayScale);
    if (!app.screen)
        return platformStartFailureStatus();
    if (!platformOpenButtons(app.joystick))
        return platformStartFailureStatus();
    openFontsAndSound();

    discoverProfiles();
    loadStartupProfile();
    loadFixedMedia();
    loadNextSound();

    uint32_t lastFrameEnd = platformTicks();
    while (!app.quitRequested) {
        drawScreen();
        const int delay = frameDelayFor(int32_t(platformTicks() - lastFrameEnd));
        if (delay >= 0)
            platformDelay(uint32_t(delay));
        lastFrameEnd = platformTicks();
        finishFrame();
    }

    shutDown();
    return platformHandOver();
}
