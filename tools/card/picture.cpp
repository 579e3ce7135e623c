// `vyn-card picture`: a PNG or any BMP a paint program writes, made into the
// 24-bit BMP on magenta that VYN shows as it was drawn; and the PNG files
// `preview` writes beside its BMPs. PNG goes through Debian's libpng where
// the tool is built with it (VYN_CARD_PNG).
#include "tools/card/picture.h"

#if VYN_CARD_PNG
#include <png.h>
#endif

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>

#include "sdk/files.h"
#include "sdk/picture.h"
#include "sdk/vyn_sdk.h"
#include "tools/card/card.h"

namespace {

// A picture file read whole, but no further than any picture worth making
// into a 24 x 24 one can be.
constexpr size_t maxSourceBytes = 64u << 20;

// Judges by the eight signature bytes and not by the file's name. The length is tested first,
// since memcmp would otherwise read past the end of a shorter file.
bool isPng(const std::string& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Works in libpng's two steps: the first reads the header and gives the size, the second decodes
// the pixels. The size limit sits between them, so a small file that claims huge dimensions is
// turned away before memory is taken for it.
RgbaPicture decodePng(const std::string& bytes, const std::string& path)
{
#if VYN_CARD_PNG
    png_image image;
    // libpng wants the structure zeroed and its version set before the first call, and refuses it
    // otherwise.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw CardError(path + " is not a PNG that can be read: " + image.message);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit. This
    // exit must free the image itself, because libpng cleans up only when one of its calls fails
    // or the reading is finished.
    if (int64_t(image.width) * int64_t(image.height) > maxDecodedPixels) {
        png_image_free(&image);
        throw CardError(path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                        ", far larger than any picture VYN has room for");
    }
    // Set after the first step, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it. Palette, grey and 16-bit files are all converted to four bytes a pixel:
    // 24 x 24 needs 2304 bytes.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        throw CardError(path + " is not a PNG that can be read: " + image.message);
    return picture;
#else
    (void)bytes;
    // The signature is recognised in this build too, so the user learns the real cause and not
    // that the file is of an unknown kind.
    throw CardError(path + " is a PNG, and this vyn-card was built without PNG support: save it as a BMP "
                           "(any kind), or use the vyn-card of a desktop build");
#endif
}

}  // namespace

// Tries the names, then hex, then decimals; the names must be in lower case. The "#" is optional,
// so six bare digits are read as hex: "255255" gives 37, 82, 85.
KeyColour parseKeyColour(const std::string& text)
{
    KeyColour key;
    key.given = true;
    if (text == "white") {
        key.red = key.green = key.blue = 255;
        return key;
    }
    // The channels are 0 already, and given is set above.
    if (text == "black")
        return key;
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // The digits are checked first because stoul alone would also take signs, blanks and a "0x"
    // prefix.
    if (hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        const unsigned long rgb = std::stoul(hex, nullptr, 16);
        // Each cast keeps the low eight bits: FF8000 gives 255, then FF80 cut to 80, which is 128,
        // then 0.
        key.red = uint8_t(rgb >> 16);
        key.green = uint8_t(rgb >> 8);
        key.blue = uint8_t(rgb);
        return key;
    }
    unsigned parts[3];
    char end = 0;
    // The extra %c catches anything after the third number: "1,2,3x" yields 4 matches and is
    // refused. The character test refuses the signs and blanks that %u would accept, as in "1,
    // 2,3". The parts are compared only once all three have been read.
    if (std::sscanf(text.c_str(), "%u,%u,%u%c", &parts[0], &parts[1], &parts[2], &end) == 3 &&
        text.find_first_not_of("0123456789,") == std::string::npos && parts[0] < 256 && parts[1] < 256 &&
        parts[2] < 256) {
        key.red = uint8_t(parts[0]);
        key.green = uint8_t(parts[1]);
        key.blue = uint8_t(parts[2]);
        return key;
    }
    throw CardError("--key " + text + " is not a colour: give it as #RRGGBB, as R,G,B (0 to 255 each), or as "
                    "white or black");
}

PictureMade makePicture(const std::string& in, const std::string& out, bool icon, const KeyColour& key)
{
    std::string bytes;
    // One byte more than the limit is asked for, so a file of exactly 64 MiB passes and a longer
    // one is noticed without being read to its end.
    if (!readFilePrefix(in, maxSourceBytes + 1, bytes))
        throw CardError("cannot read " + in);
    if (bytes.size() > maxSourceBytes)
        throw CardError(in + " is larger than " + std::to_string(maxSourceBytes >> 20) +
                        " MiB, far larger than any picture VYN has room for");
    RgbaPicture picture;
    if (isPng(bytes)) {
        picture = decodePng(bytes, in);
    } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        // decodeBmp returns an empty text on success, otherwise words that complete the sentence
        // "FILE is ...".
        const std::string problem = decodeBmp(bytes, picture);
        if (!problem.empty())
            throw CardError(in + " is " + problem);
    } else {
        throw CardError(in + " is neither a PNG nor a Windows BMP");
    }
    const int maxWidth = icon ? VYN_MAX_ICON_WIDTH : VYN_MAX_PICTURE_WIDTH;
    const int maxHeight = icon ? VYN_MAX_ICON_HEIGHT : VYN_MAX_PICTURE_HEIGHT;
    // Each side is held to its own limit; a smaller picture passes and keeps its size, since
    // nothing is scaled here.
    if (picture.width > maxWidth || picture.height > maxHeight)
        throw CardError(in + " is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                        ", larger than the " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight) +
                        " place of " + (icon ? "the game's icon" : "an item picture") +
                        ": scale it down first (for example convert IN -resize " + std::to_string(maxWidth) + "x" +
                        std::to_string(maxHeight) + " OUT.png)");
    PictureMade made;
    made.width = picture.width;
    made.height = picture.height;
    // The order matters. The key colour is made transparent first, so that flattening turns those
    // pixels magenta as well. Magenta is counted before flattening, or every flattened pixel would
    // be counted as magenta already.
    if (key.given)
        made.keyed = makeKeyTransparent(picture, key.red, key.green, key.blue);
    made.alreadyMagenta = magentaPixels(picture);
    made.flattened = flattenOntoMagenta(picture);
    const std::string bmp = encodeBmp24(picture);
    // The finished BMP goes through the SDK's own check before it is written, so a refused result
    // never replaces an existing output file.
    const VynResult check = vynCheckPicture(bmp.data(), bmp.size(), icon);
    if (check != VynOk)
        throw CardError("internal error: the picture made from " + in + " is refused: " + vynErrorMessage(check));
    if (!writeFileAtomically(out, bmp))
        throw CardError("cannot write " + out);
    return made;
}

bool pngSupported()
{
    return VYN_CARD_PNG != 0;
}

void writeSurfacePng(SDL_Surface* surface, const std::string& path)
{
#if VYN_CARD_PNG
    std::vector<uint8_t> rgb(size_t(surface->w) * size_t(surface->h) * 3);
    // The pixels may be read only between lock and unlock. Nothing in the loop throws, so the
    // surface is always unlocked again.
    if (SDL_LockSurface(surface) != 0)
        throw CardError("cannot read the screen to write " + path);
    const int bytesPerPixel = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, which can exceed the width in bytes because of padding: 5
        // pixels of 3 bytes take 15 bytes, but a row may be 16.
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 value = 0;
            // Copies just the pixel's own bytes into a zeroed value, which suits 2, 3 and 4 bytes
            // a pixel, needs no alignment and does not read past the last pixel.
            std::memcpy(&value, row + size_t(x) * bytesPerPixel, size_t(bytesPerPixel));
            uint8_t* p = &rgb[(size_t(y) * size_t(surface->w) + size_t(x)) * 3];
            SDL_GetRGB(value, surface->format, &p[0], &p[1], &p[2]);
        }
    }
    SDL_UnlockSurface(surface);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(surface->w);
    image.height = png_uint_32(surface->h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A first pass only measures the PNG, so that the buffer can be made large enough for the
    // second.
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
        throw CardError("cannot make the PNG " + path + ": " + image.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, rgb.data(), 0, nullptr))
        throw CardError("cannot make the PNG " + path + ": " + image.message);
    // The second call sets size to the bytes it really wrote, and the buffer is cut to that.
    bytes.resize(size);
    if (!writeFileAtomically(path, bytes))
        throw CardError("cannot write " + path);
#else
    (void)surface;
    (void)path;
#endif
}
