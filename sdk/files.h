// Small file helpers shared by the program, the SDK and the tools.
#pragma once

#include <string>
#include <vector>

// Reads a whole file. False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// Reads at most maxBytes from the start of a file.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes);

// Writes bytes to path so that a power cut leaves either the old file or the
// new one: a temporary file in the same folder, flushed and synced, then
// renamed over path. False (and path untouched) when any step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The entries of a folder in the order the file system lists them, without
// "." and "..": with them, a stray record file in a profile folder or in the
// data root would make the profile itself, or every profile, a "game".
// Empty when the folder cannot be listed.
std::vector<std::string> listFolder(const std::string& folder);

// True for a folder (after following links).
bool isFolder(const std::string& path);

// True when a status query on path succeeds (an entry of any kind exists).
bool pathExists(const std::string& path);
