// `vyn-card validate`: every file of a card checked against its format, and
// the caches checked against the games they count. Unknown files are fine.
#include "tools/card/card.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <set>

#include "records/game_replacement.h"
#include "render/draw.h"
#include "render/two_line_text.h"
#include "sdk/bmp_check.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tools/card/card_reading.h"
#include "tools/card/program_files.h"

namespace {

// What a finding is, whatever its place and the values in it: its words
// with every number made "N" and every quoted text "...", so that the
// same fault at a thousand places of one file is one kind.
std::string findingKind(const std::string& what)
{
    std::string kind;
    bool inQuote = false;
    for (size_t i = 0; i < what.size(); ++i) {
        const char c = what[i];
        if (c == '"') {
            // The placeholder is written at the opening quote; the closing one only ends the
            // skipping. Where a quote is never closed, the rest of the text is dropped from the
            // kind.
            if (!inQuote)
                kind += "\"...\"";
            inQuote = !inQuote;
        } else if (inQuote) {
            // Steps over an escaped character, so that a \" inside a quoted text does not end it
            // early.
            if (c == '\\' && i + 1 < what.size())
                ++i;
        } else if (c >= '0' && c <= '9') {
            // Only the first digit of a run adds an N: 7 and 1024 both give one N. A minus sign
            // stays, so -5 gives -N and is another kind than 5.
            if (kind.empty() || kind.back() != 'N')
                kind += 'N';
        } else {
            kind += c;
        }
    }
    return kind;
}

// Gathers what the checks find, in the order they find it. Each finding goes through error,
// warning or note, which count it and hand it to add for the printed lines. Equal findings of one
// file share a line, while the counters still count every one, so the totals can be far larger
// than the number of lines printed.
struct Report {
    struct Line {
        std::string text;  // "error: path: what", "warning: path: what" or "note: path: what"
        int times = 1;
    };
    // Lines are only appended, never moved or removed, so the positions kept in lineOf stay valid.
    std::vector<Line> lines;
    std::map<std::string, size_t> lineOf;  // severity, path and kind -> its line
    // Per severity, the kinds met and how often, in the order first met.
    std::vector<std::pair<std::string, int>> errorKinds, warningKinds;
    // Counts every error met, repeats included; validateCard returns this number.
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int profiles = 0;
    int games = 0;
    // From the program beside the tool: its small font (null: widths are
    // not measured) and the names of its languages (empty: not checked).
    TTF_Font* font = nullptr;
    std::vector<std::string> languages;

    static void countKind(std::vector<std::pair<std::string, int>>& kinds, const std::string& what)
    {
        // The numbers are already N here, which is why the places below are spelled with N.
        std::string kind = findingKind(what);
        for (const std::string place : {"line N: ", "item N: ", "record for item N: "})
            if (kind.compare(0, place.size(), place) == 0)
                kind.erase(0, place.size());
        // What follows the colon is detail or advice to the user, which would make the summary
        // long.
        const size_t colon = kind.find(": ");
        if (colon != std::string::npos)
            kind.resize(colon);
        // A plain search keeps the kinds in the order first met, which a map would not.
        for (auto& known : kinds)
            if (known.first == kind) {
                ++known.second;
                return;
            }
        kinds.emplace_back(kind, 1);
    }
    // A finding met again in the same file (thousands of identical records,
    // hundreds of lines alike) is said once, where it was first met, with
    // the number of times.
    void add(const char* severity, const std::string& path, const std::string& what)
    {
        // The path is part of the key, so the same finding in two files gives two lines; the
        // severity is too, so an error and a warning with equal words stay apart. Line feeds keep
        // the three parts from running together.
        const std::string key = std::string(severity) + "\n" + path + "\n" + findingKind(what);
        const auto seen = lineOf.find(key);
        if (seen != lineOf.end()) {
            ++lines[seen->second].times;
            return;
        }
        // The size before the push is the position the new line is about to take, so this must
        // come before push_back.
        lineOf.emplace(key, lines.size());
        lines.push_back({std::string(severity) + ": " + utf8FromLatin1(path) + ": " + what, 1});
    }
    void error(const std::string& path, const std::string& what)
    {
        // Counted here and not in add, which returns early on a repeat.
        ++errors;
        countKind(errorKinds, what);
        add("error", path, what);
    }
    void warning(const std::string& path, const std::string& what)
    {
        // Warnings show in the summary but leave validateCard's result alone.
        ++warnings;
        countKind(warningKinds, what);
        add("warning", path, what);
    }
    // What VYN reads in a way worth knowing, with nothing wrong in it (a
    // leftover a cut made, read or ignored).
    void note(const std::string& path, const std::string& what)
    {
        // Notes have no list of kinds: the summary gives just their number.
        ++notes;
        add("note", path, what);
    }
    std::string text() const
    {
        // A line met once is printed as it is; one met three times gets " (3 times in this file;
        // the first shown)" at its end.
        std::string out;
        for (const Line& line : lines)
            out += line.text +
                   (line.times > 1 ? " (" + std::to_string(line.times) + " times in this file; the first shown)" : "") +
                   "\n";
        return out;
    }
    static std::string kindsText(const std::vector<std::pair<std::string, int>>& kinds)
    {
        // Gives for example `3 x unknown key "...", 1 x given twice`, or an empty text for no
        // kinds.
        std::string out;
        for (const auto& kind : kinds)
            out += (out.empty() ? "" : ", ") + std::to_string(kind.second) + " x " + kind.first;
        return out;
    }
    std::string summary() const
    {
        // The numbers of errors and warnings are printed even when they are 0; notes and the two
        // lists of kinds appear only when there is something to tell.
        std::string out = std::to_string(errors) + " errors, " + std::to_string(warnings) + " warnings" +
                          (notes > 0 ? ", " + std::to_string(notes) + " notes" : std::string()) + " in " +
                          std::to_string(profiles) + " profiles and " + std::to_string(games) + " games";
        if (!errorKinds.empty())
            out += "; errors: " + kindsText(errorKinds);
        if (!warningKinds.empty())
            out += "; warnings: " + kindsText(warningKinds);
        return out + "\n";
    }
};

std::string baseName(const std::string& path)
{
    // A path without a slash is its own name, and one that ends in a slash gives an empty name, so
    // callers pass files here, not folders written with their slash.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRead(const CardFileView& view)
{
    // A whole leftover read in the file's place counts as read: the view's bytes are then the ones
    // VYN uses.
    return view.entry == CardEntry::File || view.entry == CardEntry::FromLeftover;
}

// Says what VYN makes of a file where that is not plain: what stands at its
// name when VYN cannot read it (in dump's words), a leftover read in its
// place or left by a cut, a link, a size past what VYN reads.
void describeEntry(Report& report, const std::string& path, const CardFileView& view)
{
    const std::string name = baseName(path);
    // A missing file falls to the default and gets no words here, since some files may be absent
    // and others not; the callers decide.
    switch (view.entry) {
    case CardEntry::Pipe:
    case CardEntry::Device:
    case CardEntry::Folder:
    case CardEntry::Unreadable: report.error(path, entryWords(view, name)); break;
    case CardEntry::FromLeftover: report.note(path, name + " " + entryWords(view, name)); break;
    default: break;
    }
    // The link, limit and leftover checks do not depend on the case chosen above, so one file can
    // bring several findings.
    const std::string link = linkWords(view);
    if (!link.empty())
        report.warning(path, link);
    const std::string limit = limitWords(view, name);
    if (!limit.empty())
        report.warning(path, limit);
    // Reported under the leftover's own name, path plus ".new", so that the user looks at the
    // right one of the two files.
    const std::string leftover = leftoverWords(view, name);
    if (!leftover.empty())
        report.note(path + ".new", leftover);
}

// Reads a file as VYN reads it (its leftover rule, its limit) and describes
// it; false when VYN reads nothing there (nothing is said of a missing file:
// what that means is the caller's).
bool readChecked(Report& report, const std::string& path, std::string& bytes)
{
    const CardFileView view = viewAsVyn(path);
    describeEntry(report, path, view);
    // The caller's bytes are replaced even when the result is false, so what an earlier file left
    // in them is gone after this call.
    bytes = view.bytes;
    return isRead(view);
}

// The lines of a key=value file that lie past what VYN reads of it: each
// line that sets one of keys there is one VYN never sees; shown says what
// VYN shows instead.
void checkLinesPastLimit(Report& report, const std::string& path, const std::string& vynBytes,
                         const std::set<std::string>& keys, const std::string& shown)
{
    // Names without a rule of their own have no limit to lie past, so there is nothing to check
    // for them.
    CardFileRule rule;
    if (!cardFileRule(baseName(path), rule))
        return;
    // Reads the file again up to the tool's own, larger limit. When that brings no more bytes than
    // VYN got, no line was lost.
    const CardFileView whole = viewCardFile(path, maxCheckedFileBytes, rule.whole, true);
    if (whole.bytes.size() <= vynBytes.size())
        return;
    size_t number = size_t(std::count(vynBytes.begin(), vynBytes.end(), '\n'));
    size_t start = vynBytes.size();
    while (start < whole.bytes.size()) {
        ++number;
        const size_t lf = whole.bytes.find('\n', start);
        const size_t end = lf == std::string::npos ? whole.bytes.size() : lf;
        std::string key, value;
        // Lines too long to be read, or that set none of the keys, are passed over in silence:
        // they would change nothing even at the top of the file. The value is not looked at.
        if (end - start <= maxLineBytes && parseKeyValueLine(whole.bytes.substr(start, end - start), key, value) &&
            keys.count(key))
            report.warning(path, "line " + std::to_string(number) + " sets " + quoted(key) + " but lies past the " +
                                     std::to_string(rule.limit) + " bytes VYN reads, so VYN never sees it" + shown +
                                     ": move it to the top of the file");
        // The last line has no line feed, so there is no next start to move to.
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
}

// The lines of a text file that VYN writes or reads as key=value lines:
// each must end in CR LF, hold no zero byte and fit in 1023 bytes. Returns
// the lines without their CR LF, up to the first one VYN would not read.
std::vector<std::string> checkedLines(Report& report, const std::string& path, const std::string& bytes)
{
    // One entry is returned for each line up to the stop, even for a line that brought an error.
    // Callers rely on it: they count entries from 1 and get the same line numbers as the messages
    // here.
    std::vector<std::string> lines;
    size_t start = 0;
    int number = 0;
    while (start < bytes.size()) {
        ++number;
        const size_t lf = bytes.find('\n', start);
        const size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string text = bytes.substr(start, end - start);
        const std::string where = "line " + std::to_string(number);
        // The CR is still on the text here, so it counts towards the limit; the line feed does
        // not. Lines after this one are not returned, and callers do not judge them.
        if (text.size() > maxLineBytes) {
            report.error(path, where + " is longer than 1023 bytes: VYN stops reading the file there");
            break;
        }
        // Three cases share the message: no line feed at the end of the file, an empty line ended
        // by a bare LF, and a line whose last byte is not CR. The text is then kept whole, while
        // "name=A" followed by CR LF loses its CR.
        if (lf == std::string::npos || text.empty() || text.back() != '\r')
            report.error(path, where + " does not end in CR LF");
        else
            text.pop_back();
        // The line is still returned with its zero byte and all that follows it, so the caller's
        // checks see the full text.
        if (text.find('\0') != std::string::npos)
            report.error(path, where + " holds a zero byte: VYN ignores the rest of the line");
        lines.push_back(text);
        // Stops after the last line when it lacks its line feed; a file that ends in LF leaves
        // through the loop's condition instead, and gets no extra empty line.
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

bool isPartNumber(const std::string& value)
{
    // An empty value passes, because all_of is true for no characters: a part that is not set is
    // no error.
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks the lines one by one, then what is absent from the file as a whole. An unreadable line or
// an unknown key is skipped after its error, so it never counts as one of the known keys.
void checkProfileConfig(Report& report, const std::string& path)
{
    std::string bytes;
    // What is wrong with the file itself has been reported by readChecked, so nothing more is said
    // here.
    if (!readChecked(report, path, bytes))
        return;
    const std::set<std::string> known(std::begin(profileConfigKeys), std::end(profileConfigKeys));
    std::set<std::string> seen;
    int number = 0;
    for (const std::string& text : checkedLines(report, path, bytes)) {
        // Goes up before any continue, to stay in step with the numbers checkedLines used.
        ++number;
        const std::string where = "line " + std::to_string(number);
        std::string key, value;
        if (!parseKeyValueLine(text, key, value)) {
            report.error(path, where + " is not a key=value line");
            continue;
        }
        if (!known.count(key)) {
            report.error(path, where + ": unknown key " + quoted(key));
            continue;
        }
        // A key given twice is reported at its second line, and the value there is still checked
        // below.
        if (!seen.insert(key).second)
            report.error(path, where + ": key " + quoted(key) + " given twice");
        // The language and the player's name are free text; every other known key must hold digits
        // or nothing.
        if (key != "lang" && key != "name" && !isPartNumber(value))
            report.error(path, where + ": " + quoted(value) + " is not a part number");
    }
    // Walks the set, so the absent keys are reported in alphabetical order and not in the file's.
    for (const std::string& key : known)
        if (!seen.count(key))
            report.warning(path, "has no " + quoted(key) + " line");
    checkLinesPastLimit(report, path, bytes, known, "");
}

std::string totalsText(const ProfileTotals& t)
{
    // Gives for example "12/40 items, 95/300 points", so that both sides of a mismatch read alike.
    return std::to_string(t.achievedTotal) + "/" + std::to_string(t.itemTotal) + " items, " +
           std::to_string(t.pointsTotal) + "/" + std::to_string(t.maxPointsTotal) + " points";
}

// Compares the profile's two caches, vyn.alia and vyn.ranking, with what computeImport makes of
// the games. While the "update" marker stands VYN will recount anyway, so stale or absent caches
// are then no error; their form is checked all the same.
void checkCaches(Report& report, const std::string& folder)
{
    // Anything named "update" counts as the marker, a folder too.
    const bool pending = pathExists(folder + "update");
    if (pending && isFolder(folder + "update") && !sortedEntries(folder + "update").empty())
        report.error(folder + "update", "is a folder that is not empty: VYN cannot remove it and recounts forever");
    // Needed even while a recount is pending: its favourites also tell whether the profile has
    // games at all.
    const ProfileImport expected = computeImport(folder);

    std::string bytes;
    const CardFileView totals = viewAsVyn(folder + "vyn.alia");
    // Three outcomes: a file that is read gets its values checked, one that is found but cannot be
    // read has been described by readChecked, and one that is not found goes to the branch below.
    if (totals.found && readChecked(report, folder + "vyn.alia", bytes)) {
        // The size is settled before the bytes are parsed, so a cut or overlong file never reaches
        // the comparison.
        if (bytes.size() != profileTotalsBytes) {
            report.error(folder + "vyn.alia", "is " + std::to_string(bytes.size()) + " bytes, not 16");
        } else if (!pending) {
            const ProfileTotals t = parseProfileTotals(bytes);
            const ProfileTotals& e = expected.totals;
            if (t.achievedTotal != e.achievedTotal || t.itemTotal != e.itemTotal ||
                t.pointsTotal != e.pointsTotal || t.maxPointsTotal != e.maxPointsTotal)
                report.error(folder + "vyn.alia",
                             "holds " + totalsText(t) + " but the games' summaries add up to " + totalsText(e) +
                                 ", and no update marker asks VYN to recount");
        }
    } else if (!totals.found) {
        // Nothing is read here, but a leftover beside the absent file may still be worth a note.
        describeEntry(report, folder + "vyn.alia", totals);
        // A profile without games has nothing to add up, so it may well lack the file.
        if (!pending && !expected.favourites.empty())
            report.error(folder + "vyn.alia", "is missing while the profile has games and no update marker");
    }

    const CardFileView ranking = viewAsVyn(folder + "vyn.ranking");
    if (ranking.found && readChecked(report, folder + "vyn.ranking", bytes)) {
        std::vector<std::string> favourites, completed;
        int number = 0;
        for (const std::string& text : checkedLines(report, folder + "vyn.ranking", bytes)) {
            ++number;
            const std::string where = "line " + std::to_string(number);
            std::string key, value;
            if (!parseKeyValueLine(text, key, value)) {
                report.error(folder + "vyn.ranking", where + " is not a key=value line");
                continue;
            }
            // VYN writes fav1.. then cmp1.., at most five of each.
            const std::string nextFavourite = "fav" + std::to_string(favourites.size() + 1);
            // Both expected names follow from the entries accepted so far: after fav1 and fav2 the
            // only favourite accepted is fav3.
            const std::string nextCompleted = "cmp" + std::to_string(completed.size() + 1);
            // A favourite is refused once a completed game was seen, and so is a gap or a sixth
            // entry. After fav1, a line fav3 is unexpected and leaves the list as it was, so a
            // fav2 that follows is still accepted.
            if (key == nextFavourite && favourites.size() < 5 && completed.empty())
                favourites.push_back(value);
            else if (key == nextCompleted && completed.size() < 5)
                completed.push_back(value);
            else
                report.error(folder + "vyn.ranking", where + ": unexpected key " + quoted(key));
        }
        // The import may hold more games than the file has room for, so it is cut to five before
        // the comparison.
        auto firstFive = [](std::vector<std::string> v) {
            if (v.size() > 5)
                v.resize(5);
            return v;
        };
        // Order counts as well as content: the same five games in another order do not match. A
        // line refused above is not in the lists and so can cause this error too.
        if (!pending && (favourites != firstFive(expected.favourites) || completed != firstFive(expected.completed)))
            report.error(folder + "vyn.ranking",
                         "does not match the games' summaries, and no update marker asks VYN to recount");
        // The ten keys fav1 to fav5 and cmp1 to cmp5, for finding rows that lie beyond the limit.
        std::set<std::string> rankKeys;
        for (int i = 1; i <= 5; ++i) {
            rankKeys.insert("fav" + std::to_string(i));
            rankKeys.insert("cmp" + std::to_string(i));
        }
        checkLinesPastLimit(report, folder + "vyn.ranking", bytes, rankKeys, ", and the card's rows lack that game");
    } else if (!ranking.found) {
        describeEntry(report, folder + "vyn.ranking", ranking);
        if (!pending && !expected.favourites.empty())
            report.error(folder + "vyn.ranking", "is missing while the profile has games and no update marker");
    }
}

// Goes from the file to its format, to its transparency, to its size. The first two end the check
// when they fail, because the later ones need a picture that can be read; the last two are
// warnings and can both be given.
void checkPicture(Report& report, const std::string& path, bool isIcon)
{
    std::string bytes;
    if (!readChecked(report, path, bytes))
        return;
    // Must come before bmpSize: width and height mean nothing in a file that is not a proper BMP.
    const std::string problem = bmpProblem(bytes);
    if (!problem.empty()) {
        report.error(path, "is not a BMP that VYN can show: " + problem);
        return;
    }
    // Only the alpha answer is used here; the size is judged below, with words that name the
    // measures.
    if (vynCheckPicture(bytes.data(), bytes.size(), isIcon) == VynErrorBmpAlpha)
        report.warning(path, "is a 32-bit BMP with an alpha channel, which VYN does not show: only magenta is "
                             "transparent, so its transparent parts show black: flatten it onto magenta with "
                             "vyn-card picture IN OUT");
    int w = 0, h = 0;
    bmpSize(bytes, w, h);
    const int maxW = isIcon ? VYN_MAX_ICON_WIDTH : VYN_MAX_PICTURE_WIDTH;
    const int maxH = isIcon ? VYN_MAX_ICON_HEIGHT : VYN_MAX_PICTURE_HEIGHT;
    // One side too long is enough, and a picture of exactly the largest size still fits.
    if (w > maxW || h > maxH)
        report.warning(path, "is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than the " +
                                 std::to_string(maxW) + " x " + std::to_string(maxH) + " place of " +
                                 (isIcon ? "the game's icon on the profile card, so it covers its neighbours"
                                         : "an item in the browser's grid, so it covers the next cells") +
                                 ": scale it down to " + std::to_string(maxW) + " x " + std::to_string(maxH));
}

// ---- texts as the player sees them ---------------------------------------

// The browser's lines run from x = 35 to the right edge of its counts, 284.
constexpr int lineWidth = 284 - 35;

// Latin-1 bytes that are really UTF-8: a byte above 127 begins a well-formed
// sequence of two to four bytes, and no byte above 127 stands alone.
bool looksLikeUtf8(const std::string& text)
{
    // Stays false for plain ASCII, which is the same in both encodings and must not be reported.
    bool sequence = false;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells the length. A continuation byte in this place, or 0xC0, 0xC1 and
        // those from 0xF5 up, can begin no sequence and give 0. For an e with acute stored as C3
        // A9, C3 gives 2 and A9 passes the test below; stored in Latin-1 it is E9, which gives 3.
        const size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // A sequence that would run past the end is not UTF-8: "caf" and E9 has 4 bytes, but the
        // sequence begun at position 3 would need 6.
        if (length == 0 || i + length > text.size())
            return false;
        // Every further byte must have 10 as its top two bits, that is lie between 0x80 and 0xBF.
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        sequence = true;
        i += length;
    }
    return sequence;
}

// One place on the screen that a text must fit: what it is, the text as
// drawn, and how to make it fit.
void checkTextFits(Report& report, const std::string& path, const std::string& what, const std::string& drawn,
                   const std::string& fix)
{
    // Without the program's font there is no width to measure, and validateCard has already said
    // so where a program folder was given.
    if (!report.font)
        return;
    // Measured on the bytes as stored, with the font VYN draws with. The line holds 249 pixels, so
    // a width of 249 passes and 250 is reported.
    const int width = textWidth(drawn.c_str(), report.font);
    if (width > lineWidth)
        report.warning(path, what + " " + quoted(drawn) + " is " + std::to_string(width) +
                                 " pixels wide in VYN's font, more than the " + std::to_string(lineWidth) +
                                 " of its line, and runs off the panel: " + fix);
}

// The text a UTF-8 one was meant to be, in Latin-1 (as it is when it is
// not UTF-8 or holds a character Latin-1 lacks).
std::string latin1Meant(const std::string& text)
{
    // The conversion throws for text that is not UTF-8 or has no Latin-1 form; here that is an
    // ordinary case, answered with the text unchanged. Callers may thus pass either encoding.
    try {
        return latin1FromUtf8(text, "");
    } catch (const CardError&) {
        return text;
    }
}

// Bytes 128 to 159 are control codes in Latin-1, and VYN's font draws them
// as boxes; an editor on Windows writes its typographic signs there. What
// each most likely meant, and the Latin-1 to write instead.
struct UnshownByte {
    // Null for the bytes that stand for no sign there; the advice is then to remove the byte.
    const char* meant;
    const char* instead;
};
// The argument must lie between 0x80 and 0x9F, as it is not checked here; checkLatin1 makes sure
// of it before the call.
UnshownByte unshownByte(unsigned char b)
{
    // Ordered by byte value, one entry for each of the 32 bytes, so an entry added or dropped in
    // the middle would shift the meaning of all after it.
    static const UnshownByte windows[32] = {
        {"the euro sign", "EUR"}, {nullptr, nullptr}, {"a low single quote", "'"}, {"the florin sign", "f"},
        {"a low double quote", "\""}, {"an ellipsis", "..."}, {"a dagger", "+"}, {"a double dagger", "+"},
        {"a circumflex", "^"}, {"the per mille sign", "%"}, {"an S with caron", "S"}, {"a single angle quote", "<"},
        {"the OE ligature", "OE"}, {nullptr, nullptr}, {"a Z with caron", "Z"}, {nullptr, nullptr},
        {nullptr, nullptr}, {"a left single quote", "'"}, {"a right single quote or apostrophe", "'"},
        {"a left double quote", "\""}, {"a right double quote", "\""}, {"a bullet", "\xB7"}, {"an en dash", "-"},
        {"an em dash", "-"}, {"a small tilde", "~"}, {"the trade mark sign", "TM"}, {"an s with caron", "s"},
        {"a single angle quote", ">"}, {"the oe ligature", "oe"}, {nullptr, nullptr}, {"a z with caron", "z"},
        {"a Y with diaeresis", "Y"},
    };
    // Byte 0x92 gives index 18, the right single quote, for which "'" is advised.
    return windows[b - 0x80];
}

std::string hexByte(unsigned char b)
{
    // Four characters and the terminator are needed, as in "0x92".
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

void checkLatin1(Report& report, const std::string& path, const std::string& what, const std::string& text)
{
    // Asked first, because UTF-8 sequences often contain bytes from 0x80 to 0x9F: a capital U with
    // diaeresis is C3 9C, and the loop below would take its second byte for a Windows sign.
    if (looksLikeUtf8(text)) {
        report.warning(path, what + " " + quoted(text) + " is UTF-8, which VYN shows letter by letter as Latin-1: " +
                                 "store it as Latin-1 (" + quoted(latin1Meant(text)) + "; vyn-card create " +
                                 "converts the UTF-8 of its JSON for you)");
        return;
    }
    // Read as unsigned, since a plain char may be negative above 127 and would then never fall in
    // the range.
    for (unsigned char b : text) {
        if (b < 0x80 || b > 0x9F)
            continue;
        const UnshownByte meant = unshownByte(b);
        report.warning(path, what + " " + quoted(text) + " holds the byte " + hexByte(b) +
                                 ", which VYN's font has no letter for (it shows a box)" +
                                 (meant.meant ? std::string(": an editor for Windows writes ") + meant.meant +
                                                    " there; write " + quoted(meant.instead) + " instead"
                                              : std::string(": remove it")) +
                                 " (the game kit refuses such texts)");
        // The first such byte is enough: one warning a text, even if it holds several.
        return;
    }
}

// Folds a language name for comparison: lower case, accents (UTF-8 or
// Latin-1) dropped to their base letter.
std::string folded(const std::string& name)
{
    // Brought to Latin-1 first, so that each letter is one byte and can be looked up by itself.
    const std::string latin1 = latin1Meant(name);
    // This list and the next run in parallel, 24 entries each: the letter at a position here
    // becomes the letter at the same position there. They must be changed together.
    static const char* const from = "\xe0\xe1\xe2\xe3\xe4\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf1\xf2\xf3\xf4\xf5\xf6\xf9\xfa\xfb\xfc";
    static const char* const to = "aaaaaceeeeiiiinooooouuuu";
    std::string out;
    for (char c : latin1) {
        unsigned char u = static_cast<unsigned char>(c);
        // In Latin-1 the accented capitals lie 0x20 below their small letters, so 0xC9 becomes
        // 0xE9 and then "e"; the list needs only the small ones.
        if (u >= 0xC0 && u <= 0xDE)
            u = static_cast<unsigned char>(u + 0x20);
        const char* at = std::strchr(from, char(u));
        // The range test also keeps out a zero byte, for which strchr would find the list's
        // terminator.
        if (u >= 0x80 && at)
            out += to[at - from];
        else
            out += char(std::tolower(u));
    }
    return out;
}

// The number of letters to insert, remove or replace to turn one text into the other: "deutch" and
// "deutsch" are 1 apart. One row of the usual table is kept and overwritten for each letter of a.
size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    // From an empty text, reaching the first j letters of b takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the value the previous row had one place to the left, which the loop is about to
        // overwrite.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of three ways: remove a letter of a, insert one of b, or go on from the
            // diagonal, which costs nothing when the two letters are equal and 1 when they differ.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The shipped language a name most likely means: by its English name where
// it is one, else the name nearest in spelling.
std::string closestLanguage(const std::string& name, const std::vector<std::string>& languages)
{
    // Both sides are in folded form, lower case without accents, because the name looked up is
    // folded before and the result is compared with folded names after.
    static const std::map<std::string, std::string> englishNames = {
        {"german", "deutsch"},    {"french", "francais"}, {"spanish", "espanol"},   {"italian", "italiano"},
        {"dutch", "nederlands"},  {"portuguese", "portugues"}, {"castellano", "espanol"}, {"flemish", "nederlands"},
    };
    std::string wanted = folded(name);
    const auto english = englishNames.find(wanted);
    // A translated name then competes like any other: "German" folds to "german", becomes
    // "deutsch", and is at distance 0 from a language called "Deutsch".
    if (english != englishNames.end())
        wanted = english->second;
    std::string best;
    // The largest size_t, so the first language is taken whatever its distance; the result is
    // empty only for an empty list.
    size_t bestDistance = size_t(-1);
    for (const std::string& language : languages) {
        const size_t distance = editDistance(wanted, folded(language));
        // Strictly smaller, so on a tie the language listed first stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = language;
        }
    }
    return best;
}

void checkLanguageName(Report& report, const std::string& path, const std::string& language)
{
    // Nothing is said when there is no list to compare with, nor for "default", which names the
    // fallback texts and not a language. The comparison is exact, so "deutsch" does not pass for
    // "Deutsch".
    if (report.languages.empty() || language == "default" ||
        std::find(report.languages.begin(), report.languages.end(), language) != report.languages.end())
        return;
    const std::string closest = closestLanguage(language, report.languages);
    report.warning(path, "is for the language " + quoted(language) +
                             ", which no VYN language is called (names are exact, case included), so no player "
                             "sees these texts: the closest is " + quoted(closest) + ", so name the file vyn.desc." +
                             closest);
}

std::string summaryText(const GameSummary& s)
{
    // The favourite score is left out, since it cannot be recounted from the items and is not
    // compared.
    return std::to_string(s.achievedCount) + "/" + std::to_string(s.itemCount) + " items, " +
           std::to_string(s.points) + "/" + std::to_string(s.maxPoints) + " points";
}

// The text's bytes before its terminator must be printable: control bytes
// there mean the record was written without the scramble (or is garbage).
bool printable(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Unsigned on purpose: as a negative char, an accented Latin-1 letter would be below 32
        // and be taken for a control byte. Bytes from 128 up pass here; checkLatin1 judges those.
        const unsigned char b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

// An item's texts where the browser draws them: the title with the item's
// points on one line, the description on two.
void checkItemText(Report& report, const std::string& path, const ItemText& text,
                   const std::vector<RecordItem>& items)
{
    // The text must already be unscrambled. The "item N:" in front also lets the summary strip the
    // place and count equal findings of different items together.
    const std::string item = "item " + std::to_string(text.number) + ":";
    const std::string title = text.titleText();
    const std::string description = text.descriptionText();
    // Stays 0 when vyn.dat has no such item; the line is then measured with "(0)".
    int32_t points = 0;
    for (const RecordItem& candidate : items)
        if (candidate.number == text.number) {
            // The first item with the number gives the points, even if the number is used twice.
            points = candidate.points;
            break;
        }
    checkLatin1(report, path, item + " the title", title);
    checkLatin1(report, path, item + " the description", description);
    // The points are drawn behind the title and take room from it, so a title that would fit alone
    // can still be too long with " (100)" added.
    checkTextFits(report, path, item + " the title line", title + " (" + std::to_string(points) + ")",
                  "shorten the title");
    std::string first, second;
    // Each half is then measured by itself, as each has a line of its own.
    splitTwoLines(description.c_str(), first, second);
    checkTextFits(report, path, item + " the first line of the description", first,
                  "shorten the description or break it earlier with a blank");
    checkTextFits(report, path, item + " the second line of the description", second, "shorten the description");
}

// Items as the browser's cursor reaches them with one language's texts:
// it moves only onto the first N cells, N the number of text records, and
// an item that has no record of its own shows the first record's texts.
std::string numberList(const std::vector<int32_t>& numbers)
{
    std::string out;
    // Keeps the message short: of 15 numbers, 12 are written out, followed by " and 3 more".
    const size_t shown = std::min<size_t>(numbers.size(), 12);
    for (size_t i = 0; i < shown; ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    if (numbers.size() > shown)
        out += " and " + std::to_string(numbers.size() - shown) + " more";
    return out;
}

void checkItemsReached(Report& report, const std::string& path, const std::vector<ItemText>& texts,
                       const std::vector<RecordItem>& items)
{
    // With no texts or no items there is no mismatch to describe; the checks of the files
    // themselves speak for those cases.
    if (texts.empty() || items.empty())
        return;
    std::set<int32_t> described;
    for (const ItemText& text : texts)
        described.insert(text.number);
    std::vector<int32_t> unreached, borrowing;
    // The position in vyn.dat decides whether a cell is reached, and only then the number whether
    // it has texts. With items 1 to 5 and records for 1, 2 and 9, item 3 is reached but borrows
    // texts, while 4 and 5 are not reached. No item lands in both lists.
    for (size_t position = 0; position < items.size(); ++position) {
        if (position >= texts.size())
            unreached.push_back(items[position].number);
        else if (!described.count(items[position].number))
            borrowing.push_back(items[position].number);
    }
    const std::string counts = std::to_string(texts.size()) + " text records for " + std::to_string(items.size()) +
                               " items";
    const std::string fix = ": give every item one text record in this file, in item order";
    if (!unreached.empty())
        report.warning(path, "the browser's cursor reaches only as many cells as this file has text records (" +
                                 counts + "), so a player with this language cannot select " +
                                 (unreached.size() == 1 ? "item " : "items ") + numberList(unreached) + fix);
    if (!borrowing.empty()) {
        // The records arrive as stored, so the first is unscrambled in a copy before its title can
        // be quoted.
        ItemText first = texts.front();
        unscrambleItemText(first);
        report.warning(path, std::string(borrowing.size() == 1 ? "item " : "items ") + numberList(borrowing) +
                                 (borrowing.size() == 1 ? " has" : " have") +
                                 " no text record here and show the texts of item " + std::to_string(first.number) +
                                 ", " + quoted(first.titleText()) + fix);
    }
}

// Checks one game's files in turn: items, summary, title, then texts and pictures by name, and
// last which texts a player without a matching language gets. The items read at the start serve
// the summary and the texts later on, so vyn.dat has to come first; bytes is refilled for each
// file.
void checkGame(Report& report, const std::string& folder)
{
    ++report.games;
    std::string bytes;
    std::vector<RecordItem> items;
    // VYN lists the game when anything stands at "vyn.dat" (or a whole
    // leftover does), whether it can read it or not.
    const CardFileView itemFile = viewAsVyn(folder + "vyn.dat");
    // True as soon as the file is found, so it can be true while items is empty because nothing
    // could be read.
    const bool hasItems = itemFile.found;
    bool itemsWhole = false;
    if (!hasItems)
        describeEntry(report, folder + "vyn.dat", itemFile);
    else if (!readChecked(report, folder + "vyn.dat", bytes))
        report.warning(folder + "vyn.dat", "VYN lists the game with no items");
    else {
        items = parseRecordItems(bytes);
        // Taken from the file's size, not from the bytes read. A file of 40 bytes holds two
        // records and 8 bytes of a third.
        itemsWhole = itemFile.size % recordItemBytes == 0;
        if (!itemsWhole)
            report.error(folder + "vyn.dat", "is " + std::to_string(itemFile.size) +
                                                 " bytes, not a multiple of 16: the last record is cut short");
        // The second use of a number is the one reported; both items stay in the list.
        std::set<int32_t> numbers;
        for (const RecordItem& item : items) {
            if (!numbers.insert(item.number).second)
                report.warning(folder + "vyn.dat", "item number " + std::to_string(item.number) + " is used twice");
            if (item.points < 0)
                report.warning(folder + "vyn.dat",
                               "item " + std::to_string(item.number) + " has negative points");
            // Pictures are files named by three digits, of which only 1 to 50 are looked at below.
            if (item.number < VYN_FIRST_ITEM || item.number > VYN_LAST_ITEM)
                report.warning(folder + "vyn.dat", "item " + std::to_string(item.number) +
                                                       " has a number outside 1 to 50, so it can have no picture of "
                                                       "its own (the game kit refuses such numbers)");
        }
        // Whole division, so a record cut short is not counted: 968 bytes are 60 items and a rest
        // of 8.
        const unsigned long long listed = itemFile.size / recordItemBytes;
        if (listed > size_t(VYN_LAST_ITEM))
            report.warning(folder + "vyn.dat",
                           "holds " + std::to_string(listed) + " items, but the browser has room for " +
                               std::to_string(VYN_LAST_ITEM) + " (five rows of ten): it draws the cells past the " +
                               std::to_string(VYN_LAST_ITEM) + "th over the item description" +
                               (listed > maxShownItems ? ", and never reads items past the " +
                                                                   std::to_string(maxShownItems) + "th"
                                                             : std::string()) +
                               ": keep a game to 50 items (the game kit refuses more)");
    }

    const CardFileView summaryFile = viewAsVyn(folder + "vyn.summary");
    if (!summaryFile.found) {
        describeEntry(report, folder + "vyn.summary", summaryFile);
        // Follows what describeEntry may have noted of a leftover, and says what the absence means
        // for the player.
        report.warning(folder + "vyn.summary", "is missing: the game adds nothing to the profile's totals");
    } else if (!readChecked(report, folder + "vyn.summary", bytes)) {
        report.warning(folder + "vyn.summary", "the game adds nothing to the profile's totals");
    } else {
        bytes = summaryFile.bytes;
        // A game may keep bytes of its own after the 20, or leave the summary
        // empty on purpose: VYN reads either as it stands. Only a summary cut
        // inside its values is an error.
        if (bytes.empty()) {
            // Asked before the length, as 0 bytes would otherwise count as truncated.
            report.warning(folder + "vyn.summary", "is empty: VYN counts the game as 0 of 0 items, so it is listed "
                                                   "among the completed games with a favourite score of 0");
        } else if (bytes.size() != gameSummaryBytes) {
            report.error(folder + "vyn.summary", "is " + std::to_string(bytes.size()) + " bytes, not 20 (truncated)");
        } else if (hasItems && itemsWhole) {
            // Reached only when vyn.dat was found and ends on a whole record; a cut file would
            // give a count that proves nothing about the summary.
            const GameSummary s = parseGameSummary(bytes);
            // The favourite score is handed over because the items cannot tell it; the four counts
            // are what is compared.
            const GameSummary counted = countRecordItems(items, s.favouriteScore);
            const bool inStep = s.achievedCount == counted.achievedCount && s.itemCount == counted.itemCount &&
                                s.points == counted.points && s.maxPoints == counted.maxPoints;
            // The summary is the game's to write: VYN adds it up as it
            // stands, and a game may count items it does not list yet. A
            // kit game whose change was cut between its two files gets the
            // pair mended when the game next opens it.
            if (!inStep)
                report.warning(folder + "vyn.summary",
                               "holds " + summaryText(s) + " but vyn.dat counts " + summaryText(counted) +
                                   ": VYN adds up the summary as it stands, so the profile's totals count " +
                                   summaryText(s) + "; a game that writes its files itself must write the summary "
                                   "that counts its items (the game kit mends its own game's pair when it next "
                                   "opens the game)");
        }
    }
    if (!hasItems)
        report.warning(folder + "vyn.dat", "is missing: VYN does not list this game");

    const CardFileView titleFile = viewAsVyn(folder + "vyn.title");
    if (!titleFile.found) {
        describeEntry(report, folder + "vyn.title", titleFile);
        report.warning(folder + "vyn.title", "is missing: the game shows no title");
    } else if (!readChecked(report, folder + "vyn.title", bytes)) {
        report.warning(folder + "vyn.title", "the game shows no title");
    } else {
        // Kept apart from the text itself, since a "title=" line with nothing behind it is still a
        // title line.
        bool hasTitle = false;
        std::string title, author;
        int number = 0;
        for (const std::string& text : checkedLines(report, folder + "vyn.title", bytes)) {
            ++number;
            std::string key, value;
            if (!parseKeyValueLine(text, key, value)) {
                report.error(folder + "vyn.title", "line " + std::to_string(number) + " is not a key=value line");
            } else if (key == "title") {
                // A key given twice replaces the earlier value, so the checks below see the last
                // one.
                hasTitle = true;
                title = value;
            } else if (key == "author") {
                author = value;
            } else {
                report.warning(folder + "vyn.title", "line " + std::to_string(number) + ": key " + quoted(key) +
                                                         " is ignored (only \"title\" and \"author\" count)");
            }
        }
        // Done after the loop because the message quotes the header made of the lines VYN did
        // read; with no author among them it ends in " ()".
        checkLinesPastLimit(report, folder + "vyn.title", bytes, {"title", "author"},
                            ", and shows the header " + quoted(title + " (" + author + ")"));
        if (!hasTitle)
            report.warning(folder + "vyn.title", "has no \"title\" line");
        checkLatin1(report, folder + "vyn.title", "the title", title);
        checkLatin1(report, folder + "vyn.title", "the author", author);
        // Title and author share one line in the browser, so they are measured together, with the
        // blank and brackets between them.
        checkTextFits(report, folder + "vyn.title", "the browser's header, title and author,",
                      title + " (" + author + ")", "shorten the title or the author");
    }

    // Each file once, by the name it stands for: a leftover
    // "vyn.desc.Deutsch.new" is the German texts' leftover (read where the
    // file is missing and it is whole), never the texts of a language.
    std::vector<std::string> names;
    for (const std::string& entry : sortedEntries(folder)) {
        // Empty for an ordinary name; for "vyn.icon.new" it is "vyn.icon", so an icon and its
        // leftover make one entry.
        const std::string base = leftoverBase(entry);
        const std::string name = base.empty() ? entry : base;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // Putting base names in place of leftovers can break the order of the listing, so it is sorted
    // again.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + name;
        // The prefix has 9 characters, and something must follow it to name a language.
        if (name.compare(0, 9, "vyn.desc.") == 0 && name.size() > 9) {
            const CardFileView textFile = viewAsVyn(path);
            // Reached when only a leftover that VYN does not use stands there: it is described,
            // and there are no texts to check.
            if (!textFile.found) {
                describeEntry(report, path, textFile);
                continue;
            }
            if (!readChecked(report, path, bytes))
                continue;
            // A file of 300 bytes holds two records and 44 bytes of a third; the two are still
            // checked below.
            if (textFile.size % itemTextBytes != 0)
                report.error(path, "is " + std::to_string(textFile.size) +
                                       " bytes, not a multiple of 128: the last record is cut short");
            std::set<int32_t> seen;
            const std::vector<ItemText> records = parseItemTexts(bytes);
            // Looks at the file as a whole, before the loop judges the records one by one.
            checkItemsReached(report, path, records, items);
            for (const ItemText& stored : records) {
                // A copy, because the test for plain padding needs the stored bytes beside the
                // decoded ones.
                ItemText text = stored;
                unscrambleItemText(text);
                const std::string where = "record for item " + std::to_string(text.number);
                // A writer that forgot the scramble pads with zero bytes,
                // which decode to 0xB4: the field then has no terminator.
                const bool plainPadding =
                    (stored.title[itemTitleBytes - 1] == 0 && text.titleText().size() == itemTitleBytes) ||
                    (stored.description[itemDescriptionBytes - 1] == 0 &&
                     text.descriptionText().size() == itemDescriptionBytes);
                // A record that does not decode is left here: measuring or quoting its garbage
                // would only bury the real cause under further warnings.
                if (plainPadding || !printable(text.titleText()) || !printable(text.descriptionText())) {
                    report.error(path, where + " does not decode to text: written without the scramble?");
                    continue;
                }
                if (!seen.insert(text.number).second)
                    report.warning(path, where + " is given twice: VYN shows the first");
                // Without a vyn.dat this would be said of every record; its absence has its own
                // warning.
                if (hasItems && !recordItemDefined(items, text.number))
                    report.warning(path, where + ": vyn.dat has no such item");
                checkItemText(report, path, text, items);
            }
            checkLanguageName(report, path, name.substr(9));
        } else if (name == "vyn.icon") {
            checkPicture(report, path, true);
        } else if (name.size() == 3 && std::all_of(name.begin(), name.end(), ::isdigit)) {
            // The leading zeros do not matter to atoi, which reads decimal: "007" is picture 7.
            // Names such as "000" or "051" are no item's picture and are passed over like any
            // unknown file.
            const int number = std::atoi(name.c_str());
            if (number >= 1 && number <= 50)
                checkPicture(report, path, false);
        } else if (name == "vyn.lang") {
            // Read below, where VYN reads it; a leftover beside it is named here.
            const CardFileView languageFile = viewAsVyn(path);
            // Only these two states are told here, because a leftover that is read in the file's
            // place is described by readChecked below.
            if (languageFile.leftover == LeftoverState::Partial || languageFile.leftover == LeftoverState::Superseded)
                report.note(path + ".new", leftoverWords(languageFile, name));
        }
    }

    // VYN reads "vyn.lang" only where "vyn.desc.default" is missing.
    bool fallback = cardFileExists(folder + "vyn.desc.default", WholeWhen::Records128);
    // The tests stop at the first that fails, so nothing is said about the content of a vyn.lang
    // that VYN would not open because the default texts exist.
    if (!fallback && viewAsVyn(folder + "vyn.lang").found && readChecked(report, folder + "vyn.lang", bytes)) {
        // Each complaint below leaves fallback false, so the missing default is reported as well;
        // only a name whose texts file exists sets it.
        const std::string language = markerLine(bytes);
        if (!language.empty() && language.back() == '\r')
            report.warning(folder + "vyn.lang",
                           "its first line ends in CR, which VYN keeps as part of the language name");
        else if (language.find('/') != std::string::npos ||
                 !cardFileExists(folder + "vyn.desc." + language, WholeWhen::Records128))
            report.warning(folder + "vyn.lang", "names " + quoted(language) + " but there is no vyn.desc." +
                                                    utf8FromLatin1(language));
        else
            fallback = true;
    }
    bool hasTexts = false;
    // Counts a leftover when it is whole, as VYN would read it; the names list already holds it
    // under its base name.
    for (const std::string& name : names)
        hasTexts = hasTexts || (name.compare(0, 9, "vyn.desc.") == 0 && name.size() > 9 &&
                                cardFileExists(folder + name, WholeWhen::Records128));
    if (hasTexts && !fallback)
        report.warning(folder, "has item texts only for named languages: a player whose profile has no language "
                               "(every new profile) or another one sees none: write vyn.desc.default, or a vyn.lang "
                               "naming one of the texts files");
    // Only where nothing stands at the name: an icon that is there but cannot be shown was
    // reported by checkPicture.
    if (hasItems && viewAsVyn(folder + "vyn.icon").entry == CardEntry::Missing)
        report.warning(folder + "vyn.icon", "is missing: the profile card shows an empty place for the game in its "
                                            "favourites and completed rows: add a 24 x 24 BMP (vynSetGameIcon, or "
                                            "\"icon\" in the JSON description)");
}

bool isGameFolder(const std::string& folder)
{
    // One of the three files is enough, so a game that lacks vyn.dat still gets checked and its
    // absence reported. A leftover counts if it is whole by the rule of its own format.
    if (cardFileExists(folder + "vyn.dat", WholeWhen::Records16) ||
        cardFileExists(folder + "vyn.summary", WholeWhen::Size20) ||
        cardFileExists(folder + "vyn.title", WholeWhen::EndsInLine))
        return true;
    // A folder with nothing but texts counts too, though not one holding just a leftover of them.
    for (const std::string& name : sortedEntries(folder))
        if (name.compare(0, 9, "vyn.desc.") == 0 && leftoverBase(name).empty())
            return true;
    // Such a folder is passed over without a word, as unknown files are.
    return false;
}

void checkProfile(Report& report, const std::string& folder)
{
    // Counted here, so folders validateCard turned away are not among the profiles of the summary.
    ++report.profiles;
    checkProfileConfig(report, folder + "vyn.cfg");
    checkCaches(report, folder);
    if (pathExists(folder + "vyn.dat"))
        report.warning(folder + "vyn.dat", "lies in the profile folder itself, not in a game's folder");
    // Each subfolder is taken through three questions: is it being deleted, does it hold a staged
    // game, is it a game. "update" is left out of all three, as checkCaches deals with it.
    for (const std::string& name : sortedEntries(folder)) {
        const std::string game = folder + name + "/";
        if (name != "update" && isFolder(game) && isBeingRemoved(game)) {
            report.warning(folder + name, "is being deleted: VYN removes the rest of it at its next start");
            // What is left of a half-deleted game would only give findings about files that are
            // about to go.
            continue;
        }
        // No continue here: the game's present files are still in use until the replacement takes
        // place, so they are checked below. The note in the data root, one level up, decides which
        // of the two messages fits.
        if (name != "update" && isFolder(game) && pathExists(game + stagedReplacementName))
            report.warning(folder + name,
                           pathExists(folder + "../" + replacementNoteName)
                               ? "holds a new game staged by vyn-card create --replace: VYN's next start (or the "
                                 "tool's next create) puts it in place of the game's record files"
                               : std::string("holds a new game staged by vyn-card create --replace, which VYN does "
                                             "not look for without ") +
                                     replacementNoteName + " in the data root: remove " + stagedReplacementName +
                                     " or run the replace again");
        if (name != "update" && isFolder(game) && isGameFolder(game)) {
            // Checked because the folder may lie on a computer's disk, whose file system can allow
            // names that the console's card does not.
            if (name.find_first_of(":\\*?\"<>|") != std::string::npos)
                report.warning(folder + name, "has a name the console's FAT card cannot store (none of : \\ * ? "
                                              "\" < > | may be in it): the game kit refuses such names");
            checkGame(report, game);
        }
    }
}

}  // namespace

// Checks the card under rootPath, appends the findings and a summary line to out, and returns the
// number of errors, so 0 can still come with warnings. A root that is no folder throws CardError.
// The languages and font are set up first, since the checks of texts use them; the profiles come
// next, because the active marker is compared with the ones accepted.
int validateCard(const std::string& rootPath, std::string& out, const std::string& program)
{
    const std::string root = withTrailingSlash(rootPath);
    if (!isFolder(root))
        throw CardError(rootPath + " is not a folder");
    Report report;
    // An empty program skips both the names and the font. The folder must end in a slash, since
    // openSmallFont puts "media/pfcb.ttf" directly behind it.
    if (!program.empty()) {
        report.languages = shippedLanguages(program);
        report.font = openSmallFont(program);
        // Written straight to out, so it stands before all findings and is not counted among the
        // notes.
        if (!report.font)
            out += "note: no media/pfcb.ttf in " + program + ": text widths are not measured\n";
    }
    // Without the program's lang/ folder, the languages the game kit knows
    // VYN ships (the same list it checks a game's language names against).
    if (report.languages.empty())
        for (size_t i = 0; vynShippedLanguage(i); ++i)
            report.languages.push_back(vynShippedLanguage(i));
    // The folder names accepted as profiles; the marker at the end must name one of them.
    std::set<std::string> profiles;
    for (const std::string& name : sortedEntries(root)) {
        const std::string folder = root + name + "/";
        // Anything else at the root is not a profile and is left alone.
        if (name.compare(0, 4, "vyn_") != 0 || !isFolder(folder))
            continue;
        if (isBeingRemoved(folder)) {
            report.warning(folder, "is being deleted: VYN removes the rest of it at its next start");
            continue;
        }
        const CardFileView config = viewAsVyn(folder + "vyn.cfg");
        // A profile is recognised by a vyn.cfg that can be read. Without one the folder's games
        // are not checked either, as VYN does not show them.
        if (!isRead(config)) {
            describeEntry(report, folder + "vyn.cfg", config);
            // The wording differs because a file that is there but unreadable has just been
            // described, while an absent one has not.
            if (config.entry == CardEntry::Missing)
                report.warning(folder, "has no vyn.cfg: VYN does not take it for a profile");
            else
                report.warning(folder, "VYN does not take it for a profile: it cannot read its vyn.cfg");
            continue;
        }
        // Entered before the checks, so a profile with errors in it can still be the active one.
        profiles.insert(name);
        checkProfile(report, folder);
    }
    std::string bytes;
    const CardFileView marker = viewAsVyn(root + "activevyn");
    if (!marker.found) {
        describeEntry(report, root + "activevyn", marker);
        // A card without profiles has none to mark, so the absent marker is not worth a note
        // there.
        if (!profiles.empty())
            report.note(root + "activevyn", "is missing: VYN shows the first profile it finds (and writes the "
                                            "marker when it ends)");
    }
    else if (!readChecked(report, root + "activevyn", bytes))
        report.warning(root + "activevyn", "VYN shows the first profile it finds");
    else {
        // VYN cuts the marker at its first line feed, so only a carriage
        // return stays in the name it compares.
        const std::string line = markerLine(bytes);
        // Asked before the lookup, which would fail as well but could only say that no such
        // profile exists, not why.
        if (line.find('\r') != std::string::npos)
            report.warning(root + "activevyn", "holds a carriage return, which VYN keeps as part of the name, so it "
                                               "matches no profile: write the folder name alone");
        else if (!profiles.count(line))
            report.warning(root + "activevyn", "names " + quoted(line) + ", which is no profile of this card");
    }
    if (profiles.empty())
        report.warning(root, "holds no profile");
    // The report only borrows the font; it is closed here, after the last check that measures with
    // it.
    if (report.font)
        TTF_CloseFont(report.font);
    // The findings come first and the totals last, where they stay in sight after a long list.
    out += report.text();
    out += report.summary();
    return report.errors;
}
