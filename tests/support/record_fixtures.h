// Fixtures for the record store tests: a profile made current without
// discovery, game folders with summaries and item files, small BMPs whose
// size tells them apart, and the folder order the file system gives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sdk/formats.h"
#include "tests/support/test_support.h"

// The entries of a folder in the order readdir gives them, without "." and
// "..": tests that depend on listing order compare with this.
std::vector<std::string> listingOrder(const std::string& folder);

// Sets the modification time of path (seconds since the epoch).
void setModificationTime(const std::string& path, int64_t seconds);

// A BMP of w x h pixels (24-bit) filled with one colour.
void writeBmp(const std::string& path, int w, int h, int r = 0, int g = 128, int b = 255);

// Every entry below folder, as relative paths, sorted: for "nothing was
// touched" checks.
std::vector<std::string> treeOf(const std::string& folder);

// Every entry below folder (relative path) with the bytes of the files among
// them: for "not one byte of a game's files changed" checks.
std::map<std::string, std::string> contentsOf(const std::string& folder);

// SdlTest with one profile "vyn_p" (language English) made current without
// running discovery. P() is its folder with a trailing slash.
class RecordTest : public SdlTest {
protected:
    void SetUp() override;
    std::string P() const { return app.dataRoot + "vyn_p/"; }
    // A game folder under the profile with a "vyn.summary" of the five
    // values and, when withDat, an empty "vyn.dat".
    void makeGame(const std::string& name, const GameSummary& summary, bool withDat = true);
};

GameSummary summaryOf(int32_t achieved, int32_t items, int32_t points, int32_t maxPoints, int32_t score);
// An item of "vyn.dat", not secret.
RecordItem itemOf(int32_t number, int32_t points, bool achieved);
