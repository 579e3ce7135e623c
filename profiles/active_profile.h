// The active-profile marker "activevyn" in the data root.
#pragma once

#include <string>

// The marker's path: dataRoot + "/activevyn".
std::string activeProfilePath();
// Writes the current profile's directory name, and nothing more.
void writeActiveProfile();
// Start-up: makes the profile the marker names current and selects its
// language; no marker or no match changes nothing.
void readActiveProfile();
