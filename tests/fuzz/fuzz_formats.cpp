// The shared byte formats (sdk/formats.h) on raw bytes: each parser is run
// on the input, and what it makes of the bytes must be a faithful view of
// them (encoding the parsed records gives the bytes back; lines are pieces
// of the input; formatted files read back to what was formatted).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

#include "sdk/formats.h"
#include "tests/fuzz/support.h"

// Turns one raw input into a string and holds it against three independent groups of checks:
// lines, fixed-size records, and files formatted from the input's own lines. The groups share no
// state, so their order does not matter to the result. The line checks rebuild each position in
// the input by themselves, while the formatted-file checks take splitLines as given and use its
// output as sample values. A last loop tests the byte scrambling for each byte value, whatever the
// input holds.
static void checkLines(const std::string& bytes)
{
    const std::vector<std::string> lines = splitLines(bytes);
    // Offset where the next line must begin. For "ab\n\ncd" the lines "ab", "" and "cd" are
    // compared at 0, 3 and 4, and it ends at 6, the input's size.
    size_t at = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= maxLineBytes);
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        FUZZ_CHECK(bytes.compare(at, line.size(), line) == 0);
        at += line.size();
        FUZZ_CHECK(at == bytes.size() || bytes[at] == '\n');
        if (at < bytes.size())
            ++at;
    }
    // Stopped early only at a line that is too long.
    if (at < bytes.size()) {
        // A last line without a feed is measured to the end of the input.
        const size_t feed = bytes.find('\n', at);
        FUZZ_CHECK((feed == std::string::npos ? bytes.size() : feed) - at > maxLineBytes);
    }

    for (const std::string& line : lines) {
        const LangLine lang = parseLangLine(line);
        if (!lang.hasSeparator) {
            FUZZ_CHECK(lang.key == line && lang.value.empty());
        } else {
            FUZZ_CHECK(!lang.key.empty() && line.compare(0, lang.key.size(), lang.key) == 0);
            FUZZ_CHECK(line[lang.key.size()] == ' ');
            // The search starts at the second byte because a leading space belongs to the key: " a
            // b\r" gives key " a" and value "b".
            FUZZ_CHECK(lang.key.find(' ', 1) == std::string::npos);
            // The value ends one byte before the line does.
            const size_t valueAt = lang.key.size() + 1;
            // When the separator is the line's last byte there is no byte to drop, and the
            // subtraction below would wrap around.
            if (valueAt < line.size())
                FUZZ_CHECK(lang.value.size() == line.size() - valueAt - 1 &&
                           line.compare(valueAt, lang.value.size(), lang.value) == 0);
            else
                FUZZ_CHECK(lang.value.empty());
        }
    }
    const std::vector<KeyValueLine> pairs = parseKeyValueText(bytes);
    FUZZ_CHECK(pairs.size() <= lines.size());
    for (const KeyValueLine& kv : pairs) {
        FUZZ_CHECK(!kv.key.empty() && kv.key.find('=', 1) == std::string::npos);
        FUZZ_CHECK(kv.key.find('\0') == std::string::npos && kv.value.find('\0') == std::string::npos);
        // The cast keeps bytes from 128 up, as in UTF-8 text, from comparing as negative where
        // char is signed.
        FUZZ_CHECK(kv.value.empty() || static_cast<unsigned char>(kv.value.back()) > 32);
    }

    const std::string marker = markerLine(bytes);
    FUZZ_CHECK(marker.size() <= maxLineBytes && marker.find('\n') == std::string::npos);
    FUZZ_CHECK(bytes.compare(0, marker.size(), marker) == 0);
}

static void checkRecords(const std::string& bytes)
{
    const GameSummary summary = parseGameSummary(bytes);
    // A shorter input is still parsed, but it has too few bytes to compare with a whole encoded
    // record.
    if (bytes.size() >= gameSummaryBytes)
        FUZZ_CHECK(encodeGameSummary(summary) == bytes.substr(0, gameSummaryBytes));
    const ProfileTotals totals = parseProfileTotals(bytes);
    if (bytes.size() >= profileTotalsBytes)
        FUZZ_CHECK(encodeProfileTotals(totals) == bytes.substr(0, profileTotalsBytes));

    const std::vector<RecordItem> items = parseRecordItems(bytes);
    FUZZ_CHECK(items.size() == bytes.size() / recordItemBytes);
    FUZZ_CHECK(encodeRecordItems(items) == bytes.substr(0, items.size() * recordItemBytes));

    const std::vector<ItemText> texts = parseItemTexts(bytes);
    // A tail shorter than a record is dropped: with 128-byte records, 300 bytes give 2 texts and
    // leave 44 bytes unread.
    FUZZ_CHECK(texts.size() == bytes.size() / itemTextBytes);
    for (size_t i = 0; i < texts.size(); ++i) {
        FUZZ_CHECK(encodeItemText(texts[i]) == bytes.substr(i * itemTextBytes, itemTextBytes));
        // Unscrambling works in place, so it is done on a copy and texts[i] stays as the
        // reference.
        ItemText plain = texts[i];
        unscrambleItemText(plain);
        FUZZ_CHECK(plain.number == texts[i].number);
        ItemText again = plain;
        scrambleItemText(again);
        FUZZ_CHECK(encodeItemText(again) == encodeItemText(texts[i]));
        // Only the texts are compared, since makeItemText is not given the record's reserved
        // bytes.
        const ItemText made = makeItemText(plain.number, plain.titleText(), plain.descriptionText());
        FUZZ_CHECK(made.titleText() == plain.titleText() && made.descriptionText() == plain.descriptionText());
    }
}

// A value that survives a key=value line: no line feed or zero byte, no
// trailing byte of value 32 or less, and a line that fits the limit.
static bool survives(const std::string& key, const std::string& value)
{
    // Beside key and value the limit must hold the '=' and one more byte, so "fav1" leaves
    // maxLineBytes - 6 for the value.
    return value.find('\n') == std::string::npos && value.find('\0') == std::string::npos &&
           (value.empty() || static_cast<unsigned char>(value.back()) > 32) &&
           key.size() + 1 + value.size() + 1 <= maxLineBytes;
}

static void checkFormatted(const std::string& bytes)
{
    // The input's lines become the values of a configuration file and a
    // ranking; what survives the format comes back unchanged.
    const std::vector<std::string> lines = splitLines(bytes);
    // Values without an input line stay empty, and empty values survive, so even an empty input
    // must give all 12 pairs back.
    std::string values[12];
    bool allSurvive = true;
    for (size_t i = 0; i < 12 && i < lines.size(); ++i) {
        values[i] = lines[i];
        allSurvive = allSurvive && survives(profileConfigKeys[i], values[i]);
    }
    // Parsed even when a value does not survive. The pairs are then not compared, because one
    // overlong line can end the parse and lose those after it.
    const std::vector<KeyValueLine> config = parseKeyValueText(formatProfileConfig(values));
    if (allSurvive) {
        FUZZ_CHECK(config.size() == 12);
        for (size_t i = 0; i < 12; ++i)
            FUZZ_CHECK(config[i].key == profileConfigKeys[i] && config[i].value == values[i]);
    }

    // Lines alternate between the lists. 14 lines give 7 each, more than the 5 that are kept, so
    // the cut is tested too; 5 lines give fav1 to fav3, then cmp1 and cmp2.
    std::vector<std::string> favourites, completed;
    for (size_t i = 0; i < lines.size() && i < 14; ++i)
        (i % 2 ? completed : favourites).push_back(lines[i]);
    allSurvive = true;
    // "fav1" serves for each slot because only the key's length counts, and it is the same up to
    // "fav5".
    for (const std::string& game : favourites)
        allSurvive = allSurvive && survives("fav1", game);
    for (const std::string& game : completed)
        allSurvive = allSurvive && survives("cmp1", game);
    const std::vector<KeyValueLine> ranking = parseKeyValueText(formatRanking(favourites, completed));
    if (allSurvive) {
        const size_t favs = favourites.size() < 5 ? favourites.size() : 5;
        const size_t cmps = completed.size() < 5 ? completed.size() : 5;
        FUZZ_CHECK(ranking.size() == favs + cmps);
        for (size_t i = 0; i < favs; ++i)
            FUZZ_CHECK(ranking[i].key == "fav" + std::to_string(i + 1) && ranking[i].value == favourites[i]);
        for (size_t i = 0; i < cmps; ++i)
            FUZZ_CHECK(ranking[favs + i].key == "cmp" + std::to_string(i + 1) && ranking[favs + i].value == completed[i]);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = inputBytes(data, size);
    checkLines(bytes);
    checkRecords(bytes);
    checkFormatted(bytes);
    // Scrambling must be undone for each of the 256 values; otherwise two bytes could share one
    // scrambled form and texts would be lost.
    for (int b = 0; b < 256; ++b)
        FUZZ_CHECK(unscrambleByte(scrambleByte(static_cast<unsigned char>(b))) == b);
    return 0;
}
