// vyn-probe: for a player with the console, to find out what its devices
// do, so that one run gives a working VYN. Started from the console's menu
// through its launcher (which changes to its folder and starts the menu
// again afterwards), it writes vyn-probe.txt beside itself, shows the same
// lines on the screen, and writes what it found to vyn-wiz.cfg, which VYN
// reads at start:
//  - the kernel, the model, the framebuffer's fixed and variable
//    information, whether mapping and writing the framebuffer work;
//  - the sound and mixer devices; the button device and which way of
//    reading it works;
//  - the display: each way of showing the picture in turn (as the firmware
//    left the display, landscape by the ioctl, portrait turned each way),
//    a few seconds each, with big plain shapes; the player presses a button
//    while the arrow points up, and that way is kept;
//  - every device of /dev/input and /dev/touchscreen, with the raw bytes
//    each gives while the player touches four crosses near the corners,
//    which tells the touchscreen, its format and its axes;
//  - both clocks over three seconds;
//  - then every button change and touch until menu + select, or 20 s;
//  - last, one screen of what it found and wrote, until a button is pressed.
// Select skips a step; every step ends after its time, however the clock
// moves. "vyn-probe --restore-display" only sends the display command the
// menu is to find (the launchers use it after the program ends).
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wiz_devices.h"
#include "platform/wiz_input.h"
#include "platform/wiz_report.h"
#include "platform/wiz_settings.h"
#include "platform/wiz_touch.h"
#include "sdk/files.h"

namespace {

constexpr int width = wiz::fallbackWidth;
constexpr int height = wiz::fallbackHeight;
constexpr uint32_t choiceMilliseconds = 5000;
constexpr int choiceRounds = 2;
constexpr uint32_t cornerMilliseconds = 12000;
constexpr uint32_t clockMilliseconds = 3000;
constexpr uint32_t freeMilliseconds = 20000;
constexpr uint32_t summaryMilliseconds = 600000;
constexpr int cornerInset = 12;
constexpr int lineHeight = 11;
constexpr size_t linesOnScreen = 14;

std::vector<std::string> lines;
std::string status;  // the line at the bottom: what to do now
FILE* report = nullptr;
SDL_Surface* screen = nullptr;
TTF_Font* font = nullptr;

void note(const std::string& line)
{
    lines.push_back(line);
    if (report) {
        std::fprintf(report, "%s\n", line.c_str());
        std::fflush(report);
    }
}

void text(const std::string& line, int x, int y)
{
    if (!font || line.empty())
        return;
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* t = TTF_RenderText_Blended(font, line.c_str(), white);
    if (!t)
        return;
    SDL_Rect at = {Sint16(x), Sint16(y), 0, 0};
    SDL_BlitSurface(t, nullptr, screen, &at);
    SDL_FreeSurface(t);
}

void box(int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(screen, &r, colour);
}

// The log's last lines, the status line, and what else the step draws.
void drawLog()
{
    box(0, 0, width, height, SDL_MapRGB(screen->format, 0, 0, 40));
    const size_t first = lines.size() > linesOnScreen ? lines.size() - linesOnScreen : 0;
    for (size_t i = first; i < lines.size(); ++i)
        text(lines[i], 2, int(i - first) * lineHeight);
    box(0, height - 14, width, 14, SDL_MapRGB(screen->format, 90, 40, 0));
    text(status, 2, height - 13);
}

void drawCross(int x, int y)
{
    const Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    box(x - 8, y, 17, 1, white);
    box(x, y - 8, 1, 17, white);
}

std::string hexBytes(const std::string& bytes, size_t most)
{
    std::string out;
    char two[4];
    for (size_t i = 0; i < bytes.size() && i < most; ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(bytes[i]));
        out += (i && i % 4 == 0 ? " " : "") + std::string(two);
    }
    return out;
}

std::string buttonNames(uint32_t word)
{
    std::string names;
    for (int b = 0; b < wiz::buttonCount; ++b)
        if (word & (1u << b))
            names += std::string(names.empty() ? "" : " + ") + wiz::buttonNames[b];
    return names.empty() ? "none" : names;
}

std::string errorText(int error)
{
    return error ? std::strerror(error) : "ok";
}

// The framebuffer's own answers, straight from the device.
void noteFramebufferInfo(const char* when)
{
    const int fd = open(wiz::framebufferPath, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        note(std::string(when) + ": " + wiz::framebufferPath + " does not open (" + errorText(errno) + ")");
        return;
    }
    fb_var_screeninfo var;
    fb_fix_screeninfo fix;
    std::memset(&var, 0, sizeof var);
    std::memset(&fix, 0, sizeof fix);
    char line[300];
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0)
        std::snprintf(line, sizeof line,
                      "%s: var %ux%u virtual %ux%u offset %u,%u, %u bits, red %u/%u green %u/%u blue %u/%u, rotate %u",
                      when, var.xres, var.yres, var.xres_virtual, var.yres_virtual, var.xoffset, var.yoffset,
                      var.bits_per_pixel, var.red.offset, var.red.length, var.green.offset, var.green.length,
                      var.blue.offset, var.blue.length, var.rotate);
    else
        std::snprintf(line, sizeof line, "%s: var refused (%s)", when, std::strerror(errno));
    note(line);
    if (ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0) {
        char id[17] = {};
        std::memcpy(id, fix.id, 16);
        std::snprintf(line, sizeof line, "%s: fix id '%s', memory %u bytes, line %u bytes, type %u, visual %u", when,
                      id, fix.smem_len, fix.line_length, fix.type, fix.visual);
    } else {
        std::snprintf(line, sizeof line, "%s: fix refused (%s)", when, std::strerror(errno));
    }
    note(line);
    close(fd);
}

// Writing the framebuffer: its first line read and written back unchanged.
void noteFramebufferWrite()
{
    const int fd = open(wiz::framebufferPath, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    unsigned char bytes[640];
    const ssize_t got = pread(fd, bytes, sizeof bytes, 0);
    const int readError = got < 0 ? errno : 0;
    const ssize_t put = got > 0 ? pwrite(fd, bytes, size_t(got), 0) : -1;
    const int writeError = put < 0 ? errno : 0;
    note("framebuffer write: " + std::string(got > 0 && put == got ? "works" : "fails") + " (read " +
         errorText(readError) + ", write " + errorText(writeError) + ")");
    close(fd);
}

void noteButtonDevice()
{
    const int fd = open(wiz::buttonPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        note(std::string(wiz::buttonPath) + " does not open (" + errorText(errno) + ")");
        return;
    }
    unsigned char word[4];
    const ssize_t p = pread(fd, word, sizeof word, 0);
    const int preadError = p < 0 ? errno : 0;
    const off_t s = lseek(fd, 0, SEEK_SET);
    const int seekError = s < 0 ? errno : 0;
    const ssize_t r = read(fd, word, sizeof word);
    const int readError = r < 0 ? errno : 0;
    char line[240];
    std::snprintf(line, sizeof line, "%s: pread %zd (%s), lseek %ld (%s), read %zd (%s)", wiz::buttonPath, p,
                  errorText(preadError).c_str(), long(s), errorText(seekError).c_str(), r,
                  errorText(readError).c_str());
    note(line);
    close(fd);
}

uint64_t monotonicMs(bool& works)
{
    timespec t;
    works = clock_gettime(CLOCK_MONOTONIC, &t) == 0;
    return works ? uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u : 0;
}

uint64_t dayMs()
{
    timeval t;
    gettimeofday(&t, nullptr);
    return uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_usec) / 1000u;
}

constexpr uint32_t frameSleep = 20;

enum class StepEnd { Done, TimeUp, Skipped };

// Runs frames until step() says done or the time is up; select ends a
// skippable step early. The time counts the clock's forward moves only
// (wiz_input.h), so that a clock set back cannot end a step at once.
template <typename Step>
StepEnd runStep(uint32_t milliseconds, Step step, bool skippable = true)
{
    wiz::StepTime time;
    while (wiz::advanceStepTime(time, platformTicks(), frameSleep) < milliseconds) {
        SDL_Event event;
        int pressed = -1;
        while (platformPollEvent(&event))
            if (event.type == SDL_JOYBUTTONDOWN && pressed < 0)
                pressed = event.jbutton.button;
        if (pressed == ButtonSelect && skippable)
            return StepEnd::Skipped;
        if (step(pressed))
            return StepEnd::Done;
        platformFlip(screen);
        platformDelay(frameSleep);
    }
    return StepEnd::TimeUp;
}

// Big plain shapes that show at once whether the picture is upright and
// whole: a bar along the top, a square in the top-left corner, an arrow
// pointing up in the middle and the choice's number in dots.
void drawUprightTest(int number)
{
    const Uint32 yellow = SDL_MapRGB(screen->format, 255, 220, 0);
    const Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    const Uint32 red = SDL_MapRGB(screen->format, 230, 30, 30);
    box(0, 0, width, height, SDL_MapRGB(screen->format, 0, 0, 40));
    box(0, 0, width, 8, white);
    box(0, 0, 40, 40, red);
    const int cx = width / 2, top = 40;
    for (int row = 0; row < 70; ++row)
        box(cx - row, top + row, 2 * row + 1, 1, yellow);
    box(cx - 22, top + 70, 45, 80, yellow);
    for (int i = 0; i < number; ++i)
        box(width - 30 - i * 24, height - 44, 16, 16, white);
    box(0, height - 14, width, 14, SDL_MapRGB(screen->format, 90, 40, 0));
    text(status, 2, height - 13);
}

struct DisplayChoice {
    wiz::LcdCommand command;
    wiz::Rotation turn;
    const char* name;
};

bool confirmButton(int button)
{
    return button == ButtonA || button == ButtonB || button == ButtonX || button == ButtonY;
}

// The display: each way in turn until the player confirms one. The display
// keeps the way confirmed (or, with none, the one found holds: the
// settings file's).
bool findDisplay(wiz::Settings& found)
{
    // Without a command first: once a command is sent, the display no
    // longer shows what the firmware left.
    const DisplayChoice choices[] = {
        {wiz::LcdCommand::None, wiz::Rotation::Anticlockwise, "no ioctl: the display as the firmware left it"},
        {wiz::LcdCommand::Landscape, wiz::Rotation::None, "landscape by the ioctl {5,0}"},
        {wiz::LcdCommand::Portrait, wiz::Rotation::Anticlockwise, "portrait by the ioctl {6,0}, turned anticlockwise"},
        {wiz::LcdCommand::Portrait, wiz::Rotation::Clockwise, "portrait by the ioctl {6,0}, turned clockwise"},
    };
    const int count = int(sizeof choices / sizeof choices[0]);
    note("display: each way shown for " + std::to_string(choiceMilliseconds / 1000) +
         " s; press B while the arrow points up");
    for (int round = 0; round < choiceRounds; ++round)
        for (int i = 0; i < count; ++i) {
            const DisplayChoice& c = choices[i];
            wiz::showDisplayChoice(c.command, c.turn);
            note("display choice " + std::to_string(i + 1) + " of " + std::to_string(count) + ": " + c.name + " (" +
                 wiz::displayControlReport() + ")");
            status = "arrow up and whole? press B (select: skip)";
            const StepEnd end = runStep(choiceMilliseconds, [&](int pressed) {
                drawUprightTest(i + 1);
                return confirmButton(pressed);
            });
            if (end == StepEnd::Done) {
                found.lcdStart = c.command;
                found.portraitTurn = wiz::frameRotation();
                note(std::string("display found: lcd_start=") + wiz::lcdCommandName(found.lcdStart) +
                     ", rotation=" + wiz::rotationName(found.portraitTurn));
                return true;
            }
            if (end == StepEnd::Skipped) {
                note("display: skipped");
                round = choiceRounds;
                break;
            }
        }
    wiz::showDisplayChoice(found.lcdStart, found.portraitTurn);
    note("display: no way confirmed; nothing about it is written");
    return false;
}

struct TouchDevice {
    std::string path;
    int fd = -1;
    bool parse = false;
    wiz::TouchStream stream;
    wiz::TouchPress press;
    std::string lastBytes;
    std::string cornerBytes;  // the first bytes of this corner, for the report
};

void listFolder(const char* folder, std::vector<TouchDevice>& devices)
{
    DIR* dir = opendir(folder);
    if (!dir) {
        note(std::string(folder) + ": none");
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) {
        all += (all.empty() ? "" : " ") + name;
        TouchDevice d;
        d.path = std::string(folder) + "/" + name;
        d.fd = open(d.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Mice speak their own protocol: their bytes are shown, not read.
        d.parse = name.compare(0, 5, "mouse") != 0 && name != "mice";
        d.stream.format = wiz::touchFormatOfPath(d.path);
        if (d.fd >= 0)
            devices.push_back(d);
        else
            all += "(does not open)";
    }
    note(std::string(folder) + ": " + (all.empty() ? "empty" : all));
}

// The four crosses: the touchscreen, its format and its axes.
bool findTouch(wiz::Settings& found)
{
    std::vector<TouchDevice> devices;
    for (const char* folder : wiz::touchFolders)
        listFolder(folder, devices);
    if (devices.empty())
        return false;
    const int targetX[4] = {cornerInset, width - 1 - cornerInset, width - 1 - cornerInset, cornerInset};
    const int targetY[4] = {cornerInset, cornerInset, height - 1 - cornerInset, height - 1 - cornerInset};
    const char* cornerNames[4] = {"top left", "top right", "bottom right", "bottom left"};
    int rawX[4], rawY[4];
    int chosen = -1;
    for (int corner = 0; corner < 4; ++corner) {
        status = std::string("touch the cross ") + cornerNames[corner] + " (select: skip)";
        for (TouchDevice& d : devices)
            d.cornerBytes.clear();
        bool got = false;
        (void)runStep(cornerMilliseconds, [&](int) {
            for (size_t i = 0; i < devices.size(); ++i) {
                TouchDevice& d = devices[i];
                uint8_t buffer[256];
                std::vector<wiz::TouchSample> samples;
                for (ssize_t n; (n = read(d.fd, buffer, sizeof buffer)) > 0;) {
                    d.lastBytes.assign(reinterpret_cast<char*>(buffer), size_t(n));
                    if (d.cornerBytes.size() < 48)
                        d.cornerBytes.append(reinterpret_cast<char*>(buffer), std::min<size_t>(size_t(n), 48));
                    if (d.parse)
                        wiz::feedTouchBytes(d.stream, buffer, size_t(n), samples);
                }
                for (const wiz::TouchSample& s : samples) {
                    const wiz::TouchChange c = wiz::filterTouch(d.press, s);
                    if ((c == wiz::TouchChange::Up || c == wiz::TouchChange::DownAndUp) &&
                        (chosen < 0 || chosen == int(i)) && !got) {
                        chosen = int(i);
                        rawX[corner] = d.press.x;
                        rawY[corner] = d.press.y;
                        got = true;
                    }
                }
            }
            drawLog();
            drawCross(targetX[corner], targetY[corner]);
            int y = 120;
            for (const TouchDevice& d : devices)
                if (!d.lastBytes.empty() && y < height - 30) {
                    text(d.path + ": " + hexBytes(d.lastBytes, 16), 20, y);
                    y += lineHeight;
                }
            return got;
        });
        for (const TouchDevice& d : devices)
            if (!d.cornerBytes.empty())
                note(std::string(cornerNames[corner]) + ": " + d.path + " gave " + hexBytes(d.cornerBytes, 48));
        if (!got) {
            note(std::string(cornerNames[corner]) + ": no touch read");
            break;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s: %s raw %d,%d", cornerNames[corner], devices[size_t(chosen)].path.c_str(),
                      rawX[corner], rawY[corner]);
        note(line);
        if (corner == 3) {
            wiz::TouchAxes axes;
            if (!wiz::axesFromCorners(rawX, rawY, width, height, cornerInset, axes)) {
                note("the four corners do not span the screen: the touch settings are not written");
                break;
            }
            found.touchDevice = devices[size_t(chosen)].path;
            found.touchFormat = devices[size_t(chosen)].stream.format;
            found.touchFormatSet = true;
            found.touchPointercal = false;
            found.touchAxes = axes;
            found.touchRangeSet = true;
            const wiz::TouchCalibration c = wiz::calibrationFromAxes(axes);
            std::snprintf(line, sizeof line, "touch found: %s (%s)%s%s%s, along x %d..%d, along y %d..%d",
                          found.touchDevice.c_str(), wiz::touchFormatName(found.touchFormat),
                          axes.swapAxes ? ", axes swapped" : "", axes.mirrorX ? ", x mirrored" : "",
                          axes.mirrorY ? ", y mirrored" : "", axes.minX, axes.maxX, axes.minY, axes.maxY);
            note(line);
            for (int k = 0; k < 4; ++k) {
                int x, y;
                wiz::touchToScreen(c, rawX[k], rawY[k], width, height, x, y);
                std::snprintf(line, sizeof line, "  %s lands on %d,%d (cross at %d,%d)", cornerNames[k], x, y,
                              targetX[k], targetY[k]);
                note(line);
            }
            for (TouchDevice& d : devices)
                close(d.fd);
            return true;
        }
    }
    for (TouchDevice& d : devices)
        close(d.fd);
    return false;
}

// Both clocks side by side for a few seconds. (On the console's kernel of
// its time both read the same source, so this cannot show a fault both
// share; it shows a clock that fails or runs backwards.)
bool measureClocks(wiz::Settings& found)
{
    bool works = false;
    const uint64_t mono0 = monotonicMs(works);
    if (!works) {
        note("clock_gettime(CLOCK_MONOTONIC) fails (" + errorText(errno) + "): frames are paced on gettimeofday");
        found.monotonicClock = false;
        return true;
    }
    const uint64_t day0 = dayMs();
    uint64_t lastDay = day0;
    long backwards = 0, jumps = 0;
    status = "measuring the clocks (3 s)";
    bool stillWorks = true;
    uint64_t mono = mono0;
    wiz::StepTime time;
    while (wiz::advanceStepTime(time, uint32_t(mono), frameSleep) < clockMilliseconds && stillWorks) {
        drawLog();
        platformFlip(screen);
        platformDelay(frameSleep);
        const uint64_t day = dayMs();
        if (day < lastDay)
            ++backwards;
        else if (day - lastDay > 1000)
            ++jumps;
        lastDay = day;
        mono = monotonicMs(stillWorks);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "clocks over %lld ms of CLOCK_MONOTONIC: gettimeofday moved %lld ms, %ld times backwards, %ld "
                  "jumps of over 1 s",
                  (long long)(mono - mono0), (long long)(lastDay - day0), backwards, jumps);
    note(line);
    found.monotonicClock = stillWorks && mono > mono0;
    return true;
}

// The last screen: what the run found and wrote, until B (or A, X, Y) is
// pressed; menu and select, which ended the step before, do not count.
void showSummary(const std::vector<std::string>& summary)
{
    status = "press B to go back to the menu";
    (void)runStep(summaryMilliseconds, [&](int pressed) {
        box(0, 0, width, height, SDL_MapRGB(screen->format, 0, 40, 0));
        for (size_t i = 0; i < summary.size(); ++i)
            text(summary[i], 4, 4 + int(i) * (lineHeight + 2));
        box(0, height - 14, width, 14, SDL_MapRGB(screen->format, 90, 40, 0));
        text(status, 2, height - 13);
        return confirmButton(pressed);
    }, false);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dataRoot;
    int scale = 1;
    platformConfigure(argc, argv, dataRoot, scale);
    if (argc > 1 && (std::strcmp(argv[1], "--restore-display") == 0 || std::strcmp(argv[1], "--portrait") == 0)) {
        // The launchers' last word: the mode the menu is to find.
        const wiz::LcdCommand exit = wiz::currentSettings().lcdExit;
        if (exit == wiz::LcdCommand::None)
            return 0;
        const int fd = open(wiz::framebufferPath, O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return 1;
        unsigned argument[2] = {exit == wiz::LcdCommand::Landscape ? wiz::lcdLandscape : wiz::lcdPortrait, 0};
        const int result = ioctl(fd, wiz::lcdControlIoctl, argument);
        close(fd);
        return result == 0 ? 0 : 1;
    }

    report = std::fopen("vyn-probe.txt", "w");
    note("vyn-probe");
    utsname name;
    note(uname(&name) == 0 ? std::string("kernel: ") + name.sysname + " " + name.release + " " + name.machine
                           : "kernel: uname failed");
    struct stat st;
    note(std::string(wiz::modelPath) + (stat(wiz::modelPath, &st) == 0 ? " exists (a Wiz)" : " is missing"));
    for (const std::string& n : wiz::settingsReport())
        note(n);
    noteFramebufferInfo("at start");
    if (!platformInitSdl()) {
        note(std::string("SDL does not start: ") + SDL_GetError());
        return 1;
    }
    // No command yet: the display choices start with the firmware's own.
    const wiz::Settings inForce = wiz::currentSettings();
    wiz::showDisplayChoice(wiz::LcdCommand::None, inForce.portraitTurn);
    screen = platformOpenScreen(width, height, 16, 1);
    if (!screen) {
        note(std::string("no screen: ") + SDL_GetError());
        return 1;
    }
    note(wiz::framebufferReport());
    note(wiz::mapReport());
    noteFramebufferWrite();
    const int dsp = open("/dev/dsp", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    note(dsp >= 0 ? "/dev/dsp opens" : "/dev/dsp does not open");
    if (dsp >= 0)
        close(dsp);
    noteButtonDevice();
    SDL_Joystick* joystick = nullptr;
    const bool buttons = platformOpenButtons(joystick);
    note(buttons ? std::string(wiz::buttonPath) + " opens; held now: " + buttonNames(wiz::rawButtonWord())
                 : std::string(wiz::buttonPath) + " does not open");
    note(wiz::buttonReadReport());
    const int level = wiz::mixerVolume();
    note(level >= 0 ? std::string(wiz::mixerPath) + ": PCM level " + std::to_string(level)
                    : std::string(wiz::mixerPath) + ": no level");
    note(wiz::touchscreenReport());
    TTF_Init();
    font = TTF_OpenFont("media/pfcb.ttf", 8);

    // What one run finds, written for VYN.
    wiz::Settings found = inForce;
    std::vector<std::string> summary;
    unsigned groups = 0;
    if (findDisplay(found)) {
        groups |= wiz::DisplayGroup;
        summary.push_back(std::string("display: lcd_start=") + wiz::lcdCommandName(found.lcdStart) +
                          ", rotation=" + wiz::rotationName(found.portraitTurn));
    } else {
        summary.push_back("display: no way confirmed");
    }
    noteFramebufferInfo("after the display choices");
    note(wiz::frameCountReport());
    if (findTouch(found)) {
        groups |= wiz::TouchGroup;
        summary.push_back("touchscreen: " + found.touchDevice);
    } else {
        summary.push_back("touchscreen: not found");
    }
    if (measureClocks(found)) {
        groups |= wiz::ClockGroup;
        summary.push_back(std::string("clock: ") + (found.monotonicClock ? "monotonic" : "gettimeofday"));
    }

    note("press buttons, touch the screen; menu + select or 20 s ends");
    status = "menu + select: end";
    uint32_t before = wiz::rawButtonWord();
    int lastRawX, lastRawY, ignored;
    wiz::lastTouch(lastRawX, lastRawY, ignored, ignored);
    const StepEnd ended = runStep(freeMilliseconds, [&](int) {
        int rawX, rawY, x, y;
        wiz::lastTouch(rawX, rawY, x, y);
        if (rawX != lastRawX || rawY != lastRawY) {
            char line[120];
            std::snprintf(line, sizeof line, "touch: raw %d,%d -> screen %d,%d", rawX, rawY, x, y);
            note(line);
            lastRawX = rawX;
            lastRawY = rawY;
        }
        const uint32_t word = wiz::rawButtonWord();
        if (word != before) {
            char line[200];
            std::snprintf(line, sizeof line, "buttons 0x%05x: %s", unsigned(word), buttonNames(word).c_str());
            note(line);
            before = word;
        }
        drawLog();
        return (word >> ButtonMenu & 1) && (word >> ButtonSelect & 1);
    }, false);
    note(ended == StepEnd::Done ? "ended by menu + select" : "ended after 20 seconds");
    if (wiz::mixerVolume() >= 0)
        note(std::string(wiz::mixerPath) + ": PCM level now " + std::to_string(wiz::mixerVolume()));

    if (groups != 0) {
        const std::string text = wiz::formatSettings(found, groups, "written by vyn-probe; VYN reads it at start");
        if (writeFileAtomically(wiz::settingsPath, text)) {
            note(std::string("wrote ") + wiz::settingsPath);
            summary.push_back(std::string("written to ") + wiz::settingsPath);
        } else {
            note(std::string("could not write ") + wiz::settingsPath);
            summary.push_back(std::string("could not write ") + wiz::settingsPath);
        }
    } else {
        note(std::string("nothing found to write into ") + wiz::settingsPath);
        summary.push_back(std::string("nothing written to ") + wiz::settingsPath);
    }
    summary.push_back("the whole report: vyn-probe.txt");
    note("still unverified: see docs/console.md; send this file with the firmware version");
    if (report)
        std::fclose(report);
    report = nullptr;
    showSummary(summary);
    platformCloseButtons(joystick);
    platformCloseScreen();
    SDL_Quit();
    return platformHandOver();
}
