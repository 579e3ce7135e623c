// Accepting a pop-up menu entry: pictures, farewell, and the two deletions.
#pragma once

#include <string>

void acceptMenuItem();
// Removes path and everything below it, directly on the file system: no
// shell, symbolic links removed as links. Failures are not reported.
void removeTree(const std::string& path);
