// Small file helpers shared by the program, the SDK and the tools.
#pragma once

#include <string>

// Reads a whole file. False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// Reads at most maxBytes from the start of a file.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes);

// Writes bytes to path so that a power cut leaves either the old file or the
// new one: a temporary file in the same folder, flushed and synced, then
// renamed over path. False (and path untouched) when any step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// True when a status query on path succeeds (an entry of any kind exists).
bool pathExists(const std::string& path);
