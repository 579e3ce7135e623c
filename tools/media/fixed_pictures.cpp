// The fixed pictures: background, profile card, button legend icons, the
// editor's selection bar, the keyboard's key pictures and the record icons.
// Each is drawn for the spot it is shown on, and its antialiased edges blend
// into the colour that lies under it there (magenta is the only
// transparency the program knows).
#include <cmath>

#include "tools/media/media.h"

namespace {

const Color white = {255, 255, 255};
const Color gold = {232, 190, 90};
const Color darkGold = {150, 104, 30};
const Color yellowLabel = {255, 236, 64};

// Bold 5 x 7 letters for the button faces; at this size a drawn letter
// reads better than a scaled outline.
struct Glyph {
    char letter;
    // Seven strings of five characters, '#' for a set pixel. drawLetter reads all 7 x 5 places, so
    // a shorter string would send it past the end.
    const char* rows[7];
};

const Glyph glyphs[] = {
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
};

// Each set pixel is doubled to the right, which makes a 6 x 7 bold face.
void drawLetter(Canvas& canvas, char letter, int x, int y, Color c) {
    for (const Glyph& g : glyphs) {
        if (g.letter != letter) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[row][col] == '#') {
                    blendPixel(canvas, x + col, y + row, c, 1);
                    blendPixel(canvas, x + col + 1, y + row, c, 1);
                }
    }
}

// What the background shows under a point, for blending edges.
Matte backgroundAt(const Image& background, int originX, int originY) {
    // The matte holds the background by reference, so it must not outlive that image; callers pass
    // it straight to flattenKeyed as a temporary.
    return [&background, originX, originY](int x, int y) {
        // Points off the picture take the nearest edge pixel: with originX 310 on a 320-pixel-wide
        // background, x = 15 gives 325, clamped to 319.
        const int bx = std::min(std::max(originX + x, 0), background.width - 1);
        const int by = std::min(std::max(originY + y, 0), background.height - 1);
        return background.at(bx, by);
    };
}

}  // namespace

// Ten corners 36 degrees apart, on the outer and inner radius in turn. The first angle is -90
// degrees, which points up because y grows downwards: star(10, 10.6, 9.4, 4) has its tip at (10,
// 1.2).
Shape star(float cx, float cy, float outer, float inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -float(M_PI) / 2 + float(M_PI) * i / 5;
        const float r = (i % 2 == 0) ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return polygon(points);
}

// x and y count from the well's own top left corner. The vertical blend is clamped, so points
// above or below the well get an end colour.
Color portraitWell(float x, float y) {
    const Color top = {255, 229, 192}, bottom = {236, 182, 136};
    Color c = mix(top, bottom, std::min(1.f, std::max(0.f, y / avatarHeight)));
    // A soft light behind the head.
    const float d = std::sqrt((x - 44) * (x - 44) + (y - 40) * (y - 40));
    // The light is centred half way across the 88-pixel well and falls off evenly: 25 percent at
    // the centre, 12.5 at distance 25, nothing from 50 on.
    return lighten(c, 0.25f * std::max(0.f, 1 - d / 50));
}

// Painted from back to front. The legend band has to follow the lights, because the second one,
// centred at y = 170 with radius 120, reaches down to y = 290 and would otherwise tint it.
Image drawBackground() {
    Canvas canvas = makeCanvas(320, 240);
    fill(canvas, rect(0, 0, 320, 240), [](float, float y) {
        const Color top = {64, 104, 148}, middle = {38, 64, 108}, low = {22, 32, 64};
        if (y < 120) return mix(top, middle, y / 120);
        // 92 is the distance from y = 120 to the legend band at 212, where the blend reaches low;
        // the clamp holds that colour below.
        return mix(middle, low, std::min(1.f, (y - 120) / 92));
    });
    // Large soft lights, kept faint so the screens' panels stay in front.
    fill(canvas, circle(276, 30, 110), radialGradient({276, 30}, 110, {150, 196, 230}, {64, 104, 148}), 0.16f);
    fill(canvas, circle(30, 170, 120), radialGradient({30, 170}, 120, {110, 150, 210}, {38, 64, 108}), 0.10f);
    // A fine diagonal weave above the legend band.
    for (int k = -240; k < 320; k += 10) {
        // Each line goes 212 across and 212 down. k starts far left of the picture because such
        // lines still enter it lower down: k = -210 ends at x = 2.
        const float x0 = float(k), x1 = float(k + 212);
        fill(canvas, capsule({x0, 0}, {x1, 212}, 0.45f), {200, 225, 255}, 0.05f);
    }
    for (int k = 0; k < 560; k += 10) {
        const float x0 = float(k), x1 = float(k - 212);
        fill(canvas, capsule({x0, 0}, {x1, 212}, 0.45f), {10, 20, 50}, 0.05f);
    }
    // The legend band: dark and even, so the yellow labels read.
    fill(canvas, rect(0, 212, 320, 240), linearGradient({0, 212}, {20, 28, 56}, {0, 240}, {12, 16, 36}));
    fill(canvas, rect(0, 212, 320, 213), {120, 150, 200}, 0.35f);
    fill(canvas, rect(0, 213, 320, 214), {0, 0, 0}, 0.25f);
    return flattenOpaque(canvas);
}

namespace {

// Card geometry, in card pixels (the card sits at (24, 24)).
constexpr int cardWidth = 272, cardHeight = 190;
constexpr float wellX = avatarX - cardX, wellY = avatarY - cardY;  // (26, 36)

// Five 24-pixel cells from x = 130, each holding a 22-pixel well: the first spans 131 to 153, the
// last 227 to 249. The caption panel (125 to 255) has to be painted before them.
void drawSlotRow(Canvas& card, float y) {
    for (int i = 0; i < 5; ++i) {
        const float x = 130 + 24.f * i;
        fill(card, roundedRect(x + 1, y + 1, x + 23, y + 23, 3),
             linearGradient({0, y}, {214, 200, 174}, {0, y + 24}, {230, 219, 198}));
        fill(card, ring(roundedRect(x + 1.5f, y + 1.5f, x + 22.5f, y + 22.5f, 2.5f), 1), {186, 168, 136}, 0.7f);
    }
}

void drawCaptionPanel(Canvas& card, float y0, float y1) {
    fill(card, roundedRect(125, y0 + 1, 255, y1 + 1, 5), {0, 0, 0}, 0.35f);
    fill(card, roundedRect(125, y0, 255, y1, 5), linearGradient({0, y0}, {253, 248, 236}, {0, y1}, {236, 226, 204}));
    fill(card, ring(roundedRect(125.5f, y0 + 0.5f, 254.5f, y1 - 0.5f, 4.5f), 1), {176, 150, 104});
}

// "VYN" in gold strokes for the card's footer.
void drawWordmark(Canvas& card, float x, float y, float h) {
    const float w = h * 0.62f, r = 1.7f;
    std::vector<Shape> strokes = {
        stroke({{x, y}, {x + w / 2, y + h}, {x + w, y}}, r),
        stroke({{x + w + 5, y}, {x + w * 1.5f + 5, y + h * 0.5f}, {x + w * 2 + 5, y}}, r),
        capsule({x + w * 1.5f + 5, y + h * 0.5f}, {x + w * 1.5f + 5, y + h}, r),
        stroke({{x + w * 2 + 10, y + h}, {x + w * 2 + 10, y}, {x + w * 3 + 10, y + h}, {x + w * 3 + 10, y}}, r),
    };
    // All dark outlines go down before any gold. Going stroke by stroke would let the outline of
    // the Y's stem cut across its finished arms.
    for (const Shape& s : strokes) fill(card, grow(s, 1), {10, 14, 34}, 0.8f);
    for (const Shape& s : strokes) fill(card, s, linearGradient({0, y}, {255, 232, 150}, {0, y + h}, {200, 140, 40}));
}

// Works in card pixels, back to front. The rounded corners are blended with the background at the
// card's place, so a change to the background or to cardX and cardY changes this picture too.
Image drawCard(const Image& background) {
    Canvas card = makeCanvas(cardWidth, cardHeight);
    const Shape body = roundedRect(0, 0, cardWidth, cardHeight, 10);
    fill(card, body, linearGradient({0, 0}, {48, 70, 132}, {60, cardHeight}, {24, 32, 76}));
    // A faint sheen across the body.
    fill(card, intersect(body, polygon({{150, 0}, {215, 0}, {95, cardHeight}, {30, cardHeight}})), white, 0.05f);
    fill(card, ring(roundedRect(0.5f, 0.5f, cardWidth - 0.5f, cardHeight - 0.5f, 9.5f), 1), {8, 10, 28});
    fill(card, ring(roundedRect(2.5f, 2.5f, cardWidth - 2.5f, cardHeight - 2.5f, 8), 1.2f),
         linearGradient({0, 0}, {250, 220, 140}, {cardWidth, cardHeight}, {176, 128, 52}));

    // Header band: name on the left, stars on the right, both light on dark.
    const Shape header = roundedRect(4, 4, cardWidth - 4, 28, 6);
    fill(card, header, linearGradient({0, 4}, {26, 34, 72}, {0, 28}, {14, 18, 44}));
    fill(card, rect(8, 27.2f, cardWidth - 8, 28.2f), gold, 0.8f);

    // Portrait frame and well.
    fill(card, roundedRect(wellX - 5, wellY - 5, wellX + 93, wellY + 110, 5), {0, 0, 0}, 0.35f);
    fill(card, roundedRect(wellX - 6, wellY - 6, wellX + 94, wellY + 111, 5),
         linearGradient({wellX, wellY - 6}, {255, 228, 150}, {wellX + 88, wellY + 111}, {160, 112, 40}));
    fill(card, ring(roundedRect(wellX - 5.5f, wellY - 5.5f, wellX + 93.5f, wellY + 110.5f, 4.5f), 1), darkGold);
    fill(card, rect(wellX - 1, wellY - 1, wellX + 89, wellY + 106), {90, 60, 20});
    // fill passes card coordinates, portraitWell wants them from the well's corner: card point
    // (70, 76) becomes (44, 40), the centre of the soft light.
    fill(card, rect(wellX, wellY, wellX + 88, wellY + 105),
         [](float x, float y) { return portraitWell(x - wellX, y - wellY); });

    // Points badge: the total is drawn white, right-aligned to x = 246.
    const Shape badge = roundedRect(126, 32, 255, 50, 9);
    fill(card, badge, linearGradient({0, 32}, {16, 22, 52}, {0, 50}, {8, 10, 30}));
    fill(card, ring(roundedRect(126.5f, 32.5f, 254.5f, 49.5f, 8.5f), 1), gold, 0.9f);
    fill(card, circle(137, 41, 5), linearGradient({133, 37}, {255, 236, 140}, {141, 45}, {196, 132, 30}));
    fill(card, ring(circle(137, 41, 4.6f), 0.9f), darkGold);
    fill(card, star(137, 41.3f, 3.1f, 1.3f), {255, 250, 220});

    // Caption panels with five icon wells each; captions are black.
    drawCaptionPanel(card, 52, 98);
    // Each row starts 18 pixels below its panel's top, 70 against 52 and 118 against 100, which
    // leaves that strip for the caption.
    drawSlotRow(card, 70);
    drawCaptionPanel(card, 100, 146);
    drawSlotRow(card, 118);

    // Footer.
    const Shape footer = roundedRect(6, 152, cardWidth - 6, cardHeight - 6, 6);
    fill(card, footer, linearGradient({0, 152}, {18, 24, 58}, {0, cardHeight - 6}, {30, 42, 90}));
    for (int i = 0; i < 16; ++i) {
        const float x = 14 + 10.f * i;
        fill(card, polygon({{x, 169}, {x + 3.5f, 165.5f}, {x + 7, 169}, {x + 3.5f, 172.5f}}),
             mix({70, 96, 160}, {120, 150, 210}, float(i % 4) / 3), 0.55f + 0.03f * (i % 3));
    }
    drawWordmark(card, 196, 160, 17);

    return flattenKeyed(card, backgroundAt(background, cardX, cardY), 0.5f);
}

// x is the button's place on the screen and serves only to pick the matte; the row is fixed at
// legendY. The legend band's gradient runs only downwards, so the X button drawn for x = 110 also
// suits 155.
Image drawRoundButton(const Image& background, int x, char letter, Color base) {
    Canvas c = makeCanvas(14, 14);
    fill(c, circle(7, 7.3f, 6.6f), {0, 0, 0}, 0.5f);
    fill(c, circle(7, 7, 6.4f), radialGradient({5, 4.5f}, 8, lighten(base, 0.35f), shade(base, 0.7f)));
    fill(c, ring(circle(7, 7, 5.9f), 1), shade(base, 0.55f));
    // The black copy, one pixel right and down, has to go first to become the white letter's
    // shadow.
    drawLetter(c, letter, 5, 4, {0, 0, 0});
    drawLetter(c, letter, 4, 3, white);
    return flattenKeyed(c, backgroundAt(background, x, legendY), 0.45f);
}

Image drawShoulderButton(const Image& background, int x, char letter) {
    Canvas c = makeCanvas(16, 12);
    // Joined into one shape first, so that the rim follows the outer contour and no line crosses
    // where the two parts overlap.
    const Shape shape = unite(roundedRect(0.5f, 2.5f, 15.5f, 11.5f, 2), roundedRect(2, 0.5f, 14, 6, 3));
    fill(c, shape, linearGradient({0, 0}, {236, 238, 244}, {0, 12}, {132, 138, 156}));
    fill(c, ring(shape, 1), {44, 48, 66});
    drawLetter(c, letter, 5, 3, {30, 32, 48});
    return flattenKeyed(c, backgroundAt(background, x, legendY), 0.45f);
}

Shape arrow(float cx, float cy, int dx, int dy) {
    const float s = 2.2f;
    if (dx) return polygon({{cx + dx * s, cy}, {cx - dx * s * 0.6f, cy - s}, {cx - dx * s * 0.6f, cy + s}});
    return polygon({{cx, cy + dy * s}, {cx - s, cy - dy * s * 0.6f}, {cx + s, cy - dy * s * 0.6f}});
}

// The direction pad; `vertical` lights the up and down arrows too.
Image drawPad(const Image& background, bool vertical) {
    Canvas c = makeCanvas(16, 16);
    const Shape cross = unite(roundedRect(5, 0.5f, 11, 15.5f, 1.5f), roundedRect(0.5f, 5, 15.5f, 11, 1.5f));
    fill(c, grow(cross, 0.3f), {0, 0, 0}, 0.4f);
    fill(c, cross, linearGradient({0, 0}, {228, 232, 240}, {16, 16}, {120, 126, 146}));
    fill(c, ring(cross, 1), {40, 44, 62});
    fill(c, circle(8, 8, 1.6f), {150, 156, 174});
    const Color lit = {255, 214, 0}, dim = {84, 90, 110};
    fill(c, arrow(2.9f, 8, -1, 0), lit);
    fill(c, arrow(13.1f, 8, 1, 0), lit);
    fill(c, arrow(8, 2.9f, 0, -1), vertical ? lit : dim);
    fill(c, arrow(8, 13.1f, 0, 1), vertical ? lit : dim);
    return flattenKeyed(c, backgroundAt(background, 24, legendY), 0.45f);
}

Image drawSelectBar() {
    Canvas c = makeCanvas(160, 15);
    // A translucent wash inside, kept to the ends so the row's text stays
    // clean: it fades out within a few pixels.
    fill(c, roundedRect(1, 1, 159, 14, 4), [](float x, float) {
        const float edge = std::min(x, 160 - x);
        return mix({255, 255, 255}, panelPeach, std::min(1.f, edge / 6));
    }, 0.55f);
    const Shape outline = roundedRect(0.5f, 0.5f, 159.5f, 14.5f, 4.5f);
    fill(c, ring(outline, 2), linearGradient({0, 0}, {40, 120, 230}, {0, 15}, {10, 50, 150}));
    fill(c, ring(grow(outline, -1.6f), 0.8f), {150, 200, 255}, 0.7f);
    // Keying by hand has to wait for the flattened image. The loop leaves two rows at the top and
    // bottom and four columns at each end.
    Image image = flattenKeyed(c, panelPeach, 0.5f);
    // The row's text starts two pixels below the bar's top and six from its
    // left end: everything between the outlines is keyed so no glyph is
    // tinted or cut.
    for (int y = 2; y < 13; ++y)
        for (int x = 4; x < 156; ++x) image.set(x, y, magentaKey);
    return image;
}

// Set pixel by pixel with hard edges, so no matte is needed. i walks along a side, edge counts
// inwards, and 23 - edge mirrors to the opposite side.
Image drawSelectKey() {
    Image image = makeImage(24, 24, magentaKey);
    const Color outer = white, inner = {255, 196, 0}, glow = {255, 240, 150};
    for (int i = 0; i < 24; ++i) {
        for (int edge = 0; edge < 3; ++edge) {
            const Color c = edge == 0 ? outer : (edge == 1 ? inner : glow);
            // Keeps the third ring out of the outer two: at i = 23 it would put glow on (23, 2),
            // which was already painted as the outer ring.
            if (edge == 2 && (i < 2 || i > 21)) continue;
            image.set(i, edge, c);
            image.set(i, 23 - edge, c);
            image.set(edge, i, c);
            image.set(23 - edge, i, c);
        }
    }
    // The keys have notched corners; so has their frame.
    image.set(0, 0, magentaKey);
    image.set(23, 0, magentaKey);
    image.set(0, 23, magentaKey);
    image.set(23, 23, magentaKey);
    // The third ring is a light glow only along the straight edges.
    for (int i : {2, 21}) {
        // Over both values of i these eight writes hit just four pixels, the corners of the third
        // ring such as (2, 2) and (21, 2).
        image.set(i, 2, inner);
        image.set(i, 21, inner);
        image.set(2, i, inner);
        image.set(21, i, inner);
    }
    return image;
}

// Strokes are given in the 24 x 24 pixels of one key. The outer three pixels are cleared at the
// end, as wide as the frame of drawSelectKey, so whatever lies outside 3 to 21 is cut off.
Image keyPicture(const std::vector<Shape>& strokes) {
    Canvas c = makeCanvas(24, 24);
    // All outlines come before any yellow, so strokes that touch merge into one sign instead of
    // being split by an outline.
    for (const Shape& s : strokes) fill(c, grow(s, 0.9f), {60, 0, 60}, 0.6f);
    for (const Shape& s : strokes) fill(c, s, yellowLabel);
    Image image = flattenKeyed(c, keyPurple, 0.4f);
    // Leave the key's frame free for the cursor highlight under it.
    for (int i = 0; i < 24; ++i)
        for (int e = 0; e < 3; ++e) {
            image.set(i, e, magentaKey);
            image.set(i, 23 - e, magentaKey);
            image.set(e, i, magentaKey);
            image.set(23 - e, i, magentaKey);
        }
    return image;
}

Image drawDeleteKey() {
    const Shape tag = polygon({{4.5f, 12}, {9.5f, 6.5f}, {19.5f, 6.5f}, {19.5f, 17.5f}, {9.5f, 17.5f}});
    return keyPicture({ring(tag, 1.5f), capsule({11.5f, 9.5f}, {16.5f, 14.5f}, 0.85f),
                       capsule({11.5f, 14.5f}, {16.5f, 9.5f}, 0.85f)});
}

Image drawReturnKey() {
    return keyPicture({stroke({{17.5f, 5.5f}, {17.5f, 14}, {9, 14}}, 1.0f),
                       polygon({{4.5f, 14}, {9.5f, 9.5f}, {9.5f, 18.5f}})});
}

// Stored as capskey.bmp, while the picture from drawCapsLockKey becomes lockkey.bmp; go by the
// table in drawFixedPictures when changing either.
Image drawShiftKey() {
    const Shape up = polygon({{12, 4.5f}, {19.5f, 12}, {15.5f, 12}, {15.5f, 19}, {8.5f, 19}, {8.5f, 12}, {4.5f, 12}});
    return keyPicture({ring(up, 1.4f)});
}

Image drawCapsLockKey() {
    const Shape up = polygon({{12, 4.5f}, {19, 11.5f}, {15.3f, 11.5f}, {15.3f, 15.5f}, {8.7f, 15.5f}, {8.7f, 11.5f},
                              {5, 11.5f}});
    return keyPicture({ring(up, 1.4f), rect(8.2f, 17.6f, 15.8f, 19.8f)});
}

Shape tile() { return roundedRect(0.5f, 0.5f, 23.5f, 23.5f, 4); }

Image drawLockedItem() {
    Canvas c = makeCanvas(24, 24);
    fill(c, tile(), linearGradient({0, 0}, {132, 140, 162}, {0, 24}, {74, 80, 100}));
    fill(c, ring(roundedRect(1.5f, 1.5f, 22.5f, 22.5f, 3), 1), {180, 188, 206}, 0.5f);
    fill(c, ring(tile(), 1), {50, 54, 70});
    // Cutting away the ring's lower part leaves the arch. The cut at y = 11 is hidden by the body,
    // which starts at 10.5 and is painted later.
    const Shape shackle = subtract(ring(roundedRect(8, 4.5f, 16, 15, 4), 1.9f), halfPlaneBelow(11));
    fill(c, grow(shackle, 0.6f), {40, 44, 58}, 0.8f);
    fill(c, shackle, linearGradient({8, 0}, {236, 240, 248}, {16, 0}, {150, 156, 172}));
    const Shape body = roundedRect(6, 10.5f, 18, 20, 2);
    fill(c, grow(body, 0.6f), {40, 44, 58});
    fill(c, body, linearGradient({0, 10}, {214, 220, 232}, {0, 20}, {140, 146, 164}));
    fill(c, circle(12, 14, 1.5f), {40, 44, 58});
    fill(c, rect(11.3f, 14, 12.7f, 17.5f), {40, 44, 58});
    return flattenKeyed(c, panelPeach, 0.45f);
}

Image drawUnlockedItem() {
    Canvas c = makeCanvas(24, 24);
    fill(c, tile(), linearGradient({0, 0}, {46, 126, 190}, {0, 24}, {22, 60, 116}));
    fill(c, ring(roundedRect(1.5f, 1.5f, 22.5f, 22.5f, 3), 1), {140, 200, 250}, 0.45f);
    fill(c, ring(tile(), 1), {14, 36, 76});
    const Shape bowl = subtract(circle(12, 6.8f, 6.2f), rect(0, 0, 24, 4.2f));
    // The handles lose what lies within 6 of the bowl's centre, a little less than the bowl's
    // radius of 6.2, so they overlap it without a seam.
    const Shape handles = subtract(unite(ring(circle(6.3f, 7.6f, 2.4f), 1.3f), ring(circle(17.7f, 7.6f, 2.4f), 1.3f)),
                                   circle(12, 6.8f, 6));
    const Shape stem = polygon({{10.8f, 12.5f}, {13.2f, 12.5f}, {13.6f, 17}, {10.4f, 17}});
    const Shape base = roundedRect(7.5f, 16.5f, 16.5f, 20, 1.2f);
    // One shape for the whole cup, so the outline runs round it in one piece. The parts overlap:
    // the bowl ends at 13, the stem starts at 12.5.
    const Shape trophy = unite(unite(bowl, handles), unite(stem, base));
    fill(c, grow(trophy, 0.8f), {60, 36, 0}, 0.85f);
    fill(c, trophy, linearGradient({6, 4}, {255, 240, 140}, {18, 20}, {206, 130, 16}));
    fill(c, capsule({8.6f, 6}, {9.4f, 9.8f}, 0.7f), {255, 252, 220}, 0.8f);
    // Two small sparkles.
    fill(c, star(4.5f, 4.5f, 2.2f, 0.6f), {255, 255, 230}, 0.9f);
    fill(c, star(19.8f, 15.5f, 1.8f, 0.5f), {255, 255, 230}, 0.8f);
    return flattenKeyed(c, panelPeach, 0.45f);
}

Image drawStar(const Image& card) {
    Canvas c = makeCanvas(20, 20);
    const Shape s = star(10, 10.6f, 9.4f, 4.0f);
    fill(c, grow(s, 0.4f), {60, 30, 0});
    fill(c, s, linearGradient({6, 2}, {255, 246, 160}, {14, 19}, {236, 150, 20}));
    fill(c, star(8.8f, 9.2f, 4.2f, 1.8f), {255, 255, 230}, 0.35f);
    // The stars sit on the card's header band, 22 px apart from (180, 28).
    const int localX = 180 - cardX, localY = 28 - cardY;
    return flattenKeyed(c, [&card, localX, localY](int x, int y) { return card.at(localX + x, localY + y); }, 0.45f);
}

}  // namespace

// Drawing follows what each picture blends into: the background first, the card over it, the star
// over the card. The names become file names in the media folder unchanged, and media.h promises
// background.bmp as the first entry.
std::vector<NamedImage> drawFixedPictures() {
    const Image background = drawBackground();
    const Image card = drawCard(background);
    // The legend icons' spots: x = 24 pad, 110 / 155 X, 175 B, 220 Y, 105 L, 122 R.
    return {
        {"background.bmp", background},
        {"card.bmp", card},
        {"button_pad.bmp", drawPad(background, false)},
        {"button_pad2.bmp", drawPad(background, true)},
        {"button_y.bmp", drawRoundButton(background, 220, 'Y', {40, 160, 70})},
        {"button_x.bmp", drawRoundButton(background, 110, 'X', {40, 100, 220})},
        {"button_b.bmp", drawRoundButton(background, 175, 'B', {214, 52, 46})},
        {"button_l.bmp", drawShoulderButton(background, 105, 'L')},
        {"button_r.bmp", drawShoulderButton(background, 122, 'R')},
        {"select_bar.bmp", drawSelectBar()},
        {"selectkey.bmp", drawSelectKey()},
        {"deletekey.bmp", drawDeleteKey()},
        {"returnkey.bmp", drawReturnKey()},
        {"capskey.bmp", drawShiftKey()},
        {"lockkey.bmp", drawCapsLockKey()},
        {"vynalia.bmp", drawLockedItem()},
        {"vynaliaw.bmp", drawUnlockedItem()},
        {"star.bmp", drawStar(card)},
    };
}
