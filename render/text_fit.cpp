// Shortening a text to its room: a binary search over how many characters
// stay, so a name of a thousand bytes from a hand-made card costs a dozen
// measurements a frame, and one that fits costs one.
#include "render/text_fit.h"

#include "render/draw.h"

namespace {

const char* const ellipsis = "...";

}  // namespace

std::string shortenedText(const std::string& text, size_t keep, Shorten where)
{
    if (keep >= text.size())
        return text;
    switch (where) {
    case Shorten::AtStart:
        return ellipsis + text.substr(text.size() - keep);
    case Shorten::InMiddle: {
        const size_t head = (keep + 1) / 2;
        return text.substr(0, head) + ellipsis + text.substr(text.size() - (keep - head));
    }
    case Shorten::AtEnd:
    default:
        return text.substr(0, keep) + ellipsis;
    }
}

std::string fitToWidth(const std::string& text, int room, TTF_Font* font, Shorten where)
{
    if (textWidth(text.c_str(), font) <= room)
        return text;
    const long keep = longestKept(text.size(), [&](size_t k) {
        return textWidth(shortenedText(text, k, where).c_str(), font) <= room;
    });
    return shortenedText(text, keep < 0 ? 0 : size_t(keep), where);
}
