// The console's platform layer. It talks to the kernel's devices itself and
// uses SDL only for drawing into memory, timing and sound:
//  - the 320 x 240 screen surface is written to the framebuffer at each flip
//    (SDL runs on its dummy video driver underneath);
//  - the button device is read at each poll and every change becomes a
//    joystick 0 button event, as the screens expect;
//  - the touchscreen's events become mouse events in screen pixels;
//  - sound goes through SDL's OSS driver;
//  - the data root is the memory card's, and the console's menu takes over
//    at exit.
// wiz_devices.h lists every device path and rule used here.
#include "platform/platform.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/wiz_devices.h"
#include "platform/wiz_input.h"
#include "platform/wiz_report.h"
#include "sdk/files.h"

namespace {

// The kernel's input event on a 32-bit ARM kernel of the console's age: a
// 32-bit time, type, code, value (16 bytes). Read as bytes so that no C
// library's idea of the time type changes it.
constexpr int inputEventBytes = 16;
constexpr uint16_t evSyn = 0x00, evKey = 0x01, evAbs = 0x03;
constexpr uint16_t absX = 0x00, absY = 0x01, absPressure = 0x18, btnTouch = 0x14a;

struct Framebuffer {
    int fd = -1;
    int width = wiz::fallbackWidth;
    int height = wiz::fallbackHeight;
    int bitsPerPixel = wiz::fallbackBitsPerPixel;
    int lineBytes = wiz::fallbackWidth * wiz::fallbackBitsPerPixel / 8;
    long offset = 0;  // the visible page's first byte
    bool told = false;  // the geometry came from the framebuffer itself
    std::vector<uint8_t> frame;
} fb;

int buttonFd = -1;
uint32_t heldBefore = 0;
bool buttonsReadThisRound = false;
std::deque<SDL_Event> pending;

struct Touch {
    int fd = -1;
    wiz::TouchCalibration calibration;
    int rawX = 0, rawY = 0;
    bool down = false, downBefore = false;
    int x = 0, y = 0;
    std::string path;
    std::vector<uint8_t> partial;  // an event cut by the end of what was read
} touch;

void openFramebuffer()
{
    fb.fd = open(wiz::framebufferPath, O_RDWR | O_CLOEXEC);
    if (fb.fd < 0) {
        std::fprintf(stderr, "vyn: cannot open %s (%s); the screen stays dark\n", wiz::framebufferPath,
                     std::strerror(errno));
        return;
    }
    fb_var_screeninfo var;
    fb_fix_screeninfo fix;
    std::memset(&var, 0, sizeof var);
    std::memset(&fix, 0, sizeof fix);
    if (ioctl(fb.fd, FBIOGET_VSCREENINFO, &var) == 0 && var.xres > 0 && var.yres > 0 &&
        (var.bits_per_pixel == 16 || var.bits_per_pixel == 32)) {
        fb.width = int(var.xres);
        fb.height = int(var.yres);
        fb.bitsPerPixel = int(var.bits_per_pixel);
        fb.lineBytes = fb.width * fb.bitsPerPixel / 8;
        if (ioctl(fb.fd, FBIOGET_FSCREENINFO, &fix) == 0 && int(fix.line_length) >= fb.lineBytes)
            fb.lineBytes = int(fix.line_length);
        fb.offset = long(var.yoffset) * fb.lineBytes + long(var.xoffset) * fb.bitsPerPixel / 8;
        fb.told = true;
    }
    fb.frame.assign(size_t(fb.lineBytes) * fb.height, 0);
}

// The screen surface into the frame buffer's layout: top left, clipped, in
// the framebuffer's pixel size.
void writeFrame(const SDL_Surface* screen)
{
    if (fb.fd < 0 || !screen)
        return;
    const int w = screen->w < fb.width ? screen->w : fb.width;
    const int h = screen->h < fb.height ? screen->h : fb.height;
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        uint8_t* to = fb.frame.data() + size_t(y) * fb.lineBytes;
        if (fb.bitsPerPixel == 16) {
            std::memcpy(to, from, size_t(w) * 2);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const unsigned p = unsigned(from[2 * x]) | unsigned(from[2 * x + 1]) << 8;
            const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            const uint32_t rgb = (r << 19 | (r >> 2) << 16) | (g << 10 | (g >> 4) << 8) | (b << 3 | b >> 2);
            std::memcpy(to + 4 * x, &rgb, 4);
        }
    }
    const uint8_t* data = fb.frame.data();
    size_t left = fb.frame.size();
    off_t at = fb.offset;
    while (left > 0) {
        const ssize_t n = pwrite(fb.fd, data, left, at);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        data += n;
        left -= size_t(n);
        at += n;
    }
}

void queueButton(int button, bool down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = Uint8(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    pending.push_back(event);
}

// Reads the button word from the device's start (a plain file standing in
// for it works the same) and queues one event per changed button.
void readButtons()
{
    if (buttonFd < 0)
        return;
    const uint32_t held = wiz::heldButtons(wiz::rawButtonWord());
    uint32_t now = heldBefore;
    for (int b = wiz::firstChange(now, held); b >= 0; b = wiz::firstChange(now, held)) {
        now ^= 1u << b;
        queueButton(b, (held >> b) & 1);
    }
    heldBefore = held;
}

bool axisRange(int fd, int axis, int& low, int& high)
{
    input_absinfo info;
    std::memset(&info, 0, sizeof info);
    if (ioctl(fd, EVIOCGABS(axis), &info) != 0 || info.maximum <= info.minimum)
        return false;
    low = info.minimum;
    high = info.maximum;
    return true;
}

void openTouchscreen()
{
    for (const char* path : wiz::touchscreenPaths) {
        const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        unsigned long absBits = 0;
        const bool answers = ioctl(fd, EVIOCGBIT(evAbs, sizeof absBits), &absBits) >= 0;
        if (answers && !((absBits >> absX) & 1 && (absBits >> absY) & 1)) {
            close(fd);  // an input device, but not one with a pointer
            continue;
        }
        touch.fd = fd;
        touch.path = path;
        wiz::TouchCalibration& c = touch.calibration;
        std::string text;
        if (readWholeFile(wiz::pointercalPath, text) && wiz::parsePointercal(text, c))
            return;
        if (!axisRange(fd, absX, c.minX, c.maxX)) {
            c.minX = wiz::fallbackAxisMin;
            c.maxX = wiz::fallbackAxisMax;
        }
        if (!axisRange(fd, absY, c.minY, c.maxY)) {
            c.minY = wiz::fallbackAxisMin;
            c.maxY = wiz::fallbackAxisMax;
        }
        return;
    }
}

void queueMouse(Uint8 type)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.type = type;
        event.motion.state = touch.down ? SDL_BUTTON(1) : 0;
        event.motion.x = Uint16(touch.x);
        event.motion.y = Uint16(touch.y);
    } else {
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = Uint16(touch.x);
        event.button.y = Uint16(touch.y);
    }
    pending.push_back(event);
}

// One complete report of the touchscreen (ended by a synchronisation event).
void touchReport()
{
    const int oldX = touch.x, oldY = touch.y;
    wiz::touchToScreen(touch.calibration, touch.rawX, touch.rawY, screenWidth, screenHeight, touch.x, touch.y);
    if (touch.down && !touch.downBefore) {
        queueMouse(SDL_MOUSEMOTION);
        queueMouse(SDL_MOUSEBUTTONDOWN);
    } else if (!touch.down && touch.downBefore) {
        queueMouse(SDL_MOUSEBUTTONUP);
    } else if (touch.down && (touch.x != oldX || touch.y != oldY)) {
        queueMouse(SDL_MOUSEMOTION);
    }
    touch.downBefore = touch.down;
}

void readTouchscreen()
{
    if (touch.fd < 0)
        return;
    uint8_t buffer[64 * inputEventBytes];
    for (;;) {
        const ssize_t n = read(touch.fd, buffer, sizeof buffer);
        if (n <= 0)
            return;  // nothing more now (a plain file: until more is appended)
        touch.partial.insert(touch.partial.end(), buffer, buffer + n);
        size_t at = 0;
        for (; at + inputEventBytes <= touch.partial.size(); at += inputEventBytes) {
            const uint8_t* e = touch.partial.data() + at;
            const uint16_t type = uint16_t(e[8] | e[9] << 8);
            const uint16_t code = uint16_t(e[10] | e[11] << 8);
            const int32_t value = int32_t(uint32_t(e[12]) | uint32_t(e[13]) << 8 | uint32_t(e[14]) << 16 |
                                          uint32_t(e[15]) << 24);
            if (type == evAbs && code == absX)
                touch.rawX = value;
            else if (type == evAbs && code == absY)
                touch.rawY = value;
            else if ((type == evKey && code == btnTouch) || (type == evAbs && code == absPressure))
                touch.down = value > 0;
            else if (type == evSyn)
                touchReport();
        }
        touch.partial.erase(touch.partial.begin(), touch.partial.begin() + long(at));
    }
}

}  // namespace

void platformConfigure(int, char**)
{
    // -fullscreen and -scanlines change nothing on the console's display.
    app.displayScale = 1;
    app.dataRoot = "/mnt/sd/vyn/";
}

bool platformFindProgramFiles()
{
    return true;
}

bool platformInitSdl()
{
    // The layer draws to the framebuffer itself; SDL draws into memory.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) >= 0;
}

SDL_Surface* platformOpenScreen()
{
    SDL_Surface* screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBytesPerPixel * 8, 0);
    if (!screen)
        return nullptr;
    SDL_ShowCursor(0);
    openFramebuffer();
    openTouchscreen();
    return screen;
}

void platformFlip()
{
    if (!app.screen)
        return;
    SDL_Flip(app.screen);
    writeFrame(app.screen);
}

bool platformOpenButtons()
{
    buttonFd = open(wiz::buttonPath, O_RDONLY | O_CLOEXEC);
    if (buttonFd < 0) {
        SDL_SetError("no joystick 0: cannot open %s", wiz::buttonPath);
        return false;
    }
    // Buttons already held at start-up are not presses.
    heldBefore = wiz::heldButtons(wiz::rawButtonWord());
    return true;
}

void platformCloseButtons()
{
    if (buttonFd >= 0)
        close(buttonFd);
    buttonFd = -1;
}

int platformPollEvent(SDL_Event* event)
{
    // The devices are read once per round of polls (once a frame): when the
    // previous round ended with nothing left.
    if (!buttonsReadThisRound) {
        readButtons();
        readTouchscreen();
        buttonsReadThisRound = true;
    }
    if (!pending.empty()) {
        *event = pending.front();
        pending.pop_front();
        return 1;
    }
    if (SDL_PollEvent(event))
        return 1;
    buttonsReadThisRound = false;
    return 0;
}

bool platformCloseRequested()
{
    return false;
}

void platformCloseScreen()
{
    if (fb.fd >= 0)
        close(fb.fd);
    fb.fd = -1;
    if (touch.fd >= 0)
        close(touch.fd);
    touch.fd = -1;
}

std::string wiz::framebufferReport()
{
    char line[160];
    if (fb.fd < 0)
        std::snprintf(line, sizeof line, "%s does not open", framebufferPath);
    else
        std::snprintf(line, sizeof line, "%s: %dx%d, %d bits a pixel, %d bytes a line%s", framebufferPath, fb.width,
                      fb.height, fb.bitsPerPixel, fb.lineBytes, fb.told ? "" : " (assumed: no geometry given)");
    return line;
}

std::string wiz::touchscreenReport()
{
    if (touch.fd < 0)
        return "no touchscreen found";
    const TouchCalibration& c = touch.calibration;
    char line[200];
    if (c.fromPointercal)
        std::snprintf(line, sizeof line, "touchscreen %s, calibrated by %s", touch.path.c_str(), pointercalPath);
    else
        std::snprintf(line, sizeof line, "touchscreen %s, axes x %d..%d, y %d..%d", touch.path.c_str(), c.minX, c.maxX,
                      c.minY, c.maxY);
    return line;
}

void wiz::lastTouch(int& rawX, int& rawY, int& x, int& y)
{
    rawX = touch.rawX;
    rawY = touch.rawY;
    x = touch.x;
    y = touch.y;
}

uint32_t wiz::rawButtonWord()
{
    uint8_t word[buttonWordBytes];
    if (buttonFd < 0 || pread(buttonFd, word, sizeof word, 0) != ssize_t(sizeof word))
        return 0;
    return uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
}

int platformHandOver()
{
    if (chdir(wiz::menuFolder) != 0) {
        // execl below fails too; the status says so.
    }
    execl(wiz::menuProgram, wiz::menuProgram, static_cast<char*>(nullptr));
    return 1;
}
