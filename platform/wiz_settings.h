// The console settings file (vyn-wiz.cfg beside the program): what
// vyn-probe found on one console, read by VYN at start. key=value lines,
// every key optional; a line that is not a known key with a good value is
// left out with a note, so a bad line never stops VYN.
//
//   lcd_start=portrait          the display control command at start
//                               (portrait, landscape, none: no command)
//   rotation=anticlockwise      the turn of the picture on a portrait display
//                               (anticlockwise, clockwise, none)
//   lcd_exit=portrait           the command at exit (portrait, landscape, none)
//   lcd_ioctl=0                 older files: no command at start or exit
//                               (1: landscape at start); read, never written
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
    LcdCommand lcdStart = LcdCommand::Portrait;
    Rotation portraitTurn = Rotation::Anticlockwise;
    LcdCommand lcdExit = LcdCommand::Portrait;
    bool mapFramebuffer = true;
    bool monotonicClock = true;
    std::string touchDevice;
    bool touchFormatSet = false;
    TouchFormat touchFormat = TouchFormat::Events;
    bool touchPointercal = true;
    TouchAxes touchAxes;        // swapped and mirrored axes, and the ranges
    bool touchRangeSet = false;  // all four ranges given, each not empty
};

// The groups of entries the probe finds in one go (a bit each).
enum SettingsGroup : unsigned {
    DisplayGroup = 1,     // lcd_start, rotation
    TouchGroup = 2,       // touch_*
    ClockGroup = 4,       // clock
    OtherGroup = 8,       // lcd_exit, framebuffer_map
};

// Reads the file's text into settings (which keep their values where the
// text says nothing). Each line left out adds a note naming it and why.
void parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& notes);

// The file's text holding every entry of the groups given (in the table's
// order), CR LF line ends, after a comment line.
std::string formatSettings(const Settings& settings, unsigned groups, const std::string& comment);

}  // namespace wiz
