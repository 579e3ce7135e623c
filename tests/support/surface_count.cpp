// The wrappers behind liveSurfaceCount. The linker's --wrap sends every call
// of a wrapped function from our own objects to __wrap_<name>; the library's
// function stays reachable as __real_<name>. Calls made inside SDL itself
// are not wrapped, so only what our code makes and frees is counted, and a
// surface freed without having been counted (one SDL made for itself) is
// simply not in the set.
#include "tests/support/surface_count.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <unordered_set>

namespace {

std::unordered_set<SDL_Surface*>& live()
{
    static std::unordered_set<SDL_Surface*> surfaces;
    return surfaces;
}

SDL_Surface* made(SDL_Surface* surface)
{
    if (surface)
        live().insert(surface);
    return surface;
}

}  // namespace

size_t liveSurfaceCount()
{
    return live().size();
}

extern "C" {

SDL_Surface* __real_SDL_CreateRGBSurface(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);
SDL_Surface* __real_SDL_CreateRGBSurfaceFrom(void*, int, int, int, int, Uint32, Uint32, Uint32, Uint32);
SDL_Surface* __real_SDL_LoadBMP_RW(SDL_RWops*, int);
SDL_Surface* __real_SDL_ConvertSurface(SDL_Surface*, SDL_PixelFormat*, Uint32);
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface*);
SDL_Surface* __real_SDL_DisplayFormatAlpha(SDL_Surface*);
SDL_Surface* __real_TTF_RenderText_Blended(TTF_Font*, const char*, SDL_Color);
void __real_SDL_FreeSurface(SDL_Surface*);

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b,
                                         Uint32 a)
{
    return made(__real_SDL_CreateRGBSurface(flags, w, h, depth, r, g, b, a));
}

SDL_Surface* __wrap_SDL_CreateRGBSurfaceFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 r, Uint32 g,
                                             Uint32 b, Uint32 a)
{
    return made(__real_SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, r, g, b, a));
}

SDL_Surface* __wrap_SDL_LoadBMP_RW(SDL_RWops* source, int freeSource)
{
    return made(__real_SDL_LoadBMP_RW(source, freeSource));
}

SDL_Surface* __wrap_SDL_ConvertSurface(SDL_Surface* source, SDL_PixelFormat* format, Uint32 flags)
{
    return made(__real_SDL_ConvertSurface(source, format, flags));
}

SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* source)
{
    return made(__real_SDL_DisplayFormat(source));
}

SDL_Surface* __wrap_SDL_DisplayFormatAlpha(SDL_Surface* source)
{
    return made(__real_SDL_DisplayFormatAlpha(source));
}

SDL_Surface* __wrap_TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color colour)
{
    return made(__real_TTF_RenderText_Blended(font, text, colour));
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface)
{
    // A surface with more than one reference outlives this call.
    if (surface && surface->refcount <= 1)
        live().erase(surface);
    __real_SDL_FreeSurface(surface);
}

}  // extern "C"
