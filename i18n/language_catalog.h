// Which languages there are: every file in "./lang" is one, named by what
// its "@lang" line says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/formats.h"
#include "state/language_table.h"

// Builds the catalogue from "./lang". Called once, before start-up.
void scanLanguages();
// What the first line keyed keyWord says in "lang/" + file ("" if none).
std::string readLanguageKey(const std::string& file, const std::string& keyWord);
int languageCount();
// The name of entry index; empty when index is out of range.
std::string languageName(int index);

// Opens "lang/" + file for reading; -1 unless it is a regular file that can
// be opened. The caller closes the descriptor.
int openLanguageFile(const std::string& file);
// Hands each line of the file to visit, cut by the language-line rules, until
// visit returns false, the file ends, or a line is longer than maxLineBytes.
void forEachLanguageLine(int fd, const std::function<bool(const LangLine&)>& visit);
