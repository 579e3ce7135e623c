// A player profile as kept in memory, and the list of all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ten avatar part kinds, in catalogue (and configuration file) order.
enum AvatarPartKind {
    Base = 0,
    Eyes,
    Browns,
    Nose,
    Ears,
    Mouth,
    Facial,
    Hair,
    Tatoo,
    Clothes,
    avatarPartKindCount
};

struct Profile {
    std::string directory;  // folder name under the data root ("vyn_...")
    std::string language;   // display name of the interface language
    std::string name;       // the player's display name
    std::string base, eyes, browns, nose, ears, mouth, facial, hair, tatoo, clothes;
    int32_t achievedTotal = 0;
    int32_t itemTotal = 0;
    int32_t pointsTotal = 0;
    int32_t maxPointsTotal = 0;
    // Used by the editor's working copy only: its position in the language
    // catalogue.
    int32_t languageCursor = 0;
};

using ProfileList = std::vector<Profile>;

// The part number text of a kind.
std::string& partField(Profile& profile, AvatarPartKind kind);
const std::string& partField(const Profile& profile, AvatarPartKind kind);
