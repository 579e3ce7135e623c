// Byte formats of the memory card: see formats.h. The files that games
// write are encoded and decoded by the game kit's C code, so the kit, the
// program and the card tool can never disagree on a byte; this is their
// C++ face.
#include "sdk/formats.h"

#include <algorithm>
#include <cstring>

#include "sdk/vyn_sdk.h"

// Converts between the bytes of the card's files and C++ values, leaving the binary layouts mostly
// to the kit. Decoders take the whole file as a string, step through it by fixed record size and
// copy each kit struct into its C++ twin; encoders go the other way. The text half cuts bytes into
// lines first and then splits each line at its separator. Item texts keep the form they were
// stored in until a caller unscrambles them, so that step belongs between parseItemTexts and
// reading a title. The functions share no changing state, and malformed input yields fewer or zero
// values instead of an error.
int32_t readLE32(const unsigned char* b)
{
    return vynReadLE32(b);
}

void writeLE32(unsigned char* b, int32_t value)
{
    vynWriteLE32(b, value);
}

// Empty lines inside the text are kept, but a feed at the very end starts no further line:
// "a\n\nb\n" gives "a", "" and "b". A CR before the feed stays in the line for the parsers to
// remove.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t stop = end == std::string::npos ? bytes.size() : end;
        // A line of 1023 bytes passes and one of 1024 ends the loop; the lines already collected
        // are still returned.
        if (stop - start > maxLineBytes)
            break;
        lines.emplace_back(bytes, start, stop - start);
        // Without this exit, end + 1 would wrap to 0 and the loop would start over.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string untilZero(const std::string& line)
{
    const size_t zero = line.find('\0');
    return zero == std::string::npos ? line : line.substr(0, zero);
}

// For "@ok Yes\r", 8 bytes with the separator at 3, the value starts at 4 and has 8 - 3 - 2 = 3
// bytes: "Yes". For "@ok " that length would wrap below zero, which the test on sep + 1 prevents.
// A space at position 0 belongs to the key.
LangLine parseLangLine(const std::string& line)
{
    LangLine out;
    const size_t sep = line.size() > 1 ? line.find(' ', 1) : std::string::npos;
    if (sep == std::string::npos) {
        out.key = line;
        return out;
    }
    out.hasSeparator = true;
    out.key = line.substr(0, sep);
    // The value runs to the line's end, less the line's last byte (the CR of
    // a CR LF line end). A separator that is itself the last byte leaves none.
    if (sep + 1 < line.size())
        out.value = line.substr(sep + 1, line.size() - sep - 2);
    return out;
}

// Only the end of the value is trimmed: "lang= en \r" gives the key "lang" and the value " en",
// leading space kept. When the result is false, key and value are left untouched.
bool parseKeyValueLine(const std::string& line, std::string& key, std::string& value)
{
    const size_t sep = line.size() > 1 ? line.find('=', 1) : std::string::npos;
    if (sep == std::string::npos)
        return false;
    size_t end = line.size();
    // The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be
    // negative there and trimmed as blanks. The bound at sep + 1 lets an all-blank value end up
    // empty.
    while (end > sep + 1 && static_cast<unsigned char>(line[end - 1]) <= 32)
        --end;
    key = line.substr(0, sep);
    value = line.substr(sep + 1, end - sep - 1);
    return true;
}

std::vector<KeyValueLine> parseKeyValueText(const std::string& bytes)
{
    std::vector<KeyValueLine> out;
    for (const std::string& raw : splitLines(bytes)) {
        KeyValueLine kv;
        // The zero cut comes first, so an '=' behind a zero byte does not count as a separator.
        // Repeated keys all stay in the list, and the caller decides which one wins.
        if (parseKeyValueLine(untilZero(raw), kv.key, kv.value))
            out.push_back(std::move(kv));
    }
    return out;
}

// Reads the 4-byte field at offset, or 0 when the bytes end before it does.
static int32_t fieldAt(const std::string& bytes, size_t offset)
{
    // A field is taken whole or not at all: of a 10-byte file, the fields at 0 and 4 are read,
    // while the one at 8 needs 12 bytes and becomes 0.
    if (bytes.size() < offset + 4)
        return 0;
    return readLE32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

static void appendLE32(std::string& out, int32_t value)
{
    unsigned char b[4];
    writeLE32(b, value);
    out.append(reinterpret_cast<const char*>(b), 4);
}

static GameSummary summaryFromKit(const VynSummary& v)
{
    GameSummary s;
    s.achievedCount = v.achievedCount;
    s.itemCount = v.itemCount;
    s.points = v.points;
    s.maxPoints = v.maxPoints;
    s.favouriteScore = v.favouriteScore;
    return s;
}

GameSummary parseGameSummary(const std::string& bytes)
{
    VynSummary v;
    vynDecodeSummary(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &v);
    return summaryFromKit(v);
}

std::string encodeGameSummary(const GameSummary& s)
{
    // The braces fill the struct by position, so this list must follow the order of the kit's
    // fields.
    const VynSummary v = {s.achievedCount, s.itemCount, s.points, s.maxPoints, s.favouriteScore};
    unsigned char bytes[VYN_SUMMARY_BYTES];
    vynEncodeSummary(&v, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

ProfileTotals parseProfileTotals(const std::string& bytes)
{
    ProfileTotals t;
    t.achievedTotal = fieldAt(bytes, 0);
    t.itemTotal = fieldAt(bytes, 4);
    t.pointsTotal = fieldAt(bytes, 8);
    t.maxPointsTotal = fieldAt(bytes, 12);
    return t;
}

// The order here must match the offsets 0, 4, 8 and 12 in parseProfileTotals.
std::string encodeProfileTotals(const ProfileTotals& t)
{
    std::string out;
    appendLE32(out, t.achievedTotal);
    appendLE32(out, t.itemTotal);
    appendLE32(out, t.pointsTotal);
    appendLE32(out, t.maxPointsTotal);
    return out;
}

std::vector<RecordItem> parseRecordItems(const std::string& bytes)
{
    std::vector<RecordItem> items;
    // The division drops an incomplete record at the end: 40 bytes give two items and the last 8
    // are ignored.
    const size_t count = bytes.size() / recordItemBytes;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        VynItem v;
        vynDecodeItem(reinterpret_cast<const unsigned char*>(bytes.data()) + i * recordItemBytes, &v);
        RecordItem item;
        item.number = v.number;
        item.points = v.points;
        item.secret = v.secret;
        item.achieved = v.achieved;
        items.push_back(item);
    }
    return items;
}

std::string encodeRecordItems(const std::vector<RecordItem>& items)
{
    std::string out;
    out.reserve(items.size() * recordItemBytes);
    for (const RecordItem& item : items) {
        const VynItem v = {item.number, item.points, item.secret, item.achieved};
        unsigned char bytes[VYN_ITEM_BYTES];
        vynEncodeItem(&v, bytes);
        out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    return out;
}

// The kit counts and searches over an array of its own struct, so the items are copied into one
// that lives as long as the caller's vector.
static std::vector<VynItem> kitItems(const std::vector<RecordItem>& items)
{
    std::vector<VynItem> kit;
    kit.reserve(items.size());
    for (const RecordItem& item : items)
        kit.push_back(VynItem{item.number, item.points, item.secret, item.achieved});
    return kit;
}

GameSummary countRecordItems(const std::vector<RecordItem>& items, int32_t favouriteScore)
{
    const std::vector<VynItem> kit = kitItems(items);
    VynSummary v;
    vynCountItems(kit.data(), kit.size(), favouriteScore, &v);
    return summaryFromKit(v);
}

// Each call copies the whole list first, which adds up when many numbers are tested in a loop.
bool recordItemDefined(const std::vector<RecordItem>& items, int32_t number)
{
    const std::vector<VynItem> kit = kitItems(items);
    return vynItemIsDefined(kit.data(), kit.size(), number) != 0;
}

static std::string fieldText(const unsigned char* field, size_t size)
{
    size_t n = 0;
    // The size bound is needed because a text that fills its field has no zero: a full title stops
    // at 21 bytes.
    while (n < size && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

std::string ItemText::titleText() const { return fieldText(title, itemTitleBytes); }
std::string ItemText::descriptionText() const { return fieldText(description, itemDescriptionBytes); }

// Copies whole fields, bytes after the ending zero and the two reserved ones included, so that a
// record turned to the kit's form and back loses nothing.
static ItemText fromRecord(const VynTextRecord& r)
{
    ItemText t;
    t.number = r.number;
    std::memcpy(t.title, r.title, itemTitleBytes);
    std::memcpy(t.description, r.description, itemDescriptionBytes);
    std::memcpy(t.reserved, r.reserved, 2);
    return t;
}

static VynTextRecord toRecord(const ItemText& t)
{
    VynTextRecord r;
    r.number = t.number;
    std::memcpy(r.title, t.title, itemTitleBytes);
    std::memcpy(r.description, t.description, itemDescriptionBytes);
    std::memcpy(r.reserved, t.reserved, 2);
    return r;
}

// The texts come out as stored; titleText on a scrambled record would look for its zero among
// disguised bytes.
std::vector<ItemText> parseItemTexts(const std::string& bytes)
{
    std::vector<ItemText> texts;
    const size_t count = bytes.size() / itemTextBytes;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        VynTextRecord r;
        vynDecodeTextRecord(reinterpret_cast<const unsigned char*>(bytes.data()) + i * itemTextBytes, &r);
        texts.push_back(fromRecord(r));
    }
    return texts;
}

std::string encodeItemText(const ItemText& t)
{
    const VynTextRecord r = toRecord(t);
    unsigned char bytes[VYN_TEXT_RECORD_BYTES];
    vynEncodeTextRecord(&r, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

ItemText makeItemText(int32_t number, const std::string& title, const std::string& description)
{
    // The fields take the bytes as they are, zero bytes included.
    VynTextRecord r;
    // This call must come before the copies: it sets up the whole record, while they overwrite
    // only the front of two fields and leave the rest as the kit made it.
    vynMakeTextRecord(number, "", "", &r);
    // A 30-byte title is cut to its first 21 bytes, at a byte count that may fall inside a
    // multi-byte character.
    std::memcpy(r.title, title.data(), std::min(title.size(), itemTitleBytes));
    std::memcpy(r.description, description.data(), std::min(description.size(), itemDescriptionBytes));
    return fromRecord(r);
}

unsigned char scrambleByte(unsigned char plain)
{
    return vynScrambleByte(plain);
}

unsigned char unscrambleByte(unsigned char stored)
{
    return vynUnscrambleByte(stored);
}

// ItemText carries no mark of whether it is plain or scrambled, so the caller must keep track and
// pair this with unscrambleItemText.
void scrambleItemText(ItemText& t)
{
    VynTextRecord r = toRecord(t);
    vynScrambleTextRecord(&r);
    t = fromRecord(r);
}

void unscrambleItemText(ItemText& t)
{
    VynTextRecord r = toRecord(t);
    vynUnscrambleTextRecord(&r);
    t = fromRecord(r);
}

// formatProfileConfig pairs these with its values by index and writes the spellings as they stand,
// so a changed order or spelling changes the file.
const char* const profileConfigKeys[12] = {
    "lang", "name", "base", "eyes", "browns", "nose", "ears", "mouth", "facial", "hair", "tatoo", "clothes",
};

// Values are written unescaped: a line feed inside one would begin a new line, and
// parseKeyValueLine would trim trailing blanks when reading it back.
std::string formatProfileConfig(const std::string (&values)[12])
{
    std::string out;
    for (int i = 0; i < 12; ++i) {
        out += profileConfigKeys[i];
        out += '=';
        out += values[i];
        out += "\r\n";
    }
    return out;
}

// Ranks count from 1 and stop at 5, and missing places get no line: two favourites and one
// completed game give fav1, fav2 and cmp1.
std::string formatRanking(const std::vector<std::string>& favourites, const std::vector<std::string>& completed)
{
    std::string out;
    for (size_t i = 0; i < favourites.size() && i < 5; ++i)
        out += "fav" + std::to_string(i + 1) + "=" + favourites[i] + "\r\n";
    for (size_t i = 0; i < completed.size() && i < 5; ++i)
        out += "cmp" + std::to_string(i + 1) + "=" + completed[i] + "\r\n";
    return out;
}

std::string markerLine(const std::string& bytes)
{
    return bytes.substr(0, vynFirstLineLength(bytes.data(), bytes.size()));
}
