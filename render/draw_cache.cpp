// The text cache.
//
// Rendering a text with SDL_ttf costs far more than blitting the finished
// surface, and a screen draws the same few dozen texts every frame. The
// rendered surfaces are kept, least recently drawn first out, within a byte
// budget that holds a whole frame's texts many times over. A kept surface is
// the one TTF_RenderText_Blended returned, blitted exactly as before, so the
// screen receives the same pixels.
#include "render/draw_cache.h"

#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

namespace {

struct CachedText {
    std::string key;
    SDL_Surface* surface;
    size_t bytes;
};

// Most recently drawn first.
std::list<CachedText> texts;
std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex;
size_t heldBytes = 0;
size_t limitBytes = defaultTextCacheLimit;

// The font is named by its address and, in case a closed font's address is
// reused by another, by its size and style (the shutdown empties the cache
// before fonts are closed, so this is a second guard).
std::string keyOf(TTF_Font* font, const char* text, SDL_Color colour)
{
    const int metrics[] = {TTF_FontHeight(font), TTF_FontAscent(font), TTF_FontDescent(font), TTF_GetFontStyle(font)};
    const unsigned char rgb[] = {colour.r, colour.g, colour.b};
    std::string key;
    key.reserve(sizeof font + sizeof metrics + sizeof rgb + std::strlen(text));
    key.append(reinterpret_cast<const char*>(&font), sizeof font);
    key.append(reinterpret_cast<const char*>(metrics), sizeof metrics);
    key.append(reinterpret_cast<const char*>(rgb), sizeof rgb);
    key += text;
    return key;
}

size_t bytesOf(const SDL_Surface* s)
{
    return size_t(s->pitch) * size_t(s->h) + sizeof(SDL_Surface) + sizeof(SDL_PixelFormat);
}

void dropOldest()
{
    const CachedText& oldest = texts.back();
    heldBytes -= oldest.bytes;
    SDL_FreeSurface(oldest.surface);
    textIndex.erase(oldest.key);
    texts.pop_back();
}

void trimTo(size_t bytes)
{
    while (!texts.empty() && heldBytes > bytes)
        dropOldest();
}

void blit(SDL_Surface* rendered, SDL_Surface* target, int x, int y)
{
    SDL_Rect at;
    at.x = Sint16(x);
    at.y = Sint16(y);
    at.w = 0;
    at.h = 0;
    SDL_BlitSurface(rendered, nullptr, target, &at);
}

}  // namespace

void blitRenderedText(SDL_Surface* target, const char* text, int x, int y, SDL_Color colour, TTF_Font* font)
{
    if (limitBytes == 0) {
        SDL_Surface* rendered = TTF_RenderText_Blended(font, text, colour);
        if (!rendered)
            return;
        blit(rendered, target, x, y);
        SDL_FreeSurface(rendered);
        return;
    }
    std::string key = keyOf(font, text, colour);
    const auto found = textIndex.find(key);
    if (found != textIndex.end()) {
        texts.splice(texts.begin(), texts, found->second);
        blit(found->second->surface, target, x, y);
        return;
    }
    SDL_Surface* rendered = TTF_RenderText_Blended(font, text, colour);
    if (!rendered)
        return;
    blit(rendered, target, x, y);
    const size_t bytes = bytesOf(rendered);
    if (bytes > limitBytes) {
        SDL_FreeSurface(rendered);
        return;
    }
    trimTo(limitBytes - bytes);
    texts.push_front(CachedText{key, rendered, bytes});
    textIndex.emplace(std::move(key), texts.begin());
    heldBytes += bytes;
}

void setTextCacheLimit(size_t bytes)
{
    limitBytes = bytes;
    trimTo(bytes);
}

size_t textCacheBytes()
{
    return heldBytes;
}

void clearTextCache()
{
    trimTo(0);
}
