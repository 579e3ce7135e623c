// The console's buttons by name. A press reaches the screens as an
// SDL_JOYBUTTONDOWN event of joystick 0 whose button field is one of these
// numbers: on the console the platform layer reads them as the bits of the
// button word (bit n held = button n held), and on the desktop its keyboard
// pad sends the same numbers, so no screen can tell the two apart.
#pragma once

enum Button {
    ButtonUp = 0,
    ButtonUpLeft = 1,
    ButtonLeft = 2,
    ButtonDownLeft = 3,
    ButtonDown = 4,
    ButtonDownRight = 5,
    ButtonRight = 6,
    ButtonUpRight = 7,
    ButtonMenu = 8,
    ButtonSelect = 9,
    ButtonL = 10,
    ButtonR = 11,
    ButtonA = 12,
    ButtonB = 13,
    ButtonX = 14,
    ButtonY = 15,
    ButtonVolumeUp = 16,
    ButtonVolumeDown = 17,
    ButtonStickPush = 18,
};

// How many button numbers there are (the bits of the button word in use).
constexpr int buttonCount = 19;
