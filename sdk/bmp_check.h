// Which Windows BMP files VYN can show, for the writers that copy pictures
// onto the card without decoding them (the card tool). The rule itself is
// the game kit's (vynCheckBmp): this is its C++ face.
#pragma once

#include <string>

// "" when bytes hold a BMP that SDL 1.2 loads; otherwise the reason, in words.
std::string bmpProblem(const std::string& bytes);

// Width and height of a BMP that passes bmpProblem (height as a positive
// number whatever the row order); false otherwise.
bool bmpSize(const std::string& bytes, int& width, int& height);
