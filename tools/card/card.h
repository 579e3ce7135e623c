// The card tool's pieces: the game description that `create` reads from
// JSON and the demo builds in code, the text conversions between the
// terminal's UTF-8 and the card's Latin-1, and the five commands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/files.h"
#include "sdk/formats.h"

// A failure the tool reports on stderr before it exits with status 1.
struct CardError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ItemTextSpec {
    std::string title;        // Latin-1
    std::string description;  // Latin-1
};

struct ItemSpec {
    int32_t number = 0;
    int32_t points = 0;
    bool secret = false;
    bool achieved = false;
    std::string picturePath;   // a BMP file to copy, or ""
    std::string pictureBytes;  // a BMP held in memory (the demo), or ""
    // Language display name, or "default" for vyn.desc.default.
    std::map<std::string, ItemTextSpec> texts;
};

struct GameSpec {
    std::string folder;  // the game's record folder name
    std::string title;   // Latin-1
    std::string author;  // Latin-1
    bool hasFavouriteScore = false;
    int32_t favouriteScore = 0;
    std::string language;  // vyn.lang, or "" for none
    std::string iconPath;
    std::string iconBytes;
    std::vector<ItemSpec> items;
};

// ---- text -----------------------------------------------------------------

// UTF-8 to Latin-1; throws CardError naming `where` for a character beyond
// U+00FF or a malformed sequence.
std::string latin1FromUtf8(const std::string& utf8, const std::string& where);
// Latin-1 to UTF-8 for the terminal.
std::string utf8FromLatin1(const std::string& latin1);
// Latin-1 bytes shown in double quotes, with control bytes as \xNN.
std::string quoted(const std::string& latin1);

// ---- data root ------------------------------------------------------------

// root with a trailing slash.
std::string withTrailingSlash(const std::string& root);
// The profile folder name: the one given, or the active profile's.
std::string chooseProfile(const std::string& root, const std::string& profile);

// Removes a folder this run made off the card, with everything in it (links
// removed as links, never followed).
void removeTemporaryTree(const std::string& path);

// A new private folder "<prefix>-XXXXXX/" in $TMPDIR (a whole path to a
// folder), else in /tmp (path with its trailing slash), removed with
// everything in it at the end; throws CardError when none can be made.
struct TemporaryFolder {
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    std::string path;
};

// ---- commands -------------------------------------------------------------

// Reads a JSON game description; relative picture paths are taken from
// the description file's folder.
GameSpec readGameSpec(const std::string& jsonPath);
GameSpec parseGameSpec(const std::string& jsonText, const std::string& baseFolder);

// Writes a game's records through the game kit. With replace, the game is
// built anew off the card and put in place of the old one's record files
// (records/game_replacement.h), so only the description's items remain, the
// files the game keeps of its own stay, and a cut leaves the old game or the
// new one.
void writeGameSpec(const std::string& root, const std::string& profile, const GameSpec& spec,
                   bool replace = false);

void achieveItems(const std::string& root, const std::string& profile, const std::string& game,
                  const std::vector<int32_t>& numbers, bool achieved);

// Prints a card, profile or game folder in readable form.
void dumpFolder(const std::string& path, std::string& out);

// How far validate looks into a text file for the lines past what VYN
// reads (dump and validate otherwise read as far as VYN does): a huge or
// endless file costs the tool a bounded amount of memory and time.
constexpr size_t maxCheckedFileBytes = 1u << 20;

// Checks a whole card; returns the number of errors (warnings do not count).
// With the folder of the program (media/ and lang/), texts are also measured
// in VYN's font and language names checked against VYN's languages.
int validateCard(const std::string& root, std::string& report, const std::string& program = "");

// What VYN's update import computes for a profile folder: the totals of
// the games' summaries and the whole favourites and completed lists.
// A folder's entries sorted by name, so the tool's reports read the same on
// every machine.
inline std::vector<std::string> sortedEntries(const std::string& folder)
{
    std::vector<std::string> names = listFolder(folder);
    std::sort(names.begin(), names.end());
    return names;
}

struct ProfileImport {
    ProfileTotals totals;
    std::vector<std::string> favourites;
    std::vector<std::string> completed;
};
ProfileImport computeImport(const std::string& profilePath);
// Writes vyn.alia and vyn.ranking from computeImport and removes the marker;
// the games' own files are only read.
void importProfile(const std::string& profilePath);

// Writes the demo card into folder, which must be missing or empty.
void writeDemoCard(const std::string& folder);

// Makes a player named name (what VYN's keyboard types) on the card at root
// as VYN's editor saves a new one, with the language given ("" as a new
// profile has until its player picks one; else one of the program's
// languages), and makes it the active profile. Returns its folder name.
std::string makeTestProfile(const std::string& root, const std::string& name, const std::string& language,
                            const std::string& program);

// ---- pictures -------------------------------------------------------------

// A 24 x 24 BMP of an item picture: one of a dozen shapes in a colour, on
// magenta.
std::string drawItemPicture(int shape, uint32_t rgb);
// A 24 x 24 game icon: a shape on a rounded badge.
std::string drawGameIcon(int shape, uint32_t badgeRgb, uint32_t shapeRgb);
