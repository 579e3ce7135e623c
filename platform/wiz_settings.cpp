#include "platform/wiz_settings.h"

#include <cerrno>
#include <cstdlib>

#include "sdk/formats.h"

namespace wiz {

namespace {

bool flagValue(const std::string& value, bool& flag)
{
    if (value == "1" || value == "0") {
        flag = value == "1";
        return true;
    }
    return false;
}

bool numberValue(const std::string& value, int& number)
{
    if (value.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || n < -1000000 || n > 1000000)
        return false;
    number = int(n);
    return true;
}

// One entry into the settings; false when the key is unknown or its value
// bad ("why" says which).
bool applySetting(const std::string& key, const std::string& value, Settings& s, bool range[4], int values[4],
                  std::string& why)
{
    why = "a bad value";
    if (key == "lcd_ioctl")
        return flagValue(value, s.lcdIoctl);
    if (key == "rotation") {
        Rotation r;
        if (!rotationFromName(value.c_str(), r) || r == Rotation::None)
            return false;
        s.portraitTurn = r;
        return true;
    }
    if (key == "framebuffer_map")
        return flagValue(value, s.mapFramebuffer);
    if (key == "clock") {
        if (value != "monotonic" && value != "gettimeofday")
            return false;
        s.monotonicClock = value == "monotonic";
        return true;
    }
    if (key == "touch_device") {
        if (value.compare(0, 5, "/dev/") != 0 || value.find("/../") != std::string::npos)
            return false;  // only a device
        s.touchDevice = value;
        return true;
    }
    if (key == "touch_format") {
        if (!touchFormatFromName(value, s.touchFormat))
            return false;
        s.touchFormatSet = true;
        return true;
    }
    if (key == "touch_pointercal")
        return flagValue(value, s.touchPointercal);
    if (key == "touch_swap_xy")
        return flagValue(value, s.touchSwapAxes);
    if (key == "touch_mirror_x")
        return flagValue(value, s.touchMirrorX);
    if (key == "touch_mirror_y")
        return flagValue(value, s.touchMirrorY);
    static const char* const rangeKeys[4] = {"touch_x_min", "touch_x_max", "touch_y_min", "touch_y_max"};
    for (int i = 0; i < 4; ++i)
        if (key == rangeKeys[i]) {
            if (!numberValue(value, values[i]))
                return false;
            range[i] = true;
            return true;
        }
    why = "an unknown key";
    return false;
}

std::string flagText(bool flag)
{
    return flag ? "1" : "0";
}

}  // namespace

void parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& notes)
{
    bool range[4] = {false, false, false, false};
    int values[4] = {0, 0, 0, 0};
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = untilZero(lines[i]);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32)
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string key, value, why = "no key=value";
        if (parseKeyValueLine(line, key, value) && applySetting(key, value, settings, range, values, why))
            continue;
        notes.push_back("vyn-wiz.cfg line " + std::to_string(i + 1) + " left out (" + why + "): " + line);
    }
    if (!(range[0] || range[1] || range[2] || range[3]))
        return;
    if (range[0] && range[1] && range[2] && range[3] && values[0] < values[1] && values[2] < values[3]) {
        settings.touchRangeSet = true;
        settings.touchMinX = values[0];
        settings.touchMaxX = values[1];
        settings.touchMinY = values[2];
        settings.touchMaxY = values[3];
    } else {
        notes.push_back("vyn-wiz.cfg: the touch ranges are left out (all four are needed, each min below its max)");
    }
}

std::string formatSettings(const Settings& s, const std::vector<std::string>& keys, const std::string& comment)
{
    std::string out = "# " + comment + "\r\n";
    for (const std::string& key : keys) {
        std::string value;
        if (key == "lcd_ioctl")
            value = flagText(s.lcdIoctl);
        else if (key == "rotation")
            value = rotationName(s.portraitTurn);
        else if (key == "framebuffer_map")
            value = flagText(s.mapFramebuffer);
        else if (key == "clock")
            value = s.monotonicClock ? "monotonic" : "gettimeofday";
        else if (key == "touch_device")
            value = s.touchDevice;
        else if (key == "touch_format")
            value = touchFormatName(s.touchFormat);
        else if (key == "touch_pointercal")
            value = flagText(s.touchPointercal);
        else if (key == "touch_swap_xy")
            value = flagText(s.touchSwapAxes);
        else if (key == "touch_mirror_x")
            value = flagText(s.touchMirrorX);
        else if (key == "touch_mirror_y")
            value = flagText(s.touchMirrorY);
        else if (key == "touch_x_min")
            value = std::to_string(s.touchMinX);
        else if (key == "touch_x_max")
            value = std::to_string(s.touchMaxX);
        else if (key == "touch_y_min")
            value = std::to_string(s.touchMinY);
        else if (key == "touch_y_max")
            value = std::to_string(s.touchMaxY);
        else
            continue;
        out += key + "=" + value + "\r\n";
    }
    return out;
}

}  // namespace wiz
