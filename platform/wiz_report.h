// What the console's platform layer found, in words, for vyn-probe, and
// the few things the probe changes while it finds out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wiz_frame.h"
#include "platform/wiz_settings.h"

namespace wiz {

std::string framebufferReport();
std::string displayControlReport();
std::string mapReport();
std::string frameCountReport();
std::string touchscreenReport();
std::string buttonReadReport();
// The last touch point, raw and in screen pixels.
void lastTouch(int& rawX, int& rawY, int& x, int& y);
// The button word as the device gives it (0 when it cannot be read).
uint32_t rawButtonWord();
// The mixer's PCM level as the layer knows it, or -1.
int mixerVolume();
// The settings in force, and the notes on the lines of vyn-wiz.cfg left out.
const Settings& currentSettings();
const std::vector<std::string>& settingsReport();
// The turn each frame gets on its way to the framebuffer.
Rotation frameRotation();
// Sends the display command (none: nothing) and draws the following frames
// as it asks, turned by portraitTurn where the display reads portrait lines.
// Before the screen is open: what it sends when it opens.
void showDisplayChoice(LcdCommand command, Rotation portraitTurn);
// The command last sent at start or by the probe.
LcdCommand displayCommand();
// The geometry the driver reported, or null.
const FrameLayout* reportedGeometry();

}  // namespace wiz
