// See card_reading.h.
#include "tools/card/card_reading.h"

#include <algorithm>

#include "sdk/card_limits.h"
#include "sdk/files.h"
#include "sdk/formats.h"

namespace {

// The part after the last slash, or the whole path when it holds none. A path that ends in a slash
// gives "", which cardFileRule does not know.
std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts "vyn.icon" and the three-digit names "001" to "050"; "1", "000" and "051" are refused.
bool isPictureName(const std::string& name)
{
    if (name == "vyn.icon")
        return true;
    // Checked before std::stoi, which throws on text without a number; three digits also cannot
    // overflow an int.
    if (name.size() != 3 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::stoi(name);
    return number >= 1 && number <= 50;
}

// What a limit holds, in the file's own units.
std::string limitUnits(const std::string& name, size_t limit)
{
    if (name == "vyn.dat")
        return " (" + std::to_string(limit / recordItemBytes) + " items)";
    // "vyn.desc." is nine characters long. With 128-byte records a limit of 131072 bytes reads as
    // 1024 records.
    if (name.compare(0, 9, "vyn.desc.") == 0)
        return " (" + std::to_string(limit / itemTextBytes) + " records)";
    return "";
}

}  // namespace

// Fills rule only when it returns true, so a caller must test the result before it uses any field.
// The name is compared as it stands, without its folder.
bool cardFileRule(const std::string& name, CardFileRule& rule)
{
    // The braces set whole, limit, lines and leftoverRead in that order. Item texts are matched by
    // prefix, so that branch alone must turn away a leftover such as "vyn.desc.Deutsch.new" and
    // the bare prefix with no language behind it.
    if (name == "vyn.dat")
        rule = {WholeWhen::Records16, maxItemFileBytes, false, true};
    else if (name == "vyn.summary")
        rule = {WholeWhen::Size20, gameSummaryBytes, false, true};
    else if (name == "vyn.title" || name == "vyn.cfg" || name == "vyn.ranking")
        rule = {WholeWhen::EndsInLine, maxKeyValueFileBytes, true, true};
    else if (name == "vyn.lang")
        rule = {WholeWhen::NotEmpty, maxOneLineFileBytes, false, true};
    else if (name == "activevyn")
        rule = {WholeWhen::NotEmpty, maxLineBytes, false, true};
    else if (name == "vyn.alia")
        rule = {WholeWhen::Size16, profileTotalsBytes, false, true};
    else if (name.compare(0, 9, "vyn.desc.") == 0 && name.size() > 9 && !isTemporaryName(name))
        rule = {WholeWhen::Records128, maxItemTextFileBytes, false, true};
    else if (isPictureName(name))
        rule = {WholeWhen::NotEmpty, maxPictureFileBytes, false, false};
    else
        return false;
    return true;
}

CardFileView viewAsVyn(const std::string& path)
{
    CardFileRule rule;
    // Without a rule there is no limit to take from it, so the picture limit bounds the read.
    if (!cardFileRule(baseName(path), rule))
        return viewPlainFile(path, maxPictureFileBytes);
    if (!rule.leftoverRead)
        return viewPlainFile(path, rule.limit);
    return viewCardFile(path, rule.limit, rule.whole, rule.lines);
}

std::string entryWords(const CardFileView& view, const std::string& name)
{
    switch (view.entry) {
    case CardEntry::File: return "";
    case CardEntry::FromLeftover: return "from " + name + ".new, which VYN reads";
    case CardEntry::Missing: return view.link.empty() ? "is missing" : "is a link that leads nowhere, so missing";
    case CardEntry::Pipe: return "is a named pipe, which VYN never reads";
    case CardEntry::Device: return "is a device, which VYN never reads";
    case CardEntry::Folder: return "is a folder, which VYN cannot read";
    case CardEntry::Unreadable: return "cannot be read";
    }
    // A value that no case names gives no words.
    return "";
}

std::string limitWords(const CardFileView& view, const std::string& name)
{
    if (!view.beyondLimit)
        return "";
    // The view does not carry the limit it was read with, so the rule is looked up again by name.
    CardFileRule rule;
    if (!cardFileRule(name, rule))
        return "";
    // A game may keep bytes of its own after its summary's 20.
    if (name == "vyn.summary")
        return "is " + std::to_string(view.size) + " bytes, not 20: VYN reads the first 20 and leaves the rest to "
               "the game";
    std::string words = "is " + std::to_string(view.size) + " bytes, more than VYN reads: it reads the first " +
                        std::to_string(rule.limit) + limitUnits(name, rule.limit);
    // A cut at the limit can fall inside a line, so the bytes kept may be fewer than the limit
    // named before.
    if (rule.lines)
        words += ", up to the last whole line (" + std::to_string(view.bytes.size()) + " bytes)";
    return words;
}

std::string leftoverWords(const CardFileView& view, const std::string& name)
{
    switch (view.leftover) {
    case LeftoverState::Partial:
        return name + ".new is a leftover a cut made while writing " + name + " (" +
               std::to_string(view.leftoverSize) + " bytes, not whole): VYN ignores it";
    case LeftoverState::Superseded:
        return name + ".new is a leftover a cut made while writing " + name + ": VYN reads " + name +
               " and ignores it (the next write removes it)";
    default: return "";
    }
}

std::string linkWords(const CardFileView& view)
{
    if (view.link.empty())
        return "";
    return "is a link to " + view.link + ", which VYN follows (a console's FAT card holds no links)";
}

std::string leftoverBase(const std::string& name)
{
    if (!isTemporaryName(name))
        return "";
    // Drops the four characters of ".new": "vyn.dat.new" becomes "vyn.dat". Pictures count too, so
    // "001.new" gives "001" although its leftover is not read in its place.
    const std::string base = name.substr(0, name.size() - 4);
    CardFileRule rule;
    // The rule itself is not used; the lookup tells whether the base is a known name, so
    // "notes.txt.new" gives "".
    return cardFileRule(base, rule) ? base : "";
}
