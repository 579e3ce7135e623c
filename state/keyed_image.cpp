// Keyed images: a BMP read through SDL, blitted into a 16-bit surface of
// the screen's layout, with magenta as the transparent colour.
#include "state/keyed_image.h"

#include "state/app_state.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"

namespace {

bool runLengthImages = true;

Uint32 magentaKey(SDL_Surface* target)
{
    // The key is mapped for the screen's format, which the images share.
    SDL_PixelFormat* format = app.screen ? app.screen->format : target->format;
    return SDL_MapRGB(format, 255, 0, 255);
}

}  // namespace

// Read through the card's bounded reader: a pipe or device planted at a
// picture's name is skipped without blocking, and a huge file is cut at the
// picture limit (where the BMP decoder then fails) instead of read whole.
SDL_Surface* loadBitmap(const std::string& fileName)
{
    std::string bytes;
    if (!readFilePrefix(fileName, maxPictureFileBytes, bytes) || bytes.empty())
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!stream)
        return nullptr;
    return SDL_LoadBMP_RW(stream, 1);
}

bool inScreenLayout(const SDL_Surface* image)
{
    const SDL_PixelFormat* f = image->format;
    return f->BitsPerPixel == 16 && f->Rmask == 0xf800 && f->Gmask == 0x07e0 && f->Bmask == 0x001f;
}

SDL_Surface* loadKeyedImage(const std::string& fileName)
{
    SDL_Surface* loaded = loadBitmap(fileName);
    if (!loaded)
        return nullptr;
    // The media folder's pictures are written in the screen's layout: they
    // are used as they were read, and loading costs no conversion.
    if (inScreenLayout(loaded)) {
        SDL_SetColorKey(loaded, keyedImageFlags(), magentaKey(loaded));
        return loaded;
    }
    SDL_Surface* result = SDL_CreateRGBSurface(SDL_SRCCOLORKEY, loaded->w, loaded->h, 16, 0, 0, 0, 0);
    if (!result) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Rect source;
    source.x = 0;
    source.y = 0;
    source.w = Uint16(loaded->w);
    source.h = Uint16(loaded->h);
    SDL_Rect at;
    at.x = 0;
    at.y = 0;
    SDL_BlitSurface(loaded, &source, result, &at);
    // Run-length encoded on first use: the blit skips the magenta runs and
    // copies the others, which draws exactly what a pixel-by-pixel test does.
    SDL_SetColorKey(result, keyedImageFlags(), magentaKey(result));
    SDL_FreeSurface(loaded);
    return result;
}

void freeImage(SDL_Surface*& image)
{
    if (image)
        SDL_FreeSurface(image);
    image = nullptr;
}

Uint32 keyedImageFlags()
{
    return runLengthImages ? SDL_SRCCOLORKEY | SDL_RLEACCEL : SDL_SRCCOLORKEY;
}

void setKeyedImagesRunLength(bool on)
{
    runLengthImages = on;
}
