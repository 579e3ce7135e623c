// The on-screen keyboard that types the edited profile's name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/keyboard_state.h"

void keyboardPress(int x, int y);
void moveKeyboardCursor(KeyboardDirection direction);
void pressCursorKey();
void drawKeyboardOverlay();

// The panel with its keys is drawn once for each case of the labels and kept
// between frames; a frame copies it and draws only the typed key's flash and
// the cursor over it. Off, every frame draws the panel key by key (the same
// pixels; for comparing the two).
void setKeyboardPanelKept(bool on);
// Bytes of pixels held by the kept panels now.
size_t keyboardPanelBytes();
// Frees the kept panels (the fonts and pictures they were drawn with may go
// next).
void releaseKeyboardPanels();
