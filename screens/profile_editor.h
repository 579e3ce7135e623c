// The profile editor.
#pragma once

#include <string>

void profileEditorFrame();
void nextFieldValue();
void previousFieldValue();
void saveEditedProfile();
std::string makeDirectoryName(const std::string& name);
std::string formatPartNumber(int n);
