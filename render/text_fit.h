// Texts kept inside their boxes. A text wider than the room it is given is
// shortened with "..." (Latin-1 has no ellipsis character) where a player
// still reads what matters: a name from its start, a name being typed from
// its end, a file name at both ends.
#pragma once

#include <SDL/SDL_ttf.h>

#include <cstddef>
#include <string>

enum class Shorten {
    AtEnd,     // "Annemar...": read from the start
    AtStart,   // "...emarie": the last letters typed stay in sight
    InMiddle,  // "vyn_ann...rie2": the start and the end tell it apart
};

// text with only keep of its characters left and "..." where the others
// were; text itself when keep is not less than its length.
std::string shortenedText(const std::string& text, size_t keep, Shorten where);

// The largest keep from 0 to length - 1 for which fits(keep) holds, or -1
// when none does; fits must hold for every keep below one for which it
// holds (a shorter text is never wider).
template <typename Fits>
long longestKept(size_t length, Fits fits)
{
    long low = 0, high = long(length) - 1, best = -1;
    while (low <= high) {
        const long mid = low + (high - low) / 2;
        if (fits(size_t(mid))) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

// text itself when it is at most room pixels wide in font, else the longest
// shortening of it that is ("..." alone when no letter fits beside it).
std::string fitToWidth(const std::string& text, int room, TTF_Font* font, Shorten where);
