// Whether a path names a regular file (after following links).
#pragma once

#include <string>

// True for a regular file. A folder, a pipe or a device is not one: reading
// a folder fails and reading a pipe can block the frame for good.
bool isRegularFile(const std::string& path);
