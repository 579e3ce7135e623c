// A player's face is a stack of part pictures from media/, one per kind;
// here are the part files, and the drawing of a whole face.
#pragma once

#include <string>

#include "state/profile.h"

// The file name of part number n (1..99) of a kind, e.g. "media/vyn_eyes_03.bmp".
std::string avatarPartFileName(AvatarPartKind kind, int number);
// Lists again which part files are in media/ (numbered from 01 on, up to
// the first number missing).
void scanAvatarParts();
// Draws profile's face on screen at (50, 60); a null profile draws nothing.
void drawAvatar(const Profile* profile);
// The number a part text selects, read like atoi.
int partNumber(const std::string& text);
