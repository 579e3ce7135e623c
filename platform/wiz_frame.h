// The picture into the console's framebuffer: the 320 x 240 RGB565 screen
// surface copied, converted to the framebuffer's pixel size and, where the
// display scans out in portrait (240-pixel lines), turned a quarter. Plain
// functions on bytes, so that they can be tested anywhere.
#pragma once

#include <cstdint>

namespace wiz {

// How the picture is turned on its way into the framebuffer.
enum class Rotation {
    None,
    Clockwise,      // the picture's top row becomes the framebuffer's right column
    Anticlockwise,  // the picture's top row becomes the framebuffer's left column:
                    // point (X, Y) at row 319 - X, column Y, as console programs turn it
};

// The display control command sent when the program starts (or none), as
// the console's framebuffer driver takes it: the command only changes how
// the display reads the memory, never the geometry the driver reports.
enum class LcdCommand {
    None,       // leave the display as the firmware left it
    Landscape,  // {5, 0}: 320-pixel lines
    Portrait,   // {6, 0}: 240-pixel lines, the panel's own way (no diagonal tear)
};

// The framebuffer's layout as the kernel gives it.
struct FrameLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 16;  // 16 (RGB565) or 32 (XRGB8888)
    int lineBytes = 0;
};

// The turn a picture of pictureWidth x pictureHeight needs on this
// framebuffer: none where it fits as it is, else portraitTurn where the
// framebuffer is the picture's size on its side.
Rotation rotationFor(int pictureWidth, int pictureHeight, const FrameLayout& layout, Rotation portraitTurn);

// How frames are drawn after a command: after Landscape the picture as it
// is in lines of its own width, after Portrait turned by portraitTurn into
// lines of its height, whatever geometry the driver reports (its driver
// never changes it). Only after no command is the reported geometry used
// (reported null: the driver gave none, the picture's own size is taken).
struct FramePlan {
    FrameLayout layout;
    Rotation rotation = Rotation::None;
};
FramePlan planFrame(int pictureWidth, int pictureHeight, LcdCommand sent, Rotation portraitTurn,
                    const FrameLayout* reported);

// Copies a picture of width x height RGB565 pixels (pitch bytes a line)
// into the framebuffer memory at to, turned by rotation; what does not fit
// is clipped.
void copyFrame(const uint8_t* pixels, int pitch, int width, int height, Rotation rotation, const FrameLayout& layout,
               uint8_t* to);

// A rotation's name in the settings file and back ("clockwise",
// "anticlockwise", "none"). False for another word.
const char* rotationName(Rotation rotation);
bool rotationFromName(const char* name, Rotation& rotation);
// A command's name in the settings file and back ("landscape", "portrait",
// "none").
const char* lcdCommandName(LcdCommand command);
bool lcdCommandFromName(const char* name, LcdCommand& command);

}  // namespace wiz
