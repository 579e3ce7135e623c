// What the benchmark programs share: a button press as the console's pad
// delivers it.
#pragma once

#include <SDL/SDL.h>

inline void pushBenchButton(int button)
{
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = Uint8(button);
    e.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}
