// The few drawing calls every screen is built from: a line of text, a whole
// picture, and the three box shapes of panels, menus and keys.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

// A colour mapped for the screen's pixel format.
Uint32 screenColour(int red, int green, int blue);

// Draws text at (x, y) on target; a null text, a null target or a null font
// draws nothing.
void drawText(SDL_Surface* target, const char* text, int x, int y, int red, int green, int blue, TTF_Font* font);
// The width of text in font (0 without a font).
int textWidth(const char* text, TTF_Font* font);

// Blits a whole image unscaled with its top-left corner at (x, y) on the
// screen; a null image draws nothing.
void drawImage(SDL_Surface* image, int x, int y);
// Saves the 320 x 240 screen surface as a Windows BMP; the result is not
// looked at by callers (a full card must not stop the program).
void saveScreenPicture(const char* path);

void fillRoundedBox(SDL_Rect rect, Uint32 colour);
void fillNotchedBox(SDL_Rect rect, Uint32 colour);
void drawFramedBox(SDL_Rect rect, Uint32 fill, Uint32 border);
