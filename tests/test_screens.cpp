// The profile card and the record browser, driven in-process: buttons and
// touches pushed as SDL events, one frame handler call, then the state, the
// pixels of the screen and the files on a temporary card are checked.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "state/media.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/record_store.h"
#include "render/draw.h"
#include "render/prompts.h"
#include "screens/profile_select.h"
#include "screens/record_browser.h"
#include "sdk/card_limits.h"
#include "tests/support/test_support.h"

namespace {

// A surface of one colour, standing in for an icon.
SDL_Surface* solid(int w, int h, int r, int g, int b)
{
    // Zero masks let SDL pick its default masks for 16 bits. Colours are rounded to that format,
    // so tests compare pixels with mapped() instead of the raw values passed here.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0, 0, 0, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b)));
    return s;
}

// Fixture for both screens. A test queues events first and then calls cardFrame or browserFrame.
// Each of these blacks out the screen before its single handler call, so every pixel checked
// afterwards comes from that one frame.
class ScreenTest : public SdlTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that nothing it does to app can replace the texts filled
        // in below.
        SdlTest::SetUp();
        // Interface texts of a known language.
        app.languageCatalog.table.assign(40, "");
        // Entry 0 stays empty and entries 1 to 39 read "T1" to "T39". No two texts are alike, so
        // drawing a wrong number gives different pixels.
        for (int n = 1; n < 40; ++n)
            app.languageCatalog.table[n] = "T" + std::to_string(n);
    }
    void blank() { SDL_FillRect(app.screen, nullptr, 0); }
    // Keeps card and memory in step by hand: makeProfile writes the folder, and a matching Profile
    // is appended without running the program's own loader. Call order is therefore the index
    // order that currentProfile counts in. The language "English" matches the "vyn.desc.English"
    // files that makeGame writes.
    void addProfile(const std::string& directory, const std::string& name, int32_t points = 0, int32_t max = 0)
    {
        makeProfile(app.dataRoot, directory, name);
        Profile p;
        p.directory = directory;
        p.name = name;
        p.language = "English";
        p.pointsTotal = points;
        p.maxPointsTotal = max;
        app.profiles.push_back(p);
    }
    void cardFrame()
    {
        blank();
        profileSelectFrame();
    }
    void browserFrame()
    {
        blank();
        recordBrowserFrame();
    }
    // Rightmost x in [x0, x1) of a pixel that is not black, rows y0..y1.
    static int rightmostInk(int x0, int x1, int y0, int y1)
    {
        // Stays -1 when the area is wholly black, so a lower bound on the result also fails when
        // nothing was drawn.
        int right = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(pixelAt(x, y) == Rgb{0, 0, 0}))
                    right = std::max(right, x);
        return right;
    }
    // Copies w * h raw pixels row by row, so two areas are equal only if every pixel is. The pitch
    // counts bytes, so the row offset is added to a byte pointer before the cast to 16-bit pixels.
    static std::vector<Uint16> region(int x0, int y0, int w, int h)
    {
        std::vector<Uint16> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                out.push_back(reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(app.screen->pixels) +
                                                              y * app.screen->pitch)[x]);
        return out;
    }
};

// ---- the profile card -----------------------------------------------------

TEST(StarRating, CountsFifthsOfTheMaximum)
{
    // One star for any positive total, plus one for each whole fifth reached, at most five: 19 of
    // 100 is 0 fifths and 1 star, 20 is 2 stars, 80 is 5. A maximum of 0 or a negative total gives
    // none. The last case is 75 percent, 3 fifths and so 4 stars; total * 100 would not fit in 32
    // bits there.
    const struct {
        int32_t total, max;
        int stars;
    } cases[] = {
        {0, 100, 0}, {1, 100, 1}, {19, 100, 1}, {20, 100, 2}, {79, 100, 4}, {80, 100, 5}, {100, 100, 5},
        {500, 100, 5}, {50, 0, 0}, {-5, 100, 0}, {30000000, 40000000, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(starCount(c.total, c.max), c.stars) << c.total << " of " << c.max;
}

TEST_F(ScreenTest, StarsAreDrawnTwentyTwoPixelsApart)
{
    // The icon is 20 wide and the step 22, so a probe 5 pixels into each star hits x 185, 207, 229
    // and 251. A fifth star would show at x 273, which must not be gold.
    app.starIcon = solid(20, 20, 255, 215, 0);
    addProfile("vyn_a", "Ann", 79, 100);
    cardFrame();
    const Rgb gold = mapped(255, 215, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixelAt(180 + 22 * i + 5, 35), gold) << "star " << i;
    EXPECT_NE(pixelAt(180 + 22 * 4 + 5, 35), gold) << "79 of 100 is four stars";
}

TEST_F(ScreenTest, TotalIsRightAlignedToX270)
{
    // Without the font there would be no digits to measure, so the test stops here instead of
    // reporting a wrong position.
    ASSERT_NE(app.smallFont, nullptr);
    // One digit and five digits: text aligned on the left would end at very different columns,
    // while text aligned on the right ends at the same one.
    for (int32_t total : {7, 12345}) {
        // Emptying the list puts the new profile at index 0, the one on show.
        app.profiles.clear();
        addProfile("vyn_a", "", total, 100000);
        cardFrame();
        // Column 269 is the last one before x 270. The four columns of slack down to 265 leave
        // room for blank space at the right side of the last digit.
        const int right = rightmostInk(150, 320, 60, 72);
        EXPECT_LE(right, 269) << total;
        EXPECT_GE(right, 265) << total;
    }
}

TEST_F(ScreenTest, TwoPressesInOneFrameAreBothAppliedInOrder)
{
    addProfile("vyn_a", "A");
    addProfile("vyn_b", "B");
    addProfile("vyn_c", "C");
    // Both presses wait in the queue before the single frame, so that frame has to move from 0 to
    // 1 and then on to 2.
    pushButton(ButtonRight);
    pushButton(ButtonRight);
    cardFrame();
    EXPECT_EQ(app.currentProfile, 2);

    // The Down only makes sense after the Menu press has taken effect: it must move the cursor of
    // the menu just opened from entry 0 to 1, within the same frame.
    pushButton(ButtonMenu);
    pushButton(ButtonDown);
    cardFrame();
    EXPECT_EQ(app.menuState, ProfileMenu);
    EXPECT_EQ(app.menuCursor, 1);
}

TEST_F(ScreenTest, PressesAfterAScreenChangeGoToTheNewScreen)
{
    addProfile("vyn_a", "A");
    addProfile("vyn_b", "B");
    // Both players get records: A needs a game for B to open the browser, and B's folder must be
    // there to show that it survives the deletion.
    makeDir(app.dataRoot + "vyn_a/game");
    writeFile(app.dataRoot + "vyn_a/game/vyn.dat", encodeRecordItems({RecordItem{1, 5, 0, 1}}));
    makeDir(app.dataRoot + "vyn_b/game");
    writeFile(app.dataRoot + "vyn_b/game/vyn.dat", encodeRecordItems({RecordItem{1, 5, 0, 1}}));
    // B opens player A's records; the Right and the deletion after it must
    // not change the player under the open browser.
    pushButton(ButtonB);
    // These two stay in the queue when the card's handler stops at the screen change. On the card,
    // Right would select player B and Menu would open ProfileMenu, and the checks after the frame
    // rule out both.
    pushButton(ButtonRight);
    pushButton(ButtonMenu);
    cardFrame();
    EXPECT_EQ(app.screenMode, RecordBrowser);
    EXPECT_EQ(app.currentProfile, 0);
    EXPECT_EQ(app.menuState, MenuClosed);
    // The second handler call takes what the first one left. Right cannot change the player here,
    // and Menu opens RecordMenu, not ProfileMenu.
    browserFrame();
    EXPECT_EQ(app.currentProfile, 0);
    EXPECT_EQ(app.menuState, RecordMenu) << "the menu button reached the browser";
    // Down moves to entry 1 and B picks it; the further Up and B complete the deletion. All four
    // are handled in one frame.
    pushButton(ButtonDown);
    pushButton(ButtonB);
    pushButton(ButtonUp);
    pushButton(ButtonB);
    browserFrame();
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn_a/game"));
    EXPECT_TRUE(fileExists(app.dataRoot + "vyn_b/game")) << "player B's records were deleted";
}

TEST_F(ScreenTest, APressWithAMessageBoxOpenOnlyClosesIt)
{
    addProfile("vyn_a", "A");
    addProfile("vyn_b", "B");
    // On the card, most of these buttons have an action of their own, such as opening the menu,
    // changing the profile or starting the editor. The checks show that closing the message uses
    // the press up.
    for (int button : {ButtonMenu, ButtonRight, ButtonLeft, ButtonUp, ButtonDown, ButtonB, ButtonX, ButtonY}) {
        // Set again in every round, because the press of the round before closed the message.
        app.promptState = CardSaved;
        pushButton(button);
        cardFrame();
        EXPECT_EQ(app.promptState, 0) << button;
        EXPECT_EQ(app.menuState, MenuClosed) << button;
        EXPECT_EQ(app.currentProfile, 0) << button;
        EXPECT_EQ(app.screenMode, ProfileSelect) << button;
        EXPECT_EQ(app.quitRequested, 0) << button;
    }
    // Touches do not close it.
    app.promptState = CardSaved;
    pushTouch(100, 100);
    cardFrame();
    EXPECT_EQ(app.promptState, CardSaved);
    // Closing the farewell ends the program.
    app.promptState = Farewell;
    // Up has no action on the card while no menu is open, so the quit request can only come from
    // closing the farewell.
    pushButton(ButtonUp);
    cardFrame();
    EXPECT_EQ(app.quitRequested, 1);
}

TEST_F(ScreenTest, ProfilesWrapAroundBothWaysAndAChangeReloadsLanguageAndRanking)
{
    addProfile("vyn_a", "A");
    addProfile("vyn_b", "B");
    addProfile("vyn_c", "C");
    // From index 0, Left wraps to the last profile, 2, and the following Right wraps from 2 back
    // to 0.
    pushButton(ButtonLeft);
    cardFrame();
    EXPECT_EQ(app.currentProfile, 2);
    pushButton(ButtonRight);
    cardFrame();
    EXPECT_EQ(app.currentProfile, 0);

    // With one profile both directions stay on it and still run the
    // profile-change steps: the pending update is imported, the ranking read.
    app.profiles.resize(1);
    writeFile(app.dataRoot + "vyn_a/update", "");
    for (int button : {ButtonLeft, ButtonRight}) {
        // A made-up favourite is planted before each press. It exists only in memory, so an empty
        // list afterwards shows that the ranking was replaced by what the card holds.
        app.ranking.favourites.push_back(RankEntry{1, "stale"});
        pushButton(button);
        cardFrame();
        EXPECT_EQ(app.currentProfile, 0);
        EXPECT_FALSE(fileExists(app.dataRoot + "vyn_a/update")) << "the update import did not run";
        EXPECT_TRUE(app.ranking.favourites.empty()) << "the ranking was not read again";
    }
}

TEST_F(ScreenTest, EditAndNewProfileOpenTheEditor)
{
    addProfile("vyn_a", "Ann");
    // A value beyond directory and name shows that X copies the whole current profile into
    // editedProfile.
    app.profiles[0].eyes = "03";
    app.editorField = 5;
    pushButton(ButtonX);
    cardFrame();
    EXPECT_EQ(app.screenMode, ProfileEditor);
    EXPECT_EQ(app.editedProfile.directory, "vyn_a");
    EXPECT_EQ(app.editedProfile.eyes, "03");
    EXPECT_EQ(app.editorField, 0);

    // The screen is set back by hand, since this test never runs the editor's own handler.
    app.screenMode = ProfileSelect;
    // A row other than 0, so that a reset by Y would be noticed.
    app.editorField = 7;
    pushButton(ButtonY);
    cardFrame();
    EXPECT_EQ(app.screenMode, ProfileEditor);
    EXPECT_EQ(app.editedProfile.directory, "");
    EXPECT_EQ(app.editedProfile.name, "");
    EXPECT_EQ(app.editedProfile.base, "01");
    EXPECT_EQ(app.editedProfile.eyes, "");
    EXPECT_EQ(app.editorField, 7) << "only X resets the editor's row";
    EXPECT_EQ(app.promptState, 0);

    // With an empty list there is no current profile to copy, so X must leave the screen alone,
    // while Y still starts a new profile and adds the FirstProfile message.
    app.profiles.clear();
    app.screenMode = ProfileSelect;
    pushButton(ButtonX);
    cardFrame();
    EXPECT_EQ(app.screenMode, ProfileSelect) << "X does nothing without a profile";
    pushButton(ButtonY);
    cardFrame();
    EXPECT_EQ(app.promptState, FirstProfile);
}

TEST_F(ScreenTest, CardPictureIsWrittenOnceWithoutLegendAndItsMessageStays)
{
    // The two pictures mark what must be missing from the saved file and what must be in it: a
    // green legend icon and a red card.
    app.buttonYIcon = solid(12, 12, 0, 255, 0);
    app.cardImage = solid(100, 60, 200, 0, 0);
    addProfile("vyn_a", "Ann");
    const std::string picture = app.dataRoot + "vyn_a.bmp";
    pushButton(ButtonMenu);
    cardFrame();
    pushButton(ButtonB);  // entry 0: the picture
    cardFrame();
    EXPECT_EQ(app.menuState, MenuClosed);
    EXPECT_EQ(app.promptState, CardSaved);
    // Counts the frames after which the picture was on the card. The file is removed each time it
    // is found, so a second write would create it again and raise the count to 2.
    int writes = 0;
    for (int frame = 0; frame < 10; ++frame) {
        cardFrame();
        if (fileExists(picture)) {
            ++writes;
            SDL_Surface* saved = SDL_LoadBMP(picture.c_str());
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->w, 320);
            EXPECT_EQ(saved->h, 240);
            Uint8 r, g, b;
            // The legend's Y icon at (220, 220) is not in the picture; the card is.
            SDL_LockSurface(saved);
            // Reads a pixel in whatever format SDL loaded the file. Only BytesPerPixel bytes are
            // copied, because a 24-bit pixel is shorter than a Uint32 and a full read could run
            // past the end of the pixels.
            auto pixel = [&](int x, int y) {
                const Uint8* p = static_cast<const Uint8*>(saved->pixels) + y * saved->pitch + x * saved->format->BytesPerPixel;
                Uint32 v = 0;
                std::memcpy(&v, p, saved->format->BytesPerPixel);
                SDL_GetRGB(v, saved->format, &r, &g, &b);
                return Rgb{r, g, b};
            };
            EXPECT_EQ(pixel(225, 225), (Rgb{0, 0, 0}));
            // The card's red is 200; the loose bound allows for colour rounding between the
            // formats.
            EXPECT_GT(pixel(30, 30).r, 150);
            SDL_UnlockSurface(saved);
            SDL_FreeSurface(saved);
            std::remove(picture.c_str());
        }
        EXPECT_EQ(app.promptState, CardSaved) << "frame " << frame;
    }
    EXPECT_EQ(writes, 1);
    // The message is still open after all ten frames and goes away only with a button press.
    pushButton(ButtonDown);
    cardFrame();
    EXPECT_EQ(app.promptState, 0);
}

TEST_F(ScreenTest, LegendShowsOnlyTheActionsThatExist)
{
    app.buttonPadIcon = solid(10, 10, 0, 0, 255);
    app.buttonXIcon = solid(10, 10, 0, 255, 0);
    app.buttonYIcon = solid(10, 10, 255, 0, 0);
    // With no profile only Y is offered. X at (115, 225) needs a profile to edit, and the pad at
    // (28, 225) needs a second profile to move to, so the legend grows with the list.
    cardFrame();
    EXPECT_EQ(pixelAt(225, 225), mapped(255, 0, 0));
    EXPECT_EQ(pixelAt(115, 225), (Rgb{0, 0, 0}));
    addProfile("vyn_a", "A");
    cardFrame();
    EXPECT_EQ(pixelAt(115, 225), mapped(0, 255, 0));
    EXPECT_EQ(pixelAt(28, 225), (Rgb{0, 0, 0}));
    addProfile("vyn_b", "B");
    cardFrame();
    EXPECT_EQ(pixelAt(28, 225), mapped(0, 0, 255));
}

TEST_F(ScreenTest, BOpensTheBrowserOnlyForAProfileWithGames)
{
    addProfile("vyn_a", "A");
    // The profile has no "game" folder yet, so B must do nothing. The same press after the folder
    // is written opens the browser.
    pushButton(ButtonB);
    cardFrame();
    EXPECT_EQ(app.screenMode, ProfileSelect);
    makeDir(app.dataRoot + "vyn_a/game");
    writeFile(app.dataRoot + "vyn_a/game/vyn.dat", encodeRecordItems({RecordItem{1, 5, 0, 1}}));
    // A leftover column from earlier browsing, which opening must set back to 1.
    app.gridColumn = 4;
    pushButton(ButtonB);
    cardFrame();
    EXPECT_EQ(app.screenMode, RecordBrowser);
    EXPECT_EQ(app.gridColumn, 1);
    EXPECT_EQ(app.gameRecord.items.size(), 1u);
}

TEST_F(ScreenTest, BDoesNothingOnceTheLastProfileIsDeleted)
{
    addProfile("vyn_a", "A");
    makeDir(app.dataRoot + "vyn_a/game");
    writeFile(app.dataRoot + "vyn_a/game/vyn.dat", encodeRecordItems({RecordItem{1, 5, 0, 1}}));
    // Browse the player's game and come back, so that the game list holds it.
    pushButton(ButtonB);
    cardFrame();
    ASSERT_EQ(app.screenMode, RecordBrowser);
    pushButton(ButtonY);
    browserFrame();
    ASSERT_EQ(app.screenMode, ProfileSelect);
    // Delete the player from the menu, close the message, press B.
    pushButton(ButtonMenu);
    pushButton(ButtonDown);
    pushButton(ButtonB);
    pushButton(ButtonUp);
    pushButton(ButtonB);
    cardFrame();
    ASSERT_TRUE(app.profiles.empty());
    ASSERT_FALSE(fileExists(app.dataRoot + "vyn_a"));
    // A closes the message left by the deletion, so the B behind it, in the same frame, reaches
    // the card itself.
    pushButton(ButtonA);
    pushButton(ButtonB);
    cardFrame();
    EXPECT_EQ(app.screenMode, ProfileSelect) << "the browser opened for a deleted player";
    EXPECT_TRUE(app.gameList.empty()) << "the game list still names the deleted player's game";
}

// ---- the record browser ---------------------------------------------------

class BrowserTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        addProfile("vyn_p", "Player");
    }
    // A game with items numbered 1..count and as many texts.
    void makeGame(const std::string& name, int count, int textCount = -1,
                  const std::vector<RecordItem>& items = {})
    {
        // A given item list takes the place of count, and a negative textCount means one text for
        // each item. Fewer texts than items is allowed and is how the cursor limits are tested.
        const std::string g = app.dataRoot + "vyn_p/" + name + "/";
        makeDir(g);
        std::vector<RecordItem> list = items;
        if (list.empty())
            for (int i = 1; i <= count; ++i)
                list.push_back(RecordItem{i, i, 0, 0});
        writeFile(g + "vyn.dat", encodeRecordItems(list));
        std::string texts;
        if (textCount < 0)
            textCount = int(list.size());
        // The modulo lets there be more texts than items by starting again at the first item's
        // number.
        for (int i = 0; i < textCount; ++i) {
            ItemText t = makeItemText(list[i % list.size()].number, "Title " + std::to_string(i + 1),
                                      "Description " + std::to_string(i + 1));
            // Texts are scrambled on the card, so this has to happen before encoding, or the
            // loader would unscramble plain text into garbage.
            scrambleItemText(t);
            texts += encodeItemText(t);
        }
        writeFile(g + "vyn.desc.English", texts);
        writeFile(g + "vyn.title", "title=" + name + "\r\nauthor=Someone\r\n");
    }
    // Loads what the browser needs without going through the card screen. The game list comes
    // first, because the loaders after it work on the current game from that list.
    void open()
    {
        buildGameList();
        loadGameSummary();
        loadGameItems();
        loadItemTexts();
        app.gridColumn = app.gridRow = 1;
        app.screenMode = RecordBrowser;
    }
    // One press for one frame, so each step of a test can be checked on its own.
    void press(int button)
    {
        pushButton(button);
        browserFrame();
    }
    // Places the cursor directly, counting from 1, without the checks that a button move goes
    // through.
    void cursorAt(int c, int r)
    {
        app.gridColumn = c;
        app.gridRow = r;
    }
};

TEST_F(BrowserTest, TouchesSelectCellsOnlyInsideTheFirstFiveRows)
{
    makeGame("g", 50);
    open();
    // The grid starts at (35, 35) with cells of 25 pixels, so x 284 gives 249 / 25 + 1 = column 10
    // and y 159 gives 124 / 25 + 1 = row 5. The last three points lie one pixel outside and must
    // keep the (2, 2) chosen by the third, so the order of the cases matters.
    const struct {
        int x, y, column, row;
    } cases[] = {
        {35, 35, 1, 1}, {284, 159, 10, 5}, {60, 60, 2, 2}, {34, 100, 2, 2}, {285, 100, 2, 2}, {100, 160, 2, 2},
    };
    for (const auto& c : cases) {
        pushTouch(c.x, c.y);
        browserFrame();
        EXPECT_EQ(app.gridColumn, c.column) << c.x << "," << c.y;
        EXPECT_EQ(app.gridRow, c.row) << c.x << "," << c.y;
    }
    // A touch is divided by the display scale first.
    app.displayScale = 2;
    // Halved this is (110, 85): 75 / 25 + 1 = column 4 and 50 / 25 + 1 = row 3.
    pushTouch(2 * 110, 2 * 85);
    browserFrame();
    EXPECT_EQ(app.gridColumn, 4);
    EXPECT_EQ(app.gridRow, 3);
}

TEST_F(BrowserTest, TouchPastTheLastItemOrWithAMenuOpenChangesNothing)
{
    makeGame("g", 12);
    open();
    // Positions count from 0, so twelve items fill 0 to 11 and position 15 is empty.
    pushTouch(35 + 25 * 5, 35 + 25);  // cell (6, 2): position 15
    browserFrame();
    EXPECT_EQ(app.gridColumn, 1);
    EXPECT_EQ(app.gridRow, 1);
    app.menuState = RecordMenu;
    // This point lies in cell (2, 1), which does hold an item, so only the open menu can be the
    // reason the cursor stays.
    pushTouch(60, 35);
    browserFrame();
    EXPECT_EQ(app.gridColumn, 1);
}

TEST_F(BrowserTest, CursorMovesOnlyOntoCellsThatHaveATextRecord)
{
    // Thirty items but 23 texts, at positions 0 to 22. A position is (row - 1) * 10 + column - 1,
    // so (3, 3) is 22 and (4, 3) is 23, which has an item but no text.
    makeGame("g", 30, 23);
    open();
    cursorAt(3, 2);
    press(ButtonDown);
    EXPECT_EQ(app.gridRow, 3) << "(3,3) is position 22";
    press(ButtonRight);
    EXPECT_EQ(app.gridColumn, 3) << "(4,3) is position 23, past 23 texts";
    cursorAt(5, 2);
    press(ButtonDown);
    EXPECT_EQ(app.gridRow, 2) << "position 24 does not exist";
    // The cursor stops at the edges: Right in column 10 does not continue on the next row, nor
    // Left in column 1 on the row above.
    cursorAt(10, 1);
    press(ButtonRight);
    EXPECT_EQ(app.gridColumn, 10);
    cursorAt(1, 2);
    press(ButtonLeft);
    EXPECT_EQ(app.gridColumn, 1);
    cursorAt(4, 1);
    press(ButtonUp);
    EXPECT_EQ(app.gridRow, 1);
    press(ButtonLeft);
    EXPECT_EQ(app.gridColumn, 3);
}

TEST_F(BrowserTest, ShoulderButtonsWrapAroundAndResetTheCursor)
{
    makeGame("one", 20);
    makeGame("two", 20);
    makeGame("three", 20);
    open();
    ASSERT_EQ(app.gameList.size(), 3u);
    cursorAt(4, 2);
    // L from game 0 wraps to the last one, 2. The checks compare with gameList instead of fixed
    // names, so they do not depend on the order in which the folders were listed. makeGame uses
    // the folder name as title, which is why the two can be compared.
    press(ButtonL);
    EXPECT_EQ(app.currentGame, 2);
    EXPECT_EQ(app.gameRecord.title, app.gameList[2]);
    EXPECT_EQ(app.gridColumn, 1);
    EXPECT_EQ(app.gridRow, 1);
    cursorAt(4, 2);
    press(ButtonR);
    EXPECT_EQ(app.currentGame, 0);
    EXPECT_EQ(app.gameRecord.title, app.gameList[0]);
    EXPECT_EQ(app.gridColumn, 1);
    app.menuState = RecordMenu;
    press(ButtonR);
    EXPECT_EQ(app.currentGame, 0) << "L and R do nothing while a menu is open";
}

TEST_F(BrowserTest, SecretItemTextsStayHiddenUntilAchieved)
{
    ASSERT_NE(app.smallFont, nullptr);
    // One item worth 10 points that is secret and not achieved.
    makeGame("g", 0, -1, {RecordItem{1, 10, 1, 0}});
    open();
    browserFrame();
    const std::vector<Uint16> shown = region(35, 165, 240, 30);

    // The expected picture is built with the same drawing calls on a black screen. Comparing
    // pixels this way needs no knowledge of the letter shapes.
    blank();
    fillRoundedBox(SDL_Rect{31, 165, 257, 50}, screenColour(255, 199, 140));
    drawText(app.screen, uiText(24), 35, 165, 0, 0, 0, app.smallFont);
    drawText(app.screen, uiText(25), 35, 185, 0, 0, 0, app.smallFont);
    EXPECT_EQ(shown, region(35, 165, 240, 30)) << "a secret item shows texts 24 and 25";

    // Only the flag in memory changes; the next frame must follow it without loading the game
    // again.
    app.gameRecord.items[0].achieved = 1;
    browserFrame();
    const std::vector<Uint16> achieved = region(35, 165, 240, 30);
    blank();
    fillRoundedBox(SDL_Rect{31, 165, 257, 50}, screenColour(255, 199, 140));
    drawText(app.screen, "Title 1 (10)", 35, 165, 0, 0, 0, app.smallFont);
    drawText(app.screen, "Description 1", 35, 185, 0, 0, 0, app.smallFont);
    EXPECT_EQ(achieved, region(35, 165, 240, 30)) << "an achieved secret shows its own texts";
}

TEST_F(BrowserTest, GridShowsOwnPictureGenericPictureOrLock)
{
    makeGame("g", 0, -1, {RecordItem{1, 1, 0, 1}, RecordItem{2, 1, 0, 1}, RecordItem{3, 1, 0, 0}, RecordItem{60, 1, 0, 1}});
    open();
    app.unlockedItemIcon = solid(24, 24, 0, 255, 0);
    app.lockedItemIcon = solid(24, 24, 255, 0, 0);
    // The slot owns its surface, so the loaded one is freed before it is replaced. Slots count
    // from 0, so item 1 uses icons[0].
    SDL_FreeSurface(app.gameRecord.icons[0]);
    app.gameRecord.icons[0] = solid(24, 24, 0, 0, 255);
    SDL_FreeSurface(app.gameRecord.icons[1]);
    app.gameRecord.icons[1] = nullptr;
    cursorAt(10, 10);  // keep the cursor picture out of the way
    browserFrame();
    // The probes are the cell centres: cells begin at x 35, 60, 85 and 110 in the first row, and
    // 12 pixels further is the middle of a 24-pixel picture.
    EXPECT_EQ(pixelAt(35 + 12, 47), mapped(0, 0, 255)) << "achieved item 1 with its own picture";
    EXPECT_EQ(pixelAt(60 + 12, 47), mapped(0, 255, 0)) << "achieved item 2 without a picture";
    EXPECT_EQ(pixelAt(85 + 12, 47), mapped(255, 0, 0)) << "item 3 not achieved";
    EXPECT_EQ(pixelAt(110 + 12, 47), mapped(0, 255, 0)) << "item 60 has no picture slot";
}

TEST_F(BrowserTest, ManyItemsRunOffTheScreenWithoutHarm)
{
    // At ten items a row, 5000 items would need 500 rows of 25 pixels, far below the screen's 240.
    // The loader keeps maxShownItems of them.
    makeGame("g", 5000, 3);
    open();
    browserFrame();
    EXPECT_EQ(app.gameRecord.items.size(), maxShownItems);
}

TEST_F(BrowserTest, YReturnsToTheCardAndMenuEntriesAct)
{
    makeGame("g", 5);
    open();
    press(ButtonMenu);
    EXPECT_EQ(app.menuState, RecordMenu);
    press(ButtonY);
    EXPECT_EQ(app.screenMode, RecordBrowser) << "Y does nothing while the menu is open";
    // Up from entry 0 wraps to the last entry, 2, which opens the farewell.
    press(ButtonUp);
    EXPECT_EQ(app.menuCursor, 2);
    press(ButtonB);
    EXPECT_EQ(app.promptState, Farewell);
    press(ButtonLeft);
    EXPECT_EQ(app.quitRequested, 1);
    // Cleared so that the test can go on. With menu and message closed, Y now leaves the browser.
    app.quitRequested = 0;
    press(ButtonY);
    EXPECT_EQ(app.screenMode, ProfileSelect);
}

TEST_F(BrowserTest, BrowserPictureIsNamedAfterProfileAndGame)
{
    makeGame("my game", 5);
    open();
    // Starts the countdown by hand instead of through the menu; five frames are enough for it to
    // run out and write the file.
    app.screenshotCountdown = 4;
    for (int i = 0; i < 5; ++i)
        browserFrame();
    EXPECT_TRUE(fileExists(app.dataRoot + "vyn_p_my game.bmp"));
    EXPECT_EQ(app.promptState, GameCardSaved);
}

TEST_F(BrowserTest, EmptyTitleAuthorAndNoTextsStillDraw)
{
    const std::string g = app.dataRoot + "vyn_p/bare/";
    makeDir(g);
    // Numbers 0, 51 and -3 all lie outside the picture slots 1 to 50, and the folder has neither
    // title nor texts, so each lookup has to cope with finding nothing.
    writeFile(g + "vyn.dat", encodeRecordItems({RecordItem{0, 1, 0, 1}, RecordItem{51, 1, 0, 1}, RecordItem{-3, 1, 1, 0}}));
    open();
    ASSERT_EQ(app.screenMode, RecordBrowser);
    press(ButtonRight);
    EXPECT_EQ(app.gridColumn, 1) << "without texts the cursor cannot move";
    browserFrame();
    EXPECT_EQ(app.gameRecord.title, "");
}

}  // namespace
