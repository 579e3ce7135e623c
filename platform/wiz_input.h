// The console's button word, volume steps and touch calibration, as plain
// functions (no SDL) so that they can be tested anywhere. wiz_devices.h
// holds the facts they work with.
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

// Reads the 4-byte button word from an open button device the way the
// device allows: back to its start while seeking works (a plain file
// standing in for it), then a plain read(). seekable starts true and is
// cleared the first time seeking is refused, which is then not tried
// again. False when no whole word came: then nothing counts as held.
bool readButtonWord(int fd, bool& seekable, uint32_t& word);

// The volume after one press of volume up (+1) or down (-1): a step of
// volumeStep, within 0 to 100.
int steppedVolume(int level, int direction);
// The OSS mixer's level word (left in the low byte, right in the next) and
// back; the left channel's level is taken as the level.
int mixerWord(int level);
int mixerLevel(int word);

// Maps raw touchscreen readings to screen pixels.
struct TouchCalibration {
    bool fromPointercal = false;
    long long a[7] = {0, 0, 0, 0, 0, 0, 1};  // tslib's seven numbers
    // Without tslib's numbers: the raw range of the axis that runs along the
    // screen's x and y, the device's two axes exchanged first where
    // swapAxes is set (a panel that reports portrait), and each screen axis
    // mirrored where asked.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool swapAxes = false;
    bool mirrorX = false;
    bool mirrorY = false;
};

// Reads tslib's pointercal text: seven integers, the last one not 0. False
// when the text is not that.
bool parsePointercal(const std::string& text, TouchCalibration& calibration);

// A raw point in screen pixels, clamped to the screen.
void touchToScreen(const TouchCalibration& calibration, int rawX, int rawY, int width, int height, int& x,
                   int& y);

// A step's time-out, counted from the clock's moves between the step's
// frames: a move back (the console's time of day, which its monotonic clock
// follows, can be set back) or a leap of more than a second counts as the
// time the caller slept instead, so that neither ends the step early.
struct StepTime {
    bool started = false;
    uint32_t last = 0;
    uint32_t elapsed = 0;
};
// The milliseconds the step has lasted, given the clock now and the time
// slept since the last call.
uint32_t advanceStepTime(StepTime& time, uint32_t now, uint32_t slept);

}  // namespace wiz
