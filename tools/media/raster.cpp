// Shapes are distance functions so that a union, a cut-out or an outline is
// one line, and every edge gets the same antialiasing whatever built it.
#include "tools/media/raster.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float length(float x, float y) { return std::sqrt(x * x + y * y); }

Bounds unionBounds(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Bounds intersectBounds(const Bounds& a, const Bounds& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The box starts inside out, so the first point replaces all four sides. With no points it stays
// inside out, and the loops in fill() and scatter() then run zero times.
Bounds pointBounds(const std::vector<Point>& points, float margin) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Point& p : points) {
        b.x0 = std::min(b.x0, p.x - margin);
        b.y0 = std::min(b.y0, p.y - margin);
        b.x1 = std::max(b.x1, p.x + margin);
        b.y1 = std::max(b.y1, p.y + margin);
    }
    return b;
}

// Rounds first and then clamps, so blended colours outside the byte range saturate instead of
// wrapping: 254.6 becomes 255, 300 becomes 255 and -3 becomes 0.
uint8_t toByte(float v) {
    const float r = std::round(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// The screen is 5-6-5; these bytes come back as its magenta key.
bool readsAsMagenta(uint8_t r, uint8_t g, uint8_t b) {
    // Compares only the bits that survive the reduction, so a whole range of colours matches: red
    // and blue from 248 up with green below 4, such as (250, 3, 249).
    return (r >> 3) == 31 && (g >> 2) == 0 && (b >> 3) == 31;
}

}  // namespace

Color rgb(int r, int g, int b) { return {float(r), float(g), float(b)}; }

// t is not clamped here, so a value outside 0..1 extrapolates past the two colours. The gradients
// clamp it before they call.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color lighten(Color c, float t) { return mix(c, {255, 255, 255}, t); }
Color darken(Color c, float t) { return mix(c, {0, 0, 0}, t); }

// Only the upper end is limited, per component: (200, 100, 0) times 1.5 gives (255, 150, 0).
Color shade(Color c, float factor) {
    return {std::min(255.f, c.r * factor), std::min(255.f, c.g * factor), std::min(255.f, c.b * factor)};
}

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return length(x - cx, y - cy) - r; },
            {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // The usual first-order estimate: exact on the curve, close enough one
    // pixel either side of it, which is all the antialiasing looks at.
    return {[=](float x, float y) {
                const float px = (x - cx) / rx, py = (y - cy) / ry;
                const float k0 = length(px, py);
                const float k1 = length(px / rx, py / ry);
                // At the centre k0 and k1 are both zero and the quotient below would be 0/0. The
                // distance there is the shorter radius, negative because it is inside.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape rect(float x0, float y0, float x1, float y1) { return roundedRect(x0, y0, x1, y1, 0); }

Shape roundedRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half the size of an inner box, drawn in by the radius on every side. The radius should be at
    // most half the shorter side, or this turns negative.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return {[=](float x, float y) {
                const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                // The first term is the distance outside the inner box, the second the negative
                // depth within it, and one of them is always zero. Subtracting the radius swells
                // the box back and rounds its corners. For a 10 by 10 box with radius 2, the
                // centre gives 0 - 3 - 2 = -5.
                return length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) -
                       radius;
            },
            {x0, y0, x1, y1}};
}

Shape capsule(Point a, Point b, float radius) { return stroke({a, b}, radius); }

Shape polygon(const std::vector<Point>& points) {
    return {[points](float x, float y) {
                const size_t n = points.size();
                // Squared distances are compared throughout, so one square root at the end is
                // enough. Reading points[0] means the list must not be empty once this is called.
                float d = (x - points[0].x) * (x - points[0].x) + (y - points[0].y) * (y - points[0].y);
                float s = 1;
                // j trails i and starts at the last point, so the closing edge is included and
                // callers need not repeat the first point.
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const float ex = points[j].x - points[i].x, ey = points[j].y - points[i].y;
                    const float wx = x - points[i].x, wy = y - points[i].y;
                    const float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
                    const float bx = wx - ex * h, by = wy - ey * h;
                    d = std::min(d, bx * bx + by * by);
                    const bool c1 = y >= points[i].y, c2 = y < points[j].y, c3 = ex * wy > ey * wx;
                    // Flips the sign for each edge that crosses the pixel's row on one side of it;
                    // an odd number of crossings leaves it negative, inside. Pairing >= with <
                    // counts a vertex shared by two edges once. Areas that the outline covers
                    // twice come out as outside.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            pointBounds(points, 0)};
}

// Needs at least one radius, and one for every point. The bounds use the widest radius all along,
// so they may be larger than a tapered stroke but never cut it. A single point has no segment and
// draws nothing.
Shape stroke(const std::vector<Point>& points, const std::vector<float>& radii) {
    const float widest = *std::max_element(radii.begin(), radii.end());
    return {[points, radii](float x, float y) {
                float best = 1e9f;
                for (size_t i = 0; i + 1 < points.size(); ++i) {
                    const Point& a = points[i];
                    const Point& b = points[i + 1];
                    const float ex = b.x - a.x, ey = b.y - a.y;
                    const float wx = x - a.x, wy = y - a.y;
                    const float len2 = ex * ex + ey * ey;
                    // h is the position of the nearest point along the segment, 0 at a and 1 at b.
                    // Two equal points would divide by zero, so they count as h = 0, a dot.
                    const float h = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0;
                    // The radius follows the position: radii 2 and 4 with h = 0.25 give 2.5.
                    const float r = radii[i] + (radii[i + 1] - radii[i]) * h;
                    best = std::min(best, length(wx - ex * h, wy - ey * h) - r);
                }
                return best;
            },
            pointBounds(points, widest)};
}

Shape stroke(const std::vector<Point>& points, float radius) {
    return stroke(points, std::vector<float>(points.size(), radius));
}

std::vector<Point> bezier(Point a, Point control, Point b, int segments) {
    std::vector<Point> points;
    // The <= yields segments + 1 points, both ends included. segments must be at least 1, since it
    // divides below.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / segments, u = 1 - t;
        points.push_back({u * u * a.x + 2 * u * t * control.x + t * t * b.x,
                          u * u * a.y + 2 * u * t * control.y + t * t * b.y});
    }
    return points;
}

std::vector<Point> bezier(Point a, Point c1, Point c2, Point b, int segments) {
    std::vector<Point> points;
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / segments, u = 1 - t;
        // The four weights add up to 1 for any t; half way they are 0.125, 0.375, 0.375 and 0.125.
        const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        points.push_back({k0 * a.x + k1 * c1.x + k2 * c2.x + k3 * b.x, k0 * a.y + k1 * c1.y + k2 * c2.y + k3 * b.y});
    }
    return points;
}

std::vector<float> taper(size_t count, float r0, float rMid, float r1) {
    std::vector<float> radii(count);
    for (size_t i = 0; i < count; ++i) {
        // A single point would divide by zero, so it takes t = 0 and gets r0.
        const float t = count > 1 ? float(i) / float(count - 1) : 0;
        // Two straight ramps that meet at t = 0.5. Five points with 1, 3, 1 get 1, 2, 3, 2, 1;
        // with an even count no point lands exactly on rMid.
        radii[i] = t < 0.5f ? r0 + (rMid - r0) * (t * 2) : rMid + (r1 - rMid) * ((t - 0.5f) * 2);
    }
    return radii;
}

Shape unite(const Shape& a, const Shape& b) {
    // The distance functions are captured by value, so the result stays valid after a and b are
    // gone. The other combining functions do the same.
    DistanceFn da = a.distance, db = b.distance;
    return {[da, db](float x, float y) { return std::min(da(x, y), db(x, y)); }, unionBounds(a.bounds, b.bounds)};
}

Shape intersect(const Shape& a, const Shape& b) {
    DistanceFn da = a.distance, db = b.distance;
    return {[da, db](float x, float y) { return std::max(da(x, y), db(x, y)); },
            intersectBounds(a.bounds, b.bounds)};
}

Shape subtract(const Shape& a, const Shape& b) {
    DistanceFn da = a.distance, db = b.distance;
    // Negating db turns b inside out, which keeps the part of a outside b. Cutting never adds
    // area, so the bounds of a still hold.
    return {[da, db](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.bounds};
}

Shape grow(const Shape& s, float amount) {
    DistanceFn d = s.distance;
    return {[d, amount](float x, float y) { return d(x, y) - amount; },
            {s.bounds.x0 - amount, s.bounds.y0 - amount, s.bounds.x1 + amount, s.bounds.y1 + amount}};
}

Shape ring(const Shape& s, float width) {
    DistanceFn d = s.distance;
    const float half = width / 2;
    // The absolute value folds the inside outwards, leaving a band of half the width on each side
    // of the edge. With width 4, a point 1 pixel inside gives 1 - 2 = -1 and is painted.
    return {[d, half](float x, float y) { return std::fabs(d(x, y)) - half; },
            {s.bounds.x0 - half, s.bounds.y0 - half, s.bounds.x1 + half, s.bounds.y1 + half}};
}

Shape halfPlaneBelow(float y0) {
    // The large numbers stand in for an endless plane; fill() and scatter() clip them to the
    // canvas.
    return {[y0](float, float y) { return y0 - y; }, {-1e4f, y0, 1e4f, 1e4f}};
}

Paint solid(Color c) {
    return [c](float, float) { return c; };
}

Paint linearGradient(Point from, Color c0, Point to, Color c1) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the pixel onto the line from start to end. Clamping holds the end colours
        // beyond both points, and coinciding points give c0 everywhere.
        const float t = len2 > 0 ? clamp01(((x - from.x) * dx + (y - from.y) * dy) / len2) : 0;
        return mix(c0, c1, t);
    };
}

Paint radialGradient(Point centre, float radius, Color inner, Color outer) {
    return [=](float x, float y) { return mix(inner, outer, clamp01(length(x - centre.x, y - centre.y) / radius)); };
}

Canvas makeCanvas(int width, int height) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.color.assign(size_t(width) * height, Color{});
    c.alpha.assign(size_t(width) * height, 0.f);
    return c;
}

Canvas makeFilledCanvas(int width, int height, Color colour) {
    Canvas c = makeCanvas(width, height);
    std::fill(c.color.begin(), c.color.end(), colour);
    std::fill(c.alpha.begin(), c.alpha.end(), 1.f);
    return c;
}

void blendPixel(Canvas& canvas, int x, int y, Color c, float opacity) {
    // Rejecting zero opacity also keeps `out` above zero, which the division below relies on.
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || opacity <= 0) return;
    const size_t i = size_t(y) * canvas.width + x;
    const float a = clamp01(opacity);
    const float below = canvas.alpha[i] * (1 - a);
    const float out = a + below;
    const Color& d = canvas.color[i];
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the new
    // alpha. Half-opaque white over half-opaque black has weights 0.5 and 0.25, giving alpha 0.75
    // and grey 170.
    canvas.color[i] = {(c.r * a + d.r * below) / out, (c.g * a + d.g * below) / out, (c.b * a + d.b * below) / out};
    canvas.alpha[i] = out;
}

void fill(Canvas& canvas, const Shape& shape, const Paint& paint, float opacity) {
    // The margin leaves room for the soft edge, which reaches half a pixel beyond the shape.
    // Clipping to the canvas here keeps oversized bounds cheap.
    const int x0 = std::max(0, int(std::floor(shape.bounds.x0)) - 2);
    const int y0 = std::max(0, int(std::floor(shape.bounds.y0)) - 2);
    const int x1 = std::min(canvas.width, int(std::ceil(shape.bounds.x1)) + 2);
    const int y1 = std::min(canvas.height, int(std::ceil(shape.bounds.y1)) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Turns distance into a one-pixel ramp: -0.5 or less is full coverage, 0 is half, and
            // 0.5 or more is none.
            const float coverage = clamp01(0.5f - shape.distance(px, py));
            if (coverage > 0) blendPixel(canvas, x, y, paint(px, py), coverage * opacity);
        }
    }
}

void fill(Canvas& canvas, const Shape& shape, Color c, float opacity) { fill(canvas, shape, solid(c), opacity); }

float pixelNoise(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the same position and seed give the same value
    // on every run.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return float(h & 0xffffff) / float(0x1000000);
}

// Pixels are either painted fully or left alone, with no soft edge. A density of 0.1 hits about
// one pixel in ten, and 1 or more fills the shape.
void scatter(Canvas& canvas, const Shape& shape, Color c, float density, uint32_t seed) {
    const int x0 = std::max(0, int(std::floor(shape.bounds.x0)));
    const int y0 = std::max(0, int(std::floor(shape.bounds.y0)));
    const int x1 = std::min(canvas.width, int(std::ceil(shape.bounds.x1)) + 1);
    const int y1 = std::min(canvas.height, int(std::ceil(shape.bounds.y1)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (shape.distance(x + 0.5f, y + 0.5f) < 0 && pixelNoise(x, y, seed) < density)
                blendPixel(canvas, x, y, c, 1);
}

Color Image::at(int x, int y) const {
    // Unlike set(), this does not check the range, so callers must stay inside the picture.
    const size_t i = (size_t(y) * width + x) * 3;
    return {float(rgb[i]), float(rgb[i + 1]), float(rgb[i + 2])};
}

void Image::set(int x, int y, Color c) {
    // Ignoring outside pixels lets the blits hang over any edge of the target.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (size_t(y) * width + x) * 3;
    rgb[i] = toByte(c.r);
    rgb[i + 1] = toByte(c.g);
    rgb[i + 2] = toByte(c.b);
}

Image makeImage(int width, int height, Color c) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, c);
    return image;
}

Image flattenKeyed(const Canvas& canvas, const Matte& matte, float threshold) {
    // Everything starts as the key, so pixels skipped below the threshold simply remain
    // transparent.
    Image image = makeImage(canvas.width, canvas.height, magentaKey);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const size_t i = size_t(y) * canvas.width + x;
            const float a = canvas.alpha[i];
            if (a < threshold) continue;
            const Color c = mix(matte(x, y), canvas.color[i], a);
            image.set(x, y, c);
            const size_t o = i * 3;
            // Checked on the stored bytes, after rounding. Green 8 becomes 2 in its six bits, so
            // the pixel no longer reads as the key and blitKeyed() will draw it.
            if (readsAsMagenta(image.rgb[o], image.rgb[o + 1], image.rgb[o + 2])) image.rgb[o + 1] = 8;
        }
    }
    return image;
}

Image flattenKeyed(const Canvas& canvas, Color matte, float threshold) {
    return flattenKeyed(canvas, [matte](int, int) { return matte; }, threshold);
}

Image flattenOpaque(const Canvas& canvas) {
    Image image = makeImage(canvas.width, canvas.height, {0, 0, 0});
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const size_t i = size_t(y) * canvas.width + x;
            // Alpha acts as brightness here: a half-covered white pixel ends up mid grey.
            image.set(x, y, mix({0, 0, 0}, canvas.color[i], canvas.alpha[i]));
        }
    return image;
}

void blitKeyed(Image& target, const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) {
            const size_t i = (size_t(sy) * source.width + sx) * 3;
            // Uses the reduced-bit test rather than an exact comparison, so near-magenta colours
            // are skipped too.
            if (readsAsMagenta(source.rgb[i], source.rgb[i + 1], source.rgb[i + 2])) continue;
            target.set(x + sx, y + sy, source.at(sx, sy));
        }
}

void blitOpaque(Image& target, const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) target.set(x + sx, y + sy, source.at(sx, sy));
}
