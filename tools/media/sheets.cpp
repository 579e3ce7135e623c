// Preview sheets: the avatar layers stacked the way the program stacks them
// (magenta skipped, layer order base, tatoo, mouth, facial, eyes, nose,
// browns, hair, ears, clothes), and the fixed pictures on what they are
// drawn over.
#include <array>

#include "tools/media/media.h"

namespace {

using Wearing = std::array<int, 10>;  // part number per kind, catalogue order; 0 = none

void composeFace(Image& target, const std::vector<AvatarKind>& kinds, const Wearing& wearing, int x, int y) {
    for (int kind : avatarLayerOrder) {
        const int n = wearing[kind];
        if (n >= 1 && n <= int(kinds[kind].parts.size())) blitKeyed(target, kinds[kind].parts[n - 1], x, y);
    }
}

void fillRect(Image& image, int x, int y, int w, int h, Color c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) image.set(x + i, y + j, c);
}

void drawWell(Image& image, int x, int y, bool peach) {
    for (int j = 0; j < avatarHeight; ++j)
        for (int i = 0; i < avatarWidth; ++i) image.set(x + i, y + j, peach ? panelPeach : portraitWell(i + 0.5f, j + 0.5f));
}

// A fillNotchedBox as the program draws it: the four corner pixels left out.
void notchedBox(Image& image, int x, int y, int w, int h, Color c) {
    fillRect(image, x + 1, y, w - 2, h, c);
    fillRect(image, x, y + 1, 1, h - 2, c);
    fillRect(image, x + w - 1, y + 1, 1, h - 2, c);
}

const Image& picture(const std::vector<NamedImage>& pictures, const std::string& name) {
    for (const NamedImage& p : pictures)
        if (p.name == name) return p.image;
    return pictures.front().image;
}

// base, eyes, browns, nose, ears, mouth, facial, hair, tatoo, clothes
const Wearing sampleFaces[] = {
    {1, 1, 1, 1, 1, 1, 0, 1, 0, 1},  {2, 2, 2, 4, 2, 4, 0, 7, 0, 6},  {3, 3, 3, 3, 3, 2, 1, 4, 0, 4},
    {4, 6, 3, 3, 4, 1, 0, 8, 2, 5},  {5, 2, 5, 1, 9, 3, 0, 2, 4, 2},  {6, 7, 4, 5, 6, 5, 2, 9, 0, 3},
    {7, 8, 1, 2, 3, 6, 3, 6, 1, 1},  {8, 1, 2, 1, 8, 4, 0, 10, 0, 6}, {1, 4, 6, 2, 5, 3, 4, 5, 3, 5},
    {2, 5, 1, 1, 2, 2, 0, 3, 0, 2},  {4, 3, 6, 5, 12, 5, 4, 1, 0, 4}, {5, 7, 2, 4, 1, 1, 0, 10, 4, 3},
};

}  // namespace

Image drawFaceSheet(const std::vector<AvatarKind>& kinds) {
    const int columns = 6, rows = 2, pitchX = avatarWidth + 8, pitchY = avatarHeight + 8;
    Image sheet = makeImage(columns * pitchX + 8, rows * pitchY + 8, {40, 48, 72});
    int i = 0;
    for (const Wearing& w : sampleFaces) {
        const int x = 8 + (i % columns) * pitchX, y = 8 + (i / columns) * pitchY;
        drawWell(sheet, x, y, i % 2 == 1);
        composeFace(sheet, kinds, w, x, y);
        ++i;
    }
    return sheet;
}

Image drawPartsSheet(const std::vector<AvatarKind>& kinds) {
    // Each row shows every part of one kind on a plain face.
    const Wearing plain = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    size_t widest = 0;
    for (const AvatarKind& k : kinds) widest = std::max(widest, k.parts.size());
    const int pitchX = avatarWidth + 4, pitchY = avatarHeight + 4;
    Image sheet = makeImage(int(widest) * pitchX + 4, int(kinds.size()) * pitchY + 4, {40, 48, 72});
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        for (size_t n = 1; n <= kinds[kind].parts.size(); ++n) {
            Wearing w = plain;
            w[kind] = int(n);
            // Ears carry their skin: show each with a base of its tone.
            if (kind == 4)
                w[0] = int((n - 1) % 4 + 1);
            else
                w[4] = (w[0] - 1) % 4 + 1;
            const int x = 4 + int(n - 1) * pitchX, y = 4 + int(kind) * pitchY;
            drawWell(sheet, x, y, false);
            composeFace(sheet, kinds, w, x, y);
        }
    }
    return sheet;
}

Image drawMediaSheet(const std::vector<NamedImage>& pictures, const std::vector<AvatarKind>& kinds) {
    Image sheet = makeImage(640, 240, {40, 48, 72});
    // Left: the profile card as the selection screen lays it out (without text).
    blitOpaque(sheet, picture(pictures, "background.bmp"), 0, 0);
    blitKeyed(sheet, picture(pictures, "card.bmp"), cardX, cardY);
    composeFace(sheet, kinds, sampleFaces[1], avatarX, avatarY);
    for (int i = 0; i < 4; ++i) blitKeyed(sheet, picture(pictures, "star.bmp"), 180 + 22 * i, 28);
    for (int i = 0; i < 3; ++i) blitKeyed(sheet, picture(pictures, "vynaliaw.bmp"), 154 + 24 * i, 94);
    for (int i = 0; i < 2; ++i) blitKeyed(sheet, picture(pictures, "vynalia.bmp"), 154 + 24 * i, 142);
    blitKeyed(sheet, picture(pictures, "button_pad.bmp"), 24, legendY);
    blitKeyed(sheet, picture(pictures, "button_x.bmp"), 110, legendY);
    blitKeyed(sheet, picture(pictures, "button_b.bmp"), 175, legendY);
    blitKeyed(sheet, picture(pictures, "button_y.bmp"), 220, legendY);

    // Right: the other pictures on what lies under them.
    const int ox = 320;
    blitOpaque(sheet, picture(pictures, "background.bmp"), ox, 0);
    // Keyboard keys on the lavender panel.
    notchedBox(sheet, ox + 10, 10, 140, 56, {192, 192, 255});
    const char* keys[] = {"deletekey.bmp", "returnkey.bmp", "capskey.bmp", "lockkey.bmp", nullptr};
    for (int i = 0; i < 5; ++i) {
        const int kx = ox + 14 + 25 * i, ky = 14;
        notchedBox(sheet, kx, ky, 24, 24, keyPurple);
        if (keys[i]) blitKeyed(sheet, picture(pictures, keys[i]), kx, ky);
        notchedBox(sheet, kx, ky + 25, 24, 24, keyPurple);
        if (i == 4 || i == 0) blitKeyed(sheet, picture(pictures, "selectkey.bmp"), kx, ky + 25);
    }
    // Item grid on the peach panel, with the cursor.
    notchedBox(sheet, ox + 10, 72, 140, 60, panelPeach);
    for (int i = 0; i < 10; ++i) {
        const int gx = ox + 14 + 25 * (i % 5), gy = 76 + 25 * (i / 5);
        blitKeyed(sheet, picture(pictures, i % 3 == 0 ? "vynalia.bmp" : "vynaliaw.bmp"), gx, gy);
    }
    blitKeyed(sheet, picture(pictures, "selectkey.bmp"), ox + 14 + 25, 76);
    // Editor rows with the selection bar.
    fillRect(sheet, ox + 160, 10, 156, 70, {0, 0, 0});
    fillRect(sheet, ox + 161, 11, 154, 68, panelPeach);
    blitKeyed(sheet, picture(pictures, "select_bar.bmp"), ox + 158, 24);
    // Legend icons on the band.
    int lx = ox + 14;
    for (const char* name : {"button_pad.bmp", "button_pad2.bmp", "button_x.bmp", "button_y.bmp", "button_b.bmp",
                             "button_l.bmp", "button_r.bmp", "star.bmp"}) {
        blitKeyed(sheet, picture(pictures, name), lx, legendY);
        lx += 26;
    }
    // The face in the editor's frame.
    fillRect(sheet, ox + 160, 100, avatarWidth, avatarHeight, {255, 255, 255});
    fillRect(sheet, ox + 161, 101, avatarWidth - 2, avatarHeight - 2, panelPeach);
    composeFace(sheet, kinds, sampleFaces[6], ox + 160, 100);
    return sheet;
}
