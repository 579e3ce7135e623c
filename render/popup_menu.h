// The four pop-up menus.
#pragma once

void drawPopupMenu();

// Moves the highlighted entry of the open menu up (-1) or down (+1),
// wrapping at the entry count of the menu drawn last.
void stepMenuCursor(int step);
// The menu button: closes an open menu (a confirmation too), or opens the
// screen's menu on its first entry.
void toggleMenu(int screenMenu);
