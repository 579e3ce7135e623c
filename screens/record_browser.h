// The record browser: one game's items in a grid.
#pragma once

void recordBrowserFrame();
void selectCellAt(int x, int y);
