// Small pictures for the demo card, drawn in code: item pictures (a shape
// on magenta, which VYN draws transparent) and game icons (a shape on a
// badge), written as 24 x 24 Windows BMP files of 24 bits.
#include "tools/card/card.h"

#include <cmath>

#include "sdk/formats.h"

namespace {

// Images stay square, and encodeBmp counts on side * 3 being a multiple of 4, because BMP rows are
// padded to 4 bytes and no padding is written. The centre of 12 used by both drawing functions is
// half of this value.
constexpr int side = 24;
constexpr uint32_t magenta = 0xFF00FF;
constexpr double pi = 3.14159265358979323846;

struct Point {
    double x, y;
};

// Casts a ray from (x, y) towards larger x and flips the answer at each edge it crosses, so an odd
// count means inside. The two > tests must differ, which skips level edges and so keeps the
// division from a zero divisor; it also counts a corner shared by two edges once. With no points
// the loop doesn't run and the answer is false.
bool insidePolygon(const std::vector<Point>& poly, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

// Corners go round from the angle turn. As y grows downwards on the canvas, a turn of -pi / 2 puts
// the first corner at the top.
std::vector<Point> regular(double cx, double cy, double r, int corners, double turn)
{
    std::vector<Point> poly;
    for (int i = 0; i < corners; ++i) {
        const double a = turn + 2 * pi * i / corners;
        poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return poly;
}

// Ten points 36 degrees apart, starting at the top: even ones are tips at r, odd ones are notches
// at 0.42 r.
std::vector<Point> star(double cx, double cy, double r)
{
    std::vector<Point> poly;
    for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + pi * i / 5;
        const double radius = i % 2 ? r * 0.42 : r;
        poly.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return poly;
}

// Must match the cases of insideShape, whose default branch stands for number 11. Larger numbers
// wrap, so 12 is the disc again.
constexpr int shapeCount = 12;

// Whether the pixel centre (x, y) lies in a shape centred at (cx, cy) that
// fits a circle of radius r.
bool insideShape(int shape, double x, double y, double cx, double cy, double r)
{
    const double dx = x - cx, dy = y - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    switch (shape % shapeCount) {
    case 0:  // disc
        return d <= r;
    case 1:  // diamond
        return std::fabs(dx) + std::fabs(dy) <= r;
    // Moved down by 0.08 r and enlarged to 1.08 r, the star still has its top tip at cy - r.
    case 2:
        return insidePolygon(star(cx, cy + r * 0.08, r * 1.08), x, y);
    case 3:  // triangle
        return insidePolygon(regular(cx, cy + r * 0.2, r * 1.1, 3, -pi / 2), x, y);
    case 4: {  // heart: two discs over a triangle
        const double lobe = r * 0.5;
        const bool lobes = std::hypot(dx + lobe, dy + r * 0.25) <= lobe * 1.05 ||
                           std::hypot(dx - lobe, dy + r * 0.25) <= lobe * 1.05;
        const bool point = dy >= -r * 0.3 && std::fabs(dx) <= (r * 0.9 - dy) * 1.0 && dy <= r * 0.9;
        return lobes || (point && std::fabs(dx) + dy * 1.0 <= r * 0.95);
    }
    // Corners are arcs of 0.35 r around points 0.45 r from the middle, which together reach the
    // sides at 0.8 r.
    case 5:  // rounded square
        return std::fabs(dx) <= r * 0.8 && std::fabs(dy) <= r * 0.8 &&
               std::hypot(std::fmax(std::fabs(dx) - r * 0.45, 0.0), std::fmax(std::fabs(dy) - r * 0.45, 0.0)) <=
                   r * 0.35;
    case 6:  // ring
        return d <= r && d >= r * 0.5;
    case 7:  // plus
        return (std::fabs(dx) <= r * 0.32 && std::fabs(dy) <= r) || (std::fabs(dy) <= r * 0.32 && std::fabs(dx) <= r);
    case 8:  // crescent
        return d <= r && std::hypot(dx - r * 0.45, dy - r * 0.3) > r * 0.78;
    case 9:  // gem
        return insidePolygon(regular(cx, cy, r, 6, 0), x, y);
    case 10:  // arrow
        return insidePolygon({{cx, cy - r}, {cx + r, cy}, {cx + r * 0.4, cy}, {cx + r * 0.4, cy + r},
                              {cx - r * 0.4, cy + r}, {cx - r * 0.4, cy}, {cx - r, cy}},
                             x, y);
    default:  // drop
        return (d <= r * 0.65 && dy >= -r * 0.1) ||
               (dy < 0 && dy >= -r && std::fabs(dx) <= (dy + r) * 0.62);
    }
}

struct Canvas {
    uint32_t pixels[side * side];

    Canvas()
    {
        for (uint32_t& p : pixels)
            p = magenta;
    }
    uint32_t& at(int x, int y) { return pixels[y * side + x]; }
};

// Scales each 8-bit channel by itself, cutting off fractions and stopping at 255 so that no
// channel spills into the next. 0x804020 times 0.45 gives 57, 28 and 14, which is 0x391C0E.
uint32_t scaled(uint32_t rgb, double f)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double c = ((rgb >> shift) & 0xFF) * f;
        if (c > 255)
            c = 255;
        out |= uint32_t(c) << shift;
    }
    // Never the transparent colour itself.
    return out == magenta ? 0xFE00FE : out;
}

// A shape with a dark outline and, if asked, a light spot at its upper left.
void paintShape(Canvas& canvas, int shape, double cx, double cy, double r, uint32_t rgb, bool spotted)
{
    // The mask is finished before painting, since the edge test looks at neighbours to the right
    // and below as well.
    bool mask[side][side];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mask[y][x] = insideShape(shape, x + 0.5, y + 0.5, cx, cy, r);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!mask[y][x])
                continue;
            // The four border tests must come first: they end the condition before mask is read
            // outside its bounds.
            const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1 || !mask[y][x - 1] ||
                              !mask[y][x + 1] || !mask[y - 1][x] || !mask[y + 1][x];
            const double spot = std::hypot(x + 0.5 - (cx - r * 0.35), y + 0.5 - (cy - r * 0.35));
            // The outline wins over the light spot. Pixels outside the shape are left alone, which
            // lets a second shape be laid over a first.
            canvas.at(x, y) = edge ? scaled(rgb, 0.45) : spotted && spot < r * 0.3 ? scaled(rgb, 1.45) : rgb;
        }
    }
}

std::string encodeBmp(const Canvas& canvas)
{
    const int rowBytes = side * 3;  // 72: already a multiple of 4
    const int pixelBytes = rowBytes * side;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill already sets the
    // fields not written below, such as compression (none) and the high bytes of planes and bit
    // depth.
    std::string out(54 + pixelBytes, '\0');
    unsigned char* b = reinterpret_cast<unsigned char*>(&out[0]);
    b[0] = 'B';
    b[1] = 'M';
    writeLE32(b + 2, int32_t(out.size()));
    writeLE32(b + 10, 54);
    writeLE32(b + 14, 40);
    writeLE32(b + 18, side);
    writeLE32(b + 22, side);
    b[26] = 1;   // planes
    b[28] = 24;  // bits per pixel
    writeLE32(b + 34, pixelBytes);
    // The format counts pixels per metre: 72 per inch times 39.37 is about 2835.
    writeLE32(b + 38, 2835);  // 72 dpi
    writeLE32(b + 42, 2835);
    for (int y = 0; y < side; ++y) {
        unsigned char* row = b + 54 + (side - 1 - y) * rowBytes;  // bottom-up
        for (int x = 0; x < side; ++x) {
            const uint32_t p = canvas.pixels[y * side + x];
            // BMP stores blue first, then green and red, so the lowest byte of 0xRRGGBB leads.
            row[x * 3] = uint8_t(p);
            row[x * 3 + 1] = uint8_t(p >> 8);
            row[x * 3 + 2] = uint8_t(p >> 16);
        }
    }
    return out;
}

}  // namespace

std::string drawItemPicture(int shape, uint32_t rgb)
{
    Canvas canvas;
    // Radius 10.5 around 12 spans 1.5 to 22.5, which leaves a transparent margin at the sides.
    paintShape(canvas, shape, 12, 12, 10.5, rgb, true);
    return encodeBmp(canvas);
}

std::string drawGameIcon(int shape, uint32_t badgeRgb, uint32_t shapeRgb)
{
    Canvas canvas;
    // The badge goes first, as the shape is painted over it. At radius 14.5 the rounded square
    // reaches 0.8 * 14.5 = 11.6 from the middle, past the outermost pixel centres at 11.5, so it
    // touches all four sides and leaves just its corners transparent.
    paintShape(canvas, 5, 12, 12, 14.5, badgeRgb, false);
    paintShape(canvas, shape, 12, 12, 7.5, shapeRgb, true);
    return encodeBmp(canvas);
}
