// The profile record: access to its ten avatar part fields by kind.
#include "state/profile.h"

// Kinds outside the ten map to the base field rather than to nothing, so a
// caller holding a reference never dangles; no caller passes one.
std::string& partField(Profile& profile, AvatarPartKind kind)
{
    switch (kind) {
    case Eyes: return profile.eyes;
    case Browns: return profile.browns;
    case Nose: return profile.nose;
    case Ears: return profile.ears;
    case Mouth: return profile.mouth;
    case Facial: return profile.facial;
    case Hair: return profile.hair;
    case Tatoo: return profile.tatoo;
    case Clothes: return profile.clothes;
    case Base:
    default: return profile.base;
    }
}

const std::string& partField(const Profile& profile, AvatarPartKind kind)
{
    return partField(const_cast<Profile&>(profile), kind);
}
