// The desktop platform layer: a scaled window, the keyboard pad, the mouse
// as the touchscreen, a data root from the environment, and an optional
// program to hand over to at exit.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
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
std::string programName = "vyn";  // as the user started it, for the advice below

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

// The folder the program was started in, with a trailing slash: relative
// names given at start (a data root, a menu program) mean what they meant
// there, though the program works in its own folder.
std::string startFolder()
{
    static std::string folder;
    if (folder.empty()) {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here))
            folder = std::string(here) + "/";
    }
    return folder;
}

std::string fromStartFolder(const std::string& path)
{
    return path.empty() || path[0] == '/' ? path : startFolder() + path;
}

// Starts SDL's video on a window system. Left to itself, SDL 1.2 goes on from
// an X server it cannot reach to drawing the program as coloured letters in
// the terminal (its aalib and caca drivers), which takes the terminal over
// and hides why there is no window. So only X is tried, unless the user
// named a driver in SDL_VIDEODRIVER (which SDL then uses as asked).
bool startVideo()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Not handed on to the menu program at exit.
    unsetenv("SDL_VIDEODRIVER");
    return started;
}

// Says on standard error why there is no window, with SDL's own words and
// where the program looked for a display.
void reportNoWindow(const char* what)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    std::string where;
    if (asked && *asked)
        where = std::string("SDL_VIDEODRIVER is \"") + asked + "\"";
    else if (display && *display)
        where = std::string("DISPLAY is \"") + display + "\"";
    else
        where = "DISPLAY is not set";
    std::fprintf(stderr, "vyn: %s: %s (%s)\n", what, SDL_GetError(), where.c_str());
    std::fprintf(stderr,
                 "vyn: VYN needs a display; without one, run it under a virtual X server:\n"
                 "    xvfb-run -s '-screen 0 1280x1024x24' %s\n",
                 programName.c_str());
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
    if (argc > 0 && argv[0] && *argv[0])
        programName = argv[0];
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-fullscreen") == 0)
            videoFlags |= SDL_FULLSCREEN;
        if (std::strcmp(argv[i], "-scanlines") == 0)
            scanlines = true;
    }
    displayScale = scaleFromEnvironment();
    const char* root = std::getenv("VYN_DATA_ROOT");
    if (root && *root) {
        dataRoot = fromStartFolder(root);
        if (dataRoot.back() != '/')
            dataRoot += '/';
    }
}

bool platformFindProgramFiles()
{
    startFolder();  // noted before the change of folder below
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = n > 0 ? std::string(exe, size_t(n)) : std::string();
    folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
    if (folder.empty()) {
        std::fprintf(stderr, "vyn: cannot tell which folder the program is in, to find media/ and lang/ there\n");
        return false;
    }
    for (const char* needed : {"media", "lang"}) {
        struct stat st;
        if (stat((folder + needed).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "vyn: no %s/ folder in %s (searched beside the program)\n", needed, folder.c_str());
            return false;
        }
    }
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "vyn: cannot change to the program's folder %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool platformInitSdl()
{
    if (SDL_Init(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "vyn: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    if (!startVideo()) {
        reportNoWindow("cannot start SDL's video");
        return false;
    }
    // A desktop without a sound device still runs, silently.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    return true;
}

SDL_Surface* platformOpenScreen(int width, int height, int bitsPerPixel, int displayScale)
{
    scale = displayScale;
    window = SDL_SetVideoMode(width * scale, height * scale, bitsPerPixel, videoFlags);
    if (!window) {
        reportNoWindow("cannot open a window");
        return nullptr;
    }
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

int platformStartFailureStatus()
{
    // A shell or a script that started the program is told it did not run.
    return 1;
}

int platformHandOver()
{
    const char* name = std::getenv("VYN_MENU_PROGRAM");
    if (!name || !*name)
        return 0;
    const std::string path = fromStartFolder(name);
    const char* program = path.c_str();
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
