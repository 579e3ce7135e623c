// Small file helpers shared by the program, the SDK and the tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads at most maxBytes from the start of a regular file. Anything else
// (a folder, a named pipe, a device) counts as a missing file: it is opened
// without blocking and left at once, so a pipe planted on the card can never
// freeze a frame. False when the file cannot be opened or read.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes);

// readFilePrefix without a limit. Only for files the caller made itself or
// that are small by nature; card files are read through readCardFile.
bool readWholeFile(const std::string& path, std::string& bytes);

// How a reader tells a whole file from one cut short while it was written:
// used only for a leftover "<name>.new" whose file is missing.
enum class WholeWhen {
    Size16,          // exactly 16 bytes (vyn.alia)
    Size20,          // exactly 20 bytes (vyn.summary)
    Records16,       // a multiple of 16 bytes (vyn.dat)
    Records128,      // a multiple of 128 bytes (item texts)
    EndsInLine,      // its last byte is a line feed (text files)
    NotEmpty,        // any bytes (the active-profile marker)
};
// An empty leftover is never whole: a cut right after its creation.

// Reads at most maxBytes of a card file that is replaced whole through
// "<path>.new" and a rename. On a card whose rename is not atomic (FAT
// removes the old file first) a cut can leave only the complete ".new":
// when path is missing and "<path>.new" is whole by its format, that one
// is read instead.
bool readCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes);

// True when path exists, or its "<path>.new" does (the one readCardFile
// may fall back on): a game whose item file is in that state stays listed,
// so it can still be opened and deleted.
bool cardFileExists(const std::string& path);

// Writes bytes to path so that a power cut leaves either the old file or the
// new one: "<path>.new" in the same folder, created fresh (a leftover is
// removed first, and a link planted at that name is never followed), flushed
// and synced, then renamed over path. False (and path untouched, the
// temporary removed) when any step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The entries of a folder in the order the file system lists them, without
// "." and "..": with them, a stray record file in a profile folder or in the
// data root would make the profile itself, or every profile, a "game".
// Empty when the folder cannot be listed.
std::vector<std::string> listFolder(const std::string& folder);

// listFolder for a folder open as folderFd.
std::vector<std::string> listOpenFolder(int folderFd);

// True for a folder (after following links).
bool isFolder(const std::string& path);

// True when a status query on path succeeds (an entry of any kind exists).
bool pathExists(const std::string& path);
