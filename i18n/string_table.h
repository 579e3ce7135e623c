// Screens ask for their labels and messages by number; the answer comes
// from the language file loaded last, and switching language reloads it.
#pragma once

#include <string>

// The language the program starts in, before it knows the player.
constexpr char startupLanguage[] = "English";

// Text n of the loaded language; "" when undefined. No copy is made: the
// pointer stays valid until the next successful loadLanguage.
const char* uiText(int number);
// A message of a message box: text n of the loaded language, or where that
// language has none (a player's own translation, an older file), the start-up
// language's text, so that no message box comes up empty.
const char* uiMessage(int number);
// Loads the texts of the language at position index in the catalogue.
void loadLanguage(int index);
// Loads the language called name (the first one of that exact name); an
// unknown name leaves the loaded texts as they are.
void selectLanguage(const std::string& name);
