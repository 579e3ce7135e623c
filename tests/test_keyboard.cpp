// The on-screen keyboard: touches, the pad cursor, the slide and the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "render/draw.h"
#include "render/keyboard.h"
#include "tests/support/test_support.h"

namespace {

// Keys per row, indexed by the row number itself: rows count from 1, so entry 0 is a filler that
// keeps the loops free of a -1. Columns count from 1 as well.
const int keysInRow[5] = {0, 11, 10, 11, 9};

// The top-left corner of a key on the fully shown panel.
int keyLeft(int column, int row)
{
    // Rows 2 and 4 are indented by 12 pixels. Keys are 24 pixels wide on a pitch of 25, which
    // leaves a one-pixel gap: key (3,2) starts at 35 + 50 = 85 and the next one at 110.
    return (row == 2 || row == 4 ? 35 : 23) + 25 * (column - 1);
}
// The default top is where the panel rests once it has slid in. The first row starts two pixels
// below the panel's edge, so row 1 is at 115 and row 4 at 190.
int keyTop(int row, int top = 113)
{
    return top + 2 + 25 * (row - 1);
}

// The keyboard state a key press can change, plus the edited name, taken as one value so that a
// test also notices a field that should have stayed as it was. The slide position and speed are
// left out, since they belong to drawing.
struct KeyboardSnapshot {
    std::string name;
    int shift, capsLock, active, cursorColumn, cursorRow, flashFrames, flashColumn, flashRow;
    bool operator==(const KeyboardSnapshot& o) const
    {
        return name == o.name && shift == o.shift && capsLock == o.capsLock && active == o.active &&
               cursorColumn == o.cursorColumn && cursorRow == o.cursorRow && flashFrames == o.flashFrames &&
               flashColumn == o.flashColumn && flashRow == o.flashRow;
    }
};

// Lets a failed EXPECT_EQ print both snapshots field by field instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const KeyboardSnapshot& s)
{
    return os << "{name \"" << s.name << "\" shift " << s.shift << " caps " << s.capsLock << " active " << s.active
              << " cursor (" << s.cursorColumn << "," << s.cursorRow << ") flash " << s.flashFrames << " at ("
              << s.flashColumn << "," << s.flashRow << ")}";
}

KeyboardSnapshot snapshot()
{
    const OnScreenKeyboard& kb = app.keyboard;
    // The initialiser is positional and eight of the nine members are ints, so swapping two of
    // them would still compile. Keep this order equal to the order of the members, which the
    // expected values in the touch table follow too.
    return {app.editedProfile.name, kb.shift,     kb.capsLock,    kb.active, kb.cursorColumn,
            kb.cursorRow,           kb.flashFrames, kb.flashColumn, kb.flashRow};
}

// Key handling needs no video: a fresh keyboard, an empty name, scale 1.
class KeyboardInput : public ::testing::Test {
protected:
    // The tests share the global app, so each starts from a freshly built state. The cursor key
    // test also calls this directly to reset between two presses within one test.
    void SetUp() override
    {
        app.keyboard = OnScreenKeyboard{};
        app.keyboard.active = 1;
        app.editedProfile = Profile{};
        app.displayScale = 1;
    }
    void TearDown() override
    {
        app.keyboard = OnScreenKeyboard{};
        app.editedProfile = Profile{};
        app.displayScale = 1;
    }
};

// One touch and the complete state expected after it. The cases describe touch cells of 25 by 25
// pixels without gaps: rows begin at y 115, columns at x 25 in rows 1 and 3 and at x 37 in rows 2
// and 4. A touch at x 260 in row 1 is thus (260 - 25) / 25 = 9 whole cells in, which is column 10,
// the zero.
struct TouchCase {
    const char* what;
    std::string name;
    int shift, capsLock;
    int x, y;
    KeyboardSnapshot expected;
};

void PrintTo(const TouchCase& c, std::ostream* os)
{
    *os << c.what << " (" << c.x << "," << c.y << ")";
}

// KeyboardInput already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeyboardTouch : public KeyboardInput, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(KeyboardTouch, ActsOnTheKeyUnderThePoint)
{
    const TouchCase& c = GetParam();
    app.editedProfile.name = c.name;
    app.keyboard.shift = c.shift;
    app.keyboard.capsLock = c.capsLock;
    // The cursor starts on a key that no case touches. A result still reading (5,2) therefore
    // means the touch was ignored, while an accepted key moves the cursor to itself.
    app.keyboard.cursorColumn = 5;
    app.keyboard.cursorRow = 2;
    keyboardPress(c.x, c.y);
    EXPECT_EQ(snapshot(), c.expected) << c.what;
}

// A name exactly at the limit for letters and digits. The cases cut it to 14 to show the last
// accepted letter, and use it whole to show that delete and space still work.
const std::string fifteen = "abcdefghijklmno";

// Starting cursor (5,2), no flash, active: untouched fields read
// {shift, caps, 1, 5, 2, 0, 0, 0}.
INSTANTIATE_TEST_SUITE_P(
    Touches, KeyboardTouch,
    ::testing::Values(
        TouchCase{"first digit, left edge of the touch grid", "", 0, 0, 25, 115, {"1", 0, 0, 1, 1, 1, 8, 1, 1}},
        TouchCase{"left of the first key", "", 0, 0, 24, 115, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"above the panel", "", 0, 0, 30, 114, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"below the panel", "", 0, 0, 40, 215, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"bottom row, last pixel: space", "", 0, 0, 261, 214, {" ", 0, 0, 1, 9, 4, 0, 0, 0}},
        TouchCase{"zero", "ab", 1, 0, 260, 120, {"ab0", 0, 0, 1, 10, 1, 8, 10, 1}},
        TouchCase{"row 2 has no key 11", "", 0, 0, 311, 140, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"right of row 2", "", 0, 0, 312, 140, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"return", "ab", 1, 1, 299, 165, {"ab", 1, 1, 0, 11, 3, 0, 0, 0}},
        TouchCase{"right of return", "", 0, 0, 300, 165, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"delete", "abc", 1, 0, 290, 120, {"ab", 1, 0, 1, 11, 1, 0, 0, 0}},
        TouchCase{"delete on an empty name", "", 0, 0, 290, 120, {"", 0, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"caps lock on", "", 1, 0, 30, 170, {"", 1, 1, 1, 1, 3, 0, 0, 0}},
        TouchCase{"caps lock off", "", 0, 1, 30, 170, {"", 0, 0, 1, 1, 3, 0, 0, 0}},
        TouchCase{"shift on", "", 0, 0, 40, 200, {"", 1, 0, 1, 1, 4, 0, 0, 0}},
        TouchCase{"shift off", "", 1, 0, 40, 200, {"", 0, 0, 1, 1, 4, 0, 0, 0}},
        TouchCase{"row 4 key 10 does nothing", "", 1, 0, 265, 200, {"", 1, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"row 4 key 11 does nothing", "", 1, 0, 300, 200, {"", 1, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"space keeps shift", "a", 1, 0, 240, 200, {"a ", 1, 0, 1, 9, 4, 0, 0, 0}},
        TouchCase{"l with caps lock", "", 0, 1, 260, 170, {"L", 0, 1, 1, 10, 3, 8, 10, 3}},
        TouchCase{"m with shift", "", 1, 0, 215, 200, {"M", 0, 0, 1, 8, 4, 8, 8, 4}},
        TouchCase{"14 characters still take a letter", fifteen.substr(0, 14), 0, 0, 40, 140,
                  {fifteen.substr(0, 14) + "q", 0, 0, 1, 1, 2, 8, 1, 2}},
        TouchCase{"15 characters refuse a letter", fifteen, 1, 0, 40, 140, {fifteen, 1, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"15 characters refuse a digit", fifteen, 1, 0, 30, 120, {fifteen, 1, 0, 1, 5, 2, 0, 0, 0}},
        TouchCase{"15 characters still delete", fifteen, 0, 0, 290, 120,
                  {fifteen.substr(0, 14), 0, 0, 1, 11, 1, 0, 0, 0}},
        TouchCase{"15 characters still take a space", fifteen, 0, 0, 240, 200,
                  {fifteen + " ", 0, 0, 1, 9, 4, 0, 0, 0}}));

TEST_F(KeyboardInput, ShiftAppliesToOneLetterAndCapsLockToAll)
{
    // Adding 12 gives the middle of a 24-pixel key, which also lies well inside its touch cell: q
    // is drawn from x 35, so its touch is at x 47.
    const int qx = keyLeft(1, 2) + 12, wx = keyLeft(2, 2) + 12, y = keyTop(2) + 12;
    app.keyboard.shift = 1;
    keyboardPress(qx, y);
    keyboardPress(wx, y);
    EXPECT_EQ(app.editedProfile.name, "Qw");

    app.editedProfile.name.clear();
    // Shift is cleared here so that the capitals of the second half can come from caps lock alone.
    app.keyboard.shift = 0;
    app.keyboard.capsLock = 1;
    keyboardPress(qx, y);
    keyboardPress(wx, y);
    EXPECT_EQ(app.editedProfile.name, "QW");
    EXPECT_EQ(app.keyboard.capsLock, 1);
}

TEST_F(KeyboardInput, SpaceHasNoLengthLimit)
{
    // Starting at the limit, five more spaces give 20 characters; the check that refuses letters
    // and digits does not apply to the space key.
    app.editedProfile.name = fifteen;
    for (int i = 0; i < 5; ++i)
        keyboardPress(keyLeft(9, 4) + 12, keyTop(4) + 12);
    EXPECT_EQ(app.editedProfile.name, fifteen + "     ");
}

TEST_F(KeyboardInput, TouchPointsAreDividedByTheDisplayScale)
{
    app.displayScale = 2;
    keyboardPress(50, 230);  // (25, 115) on the screen: the digit 1
    EXPECT_EQ(app.editedProfile.name, "1");
    keyboardPress(25, 115);  // (12, 57): above and left of every key
    keyboardPress(48, 230);  // (24, 115): just left of the grid
    EXPECT_EQ(app.editedProfile.name, "1");
    // Both coordinates are odd, so this also fixes the rounding: 599 / 2 must drop to 299, the
    // last column of the return key, because 300 is already outside it.
    keyboardPress(599, 331);  // (299, 165): return
    EXPECT_EQ(app.keyboard.active, 0);
}

struct MoveCase {
    int column, row;
    KeyboardDirection direction;
    int toColumn, toRow;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    // Indexed by the value of the direction, so the order has to match that of KeyboardDirection.
    // Only the case names in the test output depend on it.
    const char* const names[] = {"up", "down", "left", "right"};
    *os << "(" << c.column << "," << c.row << ") " << names[c.direction];
}

class KeyboardCursor : public KeyboardInput, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyboardCursor, StaysOnAKeyOfItsRow)
{
    const MoveCase& c = GetParam();
    app.keyboard.cursorColumn = c.column;
    app.keyboard.cursorRow = c.row;
    moveKeyboardCursor(c.direction);
    EXPECT_EQ(app.keyboard.cursorColumn, c.toColumn);
    EXPECT_EQ(app.keyboard.cursorRow, c.toRow);
}

// Moves stop at the edges instead of wrapping round. A move between rows keeps the column number
// but limits it to the length of the new row: from (11,3), up gives column 10 and down gives
// column 9.
INSTANTIATE_TEST_SUITE_P(Moves, KeyboardCursor,
                         ::testing::Values(MoveCase{11, 1, KeyDown, 10, 2}, MoveCase{10, 3, KeyDown, 9, 4},
                                           MoveCase{11, 3, KeyDown, 9, 4}, MoveCase{11, 3, KeyUp, 10, 2},
                                           MoveCase{10, 2, KeyDown, 10, 3}, MoveCase{9, 4, KeyUp, 9, 3},
                                           MoveCase{3, 1, KeyUp, 3, 1}, MoveCase{3, 4, KeyDown, 3, 4},
                                           MoveCase{1, 3, KeyLeft, 1, 3}, MoveCase{11, 1, KeyRight, 11, 1},
                                           MoveCase{10, 2, KeyRight, 10, 2}, MoveCase{10, 3, KeyRight, 11, 3},
                                           MoveCase{9, 4, KeyRight, 9, 4}, MoveCase{8, 4, KeyRight, 9, 4},
                                           MoveCase{5, 2, KeyLeft, 4, 2}, MoveCase{10, 2, KeyUp, 10, 1}));

// What each key types, by row, at its position; blanks are the special keys.
const char* const typedCharacters[5] = {"", "1234567890", "qwertyuiop", " asdfghjkl", " zxcvbnm"};

struct StartState {
    const char* what;
    std::string name;
    int shift, capsLock;
};

// Pressing the highlighted key does the same as touching that key's centre,
// and a touch at the centre of a letter or digit types what the key shows.
TEST_F(KeyboardInput, CursorKeyActsLikeATouchAtTheKeyCentre)
{
    // The starts cover the branches of a press: room for a letter, a pending shift, caps lock with
    // an empty name for delete to meet, and a full name that refuses letters and digits.
    const StartState starts[] = {
        {"short name", "ab", 0, 0},
        {"shift", "ab", 1, 0},
        {"caps lock", "", 0, 1},
        {"full name", fifteen, 1, 0},
    };
    for (int scale = 1; scale <= 2; ++scale) {
        for (const StartState& s : starts) {
            for (int row = 1; row <= 4; ++row) {
                for (int column = 1; column <= keysInRow[row]; ++column) {
                    SCOPED_TRACE(std::string(s.what) + ", key (" + std::to_string(column) + "," +
                                 std::to_string(row) + "), scale " + std::to_string(scale));
                    // Puts back the whole state before each of the two presses, as the first one
                    // may have changed the name, shift or active. The cursor is on the tested key
                    // for the touch as well; otherwise a refused key, which leaves the cursor
                    // alone, would give two different snapshots.
                    auto start = [&] {
                        SetUp();
                        // Has to come after SetUp, which sets the scale back to 1.
                        app.displayScale = scale;
                        app.editedProfile.name = s.name;
                        app.keyboard.shift = s.shift;
                        app.keyboard.capsLock = s.capsLock;
                        app.keyboard.cursorColumn = column;
                        app.keyboard.cursorRow = row;
                    };
                    start();
                    pressCursorKey();
                    // A copy, taken before the next start() overwrites the global state it was
                    // read from.
                    const KeyboardSnapshot byPad = snapshot();

                    start();
                    // The key's centre is in unscaled coordinates and keyboardPress divides by the
                    // display scale, so it is multiplied here first.
                    keyboardPress((keyLeft(column, row) + 12) * scale, (keyTop(row) + 12) * scale);
                    const KeyboardSnapshot byTouch = snapshot();
                    EXPECT_EQ(byPad, byTouch);

                    // Special keys are recognised in two ways: caps lock and shift are blanks at
                    // the start of their strings, while delete, return and space lie past the end.
                    // Delete, for example, is column 11 of a ten-character row. The length test
                    // comes first so that the index stays within the string.
                    const bool typing = column <= static_cast<int>(std::string(typedCharacters[row]).size()) &&
                                        typedCharacters[row][column - 1] != ' ';
                    if (typing && s.name.size() < 15) {
                        char expected = typedCharacters[row][column - 1];
                        // The range test keeps digits as they are, since shift and caps lock
                        // change only letters.
                        if ((s.shift || s.capsLock) && expected >= 'a' && expected <= 'z')
                            expected = static_cast<char>(expected - 'a' + 'A');
                        EXPECT_EQ(byTouch.name, s.name + expected);
                    }
                }
            }
        }
    }
}

// Drawing needs the screen and the fonts.
class KeyboardDrawing : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        // The base SetUp has to run before this line, which needs app.screen. On a black screen, a
        // pixel that is still black was not drawn.
        SDL_FillRect(app.screen, nullptr, 0);
    }
    // A plain square picture of one colour, owned by app (freed with the media).
    SDL_Surface* squareImage(int r, int g, int b)
    {
        // The picture takes the screen's channel masks so that its colours can be compared with
        // mapped() values after drawing. It is 24 pixels square, the size of a key.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, 16, app.screen->format->Rmask,
                                              app.screen->format->Gmask, app.screen->format->Bmask, 0);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
        return s;
    }
    // Eleven draws are exactly what the slide from 240 to 113 takes. A failed ASSERT in here
    // leaves only this helper, and the calling test carries on.
    void showFully()
    {
        app.keyboard.active = 1;
        for (int i = 0; i < 11; ++i)
            drawKeyboardOverlay();
        ASSERT_EQ(app.keyboard.top, 113);
    }
};

TEST_F(KeyboardDrawing, SlidesInAndOutFrameByFrame)
{
    app.keyboard.active = 1;
    std::vector<int> tops;
    for (int i = 0; i < 12; ++i) {
        drawKeyboardOverlay();
        tops.push_back(app.keyboard.top);
    }
    // The step doubles each frame up to 16, giving 2, 4, 8, 16 and then 16 again. The last step,
    // from 114, is cut to one pixel so that the panel stops at 113.
    EXPECT_EQ(tops, (std::vector<int>{238, 234, 226, 210, 194, 178, 162, 146, 130, 114, 113, 113}));

    app.keyboard.active = 0;
    tops.clear();
    for (int i = 0; i < 8; ++i) {
        SDL_FillRect(app.screen, nullptr, 0);
        drawKeyboardOverlay();
        tops.push_back(app.keyboard.top);
        if (app.keyboard.top < 240) {
            // Column 22 is tested because the panel's corner at 21 is notched and stays black even
            // when the panel is drawn.
            EXPECT_EQ(pixelAt(22, app.keyboard.top), mapped(192, 192, 255)) << "frame " << i + 1;
        }
    }
    // Sliding out starts at the full 16 pixels, since the speed reached on the way in is kept. The
    // last step would give 241 and is cut to 240, just below the screen.
    EXPECT_EQ(tops, (std::vector<int>{129, 145, 161, 177, 193, 209, 225, 240}));

    // The frame after: nothing drawn, and the next slide-in starts slowly again.
    SDL_FillRect(app.screen, nullptr, 0);
    drawKeyboardOverlay();
    EXPECT_EQ(app.keyboard.top, 240);
    EXPECT_EQ(app.keyboard.slideSpeed, 1);
    EXPECT_EQ(pixelAt(22, 239), mapped(0, 0, 0));
    app.keyboard.active = 1;
    drawKeyboardOverlay();
    // A step of two shows the speed was reset; a kept speed of 16 would give 224.
    EXPECT_EQ(app.keyboard.top, 238);
}

TEST_F(KeyboardDrawing, ReactivationReversesAtTheCurrentSpeed)
{
    showFully();
    app.keyboard.active = 0;
    drawKeyboardOverlay();
    drawKeyboardOverlay();
    ASSERT_EQ(app.keyboard.top, 145);
    app.keyboard.active = 1;
    drawKeyboardOverlay();
    // One full step of 16 back from 145. A slide that started afresh would move only two pixels,
    // to 143.
    EXPECT_EQ(app.keyboard.top, 129);
    drawKeyboardOverlay();
    EXPECT_EQ(app.keyboard.top, 113);
}

TEST_F(KeyboardDrawing, DrawsThePanelTheKeysAndTheCursorPicture)
{
    app.selectKeyImage = squareImage(0, 255, 0);
    app.keyboard.cursorColumn = 3;
    app.keyboard.cursorRow = 2;
    showFully();
    // The frames of the slide painted lower than the resting place: with its top at 114, the panel
    // reached row 216, which is expected to be black below. Clearing first leaves just the final
    // frame.
    SDL_FillRect(app.screen, nullptr, 0);
    drawKeyboardOverlay();

    EXPECT_EQ(pixelAt(22, 114), mapped(192, 192, 255));   // panel, left of the first key
    EXPECT_EQ(pixelAt(21, 113), mapped(0, 0, 0));         // its notched corner
    EXPECT_EQ(pixelAt(298, 150), mapped(192, 192, 255));  // right edge
    EXPECT_EQ(pixelAt(299, 150), mapped(0, 0, 0));
    EXPECT_EQ(pixelAt(150, 215), mapped(192, 192, 255));  // bottom row of the panel
    EXPECT_EQ(pixelAt(150, 216), mapped(0, 0, 0));
    // Key (1,1): body colour away from its label, notched corners.
    EXPECT_EQ(pixelAt(24, 137), mapped(128, 0, 128));
    // This is the key's own top-left pixel; the panel shows through where the corner is cut off.
    EXPECT_EQ(pixelAt(23, 115), mapped(192, 192, 255));
    // Row 4 key 10 does not exist: panel colour where it would be.
    EXPECT_EQ(pixelAt(keyLeft(10, 4) + 5, keyTop(4) + 20), mapped(192, 192, 255));

    // Key (3,2) starts at (85,140). The picture must cover its first and last pixels and not spill
    // over to the neighbours at -1 and +24.
    const int cx = keyLeft(3, 2), cy = keyTop(2);
    EXPECT_EQ(pixelAt(cx, cy), mapped(0, 255, 0));
    EXPECT_EQ(pixelAt(cx + 23, cy + 23), mapped(0, 255, 0));
    EXPECT_FALSE(pixelAt(cx - 1, cy) == mapped(0, 255, 0));
    EXPECT_FALSE(pixelAt(cx + 24, cy + 23) == mapped(0, 255, 0));
}

TEST_F(KeyboardDrawing, SpecialKeyPicturesLieOverTheCursor)
{
    app.selectKeyImage = squareImage(0, 255, 0);
    app.deleteKeyImage = squareImage(0, 0, 255);
    app.returnKeyImage = squareImage(255, 255, 255);
    app.lockKeyImage = squareImage(255, 0, 0);
    app.capsKeyImage = squareImage(0, 255, 255);
    // The cursor sits on the delete key, so two pictures compete for the same pixels. Blue there,
    // not green, proves that the key's own picture is drawn after the cursor's.
    app.keyboard.cursorColumn = 11;
    app.keyboard.cursorRow = 1;
    showFully();
    EXPECT_EQ(pixelAt(keyLeft(11, 1) + 1, keyTop(1) + 1), mapped(0, 0, 255));
    EXPECT_EQ(pixelAt(keyLeft(11, 3) + 1, keyTop(3) + 1), mapped(255, 255, 255));
    // The lock picture belongs to the caps lock key at (1,3), and the caps picture to the shift
    // key at (1,4).
    EXPECT_EQ(pixelAt(keyLeft(1, 3) + 1, keyTop(3) + 1), mapped(255, 0, 0));
    EXPECT_EQ(pixelAt(keyLeft(1, 4) + 1, keyTop(4) + 1), mapped(0, 255, 255));
}

// The number of pixels of one colour inside a key.
int countInKey(int column, int row, Rgb colour)
{
    int n = 0;
    for (int y = keyTop(row); y < keyTop(row) + 24; ++y)
        for (int x = keyLeft(column, row); x < keyLeft(column, row) + 24; ++x)
            n += pixelAt(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(KeyboardDrawing, TypedKeyShowsRedForSevenFrames)
{
    showFully();
    keyboardPress(keyLeft(4, 2) + 12, keyTop(2) + 12);  // r
    ASSERT_EQ(app.editedProfile.name, "r");
    const Rgb red = mapped(255, 0, 0);
    // The press sets flashFrames to 8, but red is seen in seven draws only; the eighth already
    // shows the normal label.
    for (int frame = 1; frame <= 8; ++frame) {
        SDL_FillRect(app.screen, nullptr, 0);
        drawKeyboardOverlay();
        if (frame <= 7)
            EXPECT_GT(countInKey(4, 2, red), 0) << "frame " << frame;
        else
            EXPECT_EQ(countInKey(4, 2, red), 0) << "frame " << frame;
        // The label must be there in every frame, red or yellow, so in frame 8 it has to be back
        // in yellow. The check below it makes sure that the neighbouring key does not flash along.
        EXPECT_GT(countInKey(4, 2, mapped(255, 255, 0)) + countInKey(4, 2, red), 0);
        EXPECT_EQ(countInKey(5, 2, red), 0);
    }
}

// Which pixels of a key are of one colour.
std::vector<bool> keyMask(int column, int row, Rgb colour)
{
    std::vector<bool> mask;
    for (int y = keyTop(row); y < keyTop(row) + 24; ++y)
        for (int x = keyLeft(column, row); x < keyLeft(column, row) + 24; ++x)
            mask.push_back(pixelAt(x, y) == colour);
    return mask;
}

TEST_F(KeyboardDrawing, LabelsFollowShiftAndCapsLock)
{
    showFully();
    const Rgb yellow = mapped(255, 255, 0);
    // Draws with the shift and caps lock values in force at the moment of the call, so they must
    // be set before each use.
    auto labelOfQ = [&] {
        SDL_FillRect(app.screen, nullptr, 0);
        drawKeyboardOverlay();
        return keyMask(1, 2, yellow);
    };
    const std::vector<bool> lower = labelOfQ();
    app.keyboard.shift = 1;
    const std::vector<bool> shifted = labelOfQ();
    app.keyboard.shift = 0;
    app.keyboard.capsLock = 1;
    const std::vector<bool> locked = labelOfQ();
    EXPECT_NE(lower, shifted);
    EXPECT_EQ(shifted, locked);
    // Makes sure the lower-case label was really drawn, as a blank mask would also differ from the
    // shifted one.
    EXPECT_GT(std::count(lower.begin(), lower.end(), true), 0);
}

TEST_F(KeyboardDrawing, HiddenKeyboardDrawsNothing)
{
    // Nothing has set active here, so the keyboard is in its resting state with its top at 240,
    // the height of the screen.
    drawKeyboardOverlay();
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 7)
            ASSERT_EQ(pixelAt(x, y), mapped(0, 0, 0));
    EXPECT_EQ(app.keyboard.top, 240);
}

}  // namespace
