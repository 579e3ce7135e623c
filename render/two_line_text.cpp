// Item descriptions and messages can be wider than the screen: they are
// broken at a blank onto a second line. The message box in the middle of
// the screen uses the same breaking.
#include "render/two_line_text.h"

#include <cstring>

#include "state/app_state.h"
#include "render/draw.h"

void splitTwoLines(const char* text, std::string& first, std::string& second)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length <= splitLimit) {
        first = text;
        return;
    }
    for (size_t i = splitLimit; i >= 1; --i) {
        if (text[i] == ' ') {
            first.assign(text, i);
            second.assign(text + i + 1);
            return;
        }
    }
    // No blank to break at: break at the limit rather than drop the text.
    first.assign(text, splitLimit);
    second.assign(text + splitLimit);
}

void drawTwoLineText(SDL_Surface* surface, const char* text, int x, int y, int r, int g, int b, TTF_Font* font)
{
    if (!text)
        return;
    std::string first, second;
    splitTwoLines(text, first, second);
    drawText(surface, first.c_str(), x, y, r, g, b, font);
    drawText(surface, second.c_str(), x, y + 10, r, g, b, font);
}

void drawMessageBox(const char* text)
{
    const int w = textWidth(text, app.smallFont);
    const int boxWidth = w <= 250 ? w + 20 : 250;
    const int boxX = 160 - boxWidth / 2;
    SDL_Rect box;
    box.x = Sint16(boxX);
    box.y = 100;
    box.w = Uint16(boxWidth);
    box.h = 35;
    drawFramedBox(box, screenColour(0, 0, 255), screenColour(255, 255, 255));
    drawTwoLineText(app.screen, text, boxX + 10, 105, 255, 255, 0, app.smallFont);
}
