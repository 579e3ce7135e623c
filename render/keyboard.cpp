// The on-screen keyboard: four rows of 24 x 24 keys on a panel that slides
// up from the bottom edge. It types into the edited profile's name; the
// editor feeds it touches and pad moves, the frame loop draws it.
#include "render/keyboard.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>

#include "state/app_state.h"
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

constexpr int panelLeft = 21;
constexpr int panelWidth = 278;
constexpr int panelHeight = 103;

// The first key of each row with a picture of its own over it (0 for none),
// and the picture; the last key of rows 1 and 3 has one too.
SDL_Surface* firstKeyPicture(int row)
{
    return row == 3 ? app.lockKeyImage : row == 4 ? app.capsKeyImage : nullptr;
}
SDL_Surface* lastKeyPicture(int row)
{
    return row == 1 ? app.deleteKeyImage : row == 3 ? app.returnKeyImage : nullptr;
}
int keyX(int row, int column)
{
    return rowLeft[row] + keyPitch * (column - 1);
}
int keyY(int top, int row)
{
    return top + 2 + keyPitch * (row - 1);
}

// One key: with whole, its box and yellow label; with state, what changes
// while the keyboard is open: the red label of a key just typed and the
// cursor.
void drawKey(int top, int row, int column, bool whole, bool state)
{
    const OnScreenKeyboard& kb = app.keyboard;
    const int x = keyX(row, column), y = keyY(top, row);
    const char label[2] = {labelsOfRow(row)[column - 1], '\0'};
    if (whole)
        fillNotchedBox(SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), keySize, keySize},
                       screenColour(128, 0, 128));
    // A blank renders to nothing visible; skip the font work.
    if (label[0] != ' ') {
        if (whole)
            drawText(app.screen, label, x + 7, y - 3, 255, 255, 0, app.largeFont);
        if (state && kb.flashFrames > 0 && kb.flashColumn == column && kb.flashRow == row)
            drawText(app.screen, label, x + 7, y - 3, 255, 0, 0, app.largeFont);
    }
    if (state && kb.cursorColumn == column && kb.cursorRow == row)
        blitAt(app.selectKeyImage, x, y);
}

// The special keys' pictures lie over their label and highlight.
void drawKeyPictures(int top, int row)
{
    blitAt(lastKeyPicture(row), keyX(row, 11), keyY(top, row));
    blitAt(firstKeyPicture(row), keyX(row, 1), keyY(top, row));
}

// The panel and every key, one after the other, with top as the panel's top
// edge; withState draws the flash and the cursor too.
void drawPanel(int top, bool withState)
{
    fillNotchedBox(SDL_Rect{panelLeft, static_cast<Sint16>(top), panelWidth, panelHeight},
                   screenColour(192, 192, 255));
    for (int row = 1; row <= rowCount; ++row) {
        for (int column = 1; column <= keysInRow[row]; ++column)
            drawKey(top, row, column, true, withState);
        drawKeyPictures(top, row);
    }
}

// The panel with its keys drawn once for lower-case and once for upper-case
// labels, kept between frames: a frame copies it and draws over it only what
// changes. What it was drawn with is kept beside it, so that other fonts or
// pictures draw it anew.
struct KeptPanel {
    SDL_Surface* surface = nullptr;
    TTF_Font* font = nullptr;
    SDL_Surface* pictures[4] = {};
};
KeptPanel keptPanels[2];
bool keepPanels = true;

void pictureSet(SDL_Surface* (&out)[4])
{
    out[0] = app.deleteKeyImage;
    out[1] = app.returnKeyImage;
    out[2] = app.lockKeyImage;
    out[3] = app.capsKeyImage;
}

// The kept panel for the labels shown now, drawn first if need be; null when
// no surface can be made (the panel is then drawn key by key).
SDL_Surface* keptPanel()
{
    KeptPanel& kept = keptPanels[labelsOfRow(2) == upperLabels[2] ? 1 : 0];
    SDL_Surface* pictures[4];
    pictureSet(pictures);
    const SDL_PixelFormat* f = app.screen->format;
    if (kept.surface) {
        const SDL_PixelFormat* k = kept.surface->format;
        const bool same = kept.font == app.largeFont && std::equal(pictures, pictures + 4, kept.pictures) &&
                          k->BitsPerPixel == f->BitsPerPixel && k->Rmask == f->Rmask && k->Gmask == f->Gmask &&
                          k->Bmask == f->Bmask;
        if (same)
            return kept.surface;
        SDL_FreeSurface(kept.surface);
        kept = KeptPanel{};
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, panelHeight, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    if (!surface)
        return nullptr;
    // Drawn by the same code as on the screen, at the top of its own surface.
    SDL_Surface* screen = app.screen;
    app.screen = surface;
    drawPanel(0, false);
    app.screen = screen;
    kept.surface = surface;
    kept.font = app.largeFont;
    std::copy(pictures, pictures + 4, kept.pictures);
    return surface;
}

bool onKey(int row, int column)
{
    return row >= 1 && row <= rowCount && column >= 1 && column <= keysInRow[row];
}

// Copies the kept panel onto the screen with its top edge at top, row by
// row, inside the screen's clip rectangle. The notched corners are left out:
// there the screen keeps what lies under the panel.
void copyPanel(SDL_Surface* panel, int top)
{
    SDL_Surface* screen = app.screen;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0)
        return;
    const SDL_Rect& clip = screen->clip_rect;
    const int bytes = screen->format->BytesPerPixel;
    for (int row = 0; row < panelHeight; ++row) {
        const int y = top + row;
        if (y < clip.y || y >= clip.y + clip.h)
            continue;
        const int notch = row == 0 || row == panelHeight - 1 ? 1 : 0;
        const int left = std::max(panelLeft + notch, int(clip.x));
        const int right = std::min(panelLeft + panelWidth - notch, clip.x + clip.w);
        if (left >= right)
            continue;
        std::memcpy(static_cast<Uint8*>(screen->pixels) + y * screen->pitch + left * bytes,
                    static_cast<const Uint8*>(panel->pixels) + row * panel->pitch + left * bytes,
                    size_t(right - left) * bytes);
    }
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
}

void drawKeys(int top)
{
    SDL_Surface* panel = keepPanels ? keptPanel() : nullptr;
    if (!panel) {
        drawPanel(top, true);
        return;
    }
    copyPanel(panel, top);
    const OnScreenKeyboard& kb = app.keyboard;
    const bool flashing = kb.flashFrames > 0 && onKey(kb.flashRow, kb.flashColumn);
    if (flashing && (kb.flashRow != kb.cursorRow || kb.flashColumn != kb.cursorColumn))
        drawKey(top, kb.flashRow, kb.flashColumn, false, true);
    if (onKey(kb.cursorRow, kb.cursorColumn)) {
        drawKey(top, kb.cursorRow, kb.cursorColumn, false, true);
        // A special key's picture lies over the cursor too.
        if (kb.cursorColumn == 1)
            blitAt(firstKeyPicture(kb.cursorRow), keyX(kb.cursorRow, 1), keyY(top, kb.cursorRow));
        if (kb.cursorColumn == 11)
            blitAt(lastKeyPicture(kb.cursorRow), keyX(kb.cursorRow, 11), keyY(top, kb.cursorRow));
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
    drawKeys(kb.top);
}

void setKeyboardPanelKept(bool on)
{
    keepPanels = on;
}

size_t keyboardPanelBytes()
{
    size_t bytes = 0;
    for (const KeptPanel& kept : keptPanels)
        bytes += kept.surface ? size_t(kept.surface->pitch) * size_t(kept.surface->h) : 0;
    return bytes;
}

void releaseKeyboardPanels()
{
    for (KeptPanel& kept : keptPanels) {
        if (kept.surface)
            SDL_FreeSurface(kept.surface);
        kept = KeptPanel{};
    }
}
