// Drawing primitives, two-line text and the message box, on a real 16-bit
// screen surface under SDL's dummy video driver.
#include <set>
#include <utility>

#include "render/draw.h"
#include "render/two_line_text.h"
#include "tests/support/test_support.h"

namespace {

// The tests call the drawing functions on app.screen and read single pixels back through pixelAt.
// Each DrawingTest starts from an all-black screen, because painted takes any non-black pixel as
// drawn. Expected colours go through mapped, so they are compared as the screen stores them and
// not as the 24-bit values passed in. The splitTwoLines tests work on strings alone and so run
// without the fixture.
class DrawingTest : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, 0, 0, 0));
    }
    // Sizes end up in unsigned 16-bit fields, so a negative width or height would wrap to a huge
    // one; pass only sizes from 0 up.
    static SDL_Rect rect(int x, int y, int w, int h)
    {
        SDL_Rect r;
        r.x = Sint16(x);
        r.y = Sint16(y);
        r.w = Uint16(w);
        r.h = Uint16(h);
        return r;
    }
    // Every painted (non-black) pixel inside the area.
    static std::set<std::pair<int, int>> painted(int x0, int y0, int w, int h)
    {
        // A set serves both kinds of check: its size gives the number of painted pixels, and count
        // asks about a single one.
        std::set<std::pair<int, int>> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (!(pixelAt(x, y) == Rgb{0, 0, 0}))
                    out.insert({x, y});
        return out;
    }
};

TEST_F(DrawingTest, RoundedBoxLeavesThreePixelsAtEachCorner)
{
    fillRoundedBox(rect(10, 10, 6, 6), screenColour(255, 255, 255));
    const auto got = painted(0, 0, 30, 30);
    // 6 x 6 is 36 pixels, less 3 at each of the 4 corners: 24.
    EXPECT_EQ(got.size(), 24u);
    for (auto corner : {std::make_pair(10, 10), std::make_pair(11, 10), std::make_pair(10, 11),
                        std::make_pair(15, 10), std::make_pair(14, 10), std::make_pair(15, 11),
                        std::make_pair(10, 15), std::make_pair(11, 15), std::make_pair(10, 14),
                        std::make_pair(15, 15), std::make_pair(14, 15), std::make_pair(15, 14)})
        EXPECT_EQ(got.count(corner), 0u) << corner.first << "," << corner.second;
}

TEST_F(DrawingTest, NotchedBoxLeavesOnlyTheFourCornerPixels)
{
    fillNotchedBox(rect(0, 0, 4, 4), screenColour(255, 255, 255));
    const auto got = painted(0, 0, 10, 10);
    // 4 x 4 is 16 pixels, less the 4 corners: 12.
    EXPECT_EQ(got.size(), 12u);
    for (auto corner : {std::make_pair(0, 0), std::make_pair(3, 0), std::make_pair(0, 3), std::make_pair(3, 3)})
        EXPECT_EQ(got.count(corner), 0u);
}

TEST_F(DrawingTest, BoxesBelowTheirMinimumSizeDrawNothing)
{
    const Uint32 white = screenColour(255, 255, 255);
    // Each side is tried at 5 while the other is a generous 40, so a check of only the width or
    // only the height would fail here.
    fillRoundedBox(rect(10, 10, 5, 40), white);
    fillRoundedBox(rect(10, 10, 40, 5), white);
    fillNotchedBox(rect(60, 60, 3, 10), white);
    drawFramedBox(rect(100, 100, 5, 30), white, white);
    // The whole screen is searched, so a stray pixel far from the boxes fails too.
    EXPECT_TRUE(painted(0, 0, 320, 240).empty());
}

TEST_F(DrawingTest, FramedBoxHasABorderAndABody)
{
    // The box covers x 110 to 209 and y 98 to 142; the pixels below probe its top left corner, its
    // middle and its last column.
    drawFramedBox(rect(110, 98, 100, 45), screenColour(0, 0, 128), screenColour(255, 255, 255));
    const Rgb white = mapped(255, 255, 255);
    const Rgb navy = mapped(0, 0, 128);
    EXPECT_EQ(pixelAt(110, 98), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(110, 100), white);
    EXPECT_EQ(pixelAt(111, 99), white);
    EXPECT_EQ(pixelAt(112, 99), white);
    EXPECT_EQ(pixelAt(111, 100), white);
    // Two pixels in and two down is where the body begins at this corner: the neighbours to the
    // left and above, checked before, are still border.
    EXPECT_EQ(pixelAt(112, 100), navy);
    EXPECT_EQ(pixelAt(160, 120), navy);
    EXPECT_EQ(pixelAt(209, 100), white);
}

TEST_F(DrawingTest, SmallFramedBoxesComeOutInTheBorderColour)
{
    drawFramedBox(rect(10, 10, 7, 7), screenColour(0, 0, 128), screenColour(255, 255, 255));
    for (const auto& p : painted(0, 0, 30, 30))
        EXPECT_EQ(pixelAt(p.first, p.second), mapped(255, 255, 255));
    // Without this check the loop above would pass on a box that was not drawn at all.
    EXPECT_FALSE(painted(0, 0, 30, 30).empty());
}

TEST_F(DrawingTest, TextIsDrawnClippedAndNullTextOrFontDrawsNothing)
{
    drawText(app.screen, nullptr, 10, 10, 255, 255, 255, app.smallFont);
    drawText(app.screen, "", 10, 10, 255, 255, 255, app.smallFont);
    drawText(app.screen, "No font", 10, 10, 255, 255, 255, nullptr);
    EXPECT_TRUE(painted(0, 0, 320, 240).empty());

    // Checked after the calls that must draw nothing: with a null font those would pass for the
    // wrong reason, and this line then fails the test.
    ASSERT_NE(app.smallFont, nullptr) << "media/pfcb.ttf is missing from the runtime folder";
    // Starting at x 310 leaves ten columns of the 320. The text must fill some of them, and
    // nothing may spill into the columns to the left.
    drawText(app.screen, "A long line that runs off the right edge", 310, 50, 255, 255, 255, app.smallFont);
    EXPECT_FALSE(painted(310, 45, 10, 20).empty());
    EXPECT_TRUE(painted(0, 45, 310, 20).empty());
}

struct SplitCase {
    std::string text;
    std::string first;
    std::string second;
};

// A line holds up to 48 characters. Longer text breaks at the last blank with index 48 or less,
// and that blank goes into neither line.
TEST(SplitTwoLines, BreaksAtTheLastBlankAtOrBeforeTheLimit)
{
    // Blanks at index 10 and 40: the later one wins, giving lines of 40 and 19 characters.
    const std::string blanks60 = std::string(10, 'a') + " " + std::string(29, 'b') + " " + std::string(19, 'c');
    // The blank sits at index 48, just after a full line, and still counts as a break; the second
    // line is empty.
    const std::string only48 = std::string(48, 'x') + " ";
    // The only blank within reach is at index 30. The second line keeps all 89 characters, so the
    // limit binds the first line only.
    const std::string long120 = std::string(30, 'a') + " " + std::string(89, 'b');
    const std::string noBlank = std::string(60, 'z');
    const std::string with48 = "one two three four five six seven eight nine ten";  // 48 bytes
    ASSERT_EQ(with48.size(), 48u);
    // A blank at index 0 is no place to break, as the first line would be empty: that text is cut
    // hard after 48 characters, like the one without blanks.
    const SplitCase cases[] = {
        {"", "", ""},
        {"short text", "short text", ""},
        {with48, with48, ""},
        {blanks60, std::string(10, 'a') + " " + std::string(29, 'b'), std::string(19, 'c')},
        {only48, std::string(48, 'x'), ""},
        {long120, std::string(30, 'a'), std::string(89, 'b')},
        {" " + std::string(60, 'q'), std::string(48, ' ').substr(0, 1) + std::string(47, 'q'), std::string(13, 'q')},
        {noBlank, std::string(48, 'z'), std::string(12, 'z')},
    };
    for (const SplitCase& c : cases) {
        std::string first, second;
        splitTwoLines(c.text.c_str(), first, second);
        EXPECT_EQ(first, c.first) << "text: " << c.text;
        EXPECT_EQ(second, c.second) << "text: " << c.text;
    }
}

TEST(SplitTwoLines, NullTextLeavesBothLinesAlone)
{
    std::string first = "keep", second = "these";
    splitTwoLines(nullptr, first, second);
    EXPECT_EQ(first, "keep");
    EXPECT_EQ(second, "these");
}

TEST_F(DrawingTest, MessageBoxIsCentredAndSizedByItsText)
{
    ASSERT_NE(app.smallFont, nullptr);
    // Find a text about 80 px wide in the shipped font.
    std::string text = "Hello";
    // Stops at the first width of 80 or more, so the exact width depends on the font and is
    // measured again below.
    while (textWidth(text.c_str(), app.smallFont) < 80)
        text += "o";
    const int w = textWidth(text.c_str(), app.smallFont);
    drawMessageBox(text.c_str());
    const int bw = w + 20;
    // Centred on x 160 with 10 pixels either side of the text: a width of 84 gives a box of 104
    // from x 108 to 211.
    const int bx = 160 - bw / 2;
    const Rgb white = mapped(255, 255, 255);
    const Rgb blue = mapped(0, 0, 255);
    EXPECT_EQ(pixelAt(bx, 110), white);
    EXPECT_EQ(pixelAt(bx + bw - 1, 110), white);
    EXPECT_EQ(pixelAt(bx - 1, 110), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(bx + bw, 110), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(bx + 2, 100), white);
    EXPECT_EQ(pixelAt(bx + 2, 134), white);
    EXPECT_EQ(pixelAt(bx + 3, 130), blue);
    // The text starts at (bx + 10, 105): nothing yellowish left of it.
    bool yellowLeft = false, yellowIn = false;
    for (int y = 101; y < 134; ++y)
        for (int x = bx + 2; x < bx + bw - 2; ++x) {
            const Rgb p = pixelAt(x, y);
            // White has too much blue and the blue body too little red and green, so only text
            // pixels pass; the loose limits also admit softened glyph edges.
            const bool yellow = p.r > 128 && p.g > 128 && p.b < 128;
            if (yellow && x < bx + 10)
                yellowLeft = true;
            if (yellow && x >= bx + 10)
                yellowIn = true;
        }
    EXPECT_FALSE(yellowLeft);
    EXPECT_TRUE(yellowIn);
}

TEST_F(DrawingTest, WideMessagesGetA250PixelBox)
{
    ASSERT_NE(app.smallFont, nullptr);
    const std::string text(50, 'W');
    // The test means something only if the shipped font really makes this text wider than the box.
    ASSERT_GT(textWidth(text.c_str(), app.smallFont), 250);
    drawMessageBox(text.c_str());
    // Below the text, which is broken and shortened to stay inside.
    EXPECT_EQ(pixelAt(35, 131), mapped(255, 255, 255));
    // 160 - 250 / 2 is 35 and the last column is 35 + 249 = 284, so 34 and 285 are the first
    // columns outside.
    EXPECT_EQ(pixelAt(34, 131), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(284, 131), mapped(255, 255, 255));
    EXPECT_EQ(pixelAt(285, 131), (Rgb{0, 0, 0}));
}

}  // namespace
