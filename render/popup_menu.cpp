// The four pop-up menus: the profile menu and the record menu with their
// delete confirmations. Entries are interface texts, so they follow the
// selected language; the panel sizes are fixed.
#include "render/popup_menu.h"

#include "state/app_state.h"
#include "i18n/string_table.h"
#include "render/draw.h"

namespace {

struct MenuLayout {
    SDL_Rect panel;
    int entryCount;
    int entries[3];  // interface text numbers, top to bottom
};

// Indexed by MenuState; entry 0 is MenuClosed and is never drawn.
const MenuLayout menuLayouts[] = {
    {{0, 0, 0, 0}, 0, {0, 0, 0}},
    {{110, 98, 100, 45}, 3, {29, 30, 31}},   // ProfileMenu
    {{110, 103, 100, 35}, 2, {30, 8, 0}},    // ProfileDeleteConfirm
    {{100, 98, 120, 45}, 3, {29, 35, 31}},   // RecordMenu
    {{100, 103, 120, 35}, 2, {35, 8, 0}},    // RecordDeleteConfirm
};

// The highlight follows menuCursor even outside the entries (the screens keep
// it in range); a cursor far enough out to leave the screen draws no bar
// rather than wrapping around in SDL's 16-bit rectangle.
void drawHighlightBar(const SDL_Rect& panel, int cursor)
{
    const long long top = static_cast<long long>(panel.y) + 8 + 10LL * cursor;
    if (top <= -10 || top >= screenHeight)
        return;
    SDL_Rect bar;
    bar.x = static_cast<Sint16>(panel.x + 1);
    bar.y = static_cast<Sint16>(top);
    bar.w = static_cast<Uint16>(panel.w - 2);
    bar.h = 10;
    SDL_FillRect(app.screen, &bar, screenColour(0, 180, 180));
}

}  // namespace

void drawPopupMenu()
{
    if (app.menuState < ProfileMenu || app.menuState > RecordDeleteConfirm)
        return;
    const MenuLayout& menu = menuLayouts[app.menuState];
    app.menuItemCount = menu.entryCount;
    if (!app.screen)
        return;

    drawFramedBox(menu.panel, screenColour(0, 0, 128), screenColour(255, 255, 255));
    drawHighlightBar(menu.panel, app.menuCursor);
    for (int i = 0; i < menu.entryCount; ++i)
        drawText(app.screen, uiText(menu.entries[i]), menu.panel.x + 10, menu.panel.y + 5 + 10 * i, 255, 255, 0,
                 app.smallFont);
}

void stepMenuCursor(int step)
{
    app.menuCursor += step;
    if (app.menuCursor < 0)
        app.menuCursor = app.menuItemCount - 1;
    else if (app.menuCursor >= app.menuItemCount)
        app.menuCursor = 0;
}

void toggleMenu(int screenMenu)
{
    if (app.menuState != MenuClosed) {
        app.menuState = MenuClosed;
        return;
    }
    app.menuCursor = 0;
    app.menuState = screenMenu;
}
