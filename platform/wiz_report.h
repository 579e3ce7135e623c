// What the console's platform layer found, in words, for vyn-probe.
#pragma once

#include <cstdint>
#include <string>

namespace wiz {

std::string framebufferReport();
std::string touchscreenReport();
// The last touch point, raw and in screen pixels.
void lastTouch(int& rawX, int& rawY, int& x, int& y);
// The button word as the device gives it (0 when it cannot be read).
uint32_t rawButtonWord();

}  // namespace wiz
