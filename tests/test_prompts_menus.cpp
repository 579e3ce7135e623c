// The pop-up menus and the message boxes, read back from the screen's pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "render/draw.h"
#include "render/popup_menu.h"
#include "render/prompts.h"
#include "render/two_line_text.h"
#include "tests/support/test_support.h"

namespace {

// A language of our own, so the tests do not depend on the wording of the
// shipped files.
void useTexts(const std::map<int, std::string>& texts)
{
    StringTable& table = app.languageCatalog.table;
    table.assign(37, std::string());
    for (const auto& [number, text] : texts)
        table[number] = text;
}

const std::map<int, std::string> menuTexts = {
    {8, "LEAVE IT"}, {29, "PRINT"}, {30, "ERASE PLAYER"}, {31, "EXIT"}, {35, "ERASE GAME"},
};

const Rgb background{40, 40, 40};

void fillBackground()
{
    SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, background.r, background.g, background.b));
}

std::vector<Uint8> screenBytes()
{
    SDL_Surface* s = app.screen;
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    return std::vector<Uint8>(p, p + s->pitch * s->h);
}

// Yellow glyph pixels, blended over navy or teal: much red, little blue.
bool isGlyph(const Rgb& c)
{
    return c.r >= 128 && c.b < 100;
}

// The glyph pixels inside a rectangle: count, topmost row and leftmost column.
struct GlyphBand {
    int count = 0;
    int top = INT_MAX;
    int left = INT_MAX;
};
GlyphBand glyphsIn(int x0, int y0, int x1, int y1)
{
    GlyphBand band;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (isGlyph(pixelAt(x, y))) {
                ++band.count;
                band.top = std::min(band.top, y);
                band.left = std::min(band.left, x);
            }
    return band;
}

struct MenuCase {
    int state;
    SDL_Rect panel;
    int count;
    std::vector<int> entries;
};

const MenuCase menuCases[] = {
    {ProfileMenu, {110, 98, 100, 45}, 3, {29, 30, 31}},
    {ProfileDeleteConfirm, {110, 103, 100, 35}, 2, {30, 8}},
    {RecordMenu, {100, 98, 120, 45}, 3, {29, 35, 31}},
    {RecordDeleteConfirm, {100, 103, 120, 35}, 2, {35, 8}},
};

using PopupMenuTest = SdlTest;
using PromptTest = SdlTest;

// Every menu with the cursor on its last entry: the ProfileMenu with cursor 2
// (bar at (111,126), 98 x 10) and the RecordDeleteConfirm with cursor 1 (bar
// at (101,121), 118 x 10) among them.
TEST_F(PopupMenuTest, PanelBarAndEntriesSitWhereTheyBelong)
{
    const Rgb navy = mapped(0, 0, 128), white = mapped(255, 255, 255), teal = mapped(0, 180, 180);
    const Rgb bg = mapped(background.r, background.g, background.b);
    useTexts(menuTexts);
    for (const MenuCase& m : menuCases) {
        SCOPED_TRACE(m.state);
        fillBackground();
        app.menuState = m.state;
        app.menuCursor = m.count - 1;
        app.menuItemCount = 7;
        drawPopupMenu();
        EXPECT_EQ(app.menuItemCount, m.count);

        const int x = m.panel.x, y = m.panel.y, w = m.panel.w, h = m.panel.h;
        // Rounded white frame around a navy body; nothing outside the panel.
        EXPECT_EQ(pixelAt(x, y), bg);
        EXPECT_EQ(pixelAt(x + w - 1, y + h - 1), bg);
        EXPECT_EQ(pixelAt(x, y + 2), white);
        EXPECT_EQ(pixelAt(x + w - 1, y + 2), white);
        EXPECT_EQ(pixelAt(x + w / 2, y), white);
        EXPECT_EQ(pixelAt(x + w / 2, y + h - 1), white);
        EXPECT_EQ(pixelAt(x + 2, y + 2), navy);
        EXPECT_EQ(pixelAt(x - 1, y + h / 2), bg);
        EXPECT_EQ(pixelAt(x + w, y + h / 2), bg);
        EXPECT_EQ(pixelAt(x + w / 2, y - 1), bg);
        EXPECT_EQ(pixelAt(x + w / 2, y + h), bg);

        // The bar: inside the border, ten rows from three below the entry's text top.
        const int barTop = y + 8 + 10 * (m.count - 1);
        EXPECT_EQ(pixelAt(x + 1, barTop), teal);
        EXPECT_EQ(pixelAt(x + w - 2, barTop + 9), teal);
        EXPECT_EQ(pixelAt(x + 1, barTop - 1), navy);
        EXPECT_EQ(pixelAt(x + 1, barTop + 10), navy);
        EXPECT_EQ(pixelAt(x, barTop + 5), white);
        EXPECT_EQ(pixelAt(x + w - 1, barTop + 5), white);

        // Entry i's text is drawText's rendering with its box at
        // (x + 10, y + 5 + 10 i): the same glyph pixels, in the same place, as
        // the text drawn alone there.
        std::vector<GlyphBand> bands;
        for (int i = 0; i < m.count; ++i) {
            const int ty = y + 5 + 10 * i;
            bands.push_back(glyphsIn(x + 1, ty, x + w - 1, ty + 10));
            EXPECT_GT(bands[i].count, 0) << "entry " << i;
            EXPECT_GE(bands[i].left, x + 10) << "entry " << i;
            EXPECT_GE(bands[i].top, ty) << "entry " << i;
        }
        for (int i = 1; i < m.count; ++i)
            EXPECT_EQ(bands[i].top - bands[i - 1].top, 10) << "entry " << i;
        const std::vector<Uint8> menuPixels = screenBytes();
        for (int i = 0; i < m.count; ++i) {
            const int ty = y + 5 + 10 * i;
            SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, 0, 0, 128));
            drawText(app.screen, menuTexts.at(m.entries[i]).c_str(), x + 10, ty, 255, 255, 0, app.smallFont);
            const GlyphBand alone = glyphsIn(x + 1, ty, x + w - 1, ty + 10);
            EXPECT_EQ(bands[i].left, alone.left) << "entry " << i;
            EXPECT_EQ(bands[i].top, alone.top) << "entry " << i;
            EXPECT_EQ(bands[i].count, alone.count) << "entry " << i;
        }
        std::memcpy(app.screen->pixels, menuPixels.data(), menuPixels.size());
        // No glyph pixel anywhere else on the screen.
        const GlyphBand all = glyphsIn(0, 0, screenWidth, screenHeight);
        int inBands = 0;
        for (const GlyphBand& b : bands)
            inBands += b.count;
        EXPECT_EQ(all.count, inBands);
    }
}

// A language without the entry's text: that line stays empty, panel and bar
// are drawn as always.
TEST_F(PopupMenuTest, UndefinedEntryTextStillGetsPanelAndBar)
{
    std::map<int, std::string> texts = menuTexts;
    texts.erase(30);
    useTexts(texts);
    fillBackground();
    app.menuState = ProfileMenu;
    app.menuCursor = 1;
    drawPopupMenu();

    EXPECT_EQ(app.menuItemCount, 3);
    EXPECT_EQ(pixelAt(111, 116), mapped(0, 180, 180));
    EXPECT_EQ(pixelAt(208, 125), mapped(0, 180, 180));
    EXPECT_EQ(pixelAt(112, 100), mapped(0, 0, 128));
    EXPECT_EQ(pixelAt(110, 120), mapped(255, 255, 255));
    EXPECT_GT(glyphsIn(111, 103, 209, 113).count, 0);
    EXPECT_EQ(glyphsIn(111, 113, 209, 123).count, 0);
    EXPECT_GT(glyphsIn(111, 123, 209, 133).count, 0);

    // No language at all: every line empty, the menu still there.
    app.languageCatalog.table.clear();
    fillBackground();
    drawPopupMenu();
    EXPECT_EQ(pixelAt(111, 116), mapped(0, 180, 180));
    EXPECT_EQ(pixelAt(160, 105), mapped(0, 0, 128));
    EXPECT_EQ(glyphsIn(0, 0, screenWidth, screenHeight).count, 0);
}

TEST_F(PopupMenuTest, ClosedOrUnknownMenuDrawsNothingAndKeepsTheCount)
{
    useTexts(menuTexts);
    EXPECT_EQ(app.menuItemCount, 3);  // before any menu was drawn
    app.menuState = RecordDeleteConfirm;
    drawPopupMenu();
    ASSERT_EQ(app.menuItemCount, 2);
    for (int state : {static_cast<int>(MenuClosed), 5, -1, INT_MAX}) {
        SCOPED_TRACE(state);
        fillBackground();
        const std::vector<Uint8> before = screenBytes();
        app.menuState = state;
        drawPopupMenu();
        EXPECT_EQ(app.menuItemCount, 2);
        EXPECT_TRUE(screenBytes() == before);
    }
}

// The bar follows the cursor even past the entries (the screens wrap it), but
// a cursor far out of range neither wraps around onto the panel nor overflows.
TEST_F(PopupMenuTest, CursorOutOfRangeNeverWrapsOntoThePanel)
{
    useTexts(menuTexts);
    const Rgb teal = mapped(0, 180, 180);
    struct Case {
        int cursor;
        int barTop;  // INT_MIN: no bar on the screen
    };
    for (const Case& c : {Case{3, 136}, Case{-1, 96}, Case{1000, INT_MIN}, Case{6553, INT_MIN},
                          Case{-6554, INT_MIN}, Case{INT_MAX, INT_MIN}, Case{INT_MIN, INT_MIN}}) {
        SCOPED_TRACE(c.cursor);
        fillBackground();
        app.menuState = ProfileMenu;
        app.menuCursor = c.cursor;
        drawPopupMenu();
        EXPECT_EQ(app.menuItemCount, 3);
        EXPECT_EQ(app.menuCursor, c.cursor);
        for (int y = 0; y < screenHeight; ++y) {
            const bool onBar = c.barTop != INT_MIN && y >= c.barTop && y < c.barTop + 10;
            EXPECT_EQ(pixelAt(111, y) == teal, onBar) << "row " << y;
        }
    }
}

// ---- prompts -------------------------------------------------------------

const std::map<int, std::string> promptTexts = {
    {26, "No player yet"}, {27, "Make your first player"}, {32, "goes. Bye!"},
    {33, "Picture"},       {34, "saved."},                 {36, "A name, please"},
};

void addProfile(const std::string& directory, const std::string& name)
{
    Profile p;
    p.directory = directory;
    p.name = name;
    app.profiles.push_back(p);
}

TEST_F(PromptTest, MessagesAreComposedFromTextsAndTheCurrentProfile)
{
    useTexts(promptTexts);
    addProfile("vyn_Bo", "Bo");
    addProfile("vyn_Ann Lee", "Ann Lee");
    app.currentProfile = 1;
    app.gameList = {"puzzle"};
    struct Case {
        int kind;
        const char* message;
    };
    for (const Case& c : {Case{NoProfiles, "No player yet"}, Case{FirstProfile, "Make your first player"},
                          Case{Farewell, "Ann Lee goes. Bye!"}, Case{CardSaved, "Picture vyn_Ann Lee.bmp saved."},
                          Case{GameCardSaved, "Picture bmp saved."}, Case{NameMissing, "A name, please"}}) {
        SCOPED_TRACE(c.kind);
        std::string message = "stale";
        EXPECT_TRUE(composePrompt(c.kind, message));
        EXPECT_EQ(message, c.message);
    }

    // A change of language or profile shows in the very next message.
    app.currentProfile = 0;
    app.languageCatalog.table[32] = "says farewell";
    std::string message;
    ASSERT_TRUE(composePrompt(Farewell, message));
    EXPECT_EQ(message, "Bo says farewell");
    ASSERT_TRUE(composePrompt(CardSaved, message));
    EXPECT_EQ(message, "Picture vyn_Bo.bmp saved.");
}

TEST_F(PromptTest, KindsThatNameAProfileOrGameNeedOne)
{
    useTexts(promptTexts);
    std::string message;
    for (int kind : {0, 9, -3, static_cast<int>(Farewell), static_cast<int>(CardSaved),
                     static_cast<int>(GameCardSaved)}) {
        EXPECT_FALSE(composePrompt(kind, message)) << kind;
    }
    for (int kind : {NoProfiles, FirstProfile, NameMissing, SaveFailed, DeleteFailed})
        EXPECT_TRUE(composePrompt(kind, message)) << kind;

    addProfile("vyn_Bo", "Bo");
    EXPECT_TRUE(composePrompt(Farewell, message));
    EXPECT_TRUE(composePrompt(CardSaved, message));
    EXPECT_FALSE(composePrompt(GameCardSaved, message));  // no game yet
    app.currentProfile = 4;                               // past the list
    EXPECT_FALSE(composePrompt(Farewell, message));
    EXPECT_FALSE(composePrompt(CardSaved, message));
}

// drawPrompt shows exactly the composed message, in the message box.
TEST_F(PromptTest, PictureMessagesAreDrawnInTheMessageBox)
{
    useTexts(promptTexts);
    addProfile("vyn_Bo", "Bo");
    app.gameList = {"puzzle"};
    struct Case {
        int kind;
        const char* message;
    };
    for (const Case& c : {Case{CardSaved, "Picture vyn_Bo.bmp saved."}, Case{GameCardSaved, "Picture bmp saved."}}) {
        SCOPED_TRACE(c.kind);
        fillBackground();
        drawMessageBox(c.message);
        const std::vector<Uint8> expected = screenBytes();

        fillBackground();
        app.promptState = c.kind;
        drawPrompt();
        EXPECT_TRUE(screenBytes() == expected);
        EXPECT_EQ(pixelAt(160, 100), mapped(255, 255, 255));
        EXPECT_EQ(pixelAt(160, 101), mapped(0, 0, 255));
        EXPECT_EQ(app.promptState, c.kind);
    }
}

TEST_F(PromptTest, FarewellWithoutProfileAndUnknownKindsDrawNoBox)
{
    useTexts(promptTexts);
    for (int kind : {static_cast<int>(Farewell), static_cast<int>(CardSaved), static_cast<int>(GameCardSaved), 0, 9,
                     -1}) {
        SCOPED_TRACE(kind);
        fillBackground();
        const std::vector<Uint8> before = screenBytes();
        app.promptState = kind;
        drawPrompt();
        EXPECT_TRUE(screenBytes() == before);
        EXPECT_EQ(app.promptState, kind);
    }
}

}  // namespace
