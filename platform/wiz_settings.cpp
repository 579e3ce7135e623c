/*
 * Turns the text of vyn-wiz.cfg into a Settings object and back, with one table of keys driving
 * both directions. parseSettings trims each line, finds its table entry by name and lets that
 * entry's parse function check and store the value, while formatSettings walks the same table and
 * writes the entries of the groups asked for. The touch ranges take a detour through a Ranges
 * object and reach the settings only after the last line. No file is opened here: the caller
 * supplies the text and receives the result.
 */
#include "platform/wiz_settings.h"

#include <cerrno>
#include <cstdlib>

#include "sdk/formats.h"

namespace wiz {

namespace {

// The four touch ranges count only together: they wait here until the
// whole text is read.
struct Ranges {
    // Slots 0 to 3 are x min, x max, y min and y max, the indexes the table passes to rangeValue.
    // Separate flags are needed because 0 is a valid range value and cannot mean that a key was
    // absent.
    bool given[4] = {false, false, false, false};
    int values[4] = {0, 0, 0, 0};
};

// Any text other than 1 or 0, an empty one included, returns false and leaves the flag as it was.
bool flagValue(const std::string& value, bool& flag)
{
    if (value == "1" || value == "0") {
        flag = value == "1";
        return true;
    }
    return false;
}

std::string flagText(bool flag)
{
    return flag ? "1" : "0";
}

bool rangeValue(const std::string& value, Ranges& ranges, int which)
{
    if (value.empty())
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The end pointer must stand on the closing zero, so 12x is refused. The bounds also keep the
    // cast to int below from losing anything.
    if (*end != '\0' || errno != 0 || n < -1000000 || n > 1000000)
        return false;
    // A repeated key replaces the earlier number; a bad repeat has already returned and leaves the
    // earlier one in force.
    ranges.values[which] = int(n);
    ranges.given[which] = true;
    return true;
}

// One entry of the file: its key, its group, how a value is taken (false
// for a bad one) and how it is written (null: read only).
struct Key {
    const char* name;
    unsigned group;
    bool (*parse)(const std::string& value, Settings& s, Ranges& ranges);
    std::string (*format)(const Settings& s);
};

// The order of the rows is the order of the written file. A row added here is read and written
// without a change to parseSettings or formatSettings.
const Key keys[] = {
    {"lcd_start", DisplayGroup,
     [](const std::string& v, Settings& s, Ranges&) { return lcdCommandFromName(v.c_str(), s.lcdStart); },
     [](const Settings& s) { return std::string(lcdCommandName(s.lcdStart)); }},
    {"rotation", DisplayGroup,
     [](const std::string& v, Settings& s, Ranges&) { return rotationFromName(v.c_str(), s.portraitTurn); },
     [](const Settings& s) { return std::string(rotationName(s.portraitTurn)); }},
    {"lcd_exit", OtherGroup,
     [](const std::string& v, Settings& s, Ranges&) { return lcdCommandFromName(v.c_str(), s.lcdExit); },
     [](const Settings& s) { return std::string(lcdCommandName(s.lcdExit)); }},
    // Files of older versions: the ioctl's landscape command at start, or
    // no command at all.
    {"lcd_ioctl", OtherGroup,
     [](const std::string& v, Settings& s, Ranges&) {
         // Lines take effect in file order, so lcd_ioctl=0 followed by lcd_start=portrait ends
         // with Portrait at start and None at exit. The value 1 leaves lcdExit alone.
         bool send = true;
         if (!flagValue(v, send))
             return false;
         s.lcdStart = send ? LcdCommand::Landscape : LcdCommand::None;
         if (!send)
             s.lcdExit = LcdCommand::None;
         return true;
     },
     nullptr},
    {"framebuffer_map", OtherGroup,
     [](const std::string& v, Settings& s, Ranges&) { return flagValue(v, s.mapFramebuffer); },
     [](const Settings& s) { return flagText(s.mapFramebuffer); }},
    {"clock", ClockGroup,
     [](const std::string& v, Settings& s, Ranges&) {
         // Both names are checked first, because the assignment below would take any misspelling
         // for gettimeofday.
         if (v != "monotonic" && v != "gettimeofday")
             return false;
         s.monotonicClock = v == "monotonic";
         return true;
     },
     [](const Settings& s) { return std::string(s.monotonicClock ? "monotonic" : "gettimeofday"); }},
    {"touch_device", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) {
         if (v.compare(0, 5, "/dev/") != 0 || v.find("/../") != std::string::npos)
             return false;  // only a device
         s.touchDevice = v;
         return true;
     },
     [](const Settings& s) { return s.touchDevice; }},
    {"touch_format", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) {
         if (!touchFormatFromName(v, s.touchFormat))
             return false;
         // Records that the file chose the format, since touchFormat alone cannot tell a given
         // events from the default.
         s.touchFormatSet = true;
         return true;
     },
     [](const Settings& s) { return std::string(touchFormatName(s.touchFormat)); }},
    {"touch_pointercal", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) { return flagValue(v, s.touchPointercal); },
     [](const Settings& s) { return flagText(s.touchPointercal); }},
    {"touch_swap_xy", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) { return flagValue(v, s.touchAxes.swapAxes); },
     [](const Settings& s) { return flagText(s.touchAxes.swapAxes); }},
    {"touch_mirror_x", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) { return flagValue(v, s.touchAxes.mirrorX); },
     [](const Settings& s) { return flagText(s.touchAxes.mirrorX); }},
    {"touch_mirror_y", TouchGroup,
     [](const std::string& v, Settings& s, Ranges&) { return flagValue(v, s.touchAxes.mirrorY); },
     [](const Settings& s) { return flagText(s.touchAxes.mirrorY); }},
    {"touch_x_min", TouchGroup, [](const std::string& v, Settings&, Ranges& r) { return rangeValue(v, r, 0); },
     [](const Settings& s) { return std::to_string(s.touchAxes.minX); }},
    {"touch_x_max", TouchGroup, [](const std::string& v, Settings&, Ranges& r) { return rangeValue(v, r, 1); },
     [](const Settings& s) { return std::to_string(s.touchAxes.maxX); }},
    {"touch_y_min", TouchGroup, [](const std::string& v, Settings&, Ranges& r) { return rangeValue(v, r, 2); },
     [](const Settings& s) { return std::to_string(s.touchAxes.minY); }},
    {"touch_y_max", TouchGroup, [](const std::string& v, Settings&, Ranges& r) { return rangeValue(v, r, 3); },
     [](const Settings& s) { return std::to_string(s.touchAxes.maxY); }},
};

const Key* keyNamed(const std::string& name)
{
    for (const Key& k : keys)
        if (name == k.name)
            return &k;
    return nullptr;
}

}  // namespace

void parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& notes)
{
    Ranges ranges;
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = untilZero(lines[i]);
        // The cast keeps bytes from 128 up, as in UTF-8 text, from turning negative where char is
        // signed and being trimmed like blanks.
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32)
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string key, value;
        const char* why = "no key=value";
        if (parseKeyValueLine(line, key, value)) {
            const Key* k = keyNamed(key);
            // A good value is stored at once, so the last good line for a key wins and a later bad
            // one only adds a note.
            if (k && k->parse(value, settings, ranges))
                continue;
            why = k ? "a bad value" : "an unknown key";
        }
        notes.push_back("vyn-wiz.cfg line " + std::to_string(i + 1) + " left out (" + why + "): " + line);
    }
    const bool* given = ranges.given;
    const int* v = ranges.values;
    // A file with no range key is normal: it adds no note, and touchRangeSet stays as the caller
    // passed it.
    if (!(given[0] || given[1] || given[2] || given[3]))
        return;
    // The comparisons are strict, so a range is never empty or reversed. For example, y from 3900
    // to 100 drops the x range too; a reversed axis is expressed with touch_mirror_y instead.
    if (given[0] && given[1] && given[2] && given[3] && v[0] < v[1] && v[2] < v[3]) {
        settings.touchRangeSet = true;
        settings.touchAxes.minX = v[0];
        settings.touchAxes.maxX = v[1];
        settings.touchAxes.minY = v[2];
        settings.touchAxes.maxY = v[3];
    } else {
        notes.push_back("vyn-wiz.cfg: the touch ranges are left out (all four are needed, each min below its max)");
    }
}

std::string formatSettings(const Settings& settings, unsigned groups, const std::string& comment)
{
    std::string out = "# " + comment + "\r\n";
    // Groups combine as bits: DisplayGroup and TouchGroup together give 3, which passes their rows
    // and skips clock (4). The null format keeps lcd_ioctl out even when OtherGroup is asked for.
    for (const Key& k : keys)
        if ((k.group & groups) && k.format)
            out += std::string(k.name) + "=" + k.format(settings) + "\r\n";
    return out;
}

}  // namespace wiz
