// Item descriptions and messages can be wider than the screen: they are
// broken at a blank onto a second line. The message box in the middle of
// the screen uses the same breaking as long as its lines fit inside it; a
// message made long by a player's name is broken by width instead, so that
// it stays inside the box.
#include "render/two_line_text.h"

#include <algorithm>
#include <cstring>

#include "state/app_state.h"
#include "render/draw.h"
#include "render/text_fit.h"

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

static int messageBoxWidthFor(int textWidthPixels)
{
    return textWidthPixels <= messageBoxMaxWidth ? textWidthPixels + 2 * messageBoxInset : messageBoxMaxWidth;
}

// The first line takes as many words as fit; a first word wider than the
// line is broken where the line ends.
static void breakByWidth(const std::string& text, int room, std::string& first, std::string& second)
{
    size_t cut = std::string::npos;
    for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
        if (blank > 0 && textWidth(text.substr(0, blank).c_str(), app.smallFont) > room)
            break;
        cut = blank;
    }
    if (cut != std::string::npos && cut > 0) {
        first = text.substr(0, cut);
        second = text.substr(cut + 1);
        return;
    }
    const long keep = longestKept(text.size(), [&](size_t k) {
        return textWidth(text.substr(0, k).c_str(), app.smallFont) <= room;
    });
    const size_t at = keep > 0 ? size_t(keep) : 1;
    first = text.substr(0, at);
    second = text.substr(at);
}

namespace {

// The layout of the message laid out last. A message box shows one message
// frame after frame, and measuring it costs more than drawing it from the
// text cache; the font is told by its address and its metrics, as the text
// cache tells it.
struct MessageLayout {
    TTF_Font* font = nullptr;
    int metrics[4] = {0, 0, 0, 0};
    std::string text;
    int width = 0;
    std::string first, second;
    bool whole = true;
};
MessageLayout lastLayout;

void fontMetrics(TTF_Font* font, int (&metrics)[4])
{
    metrics[0] = font ? TTF_FontHeight(font) : 0;
    metrics[1] = font ? TTF_FontAscent(font) : 0;
    metrics[2] = font ? TTF_FontDescent(font) : 0;
    metrics[3] = font ? TTF_GetFontStyle(font) : 0;
}

void layOut(const char* text, MessageLayout& layout)
{
    layout.width = textWidth(text, app.smallFont);
    const int room = messageBoxWidthFor(layout.width) - 2 * messageBoxInset;
    layout.first.clear();
    layout.second.clear();
    layout.whole = true;
    splitTwoLines(text, layout.first, layout.second);
    if (textWidth(layout.first.c_str(), app.smallFont) <= room &&
        textWidth(layout.second.c_str(), app.smallFont) <= room)
        return;
    layout.first.clear();
    layout.second.clear();
    breakByWidth(text, room, layout.first, layout.second);
    if (textWidth(layout.second.c_str(), app.smallFont) <= room)
        return;
    layout.second = fitToWidth(layout.second, room, app.smallFont, Shorten::AtEnd);
    layout.whole = false;
}

const MessageLayout& messageLayout(const char* text)
{
    int metrics[4];
    fontMetrics(app.smallFont, metrics);
    if (lastLayout.font != app.smallFont || !std::equal(metrics, metrics + 4, lastLayout.metrics) ||
        lastLayout.text != text) {
        lastLayout.font = app.smallFont;
        std::copy(metrics, metrics + 4, lastLayout.metrics);
        lastLayout.text = text;
        layOut(text, lastLayout);
    }
    return lastLayout;
}

}  // namespace

bool layMessageLines(const char* text, std::string& first, std::string& second)
{
    first.clear();
    second.clear();
    if (!text)
        return true;
    const MessageLayout& layout = messageLayout(text);
    first = layout.first;
    second = layout.second;
    return layout.whole;
}

void drawMessageBox(const char* text)
{
    if (!text)
        text = "";
    const MessageLayout& layout = messageLayout(text);
    const int boxWidth = messageBoxWidthFor(layout.width);
    const int boxX = 160 - boxWidth / 2;
    SDL_Rect box;
    box.x = Sint16(boxX);
    box.y = 100;
    box.w = Uint16(boxWidth);
    box.h = 35;
    drawFramedBox(box, screenColour(0, 0, 255), screenColour(255, 255, 255));
    drawText(app.screen, layout.first.c_str(), boxX + messageBoxInset, 105, 255, 255, 0, app.smallFont);
    drawText(app.screen, layout.second.c_str(), boxX + messageBoxInset, 115, 255, 255, 0, app.smallFont);
}
