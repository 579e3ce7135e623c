// The profile configuration file "vyn.cfg".
#pragma once

#include "profiles/profile.h"

// Fills language, name and the ten parts from the profile's "vyn.cfg".
// False when the file cannot be opened (the profile is then untouched).
bool readProfileConfig(Profile& profile);
// Writes the twelve lines of profile's "vyn.cfg" (nothing for an empty
// directory name). Written through a temporary file and a rename.
// False when the card refused it; the old file then stays whole.
bool writeProfileConfig(const Profile& profile);
