// The card's byte formats as the program and the card tool see them: C++
// types over the game kit's C encoders (sdk/vyn_sdk.h), so that the kit, the
// program and the tools read and write every byte the same way. Bytes and
// strings in, bytes and strings out; nothing here knows SDL.
//
// The binary files hold nothing but 32-bit numbers, low byte first, grouped
// in records of a fixed size. The text files are taken a line at a time, and
// a line too long to be one VYN wrote stops the reading of its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// ---- little-endian fields -------------------------------------------------

int32_t readLE32(const unsigned char* bytes);
void writeLE32(unsigned char* bytes, int32_t value);

// ---- text lines -----------------------------------------------------------

constexpr size_t maxLineBytes = 1023;

// Cuts bytes into lines (the line feed is not part of a line; a last line
// without one is kept). Stops before the first line longer than
// maxLineBytes: it and every later line are dropped.
std::vector<std::string> splitLines(const std::string& bytes);

// The bytes up to the first zero byte (a C string's view of a line).
std::string untilZero(const std::string& line);

// A language file line: "@key value". The separator is the first space at
// position 1 or later; the value drops the line's last byte (the CR of CR LF).
struct LangLine {
    bool hasSeparator = false;
    std::string key;    // before the separator (the whole line without one)
    std::string value;  // after the separator, last byte of the line dropped
};
LangLine parseLangLine(const std::string& line);

// A key=value line. The separator is the first '=' at position 1 or later;
// the value loses its trailing bytes of value 0 to 32. False without one.
bool parseKeyValueLine(const std::string& line, std::string& key, std::string& value);

struct KeyValueLine {
    std::string key;
    std::string value;
};
// Every key=value line of a file, in file order (a zero byte ends a line's
// text; lines without a separator are left out).
std::vector<KeyValueLine> parseKeyValueText(const std::string& bytes);

// ---- vyn.summary ----------------------------------------------------------

struct GameSummary {
    int32_t achievedCount = 0;
    int32_t itemCount = 0;
    int32_t points = 0;
    int32_t maxPoints = 0;
    int32_t favouriteScore = 0;
};
constexpr size_t gameSummaryBytes = 20;
GameSummary parseGameSummary(const std::string& bytes);  // short: zeros
std::string encodeGameSummary(const GameSummary& summary);

// ---- vyn.alia (profile totals) -------------------------------------------

struct ProfileTotals {
    int32_t achievedTotal = 0;
    int32_t itemTotal = 0;
    int32_t pointsTotal = 0;
    int32_t maxPointsTotal = 0;
};
constexpr size_t profileTotalsBytes = 16;
ProfileTotals parseProfileTotals(const std::string& bytes);
std::string encodeProfileTotals(const ProfileTotals& totals);

// ---- vyn.dat (items) ------------------------------------------------------

struct RecordItem {
    int32_t number = 0;
    int32_t points = 0;
    int32_t secret = 0;
    int32_t achieved = 0;
};
constexpr size_t recordItemBytes = 16;
std::vector<RecordItem> parseRecordItems(const std::string& bytes);
std::string encodeRecordItems(const std::vector<RecordItem>& items);
// The summary that counts items, as the kit writes it (sums held at the
// 32-bit limits), with the given favourite score.
GameSummary countRecordItems(const std::vector<RecordItem>& items, int32_t favouriteScore);
// Whether the game defines an item of that number, by the kit's rule: a
// text for any other number is never shown where the game meant it.
bool recordItemDefined(const std::vector<RecordItem>& items, int32_t number);

// ---- vyn.desc.<language> (item texts) ------------------------------------

constexpr size_t itemTextBytes = 128;
constexpr size_t itemTitleBytes = 21;
constexpr size_t itemDescriptionBytes = 101;

// One 128-byte record as stored: title and description are raw field bytes
// (scrambled on the card, plain after decoding).
struct ItemText {
    int32_t number = 0;
    unsigned char title[itemTitleBytes] = {};
    unsigned char description[itemDescriptionBytes] = {};
    unsigned char reserved[2] = {};

    std::string titleText() const;        // up to the first zero byte
    std::string descriptionText() const;  // up to the first zero byte
};
std::vector<ItemText> parseItemTexts(const std::string& bytes);  // raw records
std::string encodeItemText(const ItemText& text);                // raw record

// Builds a plain (not yet scrambled) record; texts longer than their field
// are cut, and a text that fills its field has no zero byte.
ItemText makeItemText(int32_t number, const std::string& title, const std::string& description);

// ---- the text scramble ----------------------------------------------------
// Item titles and descriptions are stored disguised, each byte through the
// same reversible table (the zero that ends a text too); the number and the
// two spare bytes are not.

unsigned char scrambleByte(unsigned char plain);
unsigned char unscrambleByte(unsigned char stored);
void scrambleItemText(ItemText& text);
void unscrambleItemText(ItemText& text);

// ---- vyn.cfg --------------------------------------------------------------

// The twelve keys in file order: lang, name, then the ten avatar parts.
extern const char* const profileConfigKeys[12];
// The file's bytes for the twelve values, in key order, CR LF line ends.
std::string formatProfileConfig(const std::string (&values)[12]);

// ---- vyn.ranking ----------------------------------------------------------

std::string formatRanking(const std::vector<std::string>& favourites,
                          const std::vector<std::string>& completed);

// ---- the active-profile marker -------------------------------------------

// The first line of the marker's bytes (up to a line feed, at most 1023).
std::string markerLine(const std::string& bytes);
