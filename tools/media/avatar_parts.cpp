// The avatar part layers. Every layer is drawn on one face geometry (head
// centre, eye line, mouth line, shoulders) so that any combination lines up
// when the program stacks them at the same corner. The program knows only
// magenta as transparency, so each layer's soft edges are blended against a
// reference face (a mid skin tone over the portrait well): close to what
// lies under them whatever the player picks.
#include <cmath>

#include "tools/media/media.h"

namespace {

// Paints the numbered variants of each avatar part and hands them back grouped by kind. A drawing
// function takes a variant number from 1, makes a fresh canvas, builds shapes from curves and
// ellipses in picture coordinates (y grows downward) and fills them in order, so later fills cover
// earlier ones. The head outlines are painted in the bases and also serve as masks for ears,
// beards and hair. drawAvatarParts first paints a mid-tone base as the reference, then runs the
// drawing functions and flattens their canvases. Its result order and avatarLayerOrder must stay
// in step.
constexpr float cx = 44;          // the face's vertical axis
constexpr float headCy = 45;      // widest line of the head (ear height)
constexpr float headRx = 25;      // half width of the head there
constexpr float headUp = 31;      // crown above headCy (top of the head at y = 14)
// The eye centres fall at x = 34 and x = 54; brows and glasses are placed around the same two
// points.
constexpr float eyeY = 47, eyeDx = 10;
constexpr float mouthY = 67.5f;

// Only the part of the head below headCy depends on these two numbers. Crown and width are common
// to the four faces, which lets one set of hair and ears serve them all.
struct FaceShape {
    float chin;        // chin below headCy
    float squareness;  // 2 is an ellipse; more is squarer, less pointier
};

// With headCy at 45 the four chins end at y = 79, 75.5, 78 and 80. Masks made from the oval face
// have to allow for the others being up to 3.5 shorter or 1 longer.
const FaceShape ovalFace = {34, 2.0f};
const FaceShape roundFace = {30.5f, 2.35f};
const FaceShape squareFace = {33, 3.2f};
const FaceShape pointedFace = {35, 1.6f};

// Indexed by tone, 0 to 3, by both the bases and the ears. Reordering or resizing the table
// changes which ears match which base.
const Color skinTones[4] = {{250, 218, 190}, {232, 180, 138}, {182, 124, 86}, {116, 74, 50}};
const Color midSkin = {195, 149, 116};

// std::pow gives NaN for a negative base with a fractional exponent, so the power is taken of the
// magnitude and the sign is put back afterwards.
float signedPower(float v, float p) { return (v < 0 ? -1.f : 1.f) * std::pow(std::fabs(v), p); }

// Walks once round the head in 72 steps of 5 degrees. The crown and jaw formulas agree at headCy,
// where both give x = cx ± headRx, so the two halves join without a step.
Shape head(const FaceShape& f) {
    std::vector<Point> points;
    const int steps = 72;
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * float(M_PI) * i / steps;
        const float c = std::cos(a), s = std::sin(a);
        if (s >= 0) {
            points.push_back({cx + headRx * c, headCy - headUp * s});  // crown: an ellipse
        } else {
            // The jaw is a superellipse, and its exponent becomes 2 / squareness in this
            // parametric form. At 45 degrees, squareness 3.2 gives p = 0.625 and 0.707^p = 0.81, a
            // point 20 out and 27 down; squareness 1.6 gives p = 1.25 and 0.65, only 16 out and 23
            // down.
            const float p = 2 / f.squareness;
            points.push_back({cx + headRx * signedPower(c, p), headCy + f.chin * std::pow(-s, p)});
        }
    }
    return polygon(points);
}

// Every face shape at once: what hair must leave uncovered whatever the base.
Shape anyHead() {
    return unite(unite(head(ovalFace), head(roundFace)), unite(head(squareFace), head(pointedFace)));
}

// Reflects across the vertical line x = cx: x = 34 becomes 88 - 34 = 54, and a point on the axis
// stays where it is.
Point mirrored(Point p) { return {2 * cx - p.x, p.y}; }

// Keeps the order of the points, so point i of the copy still belongs to radius i of the original.
std::vector<Point> mirrored(const std::vector<Point>& points) {
    std::vector<Point> out;
    for (const Point& p : points) out.push_back(mirrored(p));
    return out;
}

// Both sides of a symmetric feature: the left one given, the right mirrored.
Shape bothSides(const std::vector<Point>& left, const std::vector<float>& radii) {
    return unite(stroke(left, radii), stroke(mirrored(left), radii));
}

// Takes the first list by value and appends to that copy, leaving the caller's list alone. For a
// closed outline the second list must carry on from where the first one ends, or the polygon
// crosses itself.
std::vector<Point> join(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------- bases

const Shape neckShape = polygon({{35, 58}, {53, 58}, {55.5f, 97}, {32.5f, 97}});
const Shape shouldersShape = ellipse(cx, 119, 44, 28);

// Works from back to front: body, collarbones, neck shadow, then the head with its own outline and
// cheeks. Painting the head earlier would leave the neck's top edge and the shadow lying across
// the chin.
Canvas baseCanvas(Color skin, const FaceShape& face) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    const Shape body = unite(neckShape, shouldersShape);
    fill(c, body, linearGradient({0, 62}, shade(skin, 0.86f), {0, 105}, shade(skin, 0.97f)));
    fill(c, ring(body, 1.1f), shade(skin, 0.55f));
    // Collarbones, faint.
    for (const auto& bone : {bezier({29, 99.5f}, {35, 101}, {40.5f, 99.2f}), bezier({59, 99.5f}, {53, 101}, {47.5f, 99.2f})})
        fill(c, stroke(bone, taper(bone.size(), 0.2f, 0.5f, 0.2f)), shade(skin, 0.78f), 0.7f);
    // The head throws a shadow on the neck.
    fill(c, intersect(neckShape, ellipse(cx, 71, 13, 11)), shade(skin, 0.72f), 0.85f);
    const Shape h = head(face);
    fill(c, h, radialGradient({cx - 3, 44}, 38, lighten(skin, 0.07f), shade(skin, 0.82f)));
    fill(c, ring(h, 1.1f), shade(skin, 0.55f));
    // A little warmth on the cheeks; on darker skin it would read as pink
    // paint, so it fades with the tone.
    const float light = (skin.r + skin.g + skin.b) / (3 * 255.f);
    // Squaring the lightness makes the fade steeper. The palest tone has light 0.86 and gets a
    // blush of 0.12; the darkest has 0.31 and gets less than 0.02.
    const float blush = 0.16f * light * light;
    fill(c, ellipse(cx - 13, 60, 5, 3), {236, 110, 100}, blush);
    fill(c, ellipse(cx + 13, 60, 5, 3), {236, 110, 100}, blush);
    return c;
}

// Samples the well at the pixel's centre, half a unit in from its corner.
Color wellAt(int x, int y) { return portraitWell(x + 0.5f, y + 0.5f); }

// ---------------------------------------------------------------- eyes

const Color lidColour = {44, 28, 22};
const Color sclera = {250, 248, 242};

std::vector<Point> upperLid(float ex, float rx, float ry) {
    return bezier({ex - rx, eyeY + 0.4f}, {ex - 0.3f, eyeY - ry * 2.1f}, {ex + rx, eyeY + 0.1f}, 12);
}

// Runs from right to left, starting at the very point where upperLid ends. Joined in that order,
// the two lids go round the eye once without crossing.
std::vector<Point> lowerLid(float ex, float rx, float ry) {
    return bezier({ex + rx, eyeY + 0.1f}, {ex + 0.3f, eyeY + ry * 1.7f}, {ex - rx, eyeY + 0.4f}, 12);
}

// The defaults are the plain brown eye of variant 1; other variants change just the fields in
// which they differ.
struct EyeStyle {
    float rx = 4.6f, ry = 2.6f;
    Color iris = {104, 66, 38};
    float irisR = 2.3f;
    bool lashes = false;
    bool sleepy = false;
    bool bags = false;
};

// One open eye; side -1 is the left eye on the picture, +1 the right.
void drawEye(Canvas& c, float ex, int side, const EyeStyle& s) {
    Shape white = polygon(join(upperLid(ex, s.rx, s.ry), lowerLid(ex, s.rx, s.ry)));
    // Lowers the lid by cutting the white off above y = 46.2. The iris and pupil below are
    // intersected with this reduced shape, so they look half covered without code of their own.
    if (s.sleepy) white = subtract(white, rect(0, 0, avatarWidth, eyeY - 0.8f));
    fill(c, white, sclera);
    // Moves the iris slightly outward on both eyes: the left one goes from 34 to 33.8, the right
    // one from 54 to 54.2.
    const float ix = ex + side * 0.2f, iy = eyeY + 0.3f;
    fill(c, intersect(circle(ix, iy, s.irisR), white),
         radialGradient({ix, iy + 1}, s.irisR * 1.3f, lighten(s.iris, 0.3f), shade(s.iris, 0.6f)));
    fill(c, intersect(circle(ix, iy, s.irisR * 0.45f), white), {18, 12, 12});
    // The offset is not multiplied by side. The highlight sits at the upper left of both irises,
    // as it would under one light, and mirroring it would make the light appear to come from two
    // directions.
    fill(c, circle(ix - 0.9f, iy - 1, 0.65f), {255, 255, 255});
    std::vector<Point> lid = upperLid(ex, s.rx, s.ry);
    // The normal lid arches above the cut made in the white, so a sleepy eye needs this flatter
    // curve, which runs close to the cut at 46.2.
    if (s.sleepy) lid = bezier({ex - s.rx, eyeY - 0.2f}, {ex, eyeY - 1.4f}, {ex + s.rx, eyeY - 0.4f}, 10);
    fill(c, stroke(lid, taper(lid.size(), 0.45f, 0.85f, 0.55f)), lidColour);
    const auto lower = lowerLid(ex, s.rx, s.ry);
    fill(c, stroke(lower, 0.3f), {120, 76, 60}, 0.55f);
    if (s.lashes) {
        // The outer corner of the eye. Multiplying the offsets by side makes the lashes lean away
        // from the nose on both eyes.
        const float ox = ex + side * s.rx;
        fill(c, stroke({{ox - side * 0.5f, eyeY - 0.2f}, {ox + side * 1.6f, eyeY - 2.2f}}, {0.6f, 0.25f}), lidColour);
        fill(c, stroke({{ox - side * 2.2f, eyeY - 1.6f}, {ox - side * 1.2f, eyeY - 3.7f}}, {0.5f, 0.2f}), lidColour);
    }
    if (s.bags) {
        const auto bag = bezier({ex - 3, eyeY + 3.6f}, {ex, eyeY + 5.2f}, {ex + 3, eyeY + 3.6f}, 8);
        fill(c, stroke(bag, 0.35f), {110, 70, 56}, 0.6f);
    }
}

void drawEyePair(Canvas& c, const EyeStyle& s) {
    drawEye(c, cx - eyeDx, -1, s);
    drawEye(c, cx + eyeDx, 1, s);
}

// Variants 1 to 8; another number would give back an untouched canvas. Variants 5 and 6 paint
// their eyes directly and ignore the style, while the others adjust it before calling drawEyePair.
Canvas eyesCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    EyeStyle s;
    switch (n) {
    case 1:
        drawEyePair(c, s);
        break;
    case 2:
        s.iris = {58, 118, 196};
        s.lashes = true;
        drawEyePair(c, s);
        break;
    case 3:
        s.rx = 4.3f;
        s.ry = 3.3f;
        s.iris = {60, 140, 82};
        s.irisR = 2.5f;
        drawEyePair(c, s);
        break;
    case 4:
        s.sleepy = true;
        s.iris = {90, 60, 40};
        drawEyePair(c, s);
        break;
    case 5:  // closed, smiling
        for (int side : {-1, 1}) {
            const float ex = cx + side * eyeDx;
            const auto arc = bezier({ex - 4, eyeY + 1}, {ex, eyeY - 3.6f}, {ex + 4, eyeY + 1}, 10);
            fill(c, stroke(arc, taper(arc.size(), 0.4f, 0.85f, 0.4f)), lidColour);
        }
        break;
    case 6:  // dark, round and bright
        for (int side : {-1, 1}) {
            const float ex = cx + side * eyeDx;
            fill(c, ellipse(ex, eyeY + 0.3f, 2.2f, 2.7f), {26, 20, 20});
            fill(c, circle(ex - 0.7f, eyeY - 0.7f, 0.75f), {255, 255, 255});
            fill(c, stroke({{ex - 2.8f, eyeY - 3}, {ex, eyeY - 3.8f}, {ex + 2.8f, eyeY - 3}}, 0.35f), lidColour, 0.8f);
        }
        break;
    case 7:
        s.iris = {112, 132, 150};
        s.bags = true;
        s.rx = 4.4f;
        drawEyePair(c, s);
        break;
    case 8: {  // round glasses
        // The eyes go down first so that the frame and the glints on the lenses lie over them.
        s.iris = {96, 64, 40};
        drawEyePair(c, s);
        const Color frame = {36, 36, 46};
        for (int side : {-1, 1}) {
            const float ex = cx + side * eyeDx;
            fill(c, ring(circle(ex, eyeY + 0.5f, 6.1f), 1.2f), frame);
            fill(c, stroke({{ex - 3.2f, eyeY - 2.6f}, {ex - 1.2f, eyeY - 3.8f}}, 0.45f), {255, 255, 255}, 0.7f);
        }
        // The bridge spans the gap between the lenses, whose facing edges are at x = 40.1 and
        // 47.9. Its rounded ends reach the rims, so a change of lens radius has to be matched
        // here.
        fill(c, stroke(bezier({cx - 3.4f, eyeY - 0.6f}, {cx, eyeY - 2.4f}, {cx + 3.4f, eyeY - 0.6f}, 8), 0.6f), frame);
        // The arms run from the outer rims at x = 28 and 60 to 0.8 inside the widest line of the
        // head, so they stop at the face's edge.
        fill(c, bothSides({{cx - eyeDx - 6, eyeY - 0.8f}, {cx - headRx + 0.8f, eyeY - 1.8f}}, {0.6f, 0.6f}), frame);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- brows

Canvas browsCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    // Describes the brow on the left of the picture, from the nose outward, with a stroke radius
    // for the start, middle and end. The right brow is the mirrored copy.
    struct BrowStyle {
        Point inner, peak, outer;
        float r0, rMid, r1;
        Color colour;
    };
    const BrowStyle styles[] = {
        {{40.5f, 40.8f}, {33.5f, 36.6f}, {28, 40.8f}, 0.9f, 1.2f, 0.5f, {70, 46, 30}},     // natural
        {{40, 40.6f}, {33.5f, 35.2f}, {28.5f, 40.6f}, 0.55f, 0.8f, 0.35f, {62, 40, 30}},   // thin arch
        {{41, 40.2f}, {34, 38.8f}, {27.5f, 40.2f}, 1.35f, 1.6f, 1.0f, {40, 30, 26}},       // thick and straight
        {{40.5f, 41.8f}, {34, 38.6f}, {28, 37.8f}, 1.2f, 1.1f, 0.5f, {50, 34, 26}},        // frowning
        {{40.5f, 40.8f}, {33.5f, 36.8f}, {28, 40.8f}, 0.9f, 1.1f, 0.5f, {196, 152, 90}},   // fair
        {{41, 40.6f}, {34, 37}, {27, 40.6f}, 1.4f, 1.7f, 0.9f, {150, 72, 38}},             // bushy, red
    };
    // The number indexes the table directly, so n must be 1 to 6 and the count passed in
    // drawAvatarParts must not exceed the rows here.
    const BrowStyle& s = styles[n - 1];
    const auto line = bezier(s.inner, s.peak, s.outer, 12);
    const auto radii = taper(line.size(), s.r0, s.rMid, s.r1);
    fill(c, bothSides(line, radii), linearGradient({0, 36}, lighten(s.colour, 0.15f), {0, 42}, shade(s.colour, 0.8f)));
    if (n == 6) {  // a few stray hairs
        for (int i = 0; i < 5; ++i) {
            // Takes points 2, 4, 6, 8 and 10 of the curve. Its 12 steps give 13 points, so the
            // indices stay in range and the ends of the brow are left free; fewer steps would need
            // a smaller stride.
            const Point p = line[2 + i * 2];
            const Point q = {p.x - 1.2f, p.y - 1.6f};
            fill(c, stroke({p, q}, 0.3f), s.colour);
            fill(c, stroke({mirrored(p), mirrored(q)}, 0.3f), s.colour);
        }
    }
    return c;
}

// ---------------------------------------------------------------- noses

const Color noseLine = {84, 50, 36};

// Only shadows and lines are drawn, with no skin fill, so the same five noses fit the four skin
// tones.
Canvas noseCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    const float tipY = 57.5f;
    // Paints a matching pair at equal distances from the axis. The upturned nose places its two
    // nostrils by hand because its tip is not symmetric.
    auto nostrils = [&](float dx, float y, float r) {
        fill(c, ellipse(cx - dx, y, r * 1.2f, r * 0.8f), {60, 34, 26});
        fill(c, ellipse(cx + dx, y, r * 1.2f, r * 0.8f), {60, 34, 26});
    };
    switch (n) {
    case 1: {  // small button
        const auto tip = bezier({cx - 3, tipY - 0.5f}, {cx, tipY + 2.4f}, {cx + 3, tipY - 0.5f}, 10);
        fill(c, stroke(tip, taper(tip.size(), 0.2f, 0.6f, 0.2f)), noseLine);
        nostrils(2.3f, tipY - 0.1f, 0.75f);
        break;
    }
    case 2: {  // long and straight, lit from the left
        // A curve of 8 steps has 9 points, so the taper is given 9 as its count. Change both
        // numbers together.
        fill(c, stroke(bezier({cx + 1.5f, 46}, {cx + 2.3f, 52}, {cx + 3.4f, 56}, 8), taper(9, 0.2f, 0.55f, 0.3f)), noseLine,
             0.9f);
        const auto tip = bezier({cx - 3.5f, tipY}, {cx, tipY + 2.8f}, {cx + 3.5f, tipY}, 10);
        fill(c, stroke(tip, taper(tip.size(), 0.25f, 0.6f, 0.25f)), noseLine);
        nostrils(2.4f, tipY + 0.2f, 0.7f);
        break;
    }
    case 3: {  // broad, with rounded wings
        for (int side : {-1, 1}) {
            const auto wing = bezier({cx + side * 2.2f, tipY - 3}, {cx + side * 6, tipY - 1}, {cx + side * 2.8f, tipY + 1.6f}, 10);
            fill(c, stroke(wing, taper(wing.size(), 0.2f, 0.6f, 0.3f)), noseLine);
        }
        fill(c, stroke(bezier({cx - 2.4f, tipY + 1.6f}, {cx, tipY + 2.6f}, {cx + 2.4f, tipY + 1.6f}, 8), 0.4f), noseLine);
        nostrils(2.2f, tipY + 0.6f, 0.85f);
        break;
    }
    case 4: {  // upturned
        const auto tip = bezier({cx - 2.5f, tipY - 1.5f}, {cx + 0.5f, tipY + 1.5f}, {cx + 3.2f, tipY - 2.2f}, 10);
        fill(c, stroke(tip, taper(tip.size(), 0.2f, 0.55f, 0.25f)), noseLine);
        fill(c, ellipse(cx - 1.4f, tipY - 0.6f, 0.8f, 0.6f), {60, 34, 26});
        fill(c, ellipse(cx + 1.9f, tipY - 0.9f, 0.8f, 0.6f), {60, 34, 26});
        break;
    }
    case 5: {  // aquiline: a bridge with a bump
        const auto bridge = bezier({cx + 1, 45}, {cx + 4.4f, 50}, {cx + 2.6f, tipY + 1.2f}, 12);
        fill(c, stroke(bridge, taper(bridge.size(), 0.2f, 0.6f, 0.45f)), noseLine, 0.95f);
        // Starts where the bridge ended, at (cx + 2.6, tipY + 1.2), and with the same radius of
        // 0.45, so the two strokes read as one bent line.
        fill(c, stroke(bezier({cx + 2.6f, tipY + 1.2f}, {cx, tipY + 2.2f}, {cx - 3, tipY + 0.4f}, 8), taper(9, 0.45f, 0.4f, 0.2f)),
             noseLine);
        nostrils(2.3f, tipY + 0.4f, 0.7f);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- ears

// Ear n has skin tone (n - 1) mod 4, the tone of bases n, n + 4: the ears are
// drawn over the hair, so they carry their own skin.
Canvas earsCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    const Color skin = skinTones[(n - 1) % 4];
    const int shapeIndex = (n - 1) / 4;
    Shape ear;
    std::vector<Point> fold;
    if (shapeIndex == 0) {  // plain
        ear = ellipse(18, 51, 4.4f, 7.2f);
        fold = bezier({19.5f, 46}, {14.5f, 47}, {17.5f, 56}, 10);
    } else if (shapeIndex == 1) {  // small and neat
        ear = ellipse(18.8f, 51.5f, 3.4f, 5.6f);
        fold = bezier({20, 48}, {16.2f, 48.5f}, {18.4f, 54.5f}, 10);
    } else {  // pointed
        // The first curve climbs along the top edge to the tip at (10.5, 37.5), and the second
        // goes from there down to the lobe. The polygon closes itself along the side of the head.
        ear = polygon(join(bezier({21, 45}, {15, 43}, {10.5f, 37.5f}, 8),
                           bezier({10.5f, 37.5f}, {12.5f, 57}, {20.5f, 58}, 12)));
        fold = bezier({19.5f, 46}, {14, 45}, {16.5f, 54}, 10);
    }
    // Only what sticks out of the head is ear; the inner edge tucks under the
    // face's outline.
    const Shape face = grow(head(ovalFace), -0.6f);
    // The oval mask does for the other bases as well, since the four heads have the same half
    // width of 25 at headCy and differ little at ear height.
    const Shape left = subtract(ear, face);
    // The right ear asks the left ear's distance function about the reflected point. Its bounds
    // must be reflected too, and their ends swapped, since the left ear's outer edge becomes the
    // right ear's larger x: 13.6 to 22.4 turns into 65.6 to 74.4. The lambda holds its own copy of
    // the left shape, so it does not depend on the local variable.
    Shape both = unite(left, {[left](float x, float y) { return left.distance(2 * cx - x, y); },
                              {2 * cx - left.bounds.x1, left.bounds.y0, 2 * cx - left.bounds.x0, left.bounds.y1}});
    fill(c, both, [skin](float x, float) {
        // Distance from the axis in head half widths. The weight is 0 at the head's edge (1.0) and
        // full at 1.25, about 6 units further out, so the ear is darkest where it meets the head;
        // at x = 14 the ratio is 1.2 and the weight 0.8.
        const float fromHead = std::fabs(x - cx) / headRx;
        return mix(shade(skin, 0.86f), shade(skin, 0.98f), std::min(1.f, std::max(0.f, (fromHead - 1) * 4)));
    });
    // Cutting the ear along the face gave it an edge there as well. Removing the face from the
    // outline keeps that edge from being drawn as a line down the cheek.
    fill(c, subtract(ring(both, 1.1f), face), shade(skin, 0.55f));
    fill(c, bothSides(fold, taper(fold.size(), 0.25f, 0.55f, 0.3f)), shade(skin, 0.7f));
    return c;
}

// ---------------------------------------------------------------- mouths

Canvas mouthCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    const Color line = {92, 34, 36};
    const Color lip = {196, 106, 96};
    switch (n) {
    case 1: {  // smile
        const auto curve = bezier({cx - 7, mouthY - 1.5f}, {cx, mouthY + 4}, {cx + 7, mouthY - 1.5f}, 12);
        fill(c, stroke(curve, taper(curve.size(), 0.35f, 0.75f, 0.35f)), line);
        fill(c, stroke(bezier({cx - 2.6f, mouthY + 3.4f}, {cx, mouthY + 4.2f}, {cx + 2.6f, mouthY + 3.4f}, 8), 0.45f), lip, 0.8f);
        break;
    }
    case 2: {  // open grin
        const auto top = bezier({cx - 7.5f, mouthY - 1.5f}, {cx, mouthY}, {cx + 7.5f, mouthY - 1.5f}, 12);
        const auto bottom = bezier({cx + 7.5f, mouthY - 1.5f}, {cx, mouthY + 8}, {cx - 7.5f, mouthY - 1.5f}, 12);
        const Shape open = polygon(join(top, bottom));
        fill(c, open, {92, 26, 32});
        // Tongue and teeth are clipped to the opening and painted over its dark fill; the outline
        // follows last and covers their cut edges. The teeth are whatever part of the opening lies
        // above y = 68.8.
        fill(c, intersect(open, ellipse(cx, mouthY + 5.5f, 4, 2)), {204, 84, 92});
        fill(c, intersect(open, rect(0, 0, avatarWidth, mouthY + 1.3f)), {250, 248, 240});
        fill(c, ring(open, 0.8f), line);
        break;
    }
    case 3: {  // calm
        const auto curve = bezier({cx - 5.5f, mouthY + 0.6f}, {cx, mouthY - 0.4f}, {cx + 5.5f, mouthY + 0.6f}, 10);
        fill(c, stroke(curve, taper(curve.size(), 0.3f, 0.6f, 0.3f)), line);
        fill(c, stroke(bezier({cx - 2.8f, mouthY + 2.6f}, {cx, mouthY + 3.4f}, {cx + 2.8f, mouthY + 2.6f}, 8), 0.45f), lip, 0.7f);
        break;
    }
    case 4: {  // red lips
        const Color red = {200, 36, 60};
        // Two arches meeting in the middle form the bow of the upper lip. The polygon then closes
        // with a straight edge at mouthY, where the lower lip begins, so the union leaves no gap.
        const Shape upper = polygon(join(bezier({cx - 6, mouthY}, {cx - 3, mouthY - 3.6f}, {cx, mouthY - 1.6f}, 8),
                                         bezier({cx, mouthY - 1.6f}, {cx + 3, mouthY - 3.6f}, {cx + 6, mouthY}, 8)));
        const Shape lower = polygon(join(bezier({cx + 6, mouthY}, {cx, mouthY + 5.6f}, {cx - 6, mouthY}, 12),
                                         std::vector<Point>{{cx - 6, mouthY}}));
        const Shape lips = unite(upper, lower);
        fill(c, lips, linearGradient({0, mouthY - 3}, shade(red, 0.85f), {0, mouthY + 3}, red));
        fill(c, stroke({{cx - 5.6f, mouthY}, {cx, mouthY + 0.6f}, {cx + 5.6f, mouthY}}, 0.45f), {110, 14, 30});
        fill(c, ellipse(cx - 1, mouthY + 2, 1.6f, 0.7f), {255, 170, 180}, 0.8f);
        break;
    }
    case 5: {  // smirk
        const auto curve = bezier({cx - 6, mouthY + 0.8f}, {cx + 1, mouthY + 1.6f}, {cx + 7, mouthY - 2.2f}, 12);
        fill(c, stroke(curve, taper(curve.size(), 0.35f, 0.7f, 0.4f)), line);
        fill(c, stroke({{cx + 6.6f, mouthY - 2.8f}, {cx + 7.6f, mouthY - 1.2f}}, 0.35f), line, 0.7f);
        fill(c, stroke(bezier({cx - 2, mouthY + 3.4f}, {cx + 0.5f, mouthY + 4}, {cx + 3, mouthY + 3}, 8), 0.45f), lip, 0.7f);
        break;
    }
    case 6: {  // surprised
        fill(c, ellipse(cx, mouthY + 1, 3, 3.6f), {80, 22, 28});
        fill(c, ellipse(cx, mouthY + 2.8f, 1.8f, 1.2f), {190, 80, 90});
        fill(c, ring(ellipse(cx, mouthY + 1, 3.2f, 3.8f), 1.1f), {150, 66, 64});
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- facial hair

const Shape mouthHole = ellipse(cx, mouthY + 0.8f, 6.8f, 3.4f);

// Draws one half from the middle outward and mirrors it. Both halves start at the same point on
// the axis with the same radius, so there is no parting under the nose; thickness is that radius,
// and the tips shrink to 0.4.
Shape moustache(float thickness) {
    const auto half = bezier({cx, mouthY - 4.4f}, {cx - 4, mouthY - 5.2f}, {cx - 7.5f, mouthY - 1.2f}, 10);
    return bothSides(half, taper(half.size(), thickness, thickness * 0.9f, 0.4f));
}

// Short strokes rather than dots: dots read as dirt at this size.
void hairTexture(Canvas& c, const Shape& area, Color colour, uint32_t seed) {
    for (int i = 0; i < 70; ++i) {
        const float x = area.bounds.x0 + (area.bounds.x1 - area.bounds.x0) * pixelNoise(i, 1, seed);
        const float y = area.bounds.y0 + (area.bounds.y1 - area.bounds.y0) * pixelNoise(i, 2, seed);
        // Tilts the hairs outward in proportion to their distance from the axis: at x = 64 the
        // lower end moves 1.6 to the right, at x = 24 the same to the left, and on the axis the
        // hair hangs straight.
        const float lean = (x - cx) * 0.08f;
        const Shape hair = intersect(capsule({x, y}, {x + lean, y + 2.4f}, 0.45f), area);
        // One hair in three is lighter than the base colour, 24 of the 70, and the rest are
        // darker.
        fill(c, hair, i % 3 == 0 ? lighten(colour, 0.28f) : shade(colour, 0.6f), 0.8f);
    }
}

Canvas facialCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    // Grown by 2.2, the oval jaw reaches y = 81.2 and so covers the chin tips of the four faces,
    // the lowest of which is at 80.
    const Shape jaw = grow(head(ovalFace), 2.2f);
    // Bare cheeks: the sideburns narrow to nothing at the top of the ears.
    const Shape cheeks = unite(polygon({{18.5f, 40}, {69.5f, 40}, {58.5f, 58.5f}, {29.5f, 58.5f}}), ellipse(cx, 52, 17, 10));
    // The jaw from y = 40 downward, less the cheeks and the mouth opening. The full beard and the
    // stubble both start from this shape, so a change here moves both.
    const Shape beardArea = subtract(subtract(intersect(jaw, halfPlaneBelow(40)), cheeks), mouthHole);
    switch (n) {
    case 1: {  // full beard
        const Color brown = {76, 50, 32};
        const Shape beard = unite(beardArea, moustache(1.7f));
        fill(c, beard, linearGradient({0, 50}, shade(brown, 0.85f), {0, 82}, brown));
        hairTexture(c, beard, brown, 11);
        fill(c, ring(beard, 0.8f), shade(brown, 0.6f), 0.8f);
        break;
    }
    case 2: {  // moustache
        const Color brown = {64, 42, 28};
        const Shape m = moustache(1.6f);
        fill(c, m, brown);
        scatter(c, m, lighten(brown, 0.2f), 0.15f, 21);
        break;
    }
    case 3: {  // stubble
        // Kept inside the smallest jaw so no dot floats off the face.
        const Shape onFace = grow(intersect(head(ovalFace), head(pointedFace)), -1.2f);
        // The mouth opening is shrunk by 0.8 so the stubble comes closer to the lips than a beard
        // does. The intersection with onFace comes last so that it limits the moustache part as
        // well.
        const Shape area = intersect(subtract(unite(beardArea, grow(moustache(1.2f), 0.5f)), grow(mouthHole, -0.8f)), onFace);
        // An even dither reads as shadow; random dots read as dirt.
        for (int y = 0; y < avatarHeight; ++y)
            for (int x = y % 2; x < avatarWidth; x += 2)
                if (area.distance(x + 0.5f, y + 0.5f) < 0) blendPixel(c, x, y, {104, 86, 78}, 1);
        break;
    }
    case 4: {  // goatee
        const Color brown = {70, 46, 30};
        // The ellipse would hang down to y = 82.5; clipping it to the grown oval ends the goatee
        // at about 80.5, following the chin.
        const Shape chin = subtract(intersect(ellipse(cx, mouthY + 9, 6.5f, 6), grow(head(ovalFace), 1.5f)), mouthHole);
        // Links the moustache tip to the chin tuft: the first point lies by the tip, and the last
        // one, at (40, 73.5), lies inside the chin ellipse. The three radii passed below go with
        // these three points.
        const auto side = std::vector<Point>{{cx - 7.2f, mouthY - 1.4f}, {cx - 6.8f, mouthY + 3}, {cx - 4, mouthY + 6}};
        const Shape g = unite(unite(chin, moustache(1.4f)), bothSides(side, {1.1f, 1.0f, 1.2f}));
        fill(c, g, brown);
        hairTexture(c, g, brown, 41);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- hair

// The part of the face that hair leaves uncovered: the head below the hair
// line, which runs from the left temple to the right one.
Shape faceWindow(const std::vector<Point>& hairline) {
    std::vector<Point> points = hairline;
    points.push_back({hairline.back().x, 120});
    points.push_back({hairline.front().x, 120});
    return intersect(polygon(points), anyHead());
}

// The crown is the point from which the strands fan out. Styles that give no crown get the middle
// of the head, just above its top.
struct HairPaint {
    Color colour;
    Point crown = {cx, 12};
};

// Fills the hair, lays strands from the crown towards the edges, and draws
// the outline.
void paintHair(Canvas& c, const Shape& hair, const HairPaint& p, uint32_t seed, int strands = 22) {
    fill(c, hair, linearGradient({cx - 10, 8}, lighten(p.colour, 0.22f), {cx + 10, 70}, shade(p.colour, 0.7f)));
    for (int i = 0; i < strands; ++i) {
        // Spreads the strands over 9 to 171 degrees, one per equal slice with a random shift
        // inside it, so they are uneven but leave no large gaps. The first points left, the middle
        // ones down and the last right.
        const float a = float(M_PI) * (0.05f + 0.9f * (i + pixelNoise(i, 1, seed)) / strands);
        const float len = 26 + 14 * pixelNoise(i, 2, seed);
        const Point end = {p.crown.x - std::cos(a) * len * 1.2f, p.crown.y + std::sin(a) * len};
        // Bends the strand by moving its middle control point up and to the left. The sideways
        // shift is greatest, 4 units, for strands that hang straight down.
        const Point ctl = {(p.crown.x + end.x) / 2 - std::sin(a) * 4, (p.crown.y + end.y) / 2 - 2};
        const auto line = bezier(p.crown, ctl, end, 10);
        const bool light = i % 2 == 0;
        fill(c, intersect(stroke(line, taper(line.size(), 0.2f, 0.5f, 0.15f)), hair),
             light ? lighten(p.colour, 0.3f) : shade(p.colour, 0.68f), light ? 0.35f : 0.42f);
    }
    // Outside the hair the outline may extend by 0.2 at most, which keeps it from thickening the
    // silhouette or eating into the face.
    fill(c, intersect(ring(hair, 1.1f), grow(hair, 0.2f)), shade(p.colour, 0.5f), 0.9f);
}

// The dome of hair over the skull, cut off straight at y = bottom. The clipping box starts at -10,
// above the picture, so it does not flatten the top.
Shape capAbove(float rx, float ry, float cy, float bottom) {
    return intersect(ellipse(cx, cy, rx, ry), rect(0, -10, avatarWidth, bottom));
}

// Centres the bumps on the rim, so the whole shape reaches r + bump from the middle. Neighbours
// must overlap for a continuous edge: 18 bumps on a radius of 28 are 9.7 apart, just under their
// diameter of 10.
Shape bumpyCircle(float x, float y, float r, float bump, int count) {
    Shape s = circle(x, y, r);
    for (int i = 0; i < count; ++i) {
        const float a = 2 * float(M_PI) * i / count;
        s = unite(s, circle(x + std::cos(a) * r, y + std::sin(a) * r, bump));
    }
    return s;
}

// Most variants follow one pattern: a hairline from left to right, a silhouette, the silhouette
// minus faceWindow, then paintHair. The mohawk needs no window because its crest stays above the
// forehead.
Canvas hairCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    switch (n) {
    case 1: {  // short crop, dark brown
        const auto line = std::vector<Point>{{21.5f, 52}, {22, 40}, {26, 31.5f}, {34, 28.5f}, {44, 28},
                                             {54, 28.5f}, {62, 31.5f}, {66, 40}, {66.5f, 52}};
        paintHair(c, subtract(capAbove(27.5f, 32.5f, 43, 52), faceWindow(line)), {{58, 40, 28}}, 1);
        break;
    }
    case 2: {  // swept to the side, blond
        const auto line = std::vector<Point>{{21.5f, 50}, {22, 37}, {27, 35.5f}, {35, 34}, {45, 30.5f},
                                             {55, 28.5f}, {62, 30.5f}, {66.5f, 38}, {66.5f, 50}};
        // The extra ellipse adds bulk on the left, opposite the parting near x = 58. The crown
        // passed to paintHair sits at that parting, so the strands sweep away from it.
        const Shape hair = unite(capAbove(29, 32, 41, 50), ellipse(30, 22, 17, 12));
        paintHair(c, subtract(hair, faceWindow(line)), {{222, 180, 96}, {58, 12}}, 2);
        fill(c, intersect(stroke(bezier({58, 10}, {57, 20}, {59, 28}, 8), 0.5f), hair), {150, 110, 50}, 0.8f);
        break;
    }
    case 3: {  // long and straight, black, centre parting
        const auto line = std::vector<Point>{{21, 100}, {21, 40}, {27, 30}, {40, 27.5f}, {44, 29.5f},
                                             {48, 27.5f}, {61, 30}, {67, 40}, {67, 100}};
        // The side panels hang to y = 93 and leave x from 26 to 62 open, so the neck shows between
        // them. Where they overlap the head, faceWindow trims them back to the hairline.
        const Shape hair = unite(capAbove(28, 31.5f, 42, 60),
                                 unite(roundedRect(14, 38, 26, 93, 5), roundedRect(62, 38, 74, 93, 5)));
        paintHair(c, subtract(hair, faceWindow(line)), {{36, 30, 36}}, 3, 30);
        fill(c, stroke({{44, 14}, {44, 29}}, 0.5f), {14, 12, 16});
        break;
    }
    case 4: {  // big curls
        const auto line = std::vector<Point>{{20, 60}, {20.5f, 40}, {25, 31}, {34, 27.5f}, {44, 26.5f},
                                             {54, 27.5f}, {63, 31}, {67.5f, 40}, {68, 60}};
        // Centre 33, radius 28 and bumps of 5 put the top of the curls at y = 0, exactly on the
        // picture's upper edge. A larger radius or bump would be cut off there.
        const Shape cloud = intersect(bumpyCircle(cx, 33, 28, 5, 18), rect(0, -10, avatarWidth, 64));
        const Shape hair = subtract(cloud, faceWindow(line));
        const Color colour = {46, 32, 26};
        fill(c, hair, radialGradient({cx - 8, 18}, 40, lighten(colour, 0.2f), shade(colour, 0.7f)));
        for (int i = 0; i < 40; ++i) {
            const float x = 14 + 60 * pixelNoise(i, 7, 4), y = 4 + 56 * pixelNoise(i, 8, 4);
            fill(c, intersect(ring(circle(x, y, 1.6f), 0.6f), hair), lighten(colour, 0.25f), 0.6f);
        }
        fill(c, intersect(ring(hair, 1.1f), grow(hair, 0.2f)), shade(colour, 0.5f), 0.9f);
        break;
    }
    case 5: {  // bun, auburn
        const auto line = std::vector<Point>{{21, 46}, {21.5f, 37}, {26, 30}, {35, 26.5f}, {44, 26},
                                             {53, 26.5f}, {62, 30}, {66.5f, 37}, {67, 46}};
        // The knot is centred at y = 10 and reaches down to 18.5, while the cap begins at 12.5, so
        // the two overlap and are painted as one piece of hair.
        const Shape hair = unite(capAbove(26.8f, 30.5f, 43, 46), circle(cx, 10, 8.5f));
        const HairPaint p = {{140, 62, 36}, {cx, 8}};
        paintHair(c, subtract(hair, faceWindow(line)), p, 5);
        fill(c, ring(circle(cx, 10, 4.5f), 0.8f), shade(p.colour, 0.6f), 0.8f);
        fill(c, stroke(bezier({36, 15}, {44, 19.5f}, {52, 15}, 8), 0.7f), shade(p.colour, 0.55f));
        break;
    }
    case 6: {  // spikes, orange
        const auto line = std::vector<Point>{{21, 44}, {22, 36}, {27, 31}, {35, 31}, {39, 33}, {44, 30},
                                             {50, 32.5f}, {56, 30}, {62, 31.5f}, {66, 36}, {67, 44}};
        Shape hair = capAbove(27, 30.5f, 43, 44);
        for (int i = 0; i < 9; ++i) {
            // Angles from 1.08 to 1.92 pi have a negative sine, which is upward in the picture.
            // The middle spike, i = 4, gets 1.5 pi and points straight up, with the others fanned
            // evenly on both sides.
            const float a = float(M_PI) * (1.08f + 0.84f * i / 8);
            const float baseR = 22, tipR = 35 + 4 * pixelNoise(i, 3, 6);
            const Point b = {cx + std::cos(a) * baseR, 40 + std::sin(a) * baseR};
            const Point tip = {cx + std::cos(a) * tipR, 40 + std::sin(a) * tipR};
            // A vector of length 5 at right angles to the spike, which makes its foot 10 wide. The
            // foot is 22 from (cx, 40), inside the cap, so no gap opens between spike and hair.
            const Point side = {-std::sin(a) * 5, std::cos(a) * 5};
            hair = unite(hair, polygon({{b.x - side.x, b.y - side.y}, tip, {b.x + side.x, b.y + side.y}}));
        }
        paintHair(c, subtract(hair, faceWindow(line)), {{232, 124, 40}, {cx, 30}}, 6);
        break;
    }
    case 7: {  // bob with a straight fringe, chestnut
        const auto line = std::vector<Point>{{22.5f, 75}, {22.5f, 40}, {24, 35.5f}, {30, 34.5f}, {44, 35},
                                             {58, 34.5f}, {64, 35.5f}, {65.5f, 40}, {65.5f, 75}};
        // The second ellipse trims the lower edge of the first, ending the bob at about y = 74.
        // The fringe itself comes from the hairline, which stays near y = 35, 12 above the eyes.
        const Shape hair = intersect(ellipse(cx, 43, 30.5f, 33.5f), ellipse(cx, 30, 34, 44));
        paintHair(c, subtract(hair, faceWindow(line)), {{120, 66, 38}, {cx, 12}}, 7, 30);
        break;
    }
    case 8: {  // mohawk, blue, shaved sides
        const Shape scalp = intersect(grow(head(ovalFace), -0.5f), rect(0, 0, avatarWidth, 31));
        // Leaves out the strip from x = 38 to 50, where the crest goes, so the dots of shaved hair
        // appear only at its sides.
        scatter(c, subtract(scalp, rect(38, 0, 50, 31)), {70, 70, 84}, 0.2f, 81);
        // Seen from the front the crest stands up from the crown as a fan of
        // spikes, narrowing to the forehead.
        Shape crest = polygon({{38.5f, 30}, {38.5f, 14}, {49.5f, 14}, {49.5f, 30}});
        const float tips[][2] = {{36.5f, 5}, {40.5f, 1.5f}, {44, 0}, {47.5f, 1.5f}, {51.5f, 5}};
        for (int i = 0; i < 5; ++i) {
            // The feet of the spikes are 2.25 apart and 4.4 wide, so they overlap, and at y = 16
            // they lie 2 below the crest's top edge at 14. Together this makes one solid crest.
            const float bx = 39.5f + 2.25f * i;
            crest = unite(crest, polygon({{bx - 2.2f, 16}, {tips[i][0], tips[i][1]}, {bx + 2.2f, 16}}));
        }
        paintHair(c, crest, {{46, 100, 214}, {cx, 34}}, 8, 12);
        break;
    }
    case 9: {  // thinning on top, grey at the sides
        // The line rises to (44, 14), the very top of the head, so the window clears the whole
        // crown and leaves hair at the sides.
        const auto line = std::vector<Point>{{23.5f, 62}, {23.5f, 42}, {25, 33}, {44, 14}, {63, 33}, {64.5f, 42}, {64.5f, 62}};
        const Shape band = intersect(grow(head(ovalFace), 3.2f), rect(0, 27, avatarWidth, 55));
        const Shape sides = intersect(band, unite(ellipse(20, 41, 8, 15), ellipse(68, 41, 8, 15)));
        paintHair(c, subtract(sides, faceWindow(line)), {{170, 170, 176}, {cx, 30}}, 9, 16);
        break;
    }
    case 10: {  // long waves, copper
        const auto line = std::vector<Point>{{21, 100}, {21, 40}, {26, 32}, {36, 29}, {41, 31.5f},
                                             {46, 28.5f}, {58, 29.5f}, {64, 33}, {67, 40}, {67, 100}};
        Shape hair = capAbove(29.5f, 32, 42, 58);
        for (int side : {-1, 1}) {
            for (int i = 0; i < 7; ++i) {
                // The circles go down from y = 44 to 93.2, shifted sideways by the sine for the
                // wave. They are 8.2 apart with radii shrinking from 6.6 to 5.1, enough overlap to
                // keep the lock unbroken.
                const float y = 44 + 8.2f * i;
                const float x = cx + side * (23 + 2.6f * std::sin(float(i) * 1.3f));
                hair = unite(hair, circle(x, y, 6.6f - 0.25f * i));
            }
        }
        paintHair(c, subtract(hair, faceWindow(line)), {{180, 92, 44}, {46, 12}}, 10, 34);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- tattoos

const Color ink = {36, 50, 104};

Shape smallStar(float x, float y, float outer, float inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at
        // -90 degrees puts the first outer corner straight up, because y grows downward.
        const float a = -float(M_PI) / 2 + float(M_PI) * i / 5;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    return polygon(points);
}

Canvas tattooCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    switch (n) {
    case 1:  // a tear under the left eye
        fill(c, unite(circle(31, 55.2f, 1.5f), polygon({{31, 51.3f}, {32.4f, 54.8f}, {29.6f, 54.8f}})), ink);
        break;
    case 2:  // a star on the right cheek
        fill(c, smallStar(59, 57.5f, 3.4f, 1.4f), ink);
        break;
    case 3: {  // a curl on the left cheekbone
        const auto swirl = bezier({29, 50.5f}, {24, 55}, {28.5f, 60.5f}, 12);
        fill(c, stroke(swirl, taper(swirl.size(), 0.3f, 0.8f, 0.3f)), ink);
        // Begins at the end of the first stroke with the same radius of 0.3, so the curl looks
        // continuous. The counts 9 and 7 given to taper here and below match curves of 8 and 6
        // steps.
        fill(c, stroke(bezier({28.5f, 60.5f}, {31.5f, 58.5f}, {29.2f, 56.3f}, 8), taper(9, 0.3f, 0.5f, 0.25f)), ink);
        fill(c, stroke(bezier({26.4f, 53.5f}, {23.8f, 53}, {24, 50.5f}, 6), taper(7, 0.5f, 0.4f, 0.2f)), ink);
        break;
    }
    case 4:  // a small red heart on the right cheekbone
        fill(c, unite(unite(circle(57.6f, 54.6f, 1.5f), circle(60.4f, 54.6f, 1.5f)),
                      polygon({{56.2f, 55.1f}, {61.8f, 55.1f}, {59, 58.6f}})),
             {184, 28, 52});
        break;
    }
    return c;
}

// ---------------------------------------------------------------- clothes

const Shape torso = ellipse(cx, 120, 46, 31.5f);  // top at y = 88.5

// Shared finish for the main cloth: gradient, two arm folds, then the outline. Collars and other
// details must be painted after this call, or the gradient would cover them.
void shadeCloth(Canvas& c, const Shape& cloth, Color colour) {
    fill(c, cloth, linearGradient({0, 88}, lighten(colour, 0.12f), {0, 105}, shade(colour, 0.8f)));
    // Folds by the arms.
    for (int side : {-1, 1}) {
        const auto fold = bezier({cx + side * 30, 96}, {cx + side * 27, 100}, {cx + side * 28, 105}, 8);
        fill(c, intersect(stroke(fold, taper(fold.size(), 0.2f, 0.7f, 0.3f)), cloth), shade(colour, 0.7f), 0.8f);
    }
    fill(c, intersect(ring(cloth, 1.1f), grow(cloth, 0.2f)), shade(colour, 0.5f));
}

Canvas clothesCanvas(int n) {
    Canvas c = makeCanvas(avatarWidth, avatarHeight);
    switch (n) {
    case 1: {  // red crew-neck T-shirt
        const Color red = {204, 54, 54};
        const Shape neck = ellipse(cx, 89, 10.5f, 5.5f);
        // The neck opening is cut out of the cloth, not painted in a skin colour, so the base
        // shows through in whatever tone the player has.
        const Shape shirt = subtract(torso, neck);
        shadeCloth(c, shirt, red);
        fill(c, intersect(ring(ellipse(cx, 89, 11.3f, 6.3f), 1.7f), shirt), shade(red, 0.78f));
        break;
    }
    case 2: {  // navy V-neck jumper
        const Color navy = {48, 66, 130};
        const Shape v = polygon({{32.5f, 86}, {55.5f, 86}, {44, 101}});
        const Shape jumper = subtract(torso, v);
        shadeCloth(c, jumper, navy);
        fill(c, intersect(ring(v, 2.2f), jumper), lighten(navy, 0.15f));
        fill(c, stroke({{cx - 30, 102.5f}, {cx + 30, 102.5f}}, 0.4f), shade(navy, 0.7f), 0.6f);
        break;
    }
    case 3: {  // white shirt and a red tie
        const Color white = {236, 238, 242};
        const Shape v = polygon({{35.5f, 86}, {52.5f, 86}, {44, 97}});
        const Shape shirt = subtract(torso, v);
        shadeCloth(c, shirt, white);
        const Color tie = {186, 30, 44};
        const Shape knot = polygon({{41.8f, 94.5f}, {46.2f, 94.5f}, {45.4f, 98.4f}, {42.6f, 98.4f}});
        const Shape blade = polygon({{42.6f, 98.4f}, {45.4f, 98.4f}, {47.6f, 105}, {40.4f, 105}});
        // The tie is painted before the collar flaps, which then cover the sides of the knot.
        fill(c, unite(knot, blade), linearGradient({0, 94}, lighten(tie, 0.15f), {0, 105}, shade(tie, 0.8f)));
        fill(c, ring(unite(knot, blade), 0.7f), shade(tie, 0.55f));
        for (int side : {-1, 1}) {
            const Shape collar = polygon({{cx + side * 10.5f, 86.5f}, {cx + side * 1.2f, 96}, {cx + side * 7, 99.5f},
                                          {cx + side * 13.5f, 91}});
            fill(c, collar, {250, 250, 252});
            fill(c, ring(collar, 0.8f), {150, 154, 166});
        }
        break;
    }
    case 4: {  // grey hoodie
        const Color grey = {146, 150, 160};
        const Shape neck = ellipse(cx, 89.5f, 9.5f, 5.5f);
        // The hood has the same neck hole as the body of the garment. It is filled after the body
        // so that it lies on the shoulders, and the strings are drawn last, over both.
        const Shape hood = subtract(ellipse(cx, 92, 19, 9.5f), neck);
        shadeCloth(c, subtract(torso, neck), grey);
        fill(c, hood, linearGradient({0, 83}, lighten(grey, 0.15f), {0, 100}, shade(grey, 0.85f)));
        fill(c, ring(hood, 1), shade(grey, 0.55f));
        for (int side : {-1, 1}) {
            fill(c, capsule({cx + side * 4, 95}, {cx + side * 4.6f, 103}, 0.6f), {244, 244, 248});
            fill(c, capsule({cx + side * 4.6f, 102.8f}, {cx + side * 4.7f, 104.6f}, 0.8f), {90, 94, 104});
        }
        break;
    }
    case 5: {  // dark jacket over a white shirt
        const Color jacket = {52, 54, 68};
        const Shape v = polygon({{33, 86}, {55, 86}, {44, 106}});
        // The white shirt shows only inside the V left open by the jacket, less a small ellipse
        // for the throat. The lapels come last and hide the edge between shirt and jacket.
        const Shape shirt = subtract(intersect(torso, v), ellipse(cx, 88.5f, 6.5f, 4));
        shadeCloth(c, subtract(torso, v), jacket);
        fill(c, shirt, {240, 240, 244});
        for (int side : {-1, 1}) {
            const Shape collar = polygon({{cx + side * 7, 87.5f}, {cx + side * 0.8f, 93.5f}, {cx + side * 5.5f, 96}});
            fill(c, collar, {250, 250, 252});
            fill(c, ring(collar, 0.7f), {150, 154, 166});
        }
        for (int side : {-1, 1}) {
            const Shape lapel = polygon({{cx + side * 11, 86.5f}, {cx + side * 2.5f, 104}, {cx + side * 9.5f, 96}});
            fill(c, lapel, lighten(jacket, 0.14f));
            fill(c, ring(lapel, 0.7f), shade(jacket, 0.55f));
        }
        break;
    }
    case 6: {  // green vest top with straps
        const Color green = {56, 150, 96};
        const Shape top = subtract(intersect(torso, halfPlaneBelow(96)), ellipse(cx, 95.5f, 10, 5));
        // The straps reach down to y = 99, 3 below the edge of the top, so the union has no seam.
        // The intersection with torso that follows trims their upper ends at the shoulders.
        const Shape straps = unite(capsule({29.5f, 89}, {31.5f, 99}, 2.3f), capsule({58.5f, 89}, {56.5f, 99}, 2.3f));
        const Shape vest = intersect(unite(top, straps), torso);
        shadeCloth(c, vest, green);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- output

struct BaseStyle {
    int tone;
    FaceShape face;
};

// Tone of base n is (n - 1) mod 4, as for the ears.
const BaseStyle baseStyles[] = {
    {0, ovalFace}, {1, roundFace}, {2, squareFace}, {3, ovalFace},
    {0, pointedFace}, {1, squareFace}, {2, ovalFace}, {3, roundFace},
};

}  // namespace

// Positions in the list returned by drawAvatarParts, from the bottom layer to the top: base,
// tattoo, mouth, facial hair, eyes, nose, brows, hair, ears, clothes. Inserting or moving a kind
// in that list requires the same change here.
const int avatarLayerOrder[10] = {0, 8, 5, 6, 1, 3, 2, 7, 4, 9};

// Builds the reference face before anything else because the layers are blended against it. The
// bases are flattened against the well alone, as there is no other part beneath them.
std::vector<AvatarKind> drawAvatarParts() {
    // What lies under the features most of the time: a mid-tone face over the
    // portrait well.
    const Image reference = flattenKeyed(baseCanvas(midSkin, ovalFace), wellAt, 0.5f);
    const Matte onFace = [&reference](int x, int y) {
        const Color c = reference.at(x, y);
        // Outside the head and body the flattened reference holds the magenta key. Passing that on
        // would tint soft edges pink, so those pixels take the well's colour instead.
        const bool keyed = c.r == 255 && c.g == 0 && c.b == 255;
        return keyed ? wellAt(x, y) : c;
    };
    // Numbers start at 1, so variant n ends up at index n - 1. The count has to agree with the
    // cases in the drawing function: too few drops variants, too many adds blank pictures or, for
    // the brows, reads beyond the table.
    auto layers = [&](int count, Canvas (*draw)(int)) {
        std::vector<Image> images;
        for (int n = 1; n <= count; ++n) images.push_back(flattenKeyed(draw(n), onFace, 0.4f));
        return images;
    };
    std::vector<Image> bases;
    for (const BaseStyle& b : baseStyles)
        bases.push_back(flattenKeyed(baseCanvas(skinTones[b.tone], b.face), wellAt, 0.5f));
    // The order of these entries is what the numbers in avatarLayerOrder refer to.
    return {
        {"base", bases},
        {"eyes", layers(8, eyesCanvas)},
        {"browns", layers(6, browsCanvas)},
        {"nose", layers(5, noseCanvas)},
        {"ears", layers(12, earsCanvas)},
        {"mouth", layers(6, mouthCanvas)},
        {"facial", layers(4, facialCanvas)},
        {"hair", layers(10, hairCanvas)},
        {"tatoo", layers(4, tattooCanvas)},
        {"clothes", layers(6, clothesCanvas)},
    };
}
