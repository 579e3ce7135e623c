// The console's platform layer: the 320 x 240 screen as it is, joystick 0
// as the only buttons, the memory card's data root, and the console menu
// taking over at exit.
#include "platform/platform.h"

#include <unistd.h>

#include "app/app_state.h"

void platformConfigure(int, char**)
{
    // -fullscreen and -scanlines change nothing on the console's display.
    app.displayScale = 1;
    app.dataRoot = "/mnt/sd/vyn/";
}

bool platformInitSdl()
{
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) >= 0;
}

SDL_Surface* platformOpenScreen()
{
    SDL_Surface* screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBytesPerPixel * 8, 0);
    if (screen)
        SDL_ShowCursor(0);
    return screen;
}

void platformFlip()
{
    if (app.screen)
        SDL_Flip(app.screen);
}

bool platformOpenButtons()
{
    app.joystick = SDL_JoystickOpen(0);
    return app.joystick != nullptr;
}

int platformPollEvent(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

bool platformCloseRequested()
{
    return false;
}

void platformCloseScreen()
{
}

int platformHandOver()
{
    if (chdir("/usr/gp2x") != 0) {
        // execl below fails too; the status says so.
    }
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(nullptr));
    return 1;
}
