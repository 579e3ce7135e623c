// The console's button word and touch calibration, as plain functions (no
// device, no SDL) so that they can be tested anywhere. wiz_devices.h holds
// the facts they work with.
#pragma once

#include <cstdint>
#include <string>

namespace wiz {

// The held buttons as the screens see them: every diagonal bit turned into
// its two directions, the diagonal bits themselves cleared.
uint32_t heldButtons(uint32_t buttonWord);

// The first button (lowest number) whose state differs between two held
// masks, or -1.
int firstChange(uint32_t before, uint32_t after);

// Maps raw touchscreen readings to screen pixels.
struct TouchCalibration {
    bool fromPointercal = false;
    long long a[7] = {0, 0, 0, 0, 0, 0, 1};  // tslib's seven numbers
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // axis ranges otherwise
};

// Reads tslib's pointercal text: seven integers, the last one not 0. False
// when the text is not that.
bool parsePointercal(const std::string& text, TouchCalibration& calibration);

// A raw point in screen pixels, clamped to the screen.
void touchToScreen(const TouchCalibration& calibration, int rawX, int rawY, int width, int height, int& x,
                   int& y);

}  // namespace wiz
