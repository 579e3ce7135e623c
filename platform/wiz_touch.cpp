/*
 * Turns raw touchscreen bytes into presses, and corner readings into an axis calibration.
 * feedTouchBytes cuts the byte stream into samples, and filterTouch gathers the samples of one
 * press until a median position can be reported. The stream and press objects belong to the caller
 * and carry the state between calls, so each must be passed again for the next bytes or sample.
 * Separately, axesFromCorners works out axis order, direction and range from four targets, and
 * calibrationFromAxes carries such a result into a TouchCalibration.
 */
#include "platform/wiz_touch.h"

#include <algorithm>

namespace wiz {

namespace {

// Both formats use entries of this size, so one loop can cut up either stream.
constexpr size_t recordBytes = 16;
constexpr uint16_t evSyn = 0x00, evKey = 0x01, evAbs = 0x03;
constexpr uint16_t absX = 0x00, absY = 0x01, absPressure = 0x18, btnTouch = 0x14a;

unsigned le16(const uint8_t* b)
{
    return unsigned(b[0]) | unsigned(b[1]) << 8;
}

int32_t le32(const uint8_t* b)
{
    // The bytes are joined as unsigned, because shifting a high top byte into the sign bit of an
    // int is not portable.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

}  // namespace

TouchFormat touchFormatOfPath(const std::string& path)
{
    // The prefix is 17 characters long, its closing slash included, so the bare directory name
    // does not match.
    return path.compare(0, 17, "/dev/touchscreen/") == 0 ? TouchFormat::Records : TouchFormat::Events;
}

const char* touchFormatName(TouchFormat format)
{
    return format == TouchFormat::Records ? "records" : "events";
}

bool touchFormatFromName(const std::string& name, TouchFormat& format)
{
    if (name == "records")
        format = TouchFormat::Records;
    else if (name == "events")
        format = TouchFormat::Events;
    else
        return false;
    return true;
}

void feedTouchBytes(TouchStream& stream, const uint8_t* bytes, size_t count, std::vector<TouchSample>& samples)
{
    // A read may end inside an entry, so bytes are joined to the rest of the last call. With 20
    // bytes, one entry is decoded and 4 wait; 12 more complete the second.
    stream.partial.append(reinterpret_cast<const char*>(bytes), count);
    // Taken after the append, which may move the buffer, and not used after the erase at the end.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(stream.partial.data());
    size_t at = 0;
    for (; at + recordBytes <= stream.partial.size(); at += recordBytes) {
        const uint8_t* e = data + at;
        if (stream.format == TouchFormat::Records) {
            // The time stamp (bytes 8 to 15) is not needed.
            TouchSample s;
            s.down = le16(e) != 0;
            s.x = int(le16(e + 2));
            s.y = int(le16(e + 4));
            samples.push_back(s);
            continue;
        }
        // A 32-bit kernel's event: the time (8 bytes), type, code, value.
        const unsigned type = le16(e + 8), code = le16(e + 10);
        const int32_t value = le32(e + 12);
        // Events change one value at a time and the kernel leaves out unchanged ones, so current
        // persists between calls. Only the sync event closes a sample; pushing earlier could pair
        // a new x with an old y.
        if (type == evAbs && code == absX)
            stream.current.x = value;
        else if (type == evAbs && code == absY)
            stream.current.y = value;
        else if ((type == evKey && code == btnTouch) || (type == evAbs && code == absPressure))
            stream.current.down = value > 0;
        else if (type == evSyn && code == 0)
            samples.push_back(stream.current);
    }
    stream.partial.erase(0, at);
}

namespace {

// One screen axis from the raw readings at its low and high targets:
// extended from the targets to the screen's edges.
bool axisFrom(double low, double high, int size, int inset, bool& mirror, int& min, int& max)
{
    const double span = high - low;
    const int between = size - 1 - 2 * inset;
    // Targets that overlap or meet would make the division below meaningless, and readings under 8
    // apart say too little about the axis.
    if (between <= 0 || (span < 0 ? -span : span) < 8)
        return false;
    // With size 320, inset 20 and readings 200 and 2990, between is 279 and perPixel 10, so the
    // edges are 0 and 3190. Exchanged readings give the same range with mirror set.
    const double perPixel = span / between;
    double first = low - perPixel * inset;
    double last = high + perPixel * inset;
    mirror = last < first;
    if (mirror) {
        const double t = first;
        first = last;
        last = t;
    }
    // The cast cuts toward zero, so the half is added away from zero to round: -3.6 becomes -4.1,
    // then -4.
    min = int(first < 0 ? first - 0.5 : first + 0.5);
    max = int(last < 0 ? last - 0.5 : last + 0.5);
    return max > min;
}

}  // namespace

bool axesFromCorners(const int rawX[4], const int rawY[4], int width, int height, int inset, TouchAxes& axes)
{
    // Both arrays must hold the corners in this clockwise order.
    enum { TopLeft, TopRight, BottomRight, BottomLeft };
    // Along the screen's x: from the left targets to the right ones.
    const double dxOfX = (rawX[TopRight] + rawX[BottomRight]) - (rawX[TopLeft] + rawX[BottomLeft]);
    const double dyOfX = (rawY[TopRight] + rawY[BottomRight]) - (rawY[TopLeft] + rawY[BottomLeft]);
    const double dxOfY = (rawX[BottomLeft] + rawX[BottomRight]) - (rawX[TopLeft] + rawX[TopRight]);
    const double dyOfY = (rawY[BottomLeft] + rawY[BottomRight]) - (rawY[TopLeft] + rawY[TopRight]);
    TouchAxes found;
    // The device axis that changes most from left to right runs along x.
    found.swapAxes = (dyOfX < 0 ? -dyOfX : dyOfX) > (dxOfX < 0 ? -dxOfX : dxOfX);
    const int* alongX = found.swapAxes ? rawY : rawX;
    const int* alongY = found.swapAxes ? rawX : rawY;
    // The other device axis must change at least as much from top to bottom, or one axis would
    // have to serve both directions.
    const bool crossed = found.swapAxes ? (dxOfY < 0 ? -dxOfY : dxOfY) < (dyOfY < 0 ? -dyOfY : dyOfY)
                                        : (dyOfY < 0 ? -dyOfY : dyOfY) < (dxOfY < 0 ? -dxOfY : dxOfY);
    if (crossed)
        return false;  // both screen axes follow the same device axis
    // Averaging the two targets on each side evens out a slight tilt or an inexact tap.
    const double left = (alongX[TopLeft] + alongX[BottomLeft]) / 2.0;
    const double right = (alongX[TopRight] + alongX[BottomRight]) / 2.0;
    const double top = (alongY[TopLeft] + alongY[TopRight]) / 2.0;
    const double bottom = (alongY[BottomLeft] + alongY[BottomRight]) / 2.0;
    if (!axisFrom(left, right, width, inset, found.mirrorX, found.minX, found.maxX) ||
        !axisFrom(top, bottom, height, inset, found.mirrorY, found.minY, found.maxY))
        return false;
    // Written only on success, so a failed calibration leaves the caller's axes untouched.
    axes = found;
    return true;
}

int medianOf(const int* values, int count)
{
    if (count <= 0)
        return 0;
    int sorted[touchMedianSamples];
    const int n = std::min(count, touchMedianSamples);
    std::copy(values, values + n, sorted);
    std::sort(sorted, sorted + n);
    // An even count gives the lower of the two middle values, so the result is always a real
    // reading, not an average.
    return sorted[(n - 1) / 2];
}

TouchChange filterTouch(TouchPress& press, const TouchSample& sample)
{
    if (sample.down) {
        // Once Down is reported the position is frozen until release, so dragging has no effect.
        if (press.reported || press.count >= touchMedianSamples)
            return TouchChange::None;
        press.xs[press.count] = sample.x;
        press.ys[press.count] = sample.y;
        ++press.count;
        if (press.count < touchMedianSamples)
            return TouchChange::None;
        press.x = medianOf(press.xs, press.count);
        press.y = medianOf(press.ys, press.count);
        press.reported = true;
        return TouchChange::Down;
    }
    if (press.count == 0)
        return TouchChange::None;  // a release with no press
    // A tap that ends before enough samples arrive still counts: its median comes from the few
    // there are, and both changes are reported at once.
    TouchChange change = TouchChange::Up;
    if (!press.reported) {
        press.x = medianOf(press.xs, press.count);
        press.y = medianOf(press.ys, press.count);
        change = TouchChange::DownAndUp;
    }
    // Readies the press for the next touch, while x and y keep the last position for the caller.
    press.reported = false;
    press.count = 0;
    return change;
}

TouchCalibration calibrationFromAxes(const TouchAxes& axes)
{
    TouchCalibration c;
    c.swapAxes = axes.swapAxes;
    c.mirrorX = axes.mirrorX;
    c.mirrorY = axes.mirrorY;
    c.minX = axes.minX;
    c.maxX = axes.maxX;
    c.minY = axes.minY;
    c.maxY = axes.maxY;
    return c;
}

}  // namespace wiz
