// The profile card.
#pragma once

#include <cstdint>

// The star count for a points total against its maximum (0 to 5).
int starCount(int32_t pointsTotal, int32_t maxPointsTotal);
void profileSelectFrame();
