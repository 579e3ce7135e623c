// The on-screen keyboard's state as the shared state holds it: whether it is
// up, where its cursor is, what it flashes. Its drawing and keys are in
// render/keyboard.h.
#pragma once

#include <cstdint>

struct OnScreenKeyboard {
    int32_t active = 0;
    int32_t cursorColumn = 1;
    int32_t cursorRow = 1;
    int32_t shift = 0;
    int32_t capsLock = 0;
    int32_t flashFrames = 0;
    int32_t flashRow = 0;
    int32_t flashColumn = 0;
    int32_t top = 240;
    int32_t slideSpeed = 1;
};

enum KeyboardDirection { KeyUp, KeyDown, KeyLeft, KeyRight };
