// Avatar parts: their files in media/, and composing a face from them.
#pragma once

#include <string>

#include "profiles/profile.h"

// The file name of part number n (1..99) of a kind, e.g. "media/vyn_eyes_03.bmp".
std::string avatarPartFileName(AvatarPartKind kind, int number);
// Rebuilds avatarPartFiles from the part files present on disk.
void scanAvatarParts();
// Draws profile's face on screen at (50, 60); a null profile draws nothing.
void drawAvatar(const Profile* profile);
// The number a part text selects, read like atoi.
int partNumber(const std::string& text);
