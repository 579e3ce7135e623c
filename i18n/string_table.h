// Interface texts by number, loaded from a language file, and switching the
// interface language.
#pragma once

#include <string>

// The language the program starts in, before it knows the player.
constexpr char startupLanguage[] = "English";

// Text n of the loaded language; "" when undefined. No copy is made: the
// pointer stays valid until the next successful loadLanguage.
const char* uiText(int number);
// Replaces the texts with those of catalogue entry index.
void loadLanguage(int index);
// Loads the first catalogue entry whose name equals name exactly.
void selectLanguage(const std::string& name);
