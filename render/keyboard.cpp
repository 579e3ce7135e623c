// The on-screen keyboard: four rows of 24 x 24 keys on a panel that slides
// up from the bottom edge. It types into the edited profile's name; the
// editor feeds it touches and pad moves, the frame loop draws it.
#include "render/keyboard.h"

#include <SDL/SDL.h>

#include "app/app_state.h"
#include "render/draw.h"

namespace {

constexpr int rowCount = 4;
// Each row's key count, its first key's left edge on the screen, and the
// left edge of its first touch column (the touch grid sits two pixels to the
// right of the drawn keys).
constexpr int keysInRow[rowCount + 1] = {0, 11, 10, 11, 9};
constexpr int rowLeft[rowCount + 1] = {0, 23, 35, 23, 35};
constexpr int touchLeft[rowCount + 1] = {0, 25, 37, 25, 37};

constexpr int keyPitch = 25;
constexpr int keySize = 24;
// The hit test always uses the geometry of the fully shown panel.
constexpr int shownTop = 113;
constexpr int hiddenTop = 240;
constexpr int touchTop = shownTop + 2;
constexpr int touchBottom = touchTop + keyPitch * rowCount - 1;  // 214

// The longest name that still accepts a letter or digit.
constexpr size_t nameLimitBeforeTyping = 14;
constexpr int flashLength = 8;

const char* const lowerLabels[rowCount + 1] = {"", "1234567890 ", "qwertyuiop", " asdfghjkl ", " zxcvbnm "};
const char* const upperLabels[rowCount + 1] = {"", "1234567890 ", "QWERTYUIOP", " ASDFGHJKL ", " ZXCVBNM "};

const char* labelsOfRow(int row)
{
    const OnScreenKeyboard& kb = app.keyboard;
    return (kb.shift == 1 || kb.capsLock == 1) ? upperLabels[row] : lowerLabels[row];
}

void moveCursorTo(int column, int row)
{
    app.keyboard.cursorColumn = column;
    app.keyboard.cursorRow = row;
}

// Appends the character of a key; a full name takes nothing and leaves the
// keyboard exactly as it was.
void typeKey(int column, int row)
{
    std::string& name = app.editedProfile.name;
    if (name.size() > nameLimitBeforeTyping)
        return;
    name += labelsOfRow(row)[column - 1];
    OnScreenKeyboard& kb = app.keyboard;
    kb.shift = 0;
    kb.flashRow = row;
    kb.flashColumn = column;
    kb.flashFrames = flashLength;
    moveCursorTo(column, row);
}

void actOnKey(int column, int row)
{
    OnScreenKeyboard& kb = app.keyboard;
    std::string& name = app.editedProfile.name;
    switch (row) {
    case 1:
        if (column <= 10) {
            typeKey(column, row);
        } else if (!name.empty()) {
            name.pop_back();
            moveCursorTo(11, 1);
        }
        break;
    case 2:
        if (column <= 10)
            typeKey(column, row);
        break;
    case 3:
        if (column == 1) {
            kb.capsLock = kb.capsLock == 1 ? 0 : 1;
            moveCursorTo(1, 3);
        } else if (column == 11) {
            kb.active = 0;
            moveCursorTo(11, 3);
        } else {
            typeKey(column, row);
        }
        break;
    case 4:
        if (column == 1) {
            kb.shift = kb.shift == 1 ? 0 : 1;
            moveCursorTo(1, 4);
        } else if (column <= 8) {
            typeKey(column, row);
        } else if (column == 9) {
            // The space bar has no length limit and leaves shift and the
            // flash alone.
            name += ' ';
            moveCursorTo(9, 4);
        }
        break;
    default:
        break;
    }
}

void blitAt(SDL_Surface* image, int x, int y)
{
    if (!image || !app.screen)
        return;
    SDL_Rect where{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, app.screen, &where);
}

void advanceSlide()
{
    OnScreenKeyboard& kb = app.keyboard;
    if (kb.slideSpeed <= 15)
        kb.slideSpeed *= 2;
    if (kb.active == 1) {
        if (kb.top > shownTop) {
            kb.top -= kb.slideSpeed;
            if (kb.top < shownTop)
                kb.top = shownTop;
        }
    } else {
        kb.top += kb.slideSpeed;
        if (kb.top > hiddenTop)
            kb.top = hiddenTop;
    }
}

void drawKeys()
{
    const OnScreenKeyboard& kb = app.keyboard;
    const Uint32 keyColour = screenColour(128, 0, 128);
    for (int row = 1; row <= rowCount; ++row) {
        const char* labels = labelsOfRow(row);
        const int keyY = kb.top + 2 + keyPitch * (row - 1);
        for (int column = 1; column <= keysInRow[row]; ++column) {
            const int keyX = rowLeft[row] + keyPitch * (column - 1);
            fillNotchedBox(SDL_Rect{static_cast<Sint16>(keyX), static_cast<Sint16>(keyY), keySize, keySize},
                           keyColour);
            const char label[2] = {labels[column - 1], '\0'};
            // A blank renders to nothing visible; skip the font work.
            if (label[0] != ' ') {
                drawText(app.screen, label, keyX + 7, keyY - 3, 255, 255, 0, app.largeFont);
                if (kb.flashFrames > 0 && kb.flashColumn == column && kb.flashRow == row)
                    drawText(app.screen, label, keyX + 7, keyY - 3, 255, 0, 0, app.largeFont);
            }
            if (kb.cursorColumn == column && kb.cursorRow == row)
                blitAt(app.selectKeyImage, keyX, keyY);
        }
        // The special keys' pictures lie over their label and highlight.
        const int lastX = rowLeft[row] + keyPitch * 10;
        if (row == 1) {
            blitAt(app.deleteKeyImage, lastX, keyY);
        } else if (row == 3) {
            blitAt(app.returnKeyImage, lastX, keyY);
            blitAt(app.lockKeyImage, rowLeft[row], keyY);
        } else if (row == 4) {
            blitAt(app.capsKeyImage, rowLeft[row], keyY);
        }
    }
}

}  // namespace

void keyboardPress(int x, int y)
{
    x /= app.displayScale;
    y /= app.displayScale;
    if (y < touchTop || y > touchBottom)
        return;
    const int row = (y - touchTop) / keyPitch + 1;
    const int left = touchLeft[row];
    const int right = left + keyPitch * 11 - 1;
    if (x < left || x > right)
        return;
    const int column = (x - left) / keyPitch + 1;
    actOnKey(column, row);
}

void moveKeyboardCursor(KeyboardDirection direction)
{
    OnScreenKeyboard& kb = app.keyboard;
    switch (direction) {
    case KeyUp:
        if (kb.cursorRow > 1)
            --kb.cursorRow;
        if (kb.cursorRow == 2 && kb.cursorColumn > 10)
            kb.cursorColumn = 10;
        break;
    case KeyDown:
        if (kb.cursorRow < rowCount)
            ++kb.cursorRow;
        if (kb.cursorColumn > keysInRow[kb.cursorRow])
            kb.cursorColumn = keysInRow[kb.cursorRow];
        break;
    case KeyLeft:
        if (kb.cursorColumn > 1)
            --kb.cursorColumn;
        break;
    case KeyRight:
        if (kb.cursorRow >= 1 && kb.cursorRow <= rowCount && kb.cursorColumn < keysInRow[kb.cursorRow])
            ++kb.cursorColumn;
        break;
    }
}

void pressCursorKey()
{
    const OnScreenKeyboard& kb = app.keyboard;
    const bool shortRow = kb.cursorRow == 2 || kb.cursorRow == 4;
    const int x = keyPitch * kb.cursorColumn + (shortRow ? 25 : 12);
    const int y = keyPitch * kb.cursorRow + 100;
    keyboardPress(x * app.displayScale, y * app.displayScale);
}

void drawKeyboardOverlay()
{
    OnScreenKeyboard& kb = app.keyboard;
    if (kb.flashFrames > 0)
        --kb.flashFrames;
    if (kb.active == 0 && kb.top >= hiddenTop) {
        kb.slideSpeed = 1;
        return;
    }
    advanceSlide();
    if (!app.screen)
        return;
    fillNotchedBox(SDL_Rect{21, static_cast<Sint16>(kb.top), 278, 103}, screenColour(192, 192, 255));
    drawKeys();
}
