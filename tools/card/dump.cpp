// `vyn-card dump`: a card, a profile or a game folder in readable form, with
// the item texts unscrambled and Latin-1 shown as UTF-8.
#include "tools/card/card.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "sdk/bmp_check.h"
#include "sdk/files.h"
#include "sdk/formats.h"

namespace {

// A file as far as the tool reads any (a pipe or device reads as missing).
bool readCheckedPrefix(const std::string& path, std::string& bytes)
{
    return readFilePrefix(path, maxCheckedFileBytes, bytes);
}

// A card file as VYN and the kit read it: where a cut left only a whole
// "<name>.new", that one, and `from` says so (" (from <name>.new)").
bool readCheckedCardFile(const std::string& path, WholeWhen whole, std::string& bytes, std::string& from)
{
    from.clear();
    if (!readCardFile(path, maxCheckedFileBytes, whole, bytes))
        return false;
    if (!pathExists(path))
        from = ", from " + path.substr(path.rfind('/') + 1) + ".new";
    return true;
}

bool isGameFolder(const std::string& folder)
{
    return cardFileExists(folder + "vyn.dat", WholeWhen::Records16) ||
           cardFileExists(folder + "vyn.summary", WholeWhen::Size20) ||
           cardFileExists(folder + "vyn.title", WholeWhen::EndsInLine);
}

// "<name>" for a leftover "<name>.new" whose file is missing, so that it is
// shown as the file it stands for; "" for any other name.
std::string leftoverOf(const std::string& folder, const std::string& name)
{
    const std::string suffix = ".new";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    const std::string file = name.substr(0, name.size() - suffix.size());
    return pathExists(folder + file) ? std::string() : file;
}

std::string pictureInfo(const std::string& path)
{
    std::string bytes;
    if (!readCheckedPrefix(path, bytes))
        return "unreadable";
    int w = 0, h = 0;
    if (!bmpSize(bytes, w, h))
        return "not a BMP: " + bmpProblem(bytes);
    return std::to_string(w) + " x " + std::to_string(h) + " BMP";
}

std::string pictureName(int32_t number)
{
    char name[16];
    std::snprintf(name, sizeof name, "%03d", int(number));
    return name;
}

void line(std::string& out, int indent, const std::string& text)
{
    out += std::string(size_t(indent) * 2, ' ') + text + "\n";
}

void dumpKeyValues(std::string& out, int indent, const std::string& bytes)
{
    for (const KeyValueLine& kv : parseKeyValueText(bytes))
        line(out, indent, utf8FromLatin1(kv.key) + " = " + quoted(kv.value));
}

void dumpGame(const std::string& folder, int indent, std::string& out)
{
    line(out, indent, "game " + utf8FromLatin1(folder));
    ++indent;
    std::string bytes, from;
    if (readCheckedCardFile(folder + "vyn.title", WholeWhen::EndsInLine, bytes, from)) {
        line(out, indent, "vyn.title" + (from.empty() ? "" : " (" + from.substr(2) + ")") + ":");
        dumpKeyValues(out, indent + 1, bytes);
    } else {
        line(out, indent, "vyn.title: missing");
    }
    if (readCheckedCardFile(folder + "vyn.summary", WholeWhen::Size20, bytes, from)) {
        const GameSummary s = parseGameSummary(bytes);
        line(out, indent, "vyn.summary (" + std::to_string(bytes.size()) + " bytes" + from + "): " +
                              std::to_string(s.achievedCount) + " of " + std::to_string(s.itemCount) +
                              " items achieved, " + std::to_string(s.points) + " of " +
                              std::to_string(s.maxPoints) + " points, favourite score " +
                              std::to_string(s.favouriteScore));
    } else {
        line(out, indent, "vyn.summary: missing");
    }
    if (readCheckedCardFile(folder + "vyn.lang", WholeWhen::NotEmpty, bytes, from))
        line(out, indent, "vyn.lang" + (from.empty() ? "" : " (" + from.substr(2) + ")") + ": " +
                              quoted(markerLine(bytes)));
    if (pathExists(folder + "vyn.icon"))
        line(out, indent, "vyn.icon: " + pictureInfo(folder + "vyn.icon"));
    else
        line(out, indent, "vyn.icon: missing");

    if (readCheckedCardFile(folder + "vyn.dat", WholeWhen::Records16, bytes, from)) {
        const std::vector<RecordItem> items = parseRecordItems(bytes);
        line(out, indent, "vyn.dat (" + std::to_string(bytes.size()) + " bytes" + from + "): " +
                              std::to_string(items.size()) + " items");
        for (const RecordItem& item : items) {
            std::string text = "item " + std::to_string(item.number) + ": " + std::to_string(item.points) +
                               " points, " + (item.achieved ? "achieved" : "not achieved");
            if (item.secret)
                text += ", secret";
            const std::string picture = pictureName(item.number);
            if (item.number >= 1 && item.number <= 50 && pathExists(folder + picture))
                text += ", picture " + picture + " (" + pictureInfo(folder + picture) + ")";
            else
                text += ", no picture";
            line(out, indent + 1, text);
        }
    } else {
        line(out, indent, "vyn.dat: missing (VYN does not list this game)");
    }

    std::vector<std::string> textFiles;
    for (const std::string& name : sortedEntries(folder)) {
        const std::string file = leftoverOf(folder, name);
        if (!file.empty())
            textFiles.push_back(file);
        else if (name.size() < 4 || name.compare(name.size() - 4, 4, ".new") != 0)
            textFiles.push_back(name);
    }
    std::sort(textFiles.begin(), textFiles.end());
    for (const std::string& name : textFiles) {
        if (name.compare(0, 9, "vyn.desc.") != 0 ||
            !readCheckedCardFile(folder + name, WholeWhen::Records128, bytes, from))
            continue;
        std::vector<ItemText> texts = parseItemTexts(bytes);
        line(out, indent, utf8FromLatin1(name) + " (" + std::to_string(bytes.size()) + " bytes" + from + "): " +
                              std::to_string(texts.size()) + " texts");
        for (ItemText& text : texts) {
            unscrambleItemText(text);
            line(out, indent + 1, "item " + std::to_string(text.number) + ": " + quoted(text.titleText()) + " - " +
                                      quoted(text.descriptionText()));
        }
    }
}

void dumpProfile(const std::string& folder, int indent, std::string& out)
{
    line(out, indent, "profile " + utf8FromLatin1(folder));
    ++indent;
    std::string bytes, from;
    if (readCheckedCardFile(folder + "vyn.cfg", WholeWhen::EndsInLine, bytes, from)) {
        line(out, indent, "vyn.cfg" + (from.empty() ? "" : " (" + from.substr(2) + ")") + ":");
        dumpKeyValues(out, indent + 1, bytes);
    } else {
        line(out, indent, "vyn.cfg:");
        line(out, indent + 1, "(unreadable)");
    }
    if (readCheckedCardFile(folder + "vyn.alia", WholeWhen::Size16, bytes, from)) {
        const ProfileTotals t = parseProfileTotals(bytes);
        line(out, indent, "vyn.alia (" + std::to_string(bytes.size()) + " bytes" + from + "): " +
                              std::to_string(t.achievedTotal) + " of " + std::to_string(t.itemTotal) +
                              " items achieved, " + std::to_string(t.pointsTotal) + " of " +
                              std::to_string(t.maxPointsTotal) + " points");
    } else {
        line(out, indent, "vyn.alia: missing");
    }
    if (readCheckedCardFile(folder + "vyn.ranking", WholeWhen::EndsInLine, bytes, from)) {
        line(out, indent, "vyn.ranking" + (from.empty() ? "" : " (" + from.substr(2) + ")") + ":");
        dumpKeyValues(out, indent + 1, bytes);
    } else {
        line(out, indent, "vyn.ranking: missing");
    }
    line(out, indent, pathExists(folder + "update") ? "update: present (VYN recounts this profile when it shows it)"
                                                     : "update: none");
    for (const std::string& name : sortedEntries(folder)) {
        const std::string game = folder + name + "/";
        if (isFolder(game) && isGameFolder(game))
            dumpGame(game, indent, out);
    }
}

}  // namespace

void dumpFolder(const std::string& path, std::string& out)
{
    const std::string folder = withTrailingSlash(path);
    if (!isFolder(folder))
        throw CardError(path + " is not a folder");
    if (cardFileExists(folder + "vyn.cfg", WholeWhen::EndsInLine)) {
        dumpProfile(folder, 0, out);
        return;
    }
    if (isGameFolder(folder)) {
        dumpGame(folder, 0, out);
        return;
    }
    std::vector<std::string> profiles;
    for (const std::string& name : sortedEntries(folder))
        if (name.compare(0, 4, "vyn_") == 0 && cardFileExists(folder + name + "/vyn.cfg", WholeWhen::EndsInLine))
            profiles.push_back(name);
    std::string marker;
    const bool hasMarker = readCardFile(folder + "activevyn", maxLineBytes + 1, WholeWhen::NotEmpty, marker);
    if (profiles.empty() && !hasMarker)
        throw CardError(path + " holds no profile, no game records and no active-profile marker");
    line(out, 0, "card " + utf8FromLatin1(folder));
    line(out, 1, hasMarker ? "activevyn: " + quoted(markerLine(marker)) : "activevyn: missing");
    for (const std::string& name : profiles)
        dumpProfile(folder + name + "/", 1, out);
}
