// The picture into the console's framebuffer: the 320 x 240 RGB565 screen
// surface copied, converted to the framebuffer's pixel size and, where the
// display stays in portrait (240 x 320), turned a quarter. Plain functions
// on bytes, so that they can be tested anywhere.
#pragma once

#include <cstdint>

namespace wiz {

// How the picture is turned on its way into the framebuffer.
enum class Rotation {
    None,
    Clockwise,      // the picture's top row becomes the framebuffer's right column
    Anticlockwise,  // the picture's top row becomes the framebuffer's left column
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

// Copies a picture of width x height RGB565 pixels (pitch bytes a line)
// into the framebuffer memory at to, turned by rotation; what does not fit
// is clipped.
void copyFrame(const uint8_t* pixels, int pitch, int width, int height, Rotation rotation, const FrameLayout& layout,
               uint8_t* to);

// A rotation's name in the settings file and back ("clockwise",
// "anticlockwise", "none"). False for another word.
const char* rotationName(Rotation rotation);
bool rotationFromName(const char* name, Rotation& rotation);

}  // namespace wiz
