/*
 * Turns raw device data into usable values: the button word into a held mask, mixer words to and
 * from levels, touch readings into screen pixels. Only readButtonWord touches a device; the rest
 * compute from their arguments, and what must last between calls stays with the caller. A
 * calibration filled by parsePointercal sends touchToScreen through its matrix, any other through
 * the per-axis ranges.
 */
#include "platform/wiz_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/wiz_devices.h"

namespace wiz {

uint32_t heldButtons(uint32_t buttonWord)
{
    uint32_t held = buttonWord & ((1u << buttonCount) - 1);
    for (const Diagonal& d : diagonals) {
        if (held & (1u << d.bit))
            held |= (1u << d.first) | (1u << d.second);
        held &= ~(1u << d.bit);
    }
    return held;
}

int firstChange(uint32_t before, uint32_t after)
{
    const uint32_t changed = before ^ after;
    for (int b = 0; b < buttonCount; ++b)
        if (changed & (1u << b))
            return b;
    return -1;
}

bool readButtonWord(int fd, bool& seekable, uint32_t& word)
{
    word = 0;
    if (fd < 0)
        return false;
    // Only ESPIPE clears the flag; after another seek error the read still goes ahead.
    if (seekable && lseek(fd, 0, SEEK_SET) < 0 && errno == ESPIPE)
        seekable = false;
    uint8_t bytes[buttonWordBytes];
    ssize_t n;
    do
        n = read(fd, bytes, sizeof bytes);
    while (n < 0 && errno == EINTR);
    if (n != ssize_t(sizeof bytes))
        return false;
    // Low byte first whatever the host's byte order: 01 02 00 00 gives 0x0201.
    word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

int steppedVolume(int level, int direction)
{
    const int next = level + (direction > 0 ? volumeStep : -volumeStep);
    return next < 0 ? 0 : next > 100 ? 100 : next;
}

int mixerWord(int level)
{
    return level | level << 8;
}

int mixerLevel(int word)
{
    const int left = word & 0xff;
    return left > 100 ? 100 : left;
}

bool parsePointercal(const std::string& text, TouchCalibration& calibration)
{
    std::istringstream in(text);
    // Parsed into a local, so failing text leaves the caller's calibration untouched.
    TouchCalibration read;
    for (long long& value : read.a)
        if (!(in >> value))
            return false;
    if (read.a[6] == 0)
        return false;
    read.fromPointercal = true;
    calibration = read;
    return true;
}

namespace {

int clampTo(long long value, int size)
{
    if (value < 0)
        return 0;
    if (value >= size)
        return size - 1;
    return int(value);
}

int scaleAxis(int raw, int low, int high, int size)
{
    // An unset range (0 to 0) ends here instead of dividing by zero.
    if (high <= low)
        return 0;
    // Raw 512 in 0..1023 on 320 pixels: 512 * 319 / 1023 = 159.
    return clampTo((long long)(raw - low) * (size - 1) / (high - low), size);
}

}  // namespace

void touchToScreen(const TouchCalibration& c, int rawX, int rawY, int width, int height, int& x, int& y)
{
    if (c.fromPointercal) {
        x = clampTo((c.a[2] + c.a[0] * rawX + c.a[1] * rawY) / c.a[6], width);
        y = clampTo((c.a[5] + c.a[3] * rawX + c.a[4] * rawY) / c.a[6], height);
        return;
    }
    const int alongX = c.swapAxes ? rawY : rawX;
    const int alongY = c.swapAxes ? rawX : rawY;
    x = scaleAxis(alongX, c.minX, c.maxX, width);
    y = scaleAxis(alongY, c.minY, c.maxY, height);
    // Mirroring follows scaling and clamping, so it stays on screen: 10 of 320 becomes 309.
    if (c.mirrorX)
        x = width - 1 - x;
    if (c.mirrorY)
        y = height - 1 - y;
}

uint32_t advanceStepTime(StepTime& time, uint32_t now, uint32_t slept)
{
    if (time.started) {
        // The unsigned difference survives the counter's wrap: 0xFFFFFFF0 to 0x10 is 32.
        const int32_t moved = int32_t(now - time.last);
        time.elapsed += moved >= 0 && moved <= 1000 ? uint32_t(moved) : slept;
    }
    time.started = true;
    time.last = now;
    return time.elapsed;
}

}  // namespace wiz
