// The console settings file (vyn-wiz.cfg beside the program): what
// vyn-probe found on one console, read by VYN at start. key=value lines,
// every key optional; a line that is not a known key with a good value is
// left out with a note, so a bad line never stops VYN.
//
//   lcd_ioctl=1                 send the display control ioctl (0: never)
//   rotation=clockwise          the turn of the picture on a portrait display
//                               (clockwise, anticlockwise)
//   framebuffer_map=1           draw into the mapped framebuffer (0: write it)
//   clock=monotonic             the pacing clock (monotonic, gettimeofday)
//   touch_device=PATH           the touchscreen (else the first of the list)
//   touch_format=records        its bytes (records, events; else by its path)
//   touch_pointercal=1          use /etc/pointercal where it is (0: never)
//   touch_swap_xy=0             the device's axes exchanged
//   touch_mirror_x=0, touch_mirror_y=0
//   touch_x_min=N, touch_x_max=N, touch_y_min=N, touch_y_max=N
//                               the raw range along the screen's x and y
#pragma once

#include <string>
#include <vector>

#include "platform/wiz_frame.h"
#include "platform/wiz_touch.h"

namespace wiz {

struct Settings {
    bool lcdIoctl = true;
    Rotation portraitTurn = Rotation::Clockwise;
    bool mapFramebuffer = true;
    bool monotonicClock = true;
    std::string touchDevice;
    bool touchFormatSet = false;
    TouchFormat touchFormat = TouchFormat::Events;
    bool touchPointercal = true;
    bool touchSwapAxes = false;
    bool touchMirrorX = false;
    bool touchMirrorY = false;
    bool touchRangeSet = false;  // all four below given, each range not empty
    int touchMinX = 0, touchMaxX = 0, touchMinY = 0, touchMaxY = 0;
};

// Reads the file's text into settings (which keep their values where the
// text says nothing). Each line left out adds a note naming it and why.
void parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& notes);

// The file's text for the entries named (in that order), CR LF line ends,
// after a comment line.
std::string formatSettings(const Settings& settings, const std::vector<std::string>& keys, const std::string& comment);

}  // namespace wiz
