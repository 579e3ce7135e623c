// The console's touchscreen, as plain functions (no device, no SDL): the
// bytes of either kind of device turned into samples, the press taken from
// a short median of samples (the panel is noisy, most of all on release).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wiz_input.h"

namespace wiz {

// What a touch device gives.
enum class TouchFormat {
    Events,   // the kernel's input events: 16 bytes, ABS_X / ABS_Y / BTN_TOUCH or ABS_PRESSURE, ended by EV_SYN
    Records,  // the touchscreen driver's records: unsigned short pressure, x, y, pad; a 32-bit timeval (16 bytes)
};
// The format a device path gives: records under /dev/touchscreen/, events
// otherwise.
TouchFormat touchFormatOfPath(const std::string& path);
const char* touchFormatName(TouchFormat format);
bool touchFormatFromName(const std::string& name, TouchFormat& format);

// One complete reading: pressed or not, and the raw position.
struct TouchSample {
    bool down = false;
    int x = 0;
    int y = 0;
};

// The bytes of one device as they come; a record cut by the end of a read
// waits in partial for the rest.
struct TouchStream {
    TouchFormat format = TouchFormat::Events;
    std::string partial;
    TouchSample current;  // the event device's state between reports
};
// Appends every sample the bytes complete.
void feedTouchBytes(TouchStream& stream, const uint8_t* bytes, size_t count, std::vector<TouchSample>& samples);

// A press: the position is the median of its first samples.
constexpr int touchMedianSamples = 5;
struct TouchPress {
    bool reported = false;  // the press went out
    int count = 0;          // samples taken (up to touchMedianSamples)
    int xs[touchMedianSamples] = {};
    int ys[touchMedianSamples] = {};
    int x = 0, y = 0;  // the press's raw position
};
enum class TouchChange { None, Down, Up, DownAndUp };
// Feeds one sample. Down once the median of touchMedianSamples is taken,
// Up at release (at the press's position, not the release's), DownAndUp
// for a press released before its samples were all taken.
TouchChange filterTouch(TouchPress& press, const TouchSample& sample);

// The panel's axes found from four touches at targets inset pixels in from
// the corners of a width x height screen, in the order top-left,
// top-right, bottom-right, bottom-left: which device axis runs along the
// screen's x (swapAxes), whether each runs backwards, and the raw range of
// each from edge to edge. False when the four points do not span the
// screen both ways (a missed or repeated corner).
struct TouchAxes {
    bool swapAxes = false;
    bool mirrorX = false;
    bool mirrorY = false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};
bool axesFromCorners(const int rawX[4], const int rawY[4], int width, int height, int inset, TouchAxes& axes);
// The calibration those axes give (no pointercal).
TouchCalibration calibrationFromAxes(const TouchAxes& axes);

// The median of count values (the lower middle one for an even count).
int medianOf(const int* values, int count);

}  // namespace wiz
