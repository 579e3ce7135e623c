// What the media generator draws: the fixed pictures of the screens, the
// avatar part layers and the "next" sound, plus the preview sheets that show
// them the way the program composes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/media/raster.h"

struct NamedImage {
    std::string name;  // file name in media/
    Image image;
};

// Where the pictures land on the screen, so edges can blend into what lies
// under them there.
constexpr int cardX = 24, cardY = 24;
constexpr int avatarX = 50, avatarY = 60;
constexpr int avatarWidth = 88, avatarHeight = 105;
constexpr int legendY = 220;

// The panel colour of the editor and the browser, under the avatar and the
// item icons.
constexpr Color panelPeach = {255, 199, 140};
// The key body of the on-screen keyboard, under the key pictures.
constexpr Color keyPurple = {128, 0, 128};

Image drawBackground();
// A five-pointed star, point up.
Shape star(float cx, float cy, float outer, float inner);
// The console menu's icon for the program (with transparency).
constexpr int iconSize = 32;
Canvas drawIcon();
// background.bmp first, then every other fixed picture.
std::vector<NamedImage> drawFixedPictures();

struct AvatarKind {
    std::string name;  // as in the file names: vyn_<name>_NN.bmp
    std::vector<Image> parts;
};

// Catalogue order: base, eyes, browns, nose, ears, mouth, facial, hair,
// tatoo, clothes.
std::vector<AvatarKind> drawAvatarParts();
// The order in which the program stacks the kinds (indices into the
// catalogue order).
extern const int avatarLayerOrder[10];
// The portrait well of the card, behind the face.
Color portraitWell(float x, float y);

constexpr int soundRate = 22050;
std::vector<int16_t> synthNextSound();  // interleaved stereo

// Preview sheets for looking at the media.
Image drawFaceSheet(const std::vector<AvatarKind>& kinds);
Image drawPartsSheet(const std::vector<AvatarKind>& kinds);
Image drawMediaSheet(const std::vector<NamedImage>& pictures, const std::vector<AvatarKind>& kinds);
