// Everything the console's platform layer assumes about the console's
// devices, in one place. What nobody here could check on the hardware is
// marked "unverified": a wrong guess there must only cost a change of this
// table (vyn-probe in the package reports what the console really does).
#pragma once

#include "platform/buttons.h"

namespace wiz {

// Beside the program: what vyn-probe found on this console (every entry
// optional; see wiz_settings.h).
constexpr const char* settingsPath = "vyn-wiz.cfg";

// The screen: 16-bit RGB565, 320 x 240 as the player holds the console.
// Its driver (the Pollux framebuffer of the public kernel tree of the
// console's family) sets the geometry once at start (later firmware:
// 240 x 320) and never changes it; the display control ioctl only sets how
// the display reads the memory: {5, 0} 320-pixel lines (landscape; the
// panel keeps its portrait timing, so a diagonal tear shows), {6, 0}
// 240-pixel lines (portrait, the panel's own way), turned in software with
// point (X, Y) at row 319 - X, column Y as console programs turn it. It
// answers 0 even to a command it does not know, so neither its answer nor
// the geometry read after it tells the mode: the frame's layout follows the
// command sent, and the reported geometry counts only when none is sent.
// The commands at start and exit are settings (vyn-probe lets the player
// pick the one that shows upright).
constexpr const char* framebufferPath = "/dev/fb0";
constexpr unsigned long lcdControlIoctl = 0x4008445aul;  // _IOW('D', 90, unsigned int[2])
constexpr unsigned lcdLandscape = 5;
constexpr unsigned lcdPortrait = 6;  // the mode the firmware starts the menu in
constexpr int fallbackWidth = 320;
constexpr int fallbackHeight = 240;
constexpr int fallbackBitsPerPixel = 16;

// The buttons: each read() of 4 bytes gives the held buttons, bit n =
// button n, little-endian (as public console code reads it). Whether the
// device can seek is unverified: the layer rewinds only where it can.
constexpr const char* buttonPath = "/dev/GPIO";
constexpr int buttonWordBytes = 4;
// Bit n is button n of platform/buttons.h (the joystick button numbers
// the screens read); bits 0..18 are in use.
constexpr int buttonCount = ::buttonCount;
// Their names, for the probe's report.
constexpr const char* buttonNames[buttonCount] = {
    "up", "up-left", "left", "down-left", "down", "down-right", "right", "up-right", "menu", "select",
    "L", "R", "A", "B", "X", "Y", "volume up", "volume down", "stick push"};
// A diagonal bit stands for both of its directions.
struct Diagonal {
    int bit;
    int first;
    int second;
};
constexpr Diagonal diagonals[] = {
    {ButtonUpLeft, ButtonUp, ButtonLeft},
    {ButtonDownLeft, ButtonDown, ButtonLeft},
    {ButtonDownRight, ButtonDown, ButtonRight},
    {ButtonUpRight, ButtonUp, ButtonRight},
};

// The touchscreen (unverified): the console family's touchscreen driver
// (fixed records, see wiz_touch.h) or an input event device with absolute
// X and Y axes; the first of these that opens (and, for an event device,
// reports both axes) is taken, unless the settings name one. Missing is
// not fatal.
constexpr const char* touchscreenPaths[] = {"/dev/touchscreen/wm97xx", "/dev/input/event0", "/dev/input/event1",
                                            "/dev/input/event2", "/dev/input/event3", "/dev/input/touchscreen0"};
// Where the probe looks for touch devices, and lists them.
constexpr const char* touchFolders[] = {"/dev/input", "/dev/touchscreen"};
// Calibration in tslib's format: seven integers a0..a6,
// x = (a2 + a0*X + a1*Y) / a6, y = (a5 + a3*X + a4*Y) / a6.
constexpr const char* pointercalPath = "/etc/pointercal";
// Without calibration the axis ranges the device reports are scaled onto the
// screen; a device that reports none is taken as a 12-bit converter
// (unverified).
constexpr int fallbackAxisMin = 0;
constexpr int fallbackAxisMax = 4095;

// Sound: SDL's OSS driver opens /dev/dsp itself. The console's system does
// not act on the volume buttons: the layer steps the PCM level of the OSS
// mixer itself, from the level it finds there.
constexpr const char* mixerPath = "/dev/mixer";
constexpr unsigned long mixerReadPcm = 0x80044d04ul;   // SOUND_MIXER_READ_PCM: _IOR('M', 4, int)
constexpr unsigned long mixerWritePcm = 0xc0044d04ul;  // SOUND_MIXER_WRITE_PCM: _IOWR('M', 4, int)
constexpr int volumeStep = 10;
constexpr int fallbackVolume = 60;  // when the mixer will not tell its level

// The model: this device exists on the Wiz only (public code tells it from
// its predecessors that way); the probe reports it.
constexpr const char* modelPath = "/dev/pollux_serial0";

// Where the players' profiles live on the memory card.
constexpr const char* dataRoot = "/mnt/sd/vyn/";

// Leaving: the console's menu, started from its own folder.
constexpr const char* menuFolder = "/usr/gp2x";
constexpr const char* menuProgram = "/usr/gp2x/gp2xmenu";

}  // namespace wiz
