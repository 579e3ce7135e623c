// Text, pictures and boxes. Panels, menus, message boxes and keys are all
// drawn from the same three box shapes, each a few SDL_FillRect calls.
#include "render/draw.h"

#include "state/app_state.h"
#include "render/draw_cache.h"
#include "sdk/files.h"

Uint32 screenColour(int red, int green, int blue)
{
    if (!app.screen)
        return 0;
    return SDL_MapRGB(app.screen->format, Uint8(red), Uint8(green), Uint8(blue));
}

void drawText(SDL_Surface* target, const char* text, int x, int y, int red, int green, int blue, TTF_Font* font)
{
    // Without the font nothing is rendered at all: SDL_ttf must not be asked.
    if (!text || !*text || !target || !font)
        return;
    SDL_Color colour;
    colour.r = Uint8(red);
    colour.g = Uint8(green);
    colour.b = Uint8(blue);
    colour.unused = 0;
    // Rendered once, then blitted from the cache: the same pixels each frame.
    blitRenderedText(target, text, x, y, colour, font);
}

int textWidth(const char* text, TTF_Font* font)
{
    int w = 0;
    int h = 0;
    if (text && *text && font)
        TTF_SizeText(font, text, &w, &h);
    return w;
}

void drawImage(SDL_Surface* image, int x, int y)
{
    if (!image || !app.screen)
        return;
    SDL_Rect at;
    at.x = Sint16(x);
    at.y = Sint16(y);
    at.w = 0;
    at.h = 0;
    SDL_BlitSurface(image, nullptr, app.screen, &at);
}

bool saveScreenPicture(const char* path)
{
    if (!app.screen || !path)
        return false;
    // Encoded in memory first (24 bits a pixel, rows padded to 4 bytes, a
    // 54-byte header; room for a palette and 32 bits all the same).
    const size_t room = 1078 + size_t(app.screen->w + 1) * 4 * size_t(app.screen->h);
    std::string bytes(room, '\0');
    SDL_RWops* out = SDL_RWFromMem(&bytes[0], int(room));
    if (!out)
        return false;
    const bool encoded = SDL_SaveBMP_RW(app.screen, out, 0) == 0;
    const int size = SDL_RWtell(out);
    SDL_RWclose(out);
    if (!encoded || size <= 0)
        return false;
    bytes.resize(size_t(size));
    return writeFileAtomically(path, bytes);
}

static void fill(int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r;
    r.x = Sint16(x);
    r.y = Sint16(y);
    r.w = Uint16(w);
    r.h = Uint16(h);
    SDL_FillRect(app.screen, &r, colour);
}

void fillRoundedBox(SDL_Rect rect, Uint32 colour)
{
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (w < 6 || h < 6 || !app.screen)
        return;
    fill(x + 1, y + 1, w - 2, h - 2, colour);
    fill(x + 2, y, w - 4, 1, colour);
    fill(x + 2, y + h - 1, w - 4, 1, colour);
    fill(x, y + 2, 1, h - 4, colour);
    fill(x + w - 1, y + 2, 1, h - 4, colour);
}

void fillNotchedBox(SDL_Rect rect, Uint32 colour)
{
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (w < 4 || h < 4 || !app.screen)
        return;
    fill(x + 1, y, w - 2, h, colour);
    fill(x, y + 1, 1, h - 2, colour);
    fill(x + w - 1, y + 1, 1, h - 2, colour);
}

void drawFramedBox(SDL_Rect rect, Uint32 fillColour, Uint32 border)
{
    fillRoundedBox(rect, border);
    SDL_Rect inner;
    inner.x = Sint16(rect.x + 1);
    inner.y = Sint16(rect.y + 1);
    inner.w = Uint16(rect.w >= 2 ? rect.w - 2 : 0);
    inner.h = Uint16(rect.h >= 2 ? rect.h - 2 : 0);
    fillRoundedBox(inner, fillColour);
}
