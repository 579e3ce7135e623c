// A structural check of Windows BMP files, for the writers that copy
// pictures onto the card without decoding them (the game kit, the card tool).
#pragma once

#include <string>

// "" when bytes hold a plausible Windows BMP: the "BM" magic, a known info
// header, a positive size, a depth and compression that SDL 1.2 reads, and
// pixel data that lies inside the file. Otherwise the reason, in words.
std::string bmpProblem(const std::string& bytes);

// Width and height of a BMP that passes bmpProblem (height as a positive
// number whatever the row order); false otherwise.
bool bmpSize(const std::string& bytes, int& width, int& height);
