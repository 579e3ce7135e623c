// The four pop-up menus.
#pragma once

void drawPopupMenu();
