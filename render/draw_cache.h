// What the drawing keeps from one frame to the next so that a frame costs
// less, without changing a single drawn pixel: texts once rendered (every
// screen draws the same labels frame after frame).
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstddef>

// Blits text as TTF_RenderText_Blended renders it in font and colour, with
// its top-left corner at (x, y) on target; the rendered surface is taken
// from the cache when the same text was drawn before in the same font and
// colour. Texts, fonts and targets are not checked here (drawText does).
void blitRenderedText(SDL_Surface* target, const char* text, int x, int y, SDL_Color colour, TTF_Font* font);

// The most bytes of rendered pixels kept; the texts drawn longest ago go
// first. 0 keeps nothing: every text is rendered anew, as without a cache.
constexpr size_t defaultTextCacheLimit = 512 * 1024;
void setTextCacheLimit(size_t bytes);
// Bytes of rendered pixels held now.
size_t textCacheBytes();
// Frees every kept text (fonts may be closed after this).
void clearTextCache();
