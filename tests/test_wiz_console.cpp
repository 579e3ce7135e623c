// The console layer's rules that have no device behind them: the picture
// turned into a portrait framebuffer, the touchscreen's bytes and median,
// the four-corner calibration, and the settings file vyn-probe writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wiz_frame.h"
#include "platform/wiz_settings.h"
#include "platform/wiz_touch.h"

namespace {

constexpr int W = 320, H = 240;

// A picture whose every pixel differs from its neighbours.
std::vector<uint16_t> testPicture()
{
    std::vector<uint16_t> p(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            p[size_t(y) * W + x] = uint16_t(x * 7 + y * 331 + (x * y) % 13);
    return p;
}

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
            std::vector<uint8_t> frame(size_t(lineBytes) * W + 4, 0xee);
            wiz::copyFrame(pixels, W * 2, W, H, turn, portrait, frame.data());
            long wrong = 0;
            for (int r = 0; r < W; ++r)
                for (int c = 0; c < H; ++c) {
                    // Clockwise: the picture's top row is the right column.
                    const int x = turn == wiz::Rotation::Clockwise ? r : W - 1 - r;
                    const int y = turn == wiz::Rotation::Clockwise ? H - 1 - c : c;
                    wrong += at(frame, lineBytes, c, r) != picture[size_t(y) * W + x];
                }
            EXPECT_EQ(wrong, 0) << wiz::rotationName(turn) << " line " << lineBytes;
            // Nothing beyond a line's pixels is touched.
            if (lineBytes > H * 2) {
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
    EXPECT_EQ(at(frame, 1024, 319, 239), picture[size_t(239) * W + 319]);
    EXPECT_EQ(at(frame, 1024, 17, 3), picture[size_t(3) * W + 17]);

    const uint16_t white = 0xffff, red = 0xf800;
    const uint16_t two[2] = {white, red};
    wiz::FrameLayout deep;
    deep.width = 2;
    deep.height = 1;
    deep.bitsPerPixel = 32;
    deep.lineBytes = 8;
    uint32_t out[2] = {0, 0};
    wiz::copyFrame(reinterpret_cast<const uint8_t*>(two), 4, 2, 1, wiz::Rotation::None, deep,
                   reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 0xffffffu & 0xffffff);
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
        EXPECT_EQ(wiz::rotationFor(W, H, l, wiz::Rotation::Anticlockwise), c.turn) << c.width << "x" << c.height;
    }
}

std::string record(unsigned pressure, unsigned x, unsigned y)
{
    const unsigned char r[16] = {uint8_t(pressure), uint8_t(pressure >> 8), uint8_t(x), uint8_t(x >> 8),
                                 uint8_t(y), uint8_t(y >> 8), 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    return std::string(reinterpret_cast<const char*>(r), 16);
}

std::string event(unsigned type, unsigned code, int32_t value)
{
    unsigned char e[16] = {9, 9, 9, 9, 9, 9, 9, 9, uint8_t(type), uint8_t(type >> 8), uint8_t(code), uint8_t(code >> 8),
                           uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(uint32_t(value) >> 24)};
    return std::string(reinterpret_cast<const char*>(e), 16);
}

// Feeds bytes in pieces of chunk bytes, as reads may cut them.
std::vector<wiz::TouchSample> feed(wiz::TouchFormat format, const std::string& bytes, size_t chunk)
{
    wiz::TouchStream stream;
    stream.format = format;
    std::vector<wiz::TouchSample> samples;
    for (size_t at = 0; at < bytes.size(); at += chunk)
        wiz::feedTouchBytes(stream, reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                            std::min(chunk, bytes.size() - at), samples);
    EXPECT_EQ(stream.partial.size(), bytes.size() % 16);
    return samples;
}

TEST(WizTouch, RecordsAndEventsBecomeSamplesHoweverTheReadsCutThem)
{
    const std::string records = record(300, 1000, 2000) + record(0, 4095, 17) + record(1, 65535, 0);
    const std::string events = event(3, 0, 1200) + event(3, 1, 800) + event(1, 330, 1) + event(0, 0, 0) +
                               event(3, 0, 1210) + event(0, 0, 0) + event(1, 330, 0) + event(0, 0, 0) +
                               event(3, 0x18, 0) + event(0, 2, 0);  // a pressure report ends by no SYN_REPORT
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
    const int where[][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {102, 200}, {102, 200}, {102, 200}, {102, 200},
                            {102, 200}, {102, 200}, {50, 60}};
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
        int rawX[4], rawY[4];
        bool ok, swap, mirrorX, mirrorY;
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
        "rotation=anticlockwise\r\n"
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
    wiz::parseSettings(text, s, notes);
    EXPECT_EQ(s.portraitTurn, wiz::Rotation::Anticlockwise);
    EXPECT_FALSE(s.lcdIoctl);
    EXPECT_FALSE(s.monotonicClock);
    EXPECT_TRUE(s.mapFramebuffer);
    EXPECT_EQ(s.touchDevice, "/dev/touchscreen/wm97xx");
    EXPECT_TRUE(s.touchFormatSet);
    EXPECT_EQ(s.touchFormat, wiz::TouchFormat::Records);
    EXPECT_TRUE(s.touchSwapAxes);
    EXPECT_TRUE(s.touchRangeSet);
    EXPECT_EQ(s.touchMaxY, 3800);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_NE(notes[0].find("line 13"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("rotation=sideways"), std::string::npos) << notes[0];
    EXPECT_NE(notes[3].find("unknown key"), std::string::npos) << notes[3];

    // The probe's own file reads back as it was written.
    const std::string written = wiz::formatSettings(
        s, {"rotation", "clock", "touch_device", "touch_format", "touch_swap_xy", "touch_x_min", "touch_x_max",
            "touch_y_min", "touch_y_max"},
        "test");
    wiz::Settings again;
    notes.clear();
    wiz::parseSettings(written, again, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(again.portraitTurn, s.portraitTurn);
    EXPECT_EQ(again.monotonicClock, s.monotonicClock);
    EXPECT_EQ(again.touchDevice, s.touchDevice);
    EXPECT_EQ(again.touchMinX, 100);
    EXPECT_EQ(again.touchMaxY, 3800);
    EXPECT_TRUE(again.lcdIoctl) << "an entry not written keeps its default";
}

TEST(WizSettings, TouchRangesNeedAllFourInOrder)
{
    struct Case {
        const char* text;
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

}  // namespace
