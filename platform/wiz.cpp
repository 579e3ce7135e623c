// The console's platform layer. It talks to the kernel's devices itself and
// uses SDL only for drawing into memory and sound:
//  - the display control ioctl sets how the display reads the memory
//    (portrait by default: the panel's own way, no tear) and the mode for
//    the menu is sent back whenever the program ends (also on a fatal
//    signal); the geometry the driver reports says nothing about that mode,
//    so the frame's layout follows the command sent;
//  - each flip copies the screen surface into the mapped framebuffer (or
//    writes it to the device where mapping fails), turned where the display
//    reads portrait lines;
//  - the button device is read with plain read() at each round of polls and
//    every change becomes a joystick 0 button event, as the screens expect;
//    the volume buttons step the OSS mixer;
//  - the touchscreen's samples become mouse events in screen pixels;
//  - frames are paced on the monotonic clock;
//  - sound goes through SDL's OSS driver;
//  - the data root is the memory card's; at exit the program ends where its
//    launcher started it (the launcher starts the console's menu), else the
//    menu takes over, with the environment the program was started with.
// wiz_devices.h lists every device path and rule used here; vyn-wiz.cfg
// beside the program (written by vyn-probe) may change the unverified ones.
#include "platform/platform.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/wiz_devices.h"
#include "platform/wiz_frame.h"
#include "platform/wiz_input.h"
#include "platform/wiz_report.h"
#include "platform/wiz_settings.h"
#include "platform/wiz_touch.h"
#include "sdk/files.h"

extern char** environ;

namespace {

wiz::Settings settings;
std::vector<std::string> settingsNotes;

// The environment as the program got it, for the menu: nothing set here for
// the program's own sake (SDL's driver) must reach it.
std::vector<std::string> startEnvironment;
// Started by its launcher, which starts the menu once the program ends.
bool launched = false;
constexpr const char* launcherVariable = "VYN_LAUNCHER";

struct Framebuffer {
    int fd = -1;
    int pictureWidth = wiz::fallbackWidth, pictureHeight = wiz::fallbackHeight;
    wiz::FrameLayout layout;
    long offset = 0;         // the visible page's first byte
    bool told = false;       // the driver reported a geometry
    wiz::FrameLayout reported;
    bool fixedTold = false;  // and its memory's size
    unsigned long memoryBytes = 0;
    wiz::LcdCommand sent = wiz::LcdCommand::None;
    int ioctlResult = 0;  // the command's answer: 0, or the errno
    wiz::Rotation rotation = wiz::Rotation::None;
    uint8_t* mapped = nullptr;
    size_t mappedBytes = 0;
    int mapError = 0;
    bool seekless = false;  // pwrite refused: lseek + write
    std::vector<uint8_t> frame;
    long framesShown = 0;
    long framesLost = 0;
    int lastWriteError = 0;
} fb;

// Read by the signal handler: plain values only.
volatile sig_atomic_t exitModeFd = -1;
volatile sig_atomic_t exitMode = 0;
bool exitHookSet = false;

int buttonFd = -1;
bool buttonSeekable = true;
bool buttonReadFailed = false;
uint32_t heldBefore = 0;
bool buttonsReadThisRound = false;
std::deque<SDL_Event> pending;

int mixerFd = -1;
int volume = -1;  // unknown until the mixer tells it or the first step

struct Touch {
    int fd = -1;
    std::string path;
    wiz::TouchStream stream;
    wiz::TouchPress press;
    wiz::TouchCalibration calibration;
    int width = wiz::fallbackWidth, height = wiz::fallbackHeight;  // the picture's size
    int rawX = 0, rawY = 0, x = 0, y = 0;
} touch;

unsigned lcdMode(wiz::LcdCommand command)
{
    return command == wiz::LcdCommand::Landscape ? wiz::lcdLandscape : wiz::lcdPortrait;
}

// The driver answers 0 even to a command it does not know: the answer
// tells only that the ioctl exists.
int sendLcdControl(int fd, unsigned mode)
{
    unsigned argument[2] = {mode, 0};
    return ioctl(fd, wiz::lcdControlIoctl, argument) == 0 ? 0 : errno;
}

// The display back in the mode the menu is to find, once.
void restoreDisplay()
{
    const int fd = exitModeFd;
    exitModeFd = -1;
    if (fd >= 0)
        sendLcdControl(fd, unsigned(exitMode));
}

void onFatalSignal(int signal)
{
    restoreDisplay();  // one ioctl: safe in a signal handler
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void onExit()
{
    restoreDisplay();
}

// An early return, a crash, an abort or a kill that can be caught still
// leaves the display as the menu expects it (the launcher covers the rest).
void guardDisplay()
{
    if (!exitHookSet) {
        std::atexit(onExit);
        exitHookSet = true;
    }
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        std::signal(s, onFatalSignal);
}

// What the driver reports; used only where no command was sent (its
// driver sets the geometry once and no command changes it). The offset of
// the visible page counts then too.
bool readGeometry()
{
    fb_var_screeninfo var;
    std::memset(&var, 0, sizeof var);
    fb_fix_screeninfo fix;
    std::memset(&fix, 0, sizeof fix);
    fb.fixedTold = false;
    if (ioctl(fb.fd, FBIOGET_FSCREENINFO, &fix) == 0) {
        fb.memoryBytes = fix.smem_len;
        fb.fixedTold = fix.smem_len > 0;
    }
    if (ioctl(fb.fd, FBIOGET_VSCREENINFO, &var) != 0 || var.xres == 0 || var.yres == 0 ||
        (var.bits_per_pixel != 16 && var.bits_per_pixel != 32))
        return false;
    wiz::FrameLayout& l = fb.reported;
    l.width = int(var.xres);
    l.height = int(var.yres);
    l.bitsPerPixel = int(var.bits_per_pixel);
    l.lineBytes = l.width * l.bitsPerPixel / 8;
    if (fb.fixedTold && int(fix.line_length) >= l.lineBytes)
        l.lineBytes = int(fix.line_length);
    fb.offset = long(var.yoffset) * l.lineBytes + long(var.xoffset) * l.bitsPerPixel / 8;
    return true;
}

// The layout and turn of every following frame, for the command sent.
void planFrames()
{
    const wiz::FramePlan plan = wiz::planFrame(fb.pictureWidth, fb.pictureHeight, fb.sent, settings.portraitTurn,
                                               fb.told ? &fb.reported : nullptr);
    fb.layout = plan.layout;
    fb.rotation = plan.rotation;
}

long frameOffset()
{
    return fb.sent == wiz::LcdCommand::None ? fb.offset : 0;
}

size_t frameBytes()
{
    return size_t(fb.layout.lineBytes) * size_t(fb.layout.height);
}

void mapFramebuffer()
{
    // Only a framebuffer that told its memory's size is mapped (a plain
    // file standing in for it is written); the whole memory is mapped, so
    // that any layout that fits it can be drawn.
    if (!settings.mapFramebuffer || !fb.fixedTold)
        return;
    void* at = mmap(nullptr, fb.memoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fb.fd, 0);
    if (at == MAP_FAILED) {
        fb.mapError = errno;
        return;
    }
    fb.mapped = static_cast<uint8_t*>(at);
    fb.mappedBytes = fb.memoryBytes;
}

// Sends the command (none: nothing) and lays the following frames out for
// it. Where the frames no longer fit the mapped memory they are written.
void useDisplayCommand(wiz::LcdCommand command)
{
    fb.sent = command;
    fb.ioctlResult = 0;
    if (command != wiz::LcdCommand::None)
        fb.ioctlResult = sendLcdControl(fb.fd, lcdMode(command));
    planFrames();
    if (fb.mapped && fb.mappedBytes < size_t(frameOffset()) + frameBytes()) {
        munmap(fb.mapped, fb.mappedBytes);
        fb.mapped = nullptr;
    }
    if (!fb.mapped)
        fb.frame.assign(frameBytes(), 0);
}

void openFramebuffer(int width, int height)
{
    fb = Framebuffer();
    fb.pictureWidth = width;
    fb.pictureHeight = height;
    planFrames();
    fb.fd = open(wiz::framebufferPath, O_RDWR | O_CLOEXEC);
    if (fb.fd < 0) {
        std::fprintf(stderr, "vyn: cannot open %s (%s); the screen stays dark\n", wiz::framebufferPath,
                     std::strerror(errno));
        return;
    }
    fb.told = readGeometry();
    if (settings.lcdExit != wiz::LcdCommand::None) {
        // Whatever ends the program leaves the display as the menu wants it.
        exitMode = sig_atomic_t(lcdMode(settings.lcdExit));
        exitModeFd = fb.fd;
        guardDisplay();
    }
    mapFramebuffer();
    useDisplayCommand(settings.lcdStart);
}

bool writeWhole(const uint8_t* data, size_t left, off_t at)
{
    if (!fb.seekless) {
        while (left > 0) {
            const ssize_t n = pwrite(fb.fd, data, left, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == ESPIPE) {
                fb.seekless = true;
                break;
            }
            if (n <= 0) {
                fb.lastWriteError = n < 0 ? errno : EIO;
                return false;
            }
            data += n;
            left -= size_t(n);
            at += n;
        }
        if (left == 0)
            return true;
    }
    if (lseek(fb.fd, at, SEEK_SET) < 0 && errno != ESPIPE) {
        fb.lastWriteError = errno;
        return false;
    }
    while (left > 0) {
        const ssize_t n = write(fb.fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fb.lastWriteError = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

// The screen surface into the framebuffer: into its memory where it is
// mapped, else through a frame in memory written to the device. A frame
// that cannot be shown is counted.
void showFrame(const SDL_Surface* screen)
{
    if (fb.fd < 0 || !screen || screen->format->BytesPerPixel != 2) {
        ++fb.framesLost;
        return;
    }
    const uint8_t* pixels = static_cast<const uint8_t*>(screen->pixels);
    if (fb.mapped) {
        wiz::copyFrame(pixels, screen->pitch, screen->w, screen->h, fb.rotation, fb.layout,
                       fb.mapped + frameOffset());
        ++fb.framesShown;
        return;
    }
    wiz::copyFrame(pixels, screen->pitch, screen->w, screen->h, fb.rotation, fb.layout, fb.frame.data());
    if (writeWhole(fb.frame.data(), fb.frame.size(), frameOffset()))
        ++fb.framesShown;
    else
        ++fb.framesLost;
}

void closeFramebuffer()
{
    if (fb.mapped)
        munmap(fb.mapped, fb.mappedBytes);
    fb.mapped = nullptr;
    if (fb.fd >= 0) {
        restoreDisplay();
        close(fb.fd);
    }
    fb.fd = -1;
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

void openMixer()
{
    mixerFd = open(wiz::mixerPath, O_RDWR | O_CLOEXEC);
    int word = 0;
    if (mixerFd >= 0 && ioctl(mixerFd, wiz::mixerReadPcm, &word) == 0)
        volume = wiz::mixerLevel(word);
}

// The volume buttons: the console's system leaves them to the program.
void stepVolume(int direction)
{
    if (mixerFd < 0)
        return;
    if (volume < 0) {
        int word = 0;
        volume = ioctl(mixerFd, wiz::mixerReadPcm, &word) == 0 ? wiz::mixerLevel(word) : wiz::fallbackVolume;
    }
    volume = wiz::steppedVolume(volume, direction);
    int word = wiz::mixerWord(volume);
    ioctl(mixerFd, wiz::mixerWritePcm, &word);
}

// Reads the button word and queues one event per changed button. A word
// that cannot be read counts as nothing held.
void readButtons()
{
    if (buttonFd < 0)
        return;
    uint32_t word = 0;
    buttonReadFailed = !wiz::readButtonWord(buttonFd, buttonSeekable, word);
    const uint32_t held = wiz::heldButtons(word);
    uint32_t now = heldBefore;
    for (int b = wiz::firstChange(now, held); b >= 0; b = wiz::firstChange(now, held)) {
        now ^= 1u << b;
        const bool down = (held >> b) & 1;
        queueButton(b, down);
        if (down && b == ButtonVolumeUp)
            stepVolume(+1);
        else if (down && b == ButtonVolumeDown)
            stepVolume(-1);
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

bool openTouchDevice(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const wiz::TouchFormat format = settings.touchFormatSet && path == settings.touchDevice
                                        ? settings.touchFormat
                                        : wiz::touchFormatOfPath(path);
    if (format == wiz::TouchFormat::Events) {
        unsigned long absBits = 0;
        const bool answers = ioctl(fd, EVIOCGBIT(EV_ABS, sizeof absBits), &absBits) >= 0;
        if (answers && !((absBits >> ABS_X) & 1 && (absBits >> ABS_Y) & 1)) {
            close(fd);  // an input device, but not one with a pointer
            return false;
        }
    }
    touch.fd = fd;
    touch.path = path;
    touch.stream = wiz::TouchStream();
    touch.stream.format = format;
    return true;
}

void calibrateTouch()
{
    wiz::TouchCalibration& c = touch.calibration;
    c = wiz::TouchCalibration();
    std::string text;
    if (settings.touchPointercal && readWholeFile(wiz::pointercalPath, text) && wiz::parsePointercal(text, c))
        return;
    c = wiz::calibrationFromAxes(settings.touchAxes);
    if (settings.touchRangeSet)
        return;
    // The device's own ranges, each on the screen axis it runs along.
    int lowX = wiz::fallbackAxisMin, highX = wiz::fallbackAxisMax;
    int lowY = wiz::fallbackAxisMin, highY = wiz::fallbackAxisMax;
    if (touch.stream.format == wiz::TouchFormat::Events) {
        if (!axisRange(touch.fd, ABS_X, lowX, highX)) {
            lowX = wiz::fallbackAxisMin;
            highX = wiz::fallbackAxisMax;
        }
        if (!axisRange(touch.fd, ABS_Y, lowY, highY)) {
            lowY = wiz::fallbackAxisMin;
            highY = wiz::fallbackAxisMax;
        }
    }
    c.minX = c.swapAxes ? lowY : lowX;
    c.maxX = c.swapAxes ? highY : highX;
    c.minY = c.swapAxes ? lowX : lowY;
    c.maxY = c.swapAxes ? highX : highY;
}

void openTouchscreen(int width, int height)
{
    touch = Touch();
    touch.width = width;
    touch.height = height;
    bool found = !settings.touchDevice.empty() && openTouchDevice(settings.touchDevice);
    for (const char* path : wiz::touchscreenPaths) {
        if (found)
            break;
        found = openTouchDevice(path);
    }
    if (found)
        calibrateTouch();
}

void queueMouse(Uint8 type)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.type = type;
        event.motion.state = SDL_BUTTON(1);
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

void readTouchscreen()
{
    if (touch.fd < 0)
        return;
    uint8_t buffer[64 * 16];
    std::vector<wiz::TouchSample> samples;
    for (;;) {
        const ssize_t n = read(touch.fd, buffer, sizeof buffer);
        if (n <= 0)
            break;  // nothing more now (a plain file: until more is appended)
        wiz::feedTouchBytes(touch.stream, buffer, size_t(n), samples);
    }
    for (const wiz::TouchSample& sample : samples) {
        const wiz::TouchChange change = wiz::filterTouch(touch.press, sample);
        if (change == wiz::TouchChange::None)
            continue;
        touch.rawX = touch.press.x;
        touch.rawY = touch.press.y;
        wiz::touchToScreen(touch.calibration, touch.rawX, touch.rawY, touch.width, touch.height, touch.x, touch.y);
        if (change == wiz::TouchChange::Down || change == wiz::TouchChange::DownAndUp) {
            queueMouse(SDL_MOUSEMOTION);
            queueMouse(SDL_MOUSEBUTTONDOWN);
        }
        if (change == wiz::TouchChange::Up || change == wiz::TouchChange::DownAndUp)
            queueMouse(SDL_MOUSEBUTTONUP);
    }
}

// The clock frames are paced by: monotonic, unless it is missing or the
// settings ask for the time of day.
bool monotonicTime(uint64_t& milliseconds)
{
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    milliseconds = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return true;
}

uint64_t timeOfDay()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_usec) / 1000u;
}

}  // namespace

void platformConfigure(int, char**, std::string& dataRoot, int& displayScale)
{
    // -fullscreen and -scanlines change nothing on the console's display.
    displayScale = 1;
    dataRoot = wiz::dataRoot;
    startEnvironment.clear();
    launched = false;
    for (char** e = environ; e && *e; ++e) {
        startEnvironment.push_back(*e);
        const size_t nameLength = std::strlen(launcherVariable);
        if (std::strncmp(*e, launcherVariable, nameLength) == 0 && (*e)[nameLength] == '=')
            launched = true;
    }
    settings = wiz::Settings();
    settingsNotes.clear();
    std::string text;
    if (readFilePrefix(wiz::settingsPath, 16384, text))
        wiz::parseSettings(text, settings, settingsNotes);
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

SDL_Surface* platformOpenScreen(int width, int height, int bitsPerPixel, int)
{
    SDL_Surface* screen = SDL_SetVideoMode(width, height, bitsPerPixel, 0);
    if (!screen)
        return nullptr;
    SDL_ShowCursor(0);
    openFramebuffer(width, height);
    openTouchscreen(width, height);
    return screen;
}

void platformFlip(SDL_Surface* screen)
{
    if (!screen)
        return;
    SDL_Flip(screen);
    showFrame(screen);
}

bool platformOpenButtons(SDL_Joystick*& joystick)
{
    joystick = nullptr;  // the layer reads the buttons itself
    buttonFd = open(wiz::buttonPath, O_RDONLY | O_CLOEXEC);
    if (buttonFd < 0) {
        SDL_SetError("no joystick 0: cannot open %s", wiz::buttonPath);
        return false;
    }
    buttonSeekable = true;
    // Buttons already held at start-up are not presses.
    uint32_t word = 0;
    buttonReadFailed = !wiz::readButtonWord(buttonFd, buttonSeekable, word);
    heldBefore = wiz::heldButtons(word);
    openMixer();
    return true;
}

void platformCloseButtons(SDL_Joystick*)
{
    if (buttonFd >= 0)
        close(buttonFd);
    buttonFd = -1;
    if (mixerFd >= 0)
        close(mixerFd);
    mixerFd = -1;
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

int platformStartFailureStatus()
{
    // The launcher starts the console's menu after any exit.
    return 0;
}

bool platformCloseRequested()
{
    return false;
}

uint32_t platformTicks()
{
    // The clock is chosen at the first call: monotonic where it answers.
    static int monotonic = -1;
    static uint64_t start = 0;
    uint64_t now = 0;
    if (monotonic < 0) {
        monotonic = settings.monotonicClock && monotonicTime(now) ? 1 : 0;
        start = monotonic ? now : timeOfDay();
    }
    if (!(monotonic && monotonicTime(now)))
        now = timeOfDay();
    return uint32_t(now - start);
}

void platformDelay(uint32_t milliseconds)
{
    timespec left = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void platformCloseScreen()
{
    closeFramebuffer();
    if (touch.fd >= 0)
        close(touch.fd);
    touch.fd = -1;
}

int platformHandOver()
{
    restoreDisplay();
    // Under its launcher the program ends: the launcher's shell then starts
    // the menu, so that none of ours waits under it.
    if (launched)
        return 0;
    if (chdir(wiz::menuFolder) != 0) {
        // execve below fails too; the status says so.
    }
    std::vector<char*> environment;
    for (std::string& e : startEnvironment)
        environment.push_back(&e[0]);
    environment.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(wiz::menuProgram), nullptr};
    execve(wiz::menuProgram, arguments, environment.data());
    return 1;
}

// What the probe reports and changes.

const wiz::Settings& wiz::currentSettings()
{
    return settings;
}

const std::vector<std::string>& wiz::settingsReport()
{
    return settingsNotes;
}

wiz::Rotation wiz::frameRotation()
{
    return fb.rotation;
}

void wiz::showDisplayChoice(LcdCommand command, Rotation portraitTurn)
{
    settings.lcdStart = command;
    settings.portraitTurn = portraitTurn;
    if (fb.fd >= 0)
        useDisplayCommand(command);
}

wiz::LcdCommand wiz::displayCommand()
{
    return fb.sent;
}

const wiz::FrameLayout* wiz::reportedGeometry()
{
    return fb.told ? &fb.reported : nullptr;
}

std::string wiz::framebufferReport()
{
    char line[240];
    if (fb.fd < 0) {
        std::snprintf(line, sizeof line, "%s does not open", framebufferPath);
        return line;
    }
    const FrameLayout& l = fb.layout;
    std::snprintf(line, sizeof line, "%s: frames %dx%d, %d bits a pixel, %d bytes a line (%s); picture turned %s; %s",
                  framebufferPath, l.width, l.height, l.bitsPerPixel, l.lineBytes,
                  fb.sent != LcdCommand::None ? "by the command sent"
                  : fb.told                   ? "as the driver reports"
                                              : "assumed: no geometry given",
                  rotationName(fb.rotation), fb.mapped ? "drawn into the mapped memory" : "written at each flip");
    return line;
}

std::string wiz::displayControlReport()
{
    if (fb.sent == LcdCommand::None)
        return "display control ioctl: not sent (lcd_start=none)";
    const std::string command = fb.sent == LcdCommand::Landscape ? "{5,0}" : "{6,0}";
    if (fb.ioctlResult == 0)
        return "display control ioctl " + command + ": answered 0";
    return "display control ioctl " + command + ": refused (" + std::strerror(fb.ioctlResult) + ")";
}

std::string wiz::frameCountReport()
{
    char line[200];
    std::snprintf(line, sizeof line, "frames shown %ld, frames lost %ld%s%s%s", fb.framesShown, fb.framesLost,
                  fb.lastWriteError ? " (last write: " : "", fb.lastWriteError ? std::strerror(fb.lastWriteError) : "",
                  fb.lastWriteError ? ")" : "");
    return line;
}

std::string wiz::mapReport()
{
    if (fb.mapped)
        return "framebuffer mapping: works";
    if (!settings.mapFramebuffer)
        return "framebuffer mapping: not tried (framebuffer_map=0)";
    if (!fb.fixedTold)
        return "framebuffer mapping: not tried (no memory size given)";
    if (fb.mapError)
        return std::string("framebuffer mapping: refused (") + std::strerror(fb.mapError) + ")";
    return "framebuffer mapping: not used (memory smaller than the frame)";
}

std::string wiz::touchscreenReport()
{
    if (touch.fd < 0)
        return "no touchscreen found";
    const TouchCalibration& c = touch.calibration;
    char line[240];
    if (c.fromPointercal)
        std::snprintf(line, sizeof line, "touchscreen %s (%s), calibrated by %s", touch.path.c_str(),
                      touchFormatName(touch.stream.format), pointercalPath);
    else
        std::snprintf(line, sizeof line, "touchscreen %s (%s), along x %d..%d, along y %d..%d%s%s%s", touch.path.c_str(),
                      touchFormatName(touch.stream.format), c.minX, c.maxX, c.minY, c.maxY,
                      c.swapAxes ? ", axes swapped" : "", c.mirrorX ? ", x mirrored" : "",
                      c.mirrorY ? ", y mirrored" : "");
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
    uint32_t word = 0;
    wiz::readButtonWord(buttonFd, buttonSeekable, word);
    return word;
}

std::string wiz::buttonReadReport()
{
    if (buttonFd < 0)
        return std::string(buttonPath) + " does not open";
    return std::string(buttonPath) + ": read() " + (buttonReadFailed ? "failed" : "works") +
           (buttonSeekable ? ", rewound before each read" : ", seeking refused (read without rewinding)");
}

int wiz::mixerVolume()
{
    return volume;
}
