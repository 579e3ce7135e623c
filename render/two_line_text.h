// Texts split into at most two lines, and the centred message box.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <string>

constexpr size_t splitLimit = 48;

void splitTwoLines(const char* text, std::string& first, std::string& second);
void drawTwoLineText(SDL_Surface* surface, const char* text, int x, int y, int r, int g, int b, TTF_Font* font);

// The message box is as wide as its text and 20 px more, at most 250 px;
// its lines keep 10 px from either side.
constexpr int messageBoxMaxWidth = 250;
constexpr int messageBoxInset = 10;

// The two lines the message box shows for text in the small font: split as
// splitTwoLines does where both lines fit inside the box; else broken at the
// last blank that lets the first line fit (inside a word only where none
// does), with the second line shortened at its end if it is still too wide.
// False when the text had to be shortened.
bool layMessageLines(const char* text, std::string& first, std::string& second);
void drawMessageBox(const char* text);
