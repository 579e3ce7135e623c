// Avatar parts: the numbered part files in media/, the catalogue of those
// present, and composing a face from a profile's part numbers.
#include "profiles/avatar.h"

#include <SDL/SDL.h>

#include <climits>

#include "state/app_state.h"
#include "sdk/files.h"

static const char* const partKindNames[avatarPartKindCount] = {
    "base", "eyes", "browns", "nose", "ears", "mouth", "facial", "hair", "tatoo", "clothes",
};

// Back to front: the tattoo sits on the skin under every feature, hair over
// the brows, ears over the hair, clothes over everything.
static const AvatarPartKind layerOrder[avatarPartKindCount] = {
    Base, Tatoo, Mouth, Facial, Eyes, Nose, Browns, Hair, Ears, Clothes,
};

constexpr int maxPartsPerKind = 99;
constexpr int avatarX = 50;
constexpr int avatarY = 60;

std::string avatarPartFileName(AvatarPartKind kind, int number)
{
    std::string name = "media/vyn_";
    name += partKindNames[kind];
    name += number <= 9 ? "_0" : "_";
    name += std::to_string(number);
    name += ".bmp";
    return name;
}

void scanAvatarParts()
{
    for (int k = 0; k < avatarPartKindCount; ++k) {
        const AvatarPartKind kind = static_cast<AvatarPartKind>(k);
        std::vector<std::string>& files = app.avatarPartFiles[k];
        files.clear();
        // Parts are numbered without gaps: the first missing number ends the kind.
        for (int n = 1; n <= maxPartsPerKind; ++n) {
            std::string name = avatarPartFileName(kind, n);
            if (!pathExists(name))
                break;
            files.push_back(std::move(name));
        }
    }
}

// atoi's reading, without its undefined behaviour on overflow: the value
// saturates instead, which selects no part either way.
int partNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

void drawAvatar(const Profile* profile)
{
    if (!profile || !app.screen)
        return;
    for (const AvatarPartKind kind : layerOrder) {
        const int n = partNumber(partField(*profile, kind));
        const std::vector<SDL_Surface*>& images = app.avatarPartImages[kind];
        // The images follow the file lists index for index; checking both
        // keeps a media folder changed since start-up from reading past them.
        if (n < 1 || n > static_cast<int>(app.avatarPartFiles[kind].size()) ||
            n > static_cast<int>(images.size()) || !images[n - 1])
            continue;
        SDL_Rect where = {avatarX, avatarY, 0, 0};
        SDL_BlitSurface(images[n - 1], nullptr, app.screen, &where);
    }
}
