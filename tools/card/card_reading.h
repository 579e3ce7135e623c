// How the card tool reads a card file and names what it finds: through the
// one reading rule of VYN and the kit (sdk/files.h), with VYN's own limit
// for each file, and in words that dump and validate share, so that both
// describe a card as VYN shows it.
#pragma once

#include <cstddef>
#include <string>

#include "sdk/files.h"

// One file of the card as VYN reads it: its rule for a leftover, how far
// VYN reads it, and whether it is read as lines.
struct CardFileRule {
    WholeWhen whole;
    size_t limit;
    bool lines;
    bool leftoverRead;  // false for pictures: their ".new" never stands in
};
// The rule of a file name of a game folder, a profile folder or the data
// root ("vyn.dat", "vyn.desc.Deutsch", "001", "activevyn", ...); false for
// a name VYN does not read.
bool cardFileRule(const std::string& name, CardFileRule& rule);

// Reads path by its file name's rule (a name VYN does not read is read as
// a plain file of at most limit bytes).
CardFileView viewAsVyn(const std::string& path);

// What stands at the name, as a phrase that follows the file's name:
// "" for a regular file read as it is; "from vyn.dat.new, which VYN reads";
// "is missing"; "is a named pipe, which VYN never reads"; ...
std::string entryWords(const CardFileView& view, const std::string& name);

// For a file larger than VYN reads: "is 2147483648 bytes, more than VYN
// reads: it reads the first 131072 (1024 records)"; "" otherwise.
std::string limitWords(const CardFileView& view, const std::string& name);

// For a leftover beside the file that VYN does not read: "vyn.dat.new is a
// leftover a cut made (30 bytes, not whole): VYN ignores it"; "" otherwise.
std::string leftoverWords(const CardFileView& view, const std::string& name);

// For a symbolic link at the name: where it leads and that VYN follows it;
// "" for no link.
std::string linkWords(const CardFileView& view);

// The name a leftover stands for: "vyn.dat" for "vyn.dat.new", "" for a
// name that is no leftover of a file VYN reads.
std::string leftoverBase(const std::string& name);
