// Everything the console's platform layer assumes about the console's
// devices, in one place. What nobody here could check on the hardware is
// marked "unverified": a wrong guess there must only cost a change of this
// table (vyn-probe in the package reports what the console really does).
#pragma once

#include "platform/buttons.h"

namespace wiz {

// The screen: 320 x 240, 16-bit RGB565, 640 bytes a line. The layer asks the
// framebuffer for its geometry and keeps these values when it will not say
// (a plain file standing in for it).
constexpr const char* framebufferPath = "/dev/fb0";
constexpr int fallbackWidth = 320;
constexpr int fallbackHeight = 240;
constexpr int fallbackBitsPerPixel = 16;

// The buttons: reading 4 bytes from the start of this device gives the held
// buttons, bit n = button n, little-endian.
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

// The touchscreen (unverified): an input event device with absolute X and Y
// axes; the first of these that reports both is taken. Missing is not fatal.
constexpr const char* touchscreenPaths[] = {"/dev/input/event0", "/dev/input/event1", "/dev/input/event2",
                                            "/dev/input/event3", "/dev/input/touchscreen0"};
// Calibration in tslib's format: seven integers a0..a6,
// x = (a2 + a0*X + a1*Y) / a6, y = (a5 + a3*X + a4*Y) / a6.
constexpr const char* pointercalPath = "/etc/pointercal";
// Without calibration the axis ranges the device reports are scaled onto the
// screen; a device that reports none is taken as a 12-bit converter
// (unverified).
constexpr int fallbackAxisMin = 0;
constexpr int fallbackAxisMax = 4095;

// Sound: SDL's OSS driver opens /dev/dsp itself (nothing to configure here).

// Where the players' profiles live on the memory card.
constexpr const char* dataRoot = "/mnt/sd/vyn/";

// Leaving: the console's menu, started from its own folder.
constexpr const char* menuFolder = "/usr/gp2x";
constexpr const char* menuProgram = "/usr/gp2x/gp2xmenu";

}  // namespace wiz
