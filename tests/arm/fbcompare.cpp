// vyn-fbcompare: compares a raw 320 x 240 RGB565 frame (what the console
// program wrote into its framebuffer) with a screen picture saved by
// vyn-session, pixel for pixel, and can save the frame as a picture.
//
//   vyn-fbcompare [--portrait] [--half-turn] FRAME PICTURE.bmp [FRAME-AS.bmp]
//
// FRAME may also be a binary PPM picture of the display (qemu's
// screendump): its 8-bit channels are taken back to RGB565 by their top
// bits, which is exact for a display that shows an RGB565 framebuffer.
// --portrait: the raw FRAME is in 240-pixel lines, the picture turned as
// console programs turn it for the portrait display (point (X, Y) at row
// 319 - X, column Y); it is turned back before the comparison.
// --half-turn: the frame must show the picture upside down.
//
// Exit status 0 when every pixel is equal, 1 when some differ (the count is
// printed), 2 on a bad argument or file.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "state/app_state.h"

int main(int argc, char** argv)
{
    bool portrait = false, halfTurn = false;
    while (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-') {
        if (std::strcmp(argv[1], "--portrait") == 0)
            portrait = true;
        else if (std::strcmp(argv[1], "--half-turn") == 0)
            halfTurn = true;
        else
            break;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: vyn-fbcompare [--portrait] [--half-turn] FRAME PICTURE.bmp [FRAME-AS.bmp]\n");
        return 2;
    }
    const size_t frameBytes = size_t(screenWidth) * screenHeight * 2;
    std::vector<unsigned char> frame(frameBytes);
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "vyn-fbcompare: cannot open %s\n", argv[1]);
        return 2;
    }
    char magic[3] = {};
    bool read = std::fread(magic, 1, 2, f) == 2;
    if (read && std::strcmp(magic, "P6") == 0) {
        int width = 0, height = 0, depth = 0;
        std::vector<unsigned char> rgb(size_t(screenWidth) * screenHeight * 3);
        read = std::fscanf(f, "%d %d %d", &width, &height, &depth) == 3 && std::fgetc(f) != EOF &&
               width == screenWidth && height == screenHeight && depth == 255 &&
               std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
        for (size_t i = 0; read && i < size_t(screenWidth) * screenHeight; ++i) {
            const unsigned pixel = unsigned(rgb[3 * i] >> 3) << 11 | unsigned(rgb[3 * i + 1] >> 2) << 5 | rgb[3 * i + 2] >> 3;
            frame[2 * i] = static_cast<unsigned char>(pixel & 0xff);
            frame[2 * i + 1] = static_cast<unsigned char>(pixel >> 8);
        }
    } else {
        read = read && std::fread(frame.data() + 2, 1, frameBytes - 2, f) == frameBytes - 2;
        std::memcpy(frame.data(), magic, 2);
        if (read && portrait) {
            // Row 319 - X, column Y of the portrait frame is point (X, Y).
            const std::vector<unsigned char> turned = frame;
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x)
                    std::memcpy(&frame[(size_t(y) * screenWidth + x) * 2],
                                &turned[(size_t(screenWidth - 1 - x) * screenHeight + y) * 2], 2);
        }
    }
    std::fclose(f);
    if (!read) {
        std::fprintf(stderr, "vyn-fbcompare: %s is neither %zu bytes of RGB565 nor a %dx%d PPM picture\n", argv[1],
                     frameBytes, screenWidth, screenHeight);
        return 2;
    }
    SDL_Surface* asFrame = SDL_CreateRGBSurfaceFrom(frame.data(), screenWidth, screenHeight, 16, screenWidth * 2,
                                                    0xf800, 0x07e0, 0x001f, 0);
    SDL_Surface* loaded = SDL_LoadBMP(argv[2]);
    if (!asFrame || !loaded) {
        std::fprintf(stderr, "vyn-fbcompare: cannot load %s\n", argv[2]);
        return 2;
    }
    SDL_Surface* picture = SDL_ConvertSurface(loaded, asFrame->format, SDL_SWSURFACE);
    if (!picture || picture->w != screenWidth || picture->h != screenHeight) {
        std::fprintf(stderr, "vyn-fbcompare: %s is not a %dx%d picture\n", argv[2], screenWidth, screenHeight);
        return 2;
    }
    long differing = 0;
    for (int y = 0; y < screenHeight; ++y) {
        const Uint16* a = reinterpret_cast<const Uint16*>(frame.data() + y * screenWidth * 2);
        const Uint16* b = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        const Uint16* upsideDown = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(picture->pixels) +
                                                                   (screenHeight - 1 - y) * picture->pitch);
        for (int x = 0; x < screenWidth; ++x)
            differing += a[x] != (halfTurn ? upsideDown[screenWidth - 1 - x] : b[x]);
    }
    if (argc > 3)
        SDL_SaveBMP(asFrame, argv[3]);
    if (differing)
        std::printf("%ld of %d pixels differ\n", differing, screenWidth * screenHeight);
    return differing ? 1 : 0;
}
