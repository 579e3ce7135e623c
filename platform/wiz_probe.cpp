// vyn-probe: for a player with the console, to tell us what its devices do.
// Started from the console's menu (its launcher changes to its folder), it
// writes vyn-probe.txt beside itself and shows the same lines on the screen:
// the kernel release, the framebuffer geometry, whether /dev/dsp opens, the
// touchscreen found, then every button change by name and every touch, raw
// and in screen pixels. It ends when menu and select are held together, or
// after 30 seconds.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wiz_devices.h"
#include "platform/wiz_input.h"
#include "platform/wiz_report.h"

namespace {

constexpr Uint32 runMilliseconds = 30000;
constexpr int lineHeight = 11;
constexpr size_t linesOnScreen = 240 / lineHeight;

std::vector<std::string> lines;
FILE* report = nullptr;
SDL_Surface* screen = nullptr;

void note(const std::string& line)
{
    lines.push_back(line);
    if (report) {
        std::fprintf(report, "%s\n", line.c_str());
        std::fflush(report);
    }
}

void draw(TTF_Font* font)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 40));
    if (font) {
        const size_t first = lines.size() > linesOnScreen ? lines.size() - linesOnScreen : 0;
        SDL_Color white = {255, 255, 255, 0};
        for (size_t i = first; i < lines.size(); ++i) {
            SDL_Surface* text = TTF_RenderText_Blended(font, lines[i].c_str(), white);
            if (!text)
                continue;
            SDL_Rect at = {2, Sint16((i - first) * lineHeight), 0, 0};
            SDL_BlitSurface(text, nullptr, screen, &at);
            SDL_FreeSurface(text);
        }
    }
    platformFlip(screen);
}

std::string buttonNames(uint32_t word)
{
    std::string names;
    for (int b = 0; b < wiz::buttonCount; ++b)
        if (word & (1u << b))
            names += std::string(names.empty() ? "" : " + ") + wiz::buttonNames[b];
    return names.empty() ? "none" : names;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dataRoot;
    int scale = 1;
    platformConfigure(argc, argv, dataRoot, scale);
    report = std::fopen("vyn-probe.txt", "w");
    note("vyn-probe");
    utsname name;
    note(uname(&name) == 0 ? std::string("kernel: ") + name.sysname + " " + name.release + " " + name.machine
                           : "kernel: uname failed");
    if (!platformInitSdl()) {
        note(std::string("SDL does not start: ") + SDL_GetError());
        return 1;
    }
    screen = platformOpenScreen(wiz::fallbackWidth, wiz::fallbackHeight, 16, 1);
    if (!screen) {
        note(std::string("no screen: ") + SDL_GetError());
        return 1;
    }
    note(wiz::framebufferReport());
    const int dsp = open("/dev/dsp", O_WRONLY | O_NONBLOCK);
    note(dsp >= 0 ? "/dev/dsp opens" : "/dev/dsp does not open");
    if (dsp >= 0)
        close(dsp);
    note(wiz::touchscreenReport());
    SDL_Joystick* joystick = nullptr;
    const bool buttons = platformOpenButtons(joystick);
    note(buttons ? std::string(wiz::buttonPath) + " opens; held now: " + buttonNames(wiz::rawButtonWord())
                 : std::string(wiz::buttonPath) + " does not open");
    note("press buttons, touch the screen; menu + select or 30 s ends");
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("media/pfcb.ttf", 8);

    uint32_t before = wiz::rawButtonWord();
    const Uint32 start = SDL_GetTicks();
    bool done = false;
    while (!done && SDL_GetTicks() - start < runMilliseconds) {
        SDL_Event event;
        while (platformPollEvent(&event)) {
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
                int rawX, rawY, x, y;
                wiz::lastTouch(rawX, rawY, x, y);
                char line[120];
                std::snprintf(line, sizeof line, "touch %s: raw %d,%d -> screen %d,%d",
                              event.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", rawX, rawY, x, y);
                note(line);
            }
        }
        const uint32_t word = wiz::rawButtonWord();
        if (word != before) {
            char line[200];
            std::snprintf(line, sizeof line, "buttons 0x%05x: %s", unsigned(word), buttonNames(word).c_str());
            note(line);
            before = word;
        }
        if ((word >> ButtonMenu & 1) && (word >> ButtonSelect & 1))
            done = true;
        draw(font);
        SDL_Delay(20);
    }
    note(done ? "ended by menu + select" : "ended after 30 seconds");
    draw(font);
    if (report)
        std::fclose(report);
    platformCloseButtons(joystick);
    platformCloseScreen();
    SDL_Quit();
    return platformHandOver();
}
