// Shared pieces of the fuzz targets: a temporary card and working folder for
// the whole run, a current profile with one game on it, and the check that
// turns a broken promise of a reader into a crash the fuzzer keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Aborts with the failed condition, so that libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                 \
    do {                                                                      \
        if (!(condition))                                                     \
            fuzzCheckFailed(#condition, __FILE__, __LINE__);                  \
    } while (0)
[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);

// The run's temporary folder (no trailing slash). Made on first use, under
// $TMPDIR or /tmp, and removed with everything in it when the run ends. It is
// also the working directory, so "lang/" of the language readers is its
// "lang" folder, and app.dataRoot is its "card/" folder.
const std::string& fuzzFolder();

// Resets the shared state to one profile "vyn_fuzz" (language English) on
// the card, current, with one game "game" on its game list, current; both
// folders exist. Returns the game folder followed by "/".
std::string setUpProfileWithGame();

// The profile folder followed by "/" (under app.dataRoot).
std::string fuzzProfileFolder();

void writeBytes(const std::string& path, const uint8_t* data, size_t size);
void writeBytes(const std::string& path, const std::string& bytes);
void makeFolder(const std::string& path);
// Removes a file or a folder with everything in it; a missing path is fine.
void removePath(const std::string& path);

// The bytes of the fuzz input as a string.
std::string inputBytes(const uint8_t* data, size_t size);
