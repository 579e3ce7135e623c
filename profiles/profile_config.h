// The profile configuration file "vyn.cfg".
#pragma once

#include "state/profile.h"

// Fills language, name and the ten parts from the profile's "vyn.cfg".
// False when the file cannot be opened (the profile is then untouched).
bool readProfileConfig(Profile& profile);
// Writes the twelve lines of profile's "vyn.cfg" (nothing for an empty
// directory name). Written through a temporary file and a rename.
// False when the card refused it; the old file then stays whole.
bool writeProfileConfig(const Profile& profile);
// Settles what a save cut short left in the profile's folder: a whole
// "vyn.cfg.new" standing alone becomes "vyn.cfg"; an empty or partial one,
// or one beside "vyn.cfg" (whose write never reached its rename), goes.
// Otherwise a cut first save would block its own folder name for good.
void settleConfigLeftover(const Profile& profile);
