// The console menu's icon: a gold star on a blue tile, the colours of the
// program's card, with transparent corners.
#include "tools/media/media.h"

Canvas drawIcon() {
    Canvas c = makeCanvas(iconSize, iconSize);
    const Shape tile = roundedRect(1, 1, 31, 31, 6);
    fill(c, tile, linearGradient({0, 1}, {76, 124, 178}, {0, 31}, {22, 36, 74}));
    fill(c, ring(tile, 1.2f), {190, 210, 240}, 0.8f);
    // A soft light behind the star.
    fill(c, circle(16, 16, 12), radialGradient({16, 15}, 12, {150, 196, 230}, {56, 90, 140}), 0.45f);
    fill(c, grow(star(16, 17, 12, 5), 1), {70, 40, 0}, 0.6f);
    fill(c, star(16, 17, 12, 5), linearGradient({0, 5}, {255, 236, 140}, {0, 28}, {222, 150, 20}));
    fill(c, star(14.8f, 15.4f, 5, 2), {255, 252, 225}, 0.45f);
    return c;
}
