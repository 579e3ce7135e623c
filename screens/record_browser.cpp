// The record browser: one game's items in a grid of ten columns, the
// selected item's texts, and the record menu.
#include "screens/record_browser.h"

#include <cstdio>
#include <string>

#include "actions/menu_actions.h"
#include "state/app_state.h"
#include "state/media.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "platform/platform.h"
#include "records/game_files.h"
#include "render/draw.h"
#include "render/popup_menu.h"
#include "render/prompts.h"
#include "render/two_line_text.h"

namespace {

// Each frame first feeds waiting events into shared app state, then draws the screen from that
// state, so a press already shows in the frame that handles it. The cursor is a column and a row
// counted from 1, while items and texts are indexed from 0 as (row - 1) * 10 + column - 1. Buttons
// and touches move it only to cells that have a text. Changing the game reloads its data and puts
// the cursor back on the first cell.
constexpr int gridLeft = 35;
constexpr int gridTop = 35;
constexpr int cellSize = 25;

// Cells the cursor may move to: positions below the number of item texts.
bool cellExists(int position)
{
    // A negative position becomes a huge unsigned number, so this one comparison rejects both
    // ends: -1 turns into 4294967295.
    return unsigned(position) < app.gameRecord.texts.size();
}

void gameChanged()
{
    loadGameSummary();
    loadGameItems();
    loadItemTexts();
    // The old cell may not exist in the new game, which can have fewer texts.
    app.gridColumn = 1;
    app.gridRow = 1;
    playNextSound();
}

void handleButton(int button)
{
    // While a message is up, a press goes to closePrompt alone and does not also move the cursor
    // or change the game.
    if (app.promptState != 0) {
        closePrompt();
        return;
    }
    const bool menuOpen = app.menuState != MenuClosed;
    const int c = app.gridColumn;
    const int r = app.gridRow;
    const int games = int(app.gameList.size());
    switch (button) {
    case ButtonUp:
        if (menuOpen)
            stepMenuCursor(-1);
        else if (cellExists((r - 2) * 10 + c - 1) && r > 1) {
            // The cell tested is the one above: from row 3, column 4 it is (3 - 2) * 10 + 4 - 1 =
            // 13.
            --app.gridRow;
        }
        break;
    case ButtonDown:
        if (menuOpen)
            stepMenuCursor(+1);
        else if (cellExists(r * 10 + c - 1) && r <= 9) {
            // A short last row stops the cursor: with 14 texts, Down from row 1, column 6 tests
            // position 15 and stays.
            ++app.gridRow;
        }
        break;
    case ButtonLeft:
        // The column test keeps Left within its row: at row 2, column 1 the position tested is 9,
        // which exists but ends the row above.
        if (!menuOpen && cellExists((r - 1) * 10 + c - 2) && c > 1)
            --app.gridColumn;
        break;
    case ButtonRight:
        if (!menuOpen && cellExists((r - 1) * 10 + c) && c <= 9)
            ++app.gridColumn;
        break;
    case ButtonMenu:
        toggleMenu(RecordMenu);
        break;
    case ButtonL:
        if (!menuOpen) {
            // Stepping back from the first game wraps to the last: with 3 games the index goes 0,
            // -1, 2.
            if (--app.currentGame < 0)
                app.currentGame = games - 1;
            gameChanged();
        }
        break;
    case ButtonR:
        if (!menuOpen) {
            if (++app.currentGame >= games)
                app.currentGame = 0;
            gameChanged();
        }
        break;
    case ButtonB:
    case ButtonX:
        if (menuOpen)
            acceptMenuItem();
        break;
    case ButtonY:
        if (!menuOpen)
            app.screenMode = ProfileSelect;
        break;
    default:
        break;
    }
}

SDL_Surface* itemPicture(const RecordItem& item)
{
    if (item.achieved) {
        // Item numbers start at 1 and icon slots at 0. The range is tested before the slot is
        // read, and an achieved item without its own icon gets the shared unlocked picture.
        if (item.number >= 1 && item.number <= itemIconSlots && app.gameRecord.icons[item.number - 1])
            return app.gameRecord.icons[item.number - 1];
        return app.unlockedItemIcon;
    }
    return app.lockedItemIcon;
}

void drawGrid()
{
    const std::vector<RecordItem>& items = app.gameRecord.items;
    for (size_t i = 0; i < items.size(); ++i) {
        // Item 23 lands in the third row, fourth column: y = 35 + 25 * 2 = 85, x = 35 + 25 * 3 =
        // 110.
        const int y = gridTop + cellSize * int(i / 10);
        // Rows only grow downwards: once one starts below the screen, every
        // later item would be drawn off it too.
        if (y >= screenHeight)
            break;
        drawImage(itemPicture(items[i]), gridLeft + cellSize * int(i % 10), y);
    }
    // Counted from 1, so column 1 gives 25 + 10 = 35, the same corner as gridLeft and gridTop.
    drawImage(app.selectKeyImage, 25 * app.gridColumn + 10, 25 * app.gridRow + 10);
}

void drawHeader()
{
    const GameRecord& game = app.gameRecord;
    const std::string header = game.title + " (" + game.author + ")";
    // The white copy goes first, one pixel right and down, so the black text lies over it.
    drawText(app.screen, header.c_str(), 36, 11, 255, 255, 255, app.smallFont);
    drawText(app.screen, header.c_str(), 35, 10, 0, 0, 0, app.smallFont);

    char line[50];
    std::snprintf(line, sizeof line, "%s: %i/%i", uiText(22), int(game.summary.achievedCount), int(game.summary.itemCount));
    drawText(app.screen, line, 35, 21, 0, 0, 0, app.smallFont);
    std::snprintf(line, sizeof line, "%s: %i/%i", uiText(23), int(game.summary.points), int(game.summary.maxPoints));
    drawText(app.screen, line, 284 - textWidth(line, app.smallFont), 21, 0, 0, 0, app.smallFont);
}

void drawSelectedItem()
{
    const GameRecord& game = app.gameRecord;
    const size_t position = size_t((app.gridRow - 1) * 10 + app.gridColumn - 1);
    // The cursor is limited by the texts, not the items, so the position must be checked against
    // the items as well.
    if (game.texts.empty() || position >= game.items.size())
        return;
    const RecordItem& item = game.items[position];
    // Texts are matched by item number, not by position; the first text stands in when none
    // matches.
    const ItemText* text = &game.texts[0];
    for (const ItemText& candidate : game.texts) {
        if (candidate.number == item.number) {
            text = &candidate;
            break;
        }
    }
    // A secret item keeps its title, points and description hidden until it is achieved.
    if (item.secret && !item.achieved) {
        drawText(app.screen, uiText(24), 35, 165, 0, 0, 0, app.smallFont);
        drawText(app.screen, uiText(25), 35, 185, 0, 0, 0, app.smallFont);
        return;
    }
    char line[50];
    std::snprintf(line, sizeof line, "%s (%i)", text->titleText().c_str(), int(item.points));
    drawText(app.screen, line, 35, 165, 0, 0, 0, app.smallFont);
    drawTwoLineText(app.screen, text->descriptionText().c_str(), 35, 185, 0, 0, 0, app.smallFont);
}

// Taken on the frame where the countdown reaches 1, before the legend.
void pictureCountdown()
{
    if (app.screenshotCountdown <= 0)
        return;
    --app.screenshotCountdown;
    // Both indices are checked before they are used to build the file name.
    if (app.screenshotCountdown == 1 && hasCurrentProfile() && app.currentGame >= 0 &&
        app.currentGame < int(app.gameList.size())) {
        const std::string path =
            app.dataRoot + app.profiles[app.currentProfile].directory + "_" + app.gameList[app.currentGame] + ".bmp";
        app.pictureFailed = !saveScreenPicture(path.c_str());
    }
    app.promptState = app.pictureFailed ? SaveFailed : GameCardSaved;
}

void drawLegend()
{
    drawImage(app.buttonPad2Icon, 24, 220);
    drawText(app.screen, uiText(1), 45, 220, 255, 255, 0, app.smallFont);
    if (app.gameList.size() >= 2) {
        drawImage(app.buttonLIcon, 105, 220);
        drawImage(app.buttonRIcon, 122, 220);
        drawText(app.screen, uiText(28), 140, 220, 255, 255, 0, app.smallFont);
    }
    drawImage(app.buttonYIcon, 220, 220);
    drawText(app.screen, uiText(21), 235, 220, 255, 255, 0, app.smallFont);
}

SDL_Rect rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = Sint16(x);
    r.y = Sint16(y);
    r.w = Uint16(w);
    r.h = Uint16(h);
    return r;
}

}  // namespace

void selectCellAt(int x, int y)
{
    x /= app.displayScale;
    y /= app.displayScale;
    const int dx = x - gridLeft;
    const int dy = y - gridTop;
    // Touches count within 250 by 125 pixels, ten columns by five rows. This must precede the
    // division, which rounds towards zero and would put dx = -10 in column 1.
    if (dx < 0 || dx > 249 || dy < 0 || dy > 124)
        return;
    const int column = dx / cellSize + 1;
    const int row = dy / cellSize + 1;
    if (cellExists((row - 1) * 10 + column - 1)) {
        app.gridColumn = column;
        app.gridRow = row;
    }
}

void recordBrowserFrame()
{
    SDL_Event event;
    // Presses after one that left the browser belong to the next screen.
    while (app.screenMode == RecordBrowser && platformPollEvent(&event)) {
        if (event.type == SDL_MOUSEBUTTONUP) {
            if (app.menuState == MenuClosed && event.button.button == 1)
                selectCellAt(event.button.x, event.button.y);
        } else if (event.type == SDL_JOYBUTTONDOWN) {
            handleButton(event.jbutton.button);
        }
    }

    const Uint32 peach = screenColour(255, 199, 140);
    // The boxes come first because everything after them is drawn on top.
    fillRoundedBox(rect(31, 10, 257, 153), peach);
    fillRoundedBox(rect(31, 165, 257, 50), peach);
    drawGrid();
    drawHeader();
    drawSelectedItem();
    pictureCountdown();
    drawLegend();
    if (app.promptState != 0)
        drawPrompt();
    drawPopupMenu();
}
