// `vyn-card dump`: a card, a profile or a game folder in readable form, with
// the item texts unscrambled and Latin-1 shown as UTF-8.
#include "tools/card/card.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "sdk/bmp_check.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "tools/card/card_reading.h"

namespace {

// One of the three files is enough, provided it passes the wholeness test named beside it. The
// folder must end in a slash, as the file names are simply appended.
bool isGameFolder(const std::string& folder)
{
    return cardFileExists(folder + "vyn.dat", WholeWhen::Records16) ||
           cardFileExists(folder + "vyn.summary", WholeWhen::Size20) ||
           cardFileExists(folder + "vyn.title", WholeWhen::EndsInLine);
}

// VYN takes a folder for a profile when it can read its "vyn.cfg".
bool isProfileFolder(const std::string& folder)
{
    const CardFileView config = viewAsVyn(folder + "vyn.cfg");
    return config.entry == CardEntry::File || config.entry == CardEntry::FromLeftover;
}

// Gives the size when bmpSize accepts the bytes, else the reason from bmpProblem, so a bad picture
// is described in the dump and doesn't stop it.
std::string pictureInfo(const CardFileView& view)
{
    int w = 0, h = 0;
    if (!bmpSize(view.bytes, w, h))
        return "not a BMP: " + bmpProblem(view.bytes);
    return std::to_string(w) + " x " + std::to_string(h) + " BMP";
}

// Pads to three digits, the name a picture has in the game's folder: item 7 has "007". The buffer
// holds the longest 32-bit number too, 11 characters and the closing zero.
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

// Lines alike in a row (a file of junk, or of zeros) are said once, with
// how many more follow.
struct AlikeLines {
    // Held by reference, so the output string must outlive this object.
    std::string& out;
    int indent;
    std::string previous;
    size_t alike = 0;
    // Compares with the last line printed, not with the whole list, so equal lines that stand
    // apart are both shown. The count of the old run is flushed before the new line goes out,
    // which keeps the order right.
    void add(const std::string& text)
    {
        if (text == previous) {
            ++alike;
            return;
        }
        flush();
        line(out, indent, text);
        previous = text;
    }
    // Callers must call this once more after their last add, or the count of a run at the end is
    // lost. Five equal lines come out as one line and "(and 4 more records alike)".
    void flush()
    {
        if (alike > 0)
            line(out, indent, "(and " + std::to_string(alike) + " more records alike)");
        alike = 0;
    }
};

// Lines come out in the order parseKeyValueText gives them. The key is turned into UTF-8 here,
// while the value goes through quoted.
void dumpKeyValues(std::string& out, int indent, const std::string& bytes)
{
    for (const KeyValueLine& kv : parseKeyValueText(bytes))
        line(out, indent, utf8FromLatin1(kv.key) + " = " + quoted(kv.value));
}

// A file's heading, as VYN reads it: "vyn.dat (32 bytes, from vyn.dat.new,
// which VYN reads)" and, when it is read, what follows the colon; else what
// stands there and what VYN makes of it (unread). The lines after it say
// how much VYN reads of a large file and name a leftover a cut made.
bool dumpFileHead(std::string& out, int indent, const std::string& name, const CardFileView& view,
                  const std::string& read, const std::string& unread, bool showSize = true)
{
    // Bytes taken from a leftover count as read, just like those of the file itself. The same two
    // states decide in isProfileFolder and dumpGame, so a change here belongs there too.
    const bool readable = view.entry == CardEntry::File || view.entry == CardEntry::FromLeftover;
    std::string head = utf8FromLatin1(name);
    if (readable) {
        // The brackets hold the size, the origin, both or neither; with neither they are left out
        // and the heading is just the name and a colon.
        std::string inBrackets = showSize ? std::to_string(view.size) + " bytes" : std::string();
        const std::string from = entryWords(view, name);
        if (!from.empty())
            inBrackets += (inBrackets.empty() ? "" : ", ") + from;
        if (!inBrackets.empty())
            head += " (" + inBrackets + ")";
        head += ":" + (read.empty() ? std::string() : " " + read);
    } else {
        head += ": " + entryWords(view, name) + (unread.empty() ? std::string() : " (" + unread + ")");
    }
    line(out, indent, head);
    // These notes are added for unreadable files as well, one level deeper than the heading, and
    // empty ones are skipped.
    for (const std::string& more : {linkWords(view), limitWords(view, name)})
        if (!more.empty())
            line(out, indent + 1, "(" + utf8FromLatin1(name) + " " + more + ")");
    const std::string leftover = leftoverWords(view, name);
    if (!leftover.empty())
        line(out, indent + 1, "(" + utf8FromLatin1(leftover) + ")");
    // Tells the caller whether the contents are worth listing under the heading.
    return readable;
}

// A file of key=value lines (a title, a profile's settings, its ranking):
// its heading and, when VYN reads it, its lines.
void dumpKeyValueFile(std::string& out, int indent, const std::string& folder, const std::string& name,
                      const std::string& unread)
{
    // An empty read text and no size give a bare "vyn.cfg:" heading, with the pairs indented below
    // it.
    const CardFileView view = viewAsVyn(folder + name);
    if (dumpFileHead(out, indent, name, view, "", unread, false))
        dumpKeyValues(out, indent + 1, view.bytes);
}

// A game's summary and a profile's totals count alike.
std::string countWords(int32_t achieved, int32_t items, int32_t points, int32_t maxPoints)
{
    return std::to_string(achieved) + " of " + std::to_string(items) + " items achieved, " + std::to_string(points) +
           " of " + std::to_string(maxPoints) + " points";
}

// Appends the game's files in a fixed order, each under its own heading, so a missing or
// unreadable one is reported and the rest still follows. The folder must end in a slash.
void dumpGame(const std::string& folder, int indent, std::string& out)
{
    line(out, indent, "game " + utf8FromLatin1(folder));
    ++indent;
    dumpKeyValueFile(out, indent, folder, "vyn.title", "the game shows no title");

    CardFileView view = viewAsVyn(folder + "vyn.summary");
    // Parsed before it is known whether the file could be read. That does no harm to the output,
    // because dumpFileHead uses the counts just for a readable file and prints the unread text
    // otherwise.
    const GameSummary s = parseGameSummary(view.bytes);
    dumpFileHead(out, indent, "vyn.summary", view,
                 countWords(s.achievedCount, s.itemCount, s.points, s.maxPoints) + ", favourite score " +
                     std::to_string(s.favouriteScore),
                 "the game adds nothing to the profile's totals");

    view = viewAsVyn(folder + "vyn.lang");
    // This file is mentioned if something stands under its name or a leftover does. Its plain
    // absence gets no line, unlike that of the title, summary and icon.
    if (view.entry != CardEntry::Missing || view.leftover != LeftoverState::None)
        dumpFileHead(out, indent, "vyn.lang", view, quoted(markerLine(view.bytes)), "", false);

    view = viewAsVyn(folder + "vyn.icon");
    dumpFileHead(out, indent, "vyn.icon", view, pictureInfo(view), "the profile card shows no icon", false);

    view = viewAsVyn(folder + "vyn.dat");
    if (view.entry == CardEntry::File || view.entry == CardEntry::FromLeftover) {
        const std::vector<RecordItem> items = parseRecordItems(view.bytes);
        dumpFileHead(out, indent, "vyn.dat", view, std::to_string(items.size()) + " items", "");
        AlikeLines lines{out, indent + 1, ""};
        for (const RecordItem& item : items) {
            std::string text = "item " + std::to_string(item.number) + ": " + std::to_string(item.points) +
                               " points, " + (item.achieved ? "achieved" : "not achieved");
            if (item.secret)
                text += ", secret";
            const std::string picture = pictureName(item.number);
            // Numbers outside 1 to 50 are not looked up on the card, so a junk record doesn't lead
            // to a search for a file with a junk name.
            const CardFileView pictureView =
                item.number >= 1 && item.number <= 50 ? viewAsVyn(folder + picture) : CardFileView{};
            // A picture is described by its size when it stands under its own name. In other
            // states that are not Missing, entryWords says what is there.
            if (pictureView.entry == CardEntry::File)
                text += ", picture " + picture + " (" + pictureInfo(pictureView) + ")";
            else if (pictureView.entry != CardEntry::Missing)
                text += ", picture " + picture + " " + entryWords(pictureView, picture);
            else
                text += ", no picture";
            lines.add(text);
        }
        lines.flush();
    } else {
        // Reached when the records can't be read; view.found then chooses between a game listed
        // without items and one not listed.
        dumpFileHead(out, indent, "vyn.dat", view, "",
                     view.found ? "VYN lists the game with no items" : "VYN does not list this game");
    }

    // Each texts file once, by the name it stands for: a leftover
    // "vyn.desc.Deutsch.new" is the German texts' leftover, never a language.
    std::vector<std::string> textFiles;
    for (const std::string& name : sortedEntries(folder)) {
        // An empty base means that the name is not a leftover's and stands for itself.
        const std::string base = leftoverBase(name);
        const std::string file = base.empty() ? name : base;
        // The prefix "vyn.desc." has 9 characters, and a longer name is required so that there is
        // a language after it. The search drops the second mention when a file and its leftover
        // both exist.
        if (file.compare(0, 9, "vyn.desc.") == 0 && file.size() > 9 &&
            std::find(textFiles.begin(), textFiles.end(), file) == textFiles.end())
            textFiles.push_back(file);
    }
    // Sorted again because a leftover takes its base name, which may belong elsewhere:
    // "vyn.desc.A-b" comes before "vyn.desc.A.new", but after "vyn.desc.A".
    std::sort(textFiles.begin(), textFiles.end());
    for (const std::string& name : textFiles) {
        view = viewAsVyn(folder + name);
        std::vector<ItemText> texts = parseItemTexts(view.bytes);
        if (!dumpFileHead(out, indent, name, view, std::to_string(texts.size()) + " texts",
                          view.found ? "a player VYN gives these texts sees none" : ""))
            continue;
        AlikeLines lines{out, indent + 1, ""};
        for (ItemText& text : texts) {
            // Works in place, which is why the loop takes a reference that isn't const, and must
            // come before the title and description are taken out.
            unscrambleItemText(text);
            lines.add("item " + std::to_string(text.number) + ": " + quoted(text.titleText()) + " - " +
                      quoted(text.descriptionText()));
        }
        lines.flush();
    }
}

// Lists the profile's own files first and then its games, one level deeper. The folder must end in
// a slash.
void dumpProfile(const std::string& folder, int indent, std::string& out)
{
    line(out, indent, "profile " + utf8FromLatin1(folder));
    ++indent;
    dumpKeyValueFile(out, indent, folder, "vyn.cfg", "VYN does not take the folder for a profile");
    const CardFileView totals = viewAsVyn(folder + "vyn.alia");
    const ProfileTotals t = parseProfileTotals(totals.bytes);
    dumpFileHead(out, indent, "vyn.alia", totals,
                 countWords(t.achievedTotal, t.itemTotal, t.pointsTotal, t.maxPointsTotal), "VYN shows totals of 0");
    dumpKeyValueFile(out, indent, folder, "vyn.ranking", "the card shows no games in its rows");
    // The presence of the name alone counts here; nothing is read from it.
    line(out, indent, pathExists(folder + "update") ? "update: present (VYN recounts this profile when it shows it)"
                                                     : "update: none");
    // Entries that are not folders, or hold none of the files isGameFolder looks for, are passed
    // over without a line.
    for (const std::string& name : sortedEntries(folder)) {
        const std::string game = folder + name + "/";
        if (isFolder(game) && isGameFolder(game))
            dumpGame(game, indent, out);
    }
}

}  // namespace

// Tries the narrowest reading first: a profile, then a game, then a whole card. Text is appended
// to out, so on an error thrown here the caller's string has gained nothing.
void dumpFolder(const std::string& path, std::string& out)
{
    const std::string folder = withTrailingSlash(path);
    if (!isFolder(folder))
        throw CardError(path + " is not a folder");
    // Comes before the game test, so a folder that would pass both is shown as a profile, along
    // with the games in its subfolders.
    if (isProfileFolder(folder)) {
        dumpProfile(folder, 0, out);
        return;
    }
    if (isGameFolder(folder)) {
        dumpGame(folder, 0, out);
        return;
    }
    std::vector<std::string> profiles, notProfiles;
    for (const std::string& name : sortedEntries(folder)) {
        // On a card, just folders whose names start with "vyn_" are considered; other entries are
        // ignored.
        if (name.compare(0, 4, "vyn_") != 0 || !isFolder(folder + name + "/"))
            continue;
        if (isProfileFolder(folder + name + "/"))
            profiles.push_back(name);
        else
            notProfiles.push_back(name);
    }
    const CardFileView marker = viewAsVyn(folder + "activevyn");
    // Either a profile or something under the marker's name is enough to call this a card. "vyn_"
    // folders without a readable "vyn.cfg" don't count towards it.
    if (profiles.empty() && marker.entry == CardEntry::Missing)
        throw CardError(path + " holds no profile, no game records and no active-profile marker");
    line(out, 0, "card " + utf8FromLatin1(folder));
    dumpFileHead(out, 1, "activevyn", marker, quoted(markerLine(marker.bytes)), "VYN shows the first profile",
                 false);
    // Readable profiles come first, the others after them, whatever their order by name.
    for (const std::string& name : profiles)
        dumpProfile(folder + name + "/", 1, out);
    // A player's folder whose "vyn.cfg" VYN cannot read is no profile.
    for (const std::string& name : notProfiles) {
        line(out, 1, "folder " + utf8FromLatin1(folder + name) + "/ (VYN does not take it for a profile)");
        dumpFileHead(out, 2, "vyn.cfg", viewAsVyn(folder + name + "/vyn.cfg"), "", "", false);
    }
}
