// The console layer's rules that have no device behind them: the picture
// turned into a portrait framebuffer, the layout each display command asks
// for, the touchscreen's bytes and median, the four-corner calibration, the
// settings file vyn-probe writes, and the time-outs of its steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wiz_frame.h"
#include "platform/wiz_input.h"
#include "platform/wiz_settings.h"
#include "platform/wiz_touch.h"

namespace {

// The picture is landscape, and a portrait framebuffer swaps the two numbers. The loops over a
// portrait frame below therefore run their rows to W and their columns to H.
constexpr int W = 320, H = 240;

// A picture whose every pixel differs from its neighbours.
std::vector<uint16_t> testPicture()
{
    std::vector<uint16_t> p(W * H);
    // The sum outgrows 16 bits in the lower rows and the cast wraps it: the last pixel, (319,
    // 239), comes to 2233 + 79109 + 9 = 81351 and is stored as 15815.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            p[size_t(y) * W + x] = uint16_t(x * 7 + y * 331 + (x * y) % 13);
    return p;
}

// Reads the 16-bit pixel in column c of row r, where rows start lineBytes apart whatever the
// picture's width. With 480 bytes a line, column 239 of row 0 is bytes 478 and 479. There is no
// range check, so the caller keeps c and r inside the frame. The memcpy avoids reading a byte
// buffer through a uint16_t pointer.
uint16_t at(const std::vector<uint8_t>& frame, int lineBytes, int c, int r)
{
    uint16_t v;
    std::memcpy(&v, frame.data() + size_t(r) * lineBytes + size_t(c) * 2, 2);
    return v;
}

TEST(WizFrame, QuarterTurnsMatchTheirDefinitionPixelForPixel)
{
    const std::vector<uint16_t> picture = testPicture();
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(picture.data());
    // A line longer than the picture's, as framebuffers often have, and an
    // odd-sized one that cannot take pairs of pixels.
    for (int lineBytes : {H * 2, 512, H * 2 + 2}) {
        wiz::FrameLayout portrait;
        portrait.width = H;
        portrait.height = W;
        portrait.lineBytes = lineBytes;
        for (wiz::Rotation turn : {wiz::Rotation::Clockwise, wiz::Rotation::Anticlockwise}) {
            // The filler 0xee marks bytes that no pixel was copied to, which the check on longer
            // lines below relies on. The lines number W because the frame stands upright.
            std::vector<uint8_t> frame(size_t(lineBytes) * W + 4, 0xee);
            wiz::copyFrame(pixels, W * 2, W, H, turn, portrait, frame.data());
            // Mismatches are counted and reported once for each turn and line length; an
            // expectation on each pixel could print up to 76800 failures.
            long wrong = 0;
            for (int r = 0; r < W; ++r)
                for (int c = 0; c < H; ++c) {
                    // Clockwise: the picture's top row is the right column.
                    const int x = turn == wiz::Rotation::Clockwise ? r : W - 1 - r;
                    // The loops go over the frame and work back to the picture. Clockwise, column
                    // 239 of row 0 gives x = 0, y = 239 - 239 = 0. Anticlockwise, column 0 of row
                    // 319 gives x = 319 - 319 = 0, y = 0. Both name the picture's top-left corner.
                    const int y = turn == wiz::Rotation::Clockwise ? H - 1 - c : c;
                    wrong += at(frame, lineBytes, c, r) != picture[size_t(y) * W + x];
                }
            EXPECT_EQ(wrong, 0) << wiz::rotationName(turn) << " line " << lineBytes;
            // Nothing beyond a line's pixels is touched.
            if (lineBytes > H * 2) {
                // Byte 480 is the first one after the 240 pixels of row 0. A copy that wrote one
                // pixel too many, or took the padding for part of the picture, would change it.
                EXPECT_EQ(frame[size_t(H) * 2], 0xee) << wiz::rotationName(turn);
            }
        }
    }
    // The picture's top-left corner lands where each turn puts it.
    wiz::FrameLayout portrait;
    portrait.width = H;
    portrait.height = W;
    portrait.lineBytes = H * 2;
    std::vector<uint8_t> frame(size_t(H) * 2 * W);
    wiz::copyFrame(pixels, W * 2, W, H, wiz::Rotation::Clockwise, portrait, frame.data());
    EXPECT_EQ(at(frame, H * 2, H - 1, 0), picture[0]) << "clockwise: top-left goes to the top right";
    wiz::copyFrame(pixels, W * 2, W, H, wiz::Rotation::Anticlockwise, portrait, frame.data());
    EXPECT_EQ(at(frame, H * 2, 0, W - 1), picture[0]) << "anticlockwise: top-left goes to the bottom left";
}

// Console programs turn a picture for the portrait display by putting its
// point (X, Y) at framebuffer row 319 - X, column Y: the default turn.
TEST(WizFrame, TheDefaultTurnIsTheOneConsoleProgramsUse)
{
    const std::vector<uint16_t> picture = testPicture();
    const wiz::Settings defaults;
    // With no report passed, the layout comes from the start command in the default settings
    // alone, and the rotation from the default turn. Changing either default in Settings changes
    // what this test copies.
    const wiz::FramePlan plan = wiz::planFrame(W, H, defaults.lcdStart, defaults.portraitTurn, nullptr);
    // This has to stop the test when it fails: the buffer below is sized for lines of exactly 480
    // bytes, and a plan with longer ones would make copyFrame write past its end.
    ASSERT_EQ(plan.layout.lineBytes, H * 2);
    std::vector<uint8_t> frame(size_t(H) * 2 * W);
    wiz::copyFrame(reinterpret_cast<const uint8_t*>(picture.data()), W * 2, W, H, plan.rotation, plan.layout,
                   frame.data());
    // This check runs the other way round from the one above: it goes over the picture and looks
    // each point up in the frame. Point (319, 0) is looked for in column 0 of row 0, and point (0,
    // 239) in column 239 of row 319.
    long wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            wrong += at(frame, H * 2, y, W - 1 - x) != picture[size_t(y) * W + x];
    EXPECT_EQ(wrong, 0);
}

// The driver reports the geometry it started with whatever the command:
// after a command the frame follows the command, and only without one the
// report.
TEST(WizFrame, TheLayoutFollowsTheCommandNotTheReportedGeometry)
{
    wiz::FrameLayout portraitReport;
    portraitReport.width = 240;
    portraitReport.height = 320;
    portraitReport.lineBytes = 480;
    wiz::FrameLayout landscapeReport;
    landscapeReport.width = 320;
    landscapeReport.height = 240;
    // The line is longer than the 640 bytes its pixels need, so a result of 1024 can only come
    // from the report and a result of 640 or 480 only from the command.
    landscapeReport.lineBytes = 1024;
    // Here turn is the setting handed to planFrame and rotation is what the plan must answer. They
    // differ when the frame comes out landscape: the setting is then ignored and the picture is
    // copied as it is. A null reported means the driver gave no geometry, and with no command
    // either the plan falls back to the picture's own 320 x 240.
    struct Case {
        const char* what;
        wiz::LcdCommand sent;
        wiz::Rotation turn;
        const wiz::FrameLayout* reported;
        int width, height, lineBytes;
        wiz::Rotation rotation;
    } cases[] = {
        {"landscape, portrait reported", wiz::LcdCommand::Landscape, wiz::Rotation::Anticlockwise, &portraitReport,
         320, 240, 640, wiz::Rotation::None},
        {"landscape, nothing reported", wiz::LcdCommand::Landscape, wiz::Rotation::Clockwise, nullptr, 320, 240, 640,
         wiz::Rotation::None},
        {"portrait, landscape reported", wiz::LcdCommand::Portrait, wiz::Rotation::Anticlockwise, &landscapeReport,
         240, 320, 480, wiz::Rotation::Anticlockwise},
        {"portrait turned the other way", wiz::LcdCommand::Portrait, wiz::Rotation::Clockwise, &portraitReport, 240,
         320, 480, wiz::Rotation::Clockwise},
        {"portrait, no turn", wiz::LcdCommand::Portrait, wiz::Rotation::None, nullptr, 240, 320, 480,
         wiz::Rotation::None},
        {"no command, portrait reported", wiz::LcdCommand::None, wiz::Rotation::Anticlockwise, &portraitReport, 240,
         320, 480, wiz::Rotation::Anticlockwise},
        {"no command, landscape reported", wiz::LcdCommand::None, wiz::Rotation::Anticlockwise, &landscapeReport, 320,
         240, 1024, wiz::Rotation::None},
        {"no command, nothing reported", wiz::LcdCommand::None, wiz::Rotation::Anticlockwise, nullptr, 320, 240, 640,
         wiz::Rotation::None},
    };
    for (const Case& c : cases) {
        const wiz::FramePlan plan = wiz::planFrame(W, H, c.sent, c.turn, c.reported);
        EXPECT_EQ(plan.layout.width, c.width) << c.what;
        EXPECT_EQ(plan.layout.height, c.height) << c.what;
        EXPECT_EQ(plan.layout.lineBytes, c.lineBytes) << c.what;
        // Sixteen bits is expected in every case, including those planned from a report, whose
        // bitsPerPixel the test leaves as FrameLayout sets it.
        EXPECT_EQ(plan.layout.bitsPerPixel, 16) << c.what;
        EXPECT_EQ(plan.rotation, c.rotation) << c.what;
    }
}

TEST(WizFrame, LandscapeIsCopiedAndWidenedForThirtyTwoBits)
{
    const std::vector<uint16_t> picture = testPicture();
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(picture.data());
    wiz::FrameLayout wide;
    wide.width = W;
    wide.height = H;
    wide.lineBytes = 1024;
    std::vector<uint8_t> frame(size_t(1024) * H);
    wiz::copyFrame(pixels, W * 2, W, H, wiz::Rotation::None, wide, frame.data());
    // The last pixel sits at byte 239 * 1024 + 638. A copy that stepped through the frame by the
    // picture's 640 bytes instead of the frame's 1024 would put it elsewhere.
    EXPECT_EQ(at(frame, 1024, 319, 239), picture[size_t(239) * W + 319]);
    EXPECT_EQ(at(frame, 1024, 17, 3), picture[size_t(3) * W + 17]);

    const uint16_t white = 0xffff, red = 0xf800;
    const uint16_t two[2] = {white, red};
    // Two pixels in one line are enough to check the widening: 4 bytes go in, 8 come out, and both
    // line lengths are given in bytes.
    wiz::FrameLayout deep;
    deep.width = 2;
    deep.height = 1;
    deep.bitsPerPixel = 32;
    deep.lineBytes = 8;
    uint32_t out[2] = {0, 0};
    wiz::copyFrame(reinterpret_cast<const uint8_t*>(two), 4, 2, 1, wiz::Rotation::None, deep,
                   reinterpret_cast<uint8_t*>(out));
    // The whole 32-bit word is compared, so the byte above the three colours must be zero.
    EXPECT_EQ(out[0], 0xffffffu & 0xffffff);
    // Full red in 16 bits is five set bits, 0xf800. Shifting them into place would give only
    // 0xf80000; the expected 0xff0000 means the low bits of the colour are filled too, so that
    // full stays full.
    EXPECT_EQ(out[1], 0xff0000u);
}

TEST(WizFrame, TheTurnFollowsTheFramebuffersShape)
{
    struct Case {
        int width, height;
        wiz::Rotation turn;
    } cases[] = {
        {320, 240, wiz::Rotation::None},       // landscape: as it is
        {240, 320, wiz::Rotation::Anticlockwise},  // portrait: the set turn
        {800, 600, wiz::Rotation::None},       // larger: top left, as it is
        {200, 100, wiz::Rotation::None},       // smaller either way: clipped
    };
    for (const Case& c : cases) {
        wiz::FrameLayout l;
        l.width = c.width;
        l.height = c.height;
        // The same turn is passed for all four shapes, so a None in the answer is the function's
        // own decision. Only the 240 x 320 frame, taller than wide, gets the turn.
        EXPECT_EQ(wiz::rotationFor(W, H, l, wiz::Rotation::Anticlockwise), c.turn) << c.width << "x" << c.height;
    }
}

// Builds one 16-byte touch record: pressure, x and y as 16-bit fields, low byte first, so a
// pressure of 300 starts with 0x2c, 0x01. The last eight bytes are non-zero filler, which shows up
// if a decoder reads from the wrong place. The string is given its length because the record holds
// zero bytes that would otherwise end it.
std::string record(unsigned pressure, unsigned x, unsigned y)
{
    const unsigned char r[16] = {uint8_t(pressure), uint8_t(pressure >> 8), uint8_t(x), uint8_t(x >> 8),
                                 uint8_t(y), uint8_t(y >> 8), 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    return std::string(reinterpret_cast<const char*>(r), 16);
}

// Builds one 16-byte input event. The first eight bytes are filler the decoder must skip; type,
// code and value follow, low byte first. The value goes through uint32_t before the top shift so
// that a negative one is not shifted as a signed number.
std::string event(unsigned type, unsigned code, int32_t value)
{
    unsigned char e[16] = {9, 9, 9, 9, 9, 9, 9, 9, uint8_t(type), uint8_t(type >> 8), uint8_t(code), uint8_t(code >> 8),
                           uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(uint32_t(value) >> 24)};
    return std::string(reinterpret_cast<const char*>(e), 16);
}

// Feeds bytes in pieces of chunk bytes, as reads may cut them.
std::vector<wiz::TouchSample> feed(wiz::TouchFormat format, const std::string& bytes, size_t chunk)
{
    // One stream serves all the pieces, because it carries the bytes of an unfinished record from
    // one call to the next.
    wiz::TouchStream stream;
    stream.format = format;
    std::vector<wiz::TouchSample> samples;
    for (size_t at = 0; at < bytes.size(); at += chunk)
        wiz::feedTouchBytes(stream, reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                            std::min(chunk, bytes.size() - at), samples);
    // Bytes that do not fill a record must still be waiting at the end. Three records and "abc"
    // are 51 bytes, which leaves 3; the ten events are 160 bytes, which leaves none.
    EXPECT_EQ(stream.partial.size(), bytes.size() % 16);
    return samples;
}

TEST(WizTouch, RecordsAndEventsBecomeSamplesHoweverTheReadsCutThem)
{
    const std::string records = record(300, 1000, 2000) + record(0, 4095, 17) + record(1, 65535, 0);
    // A sample comes out at each event(0, 0, 0), not at each axis event, so these ten events make
    // three samples. The second report brings only a new x of 1210. The third brings only the
    // release.
    const std::string events = event(3, 0, 1200) + event(3, 1, 800) + event(1, 330, 1) + event(0, 0, 0) +
                               event(3, 0, 1210) + event(0, 0, 0) + event(1, 330, 0) + event(0, 0, 0) +
                               event(3, 0x18, 0) + event(0, 2, 0);  // a pressure report ends by no SYN_REPORT
    // Pieces of 16 bytes match the records, 5 cuts inside fields, 48 holds three records at once,
    // and 1000 is more than the whole input. The samples must be the same for all of them.
    for (size_t chunk : {size_t(16), size_t(5), size_t(48), size_t(1000)}) {
        const std::vector<wiz::TouchSample> r = feed(wiz::TouchFormat::Records, records + "abc", chunk);
        ASSERT_EQ(r.size(), 3u) << chunk;
        EXPECT_TRUE(r[0].down);
        EXPECT_EQ(r[0].x, 1000);
        EXPECT_EQ(r[0].y, 2000);
        EXPECT_FALSE(r[1].down) << "pressure 0 is a release";
        EXPECT_EQ(r[2].x, 65535) << "an unsigned field";
        const std::vector<wiz::TouchSample> e = feed(wiz::TouchFormat::Events, events, chunk);
        ASSERT_EQ(e.size(), 3u) << chunk;
        EXPECT_TRUE(e[0].down);
        EXPECT_EQ(e[0].x, 1200);
        EXPECT_EQ(e[0].y, 800);
        EXPECT_EQ(e[1].x, 1210);
        EXPECT_FALSE(e[2].down);
    }
    EXPECT_EQ(wiz::touchFormatOfPath("/dev/touchscreen/wm97xx"), wiz::TouchFormat::Records);
    EXPECT_EQ(wiz::touchFormatOfPath("/dev/input/event1"), wiz::TouchFormat::Events);
}

TEST(WizTouch, APressIsTheMedianOfItsFirstSamplesAndTheReleaseKeepsIt)
{
    struct Step {
        bool down;
        int x, y;
        wiz::TouchChange change;
    };
    // The panel's noise: one wild sample in the press, a jump at release.
    const Step press[] = {
        {true, 100, 200, wiz::TouchChange::None}, {true, 900, 210, wiz::TouchChange::None},
        {true, 104, 190, wiz::TouchChange::None}, {true, 98, 205, wiz::TouchChange::None},
        {true, 102, 199, wiz::TouchChange::Down}, {true, 400, 400, wiz::TouchChange::None},
        {false, 3000, 5, wiz::TouchChange::Up},   {false, 3000, 5, wiz::TouchChange::None},
        // A tap shorter than the median: down and up at once.
        {true, 50, 60, wiz::TouchChange::None},   {true, 54, 66, wiz::TouchChange::None},
        {false, 0, 0, wiz::TouchChange::DownAndUp},
    };
    // The position after each step, compared only where a change is reported. The first press has
    // x values 98, 100, 102, 104, 900 when sorted, and y values 190, 199, 200, 205, 210, so its
    // median is (102, 200). Each axis is sorted by itself, and that point need not be one of the
    // samples. The short tap has only two samples and takes the lower value of each, (50, 60).
    const int where[][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {102, 200}, {102, 200}, {102, 200}, {102, 200},
                            {102, 200}, {102, 200}, {50, 60}};
    // The filter's state is kept through all the steps, so the second press also proves that
    // nothing of the first one's samples is left to enter its median.
    wiz::TouchPress p;
    for (size_t i = 0; i < sizeof press / sizeof press[0]; ++i) {
        wiz::TouchSample s;
        s.down = press[i].down;
        s.x = press[i].x;
        s.y = press[i].y;
        EXPECT_EQ(int(wiz::filterTouch(p, s)), int(press[i].change)) << "sample " << i;
        if (press[i].change != wiz::TouchChange::None) {
            EXPECT_EQ(p.x, where[i][0]) << "sample " << i;
            EXPECT_EQ(p.y, where[i][1]) << "sample " << i;
        }
    }
}

TEST(WizTouch, FourCornersGiveTheAxes)
{
    // Crosses 12 pixels in from the corners of 320 x 240.
    struct Case {
        const char* what;
        // The corners go round the screen: top left, top right, bottom right, bottom left. The
        // crosses lie at x = 12 and 307 and at y = 12 and 227, so at 10 raw units a pixel they
        // read 120, 3070 and 2270.
        int rawX[4], rawY[4];
        bool ok, swap, mirrorX, mirrorY;
        // The ranges reach past the crosses to the screen's edges: 120 - 12 * 10 = 0 and 3070 + 12
        // * 10 = 3190. They belong to the screen's axes after any swap, so for the portrait panel
        // minX and maxX come from the device's y. A mirrored axis still has its smaller number as
        // the minimum.
        int minX, maxX, minY, maxY;
    } cases[] = {
        // 10 raw units a pixel along both, from 0.
        {"straight", {120, 3070, 3070, 120}, {120, 120, 2270, 2270}, true, false, false, false, 0, 3190, 0, 2390},
        // The device's x runs down the screen, its y from right to left.
        {"portrait panel", {120, 120, 2270, 2270}, {3070, 120, 120, 3070}, true, true, true, false, 0, 3190, 0, 2390},
        {"upside down", {3070, 120, 120, 3070}, {2270, 2270, 120, 120}, true, false, true, true, 0, 3190, 0, 2390},
        {"one point four times", {100, 100, 100, 100}, {50, 50, 50, 50}, false, false, false, false, 0, 0, 0, 0},
        {"both along one axis", {100, 3000, 3100, 200}, {100, 120, 130, 110}, false, false, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        wiz::TouchAxes a;
        // A refused calibration ends the case here, since its axes carry no meaning to compare.
        // Four equal points have no span to measure, and in the last case the raw y only moves
        // between 100 and 130, so nothing follows the second screen axis.
        ASSERT_EQ(wiz::axesFromCorners(c.rawX, c.rawY, 320, 240, 12, a), c.ok) << c.what;
        if (!c.ok)
            continue;
        EXPECT_EQ(a.swapAxes, c.swap) << c.what;
        EXPECT_EQ(a.mirrorX, c.mirrorX) << c.what;
        EXPECT_EQ(a.mirrorY, c.mirrorY) << c.what;
        EXPECT_NEAR(a.minX, c.minX, 1) << c.what;
        EXPECT_NEAR(a.maxX, c.maxX, 1) << c.what;
        EXPECT_NEAR(a.minY, c.minY, 1) << c.what;
        EXPECT_NEAR(a.maxY, c.maxY, 1) << c.what;
    }
}

TEST(WizSettings, GoodLinesAreTakenAndBadOnesNoted)
{
    const std::string text =
        "# written by vyn-probe\r\n"
        "rotation=clockwise\r\n"
        "lcd_ioctl=0\r\n"
        "clock=gettimeofday\r\n"
        "touch_device=/dev/touchscreen/wm97xx\r\n"
        "touch_format=records\r\n"
        "touch_swap_xy=1\r\n"
        "touch_x_min=100\r\ntouch_x_max=3900\r\ntouch_y_min=200\r\ntouch_y_max=3800\r\n"
        "\r\n"
        "rotation=sideways\r\n"        // bad value: the earlier one stays
        "framebuffer_map=yes\r\n"      // bad value
        "touch_device=/etc/passwd\r\n"  // not a device
        "volume=11\r\n"                // unknown key
        "just words\r\n";
    wiz::Settings s;
    std::vector<std::string> notes;
    // The settings start from their defaults and each good line replaces one. A refused line
    // leaves the value as it stood, whether that was a default or came from an earlier line:
    // rotation stays clockwise after "sideways".
    wiz::parseSettings(text, s, notes);
    EXPECT_EQ(s.portraitTurn, wiz::Rotation::Clockwise);
    EXPECT_EQ(s.lcdStart, wiz::LcdCommand::None) << "an older file's lcd_ioctl=0: no command at start";
    EXPECT_EQ(s.lcdExit, wiz::LcdCommand::None) << "nor at exit";
    EXPECT_FALSE(s.monotonicClock);
    // The refused "yes" leaves the default, which is to map the framebuffer.
    EXPECT_TRUE(s.mapFramebuffer);
    EXPECT_EQ(s.touchDevice, "/dev/touchscreen/wm97xx");
    EXPECT_TRUE(s.touchFormatSet);
    EXPECT_EQ(s.touchFormat, wiz::TouchFormat::Records);
    EXPECT_TRUE(s.touchAxes.swapAxes);
    EXPECT_TRUE(s.touchRangeSet);
    EXPECT_EQ(s.touchAxes.maxY, 3800);
    // Five lines are refused, from "rotation=sideways" to "just words"; the comment and the blank
    // line cause no note. The test stops here if the count is wrong, because notes[0] and notes[3]
    // are read next.
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_NE(notes[0].find("line 13"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("rotation=sideways"), std::string::npos) << notes[0];
    EXPECT_NE(notes[3].find("unknown key"), std::string::npos) << notes[3];

    // The probe's own file reads back as it was written.
    const std::string written =
        wiz::formatSettings(s, wiz::DisplayGroup | wiz::TouchGroup | wiz::ClockGroup, "test");
    EXPECT_EQ(written.find("lcd_ioctl"), std::string::npos) << "the older key is read, never written";
    EXPECT_EQ(written.find("lcd_exit"), std::string::npos) << "a group not asked for is not written";
    wiz::Settings again;
    // The notes of the first parse are dropped so that an empty list speaks for the second one
    // alone.
    notes.clear();
    wiz::parseSettings(written, again, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(again.portraitTurn, s.portraitTurn);
    EXPECT_EQ(again.lcdStart, wiz::LcdCommand::None);
    EXPECT_EQ(again.monotonicClock, s.monotonicClock);
    EXPECT_EQ(again.touchDevice, s.touchDevice);
    EXPECT_EQ(again.touchAxes.minX, 100);
    EXPECT_EQ(again.touchAxes.maxY, 3800);
    // The value written from was None, yet Portrait comes back: the exit mode belongs to a group
    // that was not asked for, so the fresh settings keep what they started with.
    EXPECT_EQ(again.lcdExit, wiz::LcdCommand::Portrait) << "an entry not written keeps its default";
}

// Every way the probe can show the picture, and every exit mode, is one a
// file can hold: written and read back, it is the same.
TEST(WizSettings, EveryDisplayChoiceIsStorable)
{
    const wiz::LcdCommand commands[] = {wiz::LcdCommand::None, wiz::LcdCommand::Landscape,
                                        wiz::LcdCommand::Portrait};
    const wiz::Rotation turns[] = {wiz::Rotation::None, wiz::Rotation::Clockwise, wiz::Rotation::Anticlockwise};
    for (wiz::LcdCommand start : commands)
        for (wiz::Rotation turn : turns)
            for (wiz::LcdCommand exit : commands) {
                wiz::Settings s;
                s.lcdStart = start;
                s.portraitTurn = turn;
                s.lcdExit = exit;
                wiz::Settings back;
                // Each field of the reading side is first set to something other than the expected
                // value. Without this, an entry that was never written or never read could pass by
                // already matching its default.
                back.lcdStart = start == wiz::LcdCommand::Portrait ? wiz::LcdCommand::None : wiz::LcdCommand::Portrait;
                back.portraitTurn = turn == wiz::Rotation::None ? wiz::Rotation::Clockwise : wiz::Rotation::None;
                back.lcdExit = exit == wiz::LcdCommand::Landscape ? wiz::LcdCommand::None : wiz::LcdCommand::Landscape;
                std::vector<std::string> notes;
                // Both groups are needed: the start command and the turn belong to the display
                // group, the exit mode to the other one.
                wiz::parseSettings(wiz::formatSettings(s, wiz::DisplayGroup | wiz::OtherGroup, "test"), back, notes);
                const std::string what = std::string(wiz::lcdCommandName(start)) + " " + wiz::rotationName(turn) +
                                         " " + wiz::lcdCommandName(exit);
                EXPECT_TRUE(notes.empty()) << what;
                EXPECT_EQ(back.lcdStart, start) << what;
                EXPECT_EQ(back.portraitTurn, turn) << what;
                EXPECT_EQ(back.lcdExit, exit) << what;
            }
    // The defaults: the tear-free way, the turn console programs use, and
    // the menu's portrait at exit.
    const wiz::Settings defaults;
    EXPECT_EQ(defaults.lcdStart, wiz::LcdCommand::Portrait);
    EXPECT_EQ(defaults.portraitTurn, wiz::Rotation::Anticlockwise);
    EXPECT_EQ(defaults.lcdExit, wiz::LcdCommand::Portrait);
}

TEST(WizSettings, TouchRangesNeedAllFourInOrder)
{
    struct Case {
        const char* text;
        // One flag serves two checks: a range that is taken leaves no note, and one that is not
        // must leave at least one. A missing number, a minimum above its maximum and a number with
        // a letter after it each cost the whole range, not just one side of it.
        bool taken;
    } cases[] = {
        {"touch_x_min=1\ntouch_x_max=9\ntouch_y_min=2\ntouch_y_max=8\n", true},
        {"touch_x_min=1\ntouch_x_max=9\ntouch_y_min=2\n", false},
        {"touch_x_min=9\ntouch_x_max=1\ntouch_y_min=2\ntouch_y_max=8\n", false},
        {"touch_x_min=1\ntouch_x_max=9\ntouch_y_min=2\ntouch_y_max=8x\n", false},
    };
    for (const Case& c : cases) {
        wiz::Settings s;
        std::vector<std::string> notes;
        wiz::parseSettings(c.text, s, notes);
        EXPECT_EQ(s.touchRangeSet, c.taken) << c.text;
        EXPECT_EQ(notes.empty(), c.taken) << c.text;
    }
}

// A step's time-out: the clock's moves count; a move back or a leap counts
// as the time slept instead, so a clock set back never ends a step early.
TEST(WizProbe, AStepTimeOutIgnoresAClockThatStepsBack)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> clock;  // the readings, one a frame of 20 ms slept
        // The first reading only sets the starting point. After the hour's step back the total is
        // 20 + 20 slept + 20 = 60. The slow frame's 300 ms is a believable move and counts in
        // full, 300 + 20 = 320, while a day's leap counts as the 20 slept.
        uint32_t elapsed;
    } cases[] = {
        {"steady", {1000, 1020, 1040, 1060}, 60},
        {"set back an hour", {3600000, 3600020, 20, 40}, 60},
        {"set back across zero", {10, 30, 4294967000u, 4294967020u}, 60},
        {"leaps ahead a day", {1000, 1020, 86401020, 86401040}, 60},
        {"a slow frame", {1000, 1300, 1320}, 320},
    };
    for (const Case& c : cases) {
        wiz::StepTime t;
        uint32_t elapsed = 0;
        // Each call returns the total so far, not the last move, so the value left after the loop
        // is the whole step's time.
        for (uint32_t now : c.clock)
            elapsed = wiz::advanceStepTime(t, now, 20);
        EXPECT_EQ(elapsed, c.elapsed) << c.what;
    }
}

}  // namespace
