// Counting the SDL surfaces a test program holds. Every test program is
// linked with the surface makers and SDL_FreeSurface wrapped (see
// tests/CMakeLists.txt): each surface made through them is remembered until
// it is freed, so a test can see a surface that nobody releases, which the
// leak checker cannot tell from SDL's own allocations.
#pragma once

#include <cstddef>

// Surfaces made by the program (or the test) and not freed yet. The video
// surface is SDL's own and never counted.
size_t liveSurfaceCount();
