// A small software rasteriser for the media generator: an RGBA canvas of
// floats, shapes given as signed distance functions (negative inside) so that
// every edge gets the same one-pixel antialiasing, paints (solid colours and
// gradients), and the flattening of a canvas into an RGB picture in which
// magenta stands for "transparent".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Color {
    float r = 0, g = 0, b = 0;
};

Color rgb(int r, int g, int b);
Color mix(Color a, Color b, float t);  // t = 0 gives a, 1 gives b
Color lighten(Color c, float t);       // towards white
Color darken(Color c, float t);        // towards black
// Multiplies the components, for shading a colour without washing it out.
Color shade(Color c, float factor);

constexpr Color magentaKey = {255, 0, 255};

struct Point {
    float x = 0, y = 0;
};

// Bounds of a shape in canvas pixels; x1/y1 exclusive.
struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

using DistanceFn = std::function<float(float x, float y)>;

struct Shape {
    DistanceFn distance;
    Bounds bounds;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape rect(float x0, float y0, float x1, float y1);
Shape roundedRect(float x0, float y0, float x1, float y1, float radius);
Shape capsule(Point a, Point b, float radius);
Shape polygon(const std::vector<Point>& points);
// A stroke along a polyline whose radius is given per point, so strokes can
// taper (brows, lashes, hair strands).
Shape stroke(const std::vector<Point>& points, const std::vector<float>& radii);
Shape stroke(const std::vector<Point>& points, float radius);
// The points of a quadratic or cubic Bezier curve, for stroke().
std::vector<Point> bezier(Point a, Point control, Point b, int segments = 16);
std::vector<Point> bezier(Point a, Point c1, Point c2, Point b, int segments = 20);
// Radii from r0 at the start to r1 at the end, peaking at rMid half way.
std::vector<float> taper(size_t count, float r0, float rMid, float r1);

Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape grow(const Shape& s, float amount);  // negative shrinks
Shape ring(const Shape& s, float width);   // an outline centred on the edge
Shape halfPlaneBelow(float y);             // everything with y > the given line

using Paint = std::function<Color(float x, float y)>;

Paint solid(Color c);
Paint linearGradient(Point from, Color c0, Point to, Color c1);
Paint radialGradient(Point centre, float radius, Color inner, Color outer);

struct Canvas {
    int width = 0, height = 0;
    std::vector<Color> color;
    std::vector<float> alpha;
};

Canvas makeCanvas(int width, int height);  // fully transparent
Canvas makeFilledCanvas(int width, int height, Color c);

// Paints a shape over the canvas; coverage of each pixel comes from the
// distance at its centre.
void fill(Canvas& canvas, const Shape& shape, const Paint& paint, float opacity = 1);
void fill(Canvas& canvas, const Shape& shape, Color c, float opacity = 1);
// One pixel, composited with the given opacity.
void blendPixel(Canvas& canvas, int x, int y, Color c, float opacity);
// Sprinkles single opaque pixels over a shape: stubble, grain.
void scatter(Canvas& canvas, const Shape& shape, Color c, float density, uint32_t seed);
// A deterministic hash of a pixel position, 0..1.
float pixelNoise(int x, int y, uint32_t seed);

// An 8-bit RGB picture, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Color at(int x, int y) const;
    void set(int x, int y, Color c);
};

using Matte = std::function<Color(int x, int y)>;

// Flattens a canvas for a colour-keyed picture: pixels covered less than
// `threshold` become magenta; the others take their colour blended over the
// matte, the colour the picture will most likely be drawn on, so that no
// edge fades towards magenta. Colours that the 16-bit screen would turn into
// magenta are nudged off it.
Image flattenKeyed(const Canvas& canvas, const Matte& matte, float threshold = 0.4f);
Image flattenKeyed(const Canvas& canvas, Color matte, float threshold = 0.4f);
// Flattens an opaque canvas (transparent parts turn black).
Image flattenOpaque(const Canvas& canvas);

// Draws a keyed picture onto another picture: magenta pixels are skipped,
// exactly as the program's colour-keyed blits do.
void blitKeyed(Image& target, const Image& source, int x, int y);
// Draws a canvas as a picture of its own (no key), for sheets.
void blitOpaque(Image& target, const Image& source, int x, int y);
Image makeImage(int width, int height, Color c);
