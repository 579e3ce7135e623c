// The console's button word, volume steps and touchscreen calibration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/wiz_input.h"

namespace {

// Builds a button word from bit numbers, each from 0 to 31: bits({13, 16}) is 0x2000 + 0x10000 =
// 0x12000. The 1 is unsigned so that bit 31 can be set as well.
uint32_t bits(std::initializer_list<int> numbers)
{
    uint32_t word = 0;
    for (int n : numbers)
        word |= 1u << n;
    return word;
}

// Bits 0, 2, 4 and 6 are the four directions and the odd bits between them the diagonals. A
// diagonal is replaced by its two neighbours, so bit 1 becomes 0 and 2, and bit 7 wraps round to 6
// and 0. Bit 18 is the highest one kept.
TEST(WizButtons, DiagonalsHoldBothDirectionsAndUnknownBitsAreDropped)
{
    struct Case {
        const char* what;
        uint32_t word;
        uint32_t held;
    } cases[] = {
        {"nothing", 0, 0},
        {"up", bits({0}), bits({0})},
        {"up-left", bits({1}), bits({0, 2})},
        {"down-left", bits({3}), bits({4, 2})},
        {"down-right", bits({5}), bits({4, 6})},
        {"up-right", bits({7}), bits({0, 6})},
        {"up-left with B", bits({1, 13}), bits({0, 2, 13})},
        {"menu and select, stick push", bits({8, 9, 18}), bits({8, 9, 18})},
        {"bits past the stick push", bits({19, 31, 12}), bits({12})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wiz::heldButtons(c.word), c.held) << c.what;
}

TEST(WizButtons, ChangesComeLowestButtonFirst)
{
    EXPECT_EQ(wiz::firstChange(0, 0), -1);
    EXPECT_EQ(wiz::firstChange(bits({13}), bits({13})), -1);
    // A press and a release both count as a change: here button 2 has gone down, and in the next
    // line button 6 has come up. Only the number is returned, so the caller looks in the new word
    // to tell which it was.
    EXPECT_EQ(wiz::firstChange(bits({13}), bits({2, 13})), 2);
    EXPECT_EQ(wiz::firstChange(bits({6, 13}), bits({13})), 6);
    EXPECT_EQ(wiz::firstChange(0, bits({18})), 18);
}

TEST(WizTouch, PointercalIsSevenNumbersWithADivisor)
{
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"1 0 0 0 1 0 1", true},
        {"  -5 2 300\n7 -1 20 65536\n", true},
        {"1 0 0 0 1 0", false},
        {"1 0 0 0 1 0 0", false},
        {"a b c d e f g", false},
        {"", false},
    };
    for (const Case& c : cases) {
        wiz::TouchCalibration calibration;
        EXPECT_EQ(wiz::parsePointercal(c.text, calibration), c.ok) << c.text;
        // A text that is refused, for a missing number or a divisor of 0, must also leave the
        // calibration unmarked.
        EXPECT_EQ(calibration.fromPointercal, c.ok) << c.text;
    }
}

TEST(WizTouch, RawPointsLandOnTheScreenClamped)
{
    wiz::TouchCalibration tslib;
    // x = (-6400 + 80*X) / 1000, y = (2000 + 60*Y) / 1000: a 4000 x 4000 panel.
    ASSERT_TRUE(wiz::parsePointercal("80 0 -6400 0 60 2000 1000", tslib));
    wiz::TouchCalibration ranges;
    ranges.minX = 100;
    ranges.maxX = 3900;
    ranges.minY = 200;
    ranges.maxY = 3800;
    struct Case {
        const wiz::TouchCalibration* calibration;
        // With the seven numbers, raw 2080 gives (166400 - 6400) / 1000 = 160, and raw y 5000
        // gives 302, held to 239. With the ranges, 2000 is half way and gives 159.5, cut to 159.
        int rawX, rawY, x, y;
    } cases[] = {
        {&tslib, 80, 0, 0, 2},
        {&tslib, 2080, 1000, 160, 62},
        {&tslib, 0, 5000, 0, 239},
        {&tslib, 9000, -500, 319, 0},
        {&ranges, 100, 200, 0, 0},
        {&ranges, 3900, 3800, 319, 239},
        {&ranges, 2000, 2000, 159, 119},
        {&ranges, 0, 9999, 0, 239},
    };
    for (const Case& c : cases) {
        // Both start off the screen, so an output left unwritten cannot pass for a result.
        int x = -1, y = -1;
        wiz::touchToScreen(*c.calibration, c.rawX, c.rawY, 320, 240, x, y);
        EXPECT_EQ(x, c.x) << c.rawX << "," << c.rawY;
        EXPECT_EQ(y, c.y) << c.rawX << "," << c.rawY;
    }
}

}  // namespace

namespace {

// The button device read the way it allows: a device that refuses seeking
// (a pipe answers ESPIPE like such a character device) still gives its word
// to plain read(); a file standing in for it is read from its start each time.
TEST(WizButtons, WordIsReadWithoutSeekingWhereTheDeviceRefusesIt)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The write end stays open, so a blocking read of the empty pipe below would wait for ever.
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    // The low byte comes first, so these bytes are the word 0x00012000, bits 13 and 16.
    const unsigned char word[4] = {0x00, 0x20, 0x01, 0x00};  // B and volume up
    ASSERT_EQ(write(ends[1], word, 4), 4);
    bool seekable = true;
    uint32_t got = 0;
    EXPECT_TRUE(wiz::readButtonWord(ends[0], seekable, got));
    EXPECT_EQ(got, bits({13, 16}));
    EXPECT_FALSE(seekable) << "a pipe refuses seeking; it is not tried again";
    // Nothing to read now: nothing is held, and nothing blocks.
    EXPECT_FALSE(wiz::readButtonWord(ends[0], seekable, got));
    // The failed read clears the word; the buttons of the last good read must not stay held.
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(write(ends[1], word + 1, 4 - 1), 3);  // a short word counts as nothing
    EXPECT_FALSE(wiz::readButtonWord(ends[0], seekable, got));
    close(ends[0]);
    close(ends[1]);

    char path[] = "/tmp/vyn-gpio-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, word, 4), 4);
    seekable = true;
    // The write left the file's offset at 4, where a plain read finds nothing. Both rounds succeed
    // only if each read starts from the beginning.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(wiz::readButtonWord(fd, seekable, got)) << "read " << i;
        EXPECT_EQ(got, bits({13, 16})) << "read " << i;
    }
    EXPECT_TRUE(seekable);
    close(fd);
    unlink(path);
    EXPECT_FALSE(wiz::readButtonWord(-1, seekable, got));
}

TEST(WizVolume, StepsStayWithinTheMixersRange)
{
    struct Case {
        // A step is 10, held to 0 and 100: 95 + 10 stops at 100, and 4 - 10 at 0.
        int level, direction, next;
    } cases[] = {{50, +1, 60}, {50, -1, 40}, {95, +1, 100}, {100, +1, 100}, {4, -1, 0}, {0, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(wiz::steppedVolume(c.level, c.direction), c.next) << c.level << " " << c.direction;
    EXPECT_EQ(wiz::mixerWord(75), 75 | 75 << 8);
    EXPECT_EQ(wiz::mixerLevel(0x3c50), 0x50);
    EXPECT_EQ(wiz::mixerLevel(0xff), 100);
}

TEST(WizTouch, AxesCanBeSwappedAndMirrored)
{
    wiz::TouchCalibration c;
    c.minX = 0;
    c.maxX = 3190;  // along the screen's x
    c.minY = 0;
    c.maxY = 2390;
    struct Case {
        bool swap, mirrorX, mirrorY;
        // The swap comes first, as the ranges belong to the screen's axes: raw (500, 1000) becomes
        // (1000, 500), then (100, 50) at 10 units a pixel. Mirroring comes last and gives 319 -
        // 100 = 219 and 239 - 50 = 189.
        int rawX, rawY, x, y;
    } cases[] = {
        {false, false, false, 1000, 500, 100, 50},
        {true, false, false, 500, 1000, 100, 50},
        {false, true, false, 1000, 500, 219, 50},
        {false, false, true, 1000, 500, 100, 189},
        {true, true, true, 500, 1000, 219, 189},
    };
    for (const Case& k : cases) {
        c.swapAxes = k.swap;
        c.mirrorX = k.mirrorX;
        c.mirrorY = k.mirrorY;
        int x = -1, y = -1;
        wiz::touchToScreen(c, k.rawX, k.rawY, 320, 240, x, y);
        EXPECT_EQ(x, k.x) << k.swap << k.mirrorX << k.mirrorY;
        EXPECT_EQ(y, k.y) << k.swap << k.mirrorX << k.mirrorY;
    }
}

}  // namespace
