// Texts split into at most two lines, and the centred message box.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <string>

constexpr size_t splitLimit = 48;

void splitTwoLines(const char* text, std::string& first, std::string& second);
void drawTwoLineText(SDL_Surface* surface, const char* text, int x, int y, int r, int g, int b, TTF_Font* font);
void drawMessageBox(const char* text);
