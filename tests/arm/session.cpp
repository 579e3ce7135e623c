// vyn-session: a fixed walk through every screen, frame by frame, the way a
// player with the console's buttons would go: the profile card, the record
// browser, the editor, the keyboard, the menus, both screen pictures, saving
// an edited and a new profile, the farewell. Built for the console and for
// this machine; the console build's checks run both on copies of the same
// card and compare every file they leave, and the screens they drew.
//
//   vyn-session DATA_ROOT PICTURE_DIR [FRAMES_PER_STEP]
//
// Run it from a runtime folder (media/ and lang/). It links the console's
// platform layer and takes SDL's dummy drivers, so no window, joystick or
// sound card is needed. The exit status is 1 when a step did not reach the
// screen it should have.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/app_state.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"

namespace {

std::string pictureDir;
int framesPerStep = 100;
int stepNumber = 0;
int failures = 0;

void press(int button)
{
    SDL_Event event{};
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    // One press per frame, as a thumb gives them.
    runFrame();
}

// Runs the step's frames, keeps the last picture of the screen, and checks
// where the walk stands.
void step(const char* name, int expectedMode)
{
    for (int i = 0; i < framesPerStep; ++i)
        runFrame();
    ++stepNumber;
    char file[64];
    std::snprintf(file, sizeof file, "/%02d-%s.bmp", stepNumber, name);
    SDL_SaveBMP(app.screen, (pictureDir + file).c_str());
    const bool ok = app.screenMode == expectedMode;
    if (!ok)
        ++failures;
    std::printf("%02d %-16s screen %d (want %d)  profile %d of %zu  game %d of %zu  %s\n", stepNumber, name,
                app.screenMode, expectedMode, app.currentProfile, app.profiles.size(), app.currentGame,
                app.gameList.size(), ok ? "ok" : "WRONG");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vyn-session DATA_ROOT PICTURE_DIR [FRAMES_PER_STEP]\n");
        return 2;
    }
    app.dataRoot = argv[1];
    if (app.dataRoot.empty() || app.dataRoot.back() != '/')
        app.dataRoot += '/';
    pictureDir = argv[2];
    if (argc > 3)
        framesPerStep = std::atoi(argv[3]);
    if (framesPerStep < 1) {
        std::fprintf(stderr, "vyn-session: FRAMES_PER_STEP must be at least 1\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The program's own start-up order, less the joystick and the sound.
    scanLanguages();
    selectLanguage("English");
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "vyn-session: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    app.screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBytesPerPixel * 8, 0);
    if (!app.screen) {
        std::fprintf(stderr, "vyn-session: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Init();
    app.smallFont = TTF_OpenFont("media/pfcb.ttf", 8);
    app.largeFont = TTF_OpenFont("media/pfcb.ttf", 16);
    if (!app.smallFont || !app.largeFont) {
        std::fprintf(stderr, "vyn-session: media/pfcb.ttf is missing; run it from a runtime folder\n");
        return 1;
    }
    discoverProfiles();
    loadStartupProfile();
    loadFixedMedia();
    if (app.profiles.empty()) {
        std::fprintf(stderr, "vyn-session: no profile under %s\n", app.dataRoot.c_str());
        return 1;
    }

    step("card", ProfileSelect);
    // Every profile in turn: a profile with an update marker is imported
    // when it is shown.
    for (size_t i = 0; i < app.profiles.size(); ++i) {
        press(ButtonRight);
        step("card-next", ProfileSelect);
    }

    press(ButtonMenu);
    step("card-menu", ProfileSelect);
    press(ButtonB);  // the picture entry
    step("card-picture", ProfileSelect);
    press(ButtonB);  // closes the message

    press(ButtonB);
    step("browser", RecordBrowser);
    press(ButtonRight);
    press(ButtonDown);
    step("browser-item", RecordBrowser);
    press(ButtonR);
    step("browser-next", RecordBrowser);
    press(ButtonL);
    press(ButtonL);
    step("browser-back", RecordBrowser);
    press(ButtonMenu);
    step("browser-menu", RecordBrowser);
    press(ButtonB);  // the picture entry
    step("browser-picture", RecordBrowser);
    press(ButtonB);  // closes the message
    press(ButtonY);
    step("card-again", ProfileSelect);

    // Editing the current profile: another language and other face parts.
    press(ButtonX);
    step("editor", ProfileEditor);
    press(ButtonDown);
    press(ButtonRight);
    for (int i = 0; i < 3; ++i) {
        press(ButtonDown);
        press(ButtonRight);
        press(ButtonRight);
    }
    step("editor-changed", ProfileEditor);
    press(ButtonX);  // saves
    step("card-edited", ProfileSelect);

    // A new profile, its name typed on the on-screen keyboard with the pad.
    press(ButtonY);
    step("new-profile", ProfileEditor);
    // The editor keeps the row it was left on: up to the name row, whose
    // value opens the keyboard.
    for (int i = 0; i < 12; ++i)
        press(ButtonUp);
    press(ButtonRight);
    step("keyboard", ProfileEditor);
    press(ButtonDown);
    press(ButtonX);  // q
    press(ButtonRight);
    press(ButtonRight);
    press(ButtonX);  // e
    press(ButtonDown);
    press(ButtonRight);
    press(ButtonX);  // f
    step("keyboard-typed", ProfileEditor);
    press(ButtonDown);
    press(ButtonLeft);
    press(ButtonLeft);
    press(ButtonX);  // z
    press(ButtonUp);
    for (int i = 0; i < 10; ++i)
        press(ButtonRight);
    press(ButtonX);  // the return key at the end of the third row closes the keyboard
    step("keyboard-closed", ProfileEditor);
    press(ButtonDown);
    press(ButtonDown);
    press(ButtonRight);
    press(ButtonX);  // saves the new profile
    step("card-new", ProfileSelect);

    // Leaving: the farewell entry, then any button.
    press(ButtonMenu);
    press(ButtonDown);
    press(ButtonDown);
    press(ButtonB);
    step("farewell", ProfileSelect);
    press(ButtonB);
    if (!app.quitRequested) {
        std::printf("the farewell did not end the program\n");
        ++failures;
    }
    releaseLoadedImages();
    SDL_Quit();
    writeActiveProfile();
    std::printf("%d frames, %d wrong steps\n", stepNumber * framesPerStep, failures);
    return failures == 0 ? 0 : 1;
}
