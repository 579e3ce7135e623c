// Byte formats of the memory card: see formats.h.
#include "sdk/formats.h"

#include <cstring>

int32_t readLE32(const unsigned char* b)
{
    const uint32_t v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return int32_t(v);
}

void writeLE32(unsigned char* b, int32_t value)
{
    const uint32_t v = uint32_t(value);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t stop = end == std::string::npos ? bytes.size() : end;
        if (stop - start > maxLineBytes)
            break;
        lines.emplace_back(bytes, start, stop - start);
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

bool parseKeyValueLine(const std::string& line, std::string& key, std::string& value)
{
    const size_t sep = line.size() > 1 ? line.find('=', 1) : std::string::npos;
    if (sep == std::string::npos)
        return false;
    size_t end = line.size();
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
        if (parseKeyValueLine(untilZero(raw), kv.key, kv.value))
            out.push_back(std::move(kv));
    }
    return out;
}

// Reads the 4-byte field at offset, or 0 when the bytes end before it does.
static int32_t fieldAt(const std::string& bytes, size_t offset)
{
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

GameSummary parseGameSummary(const std::string& bytes)
{
    GameSummary s;
    s.achievedCount = fieldAt(bytes, 0);
    s.itemCount = fieldAt(bytes, 4);
    s.points = fieldAt(bytes, 8);
    s.maxPoints = fieldAt(bytes, 12);
    s.favouriteScore = fieldAt(bytes, 16);
    return s;
}

std::string encodeGameSummary(const GameSummary& s)
{
    std::string out;
    appendLE32(out, s.achievedCount);
    appendLE32(out, s.itemCount);
    appendLE32(out, s.points);
    appendLE32(out, s.maxPoints);
    appendLE32(out, s.favouriteScore);
    return out;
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
    const size_t count = bytes.size() / recordItemBytes;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i * recordItemBytes;
        RecordItem item;
        item.number = fieldAt(bytes, at);
        item.points = fieldAt(bytes, at + 4);
        item.secret = fieldAt(bytes, at + 8);
        item.achieved = fieldAt(bytes, at + 12);
        items.push_back(item);
    }
    return items;
}

std::string encodeRecordItems(const std::vector<RecordItem>& items)
{
    std::string out;
    out.reserve(items.size() * recordItemBytes);
    for (const RecordItem& item : items) {
        appendLE32(out, item.number);
        appendLE32(out, item.points);
        appendLE32(out, item.secret);
        appendLE32(out, item.achieved);
    }
    return out;
}

static std::string fieldText(const unsigned char* field, size_t size)
{
    size_t n = 0;
    while (n < size && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

std::string ItemText::titleText() const { return fieldText(title, itemTitleBytes); }
std::string ItemText::descriptionText() const { return fieldText(description, itemDescriptionBytes); }

std::vector<ItemText> parseItemTexts(const std::string& bytes)
{
    std::vector<ItemText> texts;
    const size_t count = bytes.size() / itemTextBytes;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* rec = reinterpret_cast<const unsigned char*>(bytes.data()) + i * itemTextBytes;
        ItemText t;
        t.number = readLE32(rec);
        std::memcpy(t.title, rec + 4, itemTitleBytes);
        std::memcpy(t.description, rec + 25, itemDescriptionBytes);
        std::memcpy(t.reserved, rec + 126, 2);
        texts.push_back(t);
    }
    return texts;
}

std::string encodeItemText(const ItemText& t)
{
    unsigned char rec[itemTextBytes];
    writeLE32(rec, t.number);
    std::memcpy(rec + 4, t.title, itemTitleBytes);
    std::memcpy(rec + 25, t.description, itemDescriptionBytes);
    std::memcpy(rec + 126, t.reserved, 2);
    return std::string(reinterpret_cast<const char*>(rec), itemTextBytes);
}

ItemText makeItemText(int32_t number, const std::string& title, const std::string& description)
{
    ItemText t;
    t.number = number;
    std::memcpy(t.title, title.data(), title.size() < itemTitleBytes ? title.size() : itemTitleBytes);
    std::memcpy(t.description, description.data(),
                description.size() < itemDescriptionBytes ? description.size() : itemDescriptionBytes);
    return t;
}

// The scramble: rotate the byte left by three bits, then flip the bits of
// 0xA5. Zero is stored as 0xA5, so a stored text never shows its terminator.
unsigned char scrambleByte(unsigned char plain)
{
    const unsigned char rotated = static_cast<unsigned char>((plain << 3) | (plain >> 5));
    return static_cast<unsigned char>(rotated ^ 0xA5);
}

unsigned char unscrambleByte(unsigned char stored)
{
    const unsigned char rotated = static_cast<unsigned char>(stored ^ 0xA5);
    return static_cast<unsigned char>((rotated >> 3) | (rotated << 5));
}

void scrambleItemText(ItemText& t)
{
    for (unsigned char& b : t.title) b = scrambleByte(b);
    for (unsigned char& b : t.description) b = scrambleByte(b);
}

void unscrambleItemText(ItemText& t)
{
    for (unsigned char& b : t.title) b = unscrambleByte(b);
    for (unsigned char& b : t.description) b = unscrambleByte(b);
}

const char* const profileConfigKeys[12] = {
    "lang", "name", "base", "eyes", "browns", "nose", "ears", "mouth", "facial", "hair", "tatoo", "clothes",
};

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
    const size_t lf = bytes.find('\n');
    std::string line = lf == std::string::npos ? bytes : bytes.substr(0, lf);
    if (line.size() > maxLineBytes)
        line.resize(maxLineBytes);
    return line;
}
