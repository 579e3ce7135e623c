// The desktop platform layer: a scaled window, the keyboard pad, the mouse
// as the touchscreen, a data root from the environment, and an optional
// program to hand over to at exit.
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/buttons.h"

namespace {

SDL_Surface* window = nullptr;  // the video surface; the screen itself at scale 1
SDL_Surface* scaled = nullptr;  // nothing to free at scale 1
int scale = 1;
Uint32 videoFlags = 0;
bool scanlines = false;
bool closeRequested = false;
Uint16 darker[65536];  // a 5-6-5 pixel with each component 40 lower

int scaleFromEnvironment()
{
    const char* text = std::getenv("VYN_SCALE");
    if (!text || !*text)
        return 2;
    char* end = nullptr;
    const long s = std::strtol(text, &end, 10);
    if (*end != '\0' || s < 1 || s > 4)
        return 2;
    return int(s);
}

void buildDarkerTable()
{
    for (int p = 0; p < 65536; ++p) {
        int r = ((p >> 11) & 31) << 3;
        int g = ((p >> 5) & 63) << 2;
        int b = (p & 31) << 3;
        r = r > 40 ? r - 40 : 0;
        g = g > 40 ? g - 40 : 0;
        b = b > 40 ? b - 40 : 0;
        darker[p] = Uint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

int buttonForKey(SDLKey key)
{
    switch (key) {
    case SDLK_UP: return ButtonUp;
    case SDLK_LEFT: return ButtonLeft;
    case SDLK_DOWN: return ButtonDown;
    case SDLK_RIGHT: return ButtonRight;
    case SDLK_m:
    case SDLK_ESCAPE: return ButtonMenu;
    case SDLK_l: return ButtonL;
    case SDLK_r: return ButtonR;
    case SDLK_a: return ButtonA;
    case SDLK_b:
    case SDLK_RETURN: return ButtonB;
    case SDLK_x: return ButtonX;
    case SDLK_y: return ButtonY;
    default: return -1;
    }
}

}  // namespace

void platformConfigure(int argc, char** argv, std::string& dataRoot, int& displayScale)
{
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-fullscreen") == 0)
            videoFlags |= SDL_FULLSCREEN;
        if (std::strcmp(argv[i], "-scanlines") == 0)
            scanlines = true;
    }
    displayScale = scaleFromEnvironment();
    const char* root = std::getenv("VYN_DATA_ROOT");
    if (root && *root) {
        dataRoot = root;
        if (dataRoot.back() != '/')
            dataRoot += '/';
    }
}

bool platformInitSdl()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return false;
    // A desktop without a sound device still runs, silently.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    return true;
}

SDL_Surface* platformOpenScreen(int width, int height, int bitsPerPixel, int displayScale)
{
    scale = displayScale;
    window = SDL_SetVideoMode(width * scale, height * scale, bitsPerPixel, videoFlags);
    if (!window)
        return nullptr;
    if (scale == 1)
        return window;
    scaled = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bitsPerPixel, 0, 0, 0, 0);
    if (scanlines)
        buildDarkerTable();
    return scaled;
}

void platformFlip(SDL_Surface* screen)
{
    if (!window)
        return;
    const int s = scale;
    if (s > 1 && screen && screen == scaled && screen->format->BytesPerPixel == 2 &&
        window->format->BytesPerPixel == 2) {
        if (SDL_MUSTLOCK(window))
            SDL_LockSurface(window);
        for (int y = 0; y < screen->h; ++y) {
            const Uint16* from = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch);
            for (int dy = 0; dy < s; ++dy) {
                Uint16* to = reinterpret_cast<Uint16*>(static_cast<Uint8*>(window->pixels) + (y * s + dy) * window->pitch);
                const bool dim = scanlines && dy == s - 1;
                for (int x = 0; x < screen->w; ++x) {
                    const Uint16 p = dim ? darker[from[x]] : from[x];
                    for (int dx = 0; dx < s; ++dx)
                        *to++ = p;
                }
            }
        }
        if (SDL_MUSTLOCK(window))
            SDL_UnlockSurface(window);
    }
    SDL_Flip(window);
}

bool platformOpenButtons(SDL_Joystick*& joystick)
{
    // A pad attached to the desktop is used too; without one the keyboard
    // pad below stands in for it.
    joystick = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
    return true;
}

void platformCloseButtons(SDL_Joystick* joystick)
{
    if (joystick && SDL_JoystickOpened(0))
        SDL_JoystickClose(joystick);
}

int platformPollEvent(SDL_Event* event)
{
    while (SDL_PollEvent(event)) {
        if (event->type == SDL_QUIT) {
            closeRequested = true;
            continue;
        }
        if (event->type == SDL_KEYDOWN) {
            const int button = buttonForKey(event->key.keysym.sym);
            if (button < 0)
                continue;
            SDL_Event press;
            std::memset(&press, 0, sizeof press);
            press.type = SDL_JOYBUTTONDOWN;
            press.jbutton.type = SDL_JOYBUTTONDOWN;
            press.jbutton.which = 0;
            press.jbutton.button = Uint8(button);
            press.jbutton.state = SDL_PRESSED;
            *event = press;
        }
        return 1;
    }
    return 0;
}

bool platformCloseRequested()
{
    return closeRequested;
}

uint32_t platformTicks()
{
    return SDL_GetTicks();
}

void platformDelay(uint32_t milliseconds)
{
    SDL_Delay(milliseconds);
}

void platformCloseScreen()
{
    if (scaled)
        SDL_FreeSurface(scaled);
    scaled = nullptr;
}

int platformHandOver()
{
    const char* program = std::getenv("VYN_MENU_PROGRAM");
    if (!program || !*program)
        return 0;
    // The menu program runs from its own folder, as the console's does.
    std::string folder = program;
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos) {
        folder.resize(slash == 0 ? 1 : slash);
        if (chdir(folder.c_str()) != 0)
            return 1;
    }
    execl(program, program, static_cast<char*>(nullptr));
    return 1;
}
