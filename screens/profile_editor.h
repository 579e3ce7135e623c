// The profile editor.
#pragma once

#include <string>

void profileEditorFrame();
void nextFieldValue();
void previousFieldValue();
// False when the card refused it: then nothing changed, on the card or in
// the profile list.
bool saveEditedProfile();
std::string makeDirectoryName(const std::string& name);
std::string formatPartNumber(int n);
