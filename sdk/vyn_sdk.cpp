// The game kit's C API: see vyn_sdk.h. The byte formats come from
// formats.h; this file only decides what to write and checks what games
// hand it, so that a game can never leave records that VYN misreads.
#include "sdk/vyn_sdk.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "sdk/bmp_check.h"
#include "sdk/files.h"
#include "sdk/formats.h"

// Turns C calls into reads, checks and whole-file rewrites of the record files in one game's
// folder. vynOpenGame settles the paths and hands out a VynGame, which holds just those two
// strings; records are not cached, so a call that builds on earlier records reads them from disk
// first. Setters check their arguments, then write through writeRecordFile, which leaves the
// "update" marker in the profile folder last. Item changes pass through writeItems, which rebuilds
// vyn.summary from the same list it stores in vyn.dat. A handle stays usable from vynOpenGame
// until vynCloseGame.
struct VynGame {
    std::string profilePath;  // data root + profile folder + "/"
    std::string gamePath;     // profilePath + game folder + "/"
};

namespace {

// A game's pictures are small; anything larger is surely the wrong file.
constexpr size_t maxPictureBytes = 16u << 20;

template <class Body>
VynResult guarded(Body&& body)
{
    // The callers are extern "C" functions, and an exception must not run out into a C game. The
    // body's strings and vectors can throw bad_alloc, which needs its own handler ahead of the
    // catch-all to be told apart from other failures.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return VynErrorOutOfMemory;
    } catch (...) {
        return VynErrorInternal;
    }
}

bool hasControlByte(const std::string& text)
{
    // The loop variable is unsigned so that bytes from 128 up pass. As a signed char, the UTF-8
    // byte 0xC3 would be -61 rather than 195, count as below 32, and accented text would be
    // refused.
    for (unsigned char c : text)
        if (c < 32 || c == 127)
            return true;
    return false;
}

// A name that becomes one path component and must survive VYN's key=value
// reader (which drops trailing spaces) when it is written into vyn.ranking.
bool isSafeFolderName(const std::string& name)
{
    // The empty test comes first because back() on an empty string is undefined. Without the tests
    // for "/", "." and "..", a name could lead out of the folder it is appended to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !hasControlByte(name) && name.back() != ' ';
}

bool isGameFolderName(const std::string& name)
{
    // "update" is the import marker and "vyn." names the profile's own files.
    return isSafeFolderName(name) && name != "update" && name.compare(0, 4, "vyn.") != 0;
}

bool isProfileFolderName(const std::string& name)
{
    // compare looks at no more than the first four bytes, and a shorter name simply compares
    // unequal, so "vyn" is refused without a length test.
    return isSafeFolderName(name) && name.compare(0, 4, "vyn_") == 0;
}

bool isLanguageName(const std::string& name)
{
    // Unlike a folder name, "." and ".." may pass: the name is appended to "vyn.desc." or written
    // as a line of text, so it never stands as a path component of its own.
    return !name.empty() && name.find('/') == std::string::npos && !hasControlByte(name) && name.back() != ' ';
}

std::string withSlash(const std::string& root)
{
    // The root must not be empty, as back() needs a last byte. Both callers refuse an empty
    // dataRoot before they get here.
    return root.back() == '/' ? root : root + "/";
}

// A missing file reads as empty: games start from nothing. A file that is
// there but cannot be read is an error, so that no write replaces records
// it never saw.
VynResult readRecordFile(const std::string& path, std::string& bytes)
{
    // Cleared first so that a missing file gives empty bytes even when the caller's string already
    // held something.
    bytes.clear();
    if (!pathExists(path))
        return VynOk;
    return readWholeFile(path, bytes) ? VynOk : VynErrorRead;
}

VynResult leaveUpdateMarker(const VynGame* game)
{
    const std::string marker = game->profilePath + "update";
    // The marker is a signal by its presence and has no content, so one that is still there is
    // left untouched.
    if (pathExists(marker))
        return VynOk;
    return writeFileAtomically(marker, "") ? VynOk : VynErrorWrite;
}

VynResult writeRecordFile(const VynGame* game, const char* name, const std::string& bytes)
{
    // The record goes in before the marker. If the write fails, no marker is left for it, and the
    // caller gets the write error.
    if (!writeFileAtomically(game->gamePath + name, bytes))
        return VynErrorWrite;
    return leaveUpdateMarker(game);
}

int32_t clampToInt32(int64_t value)
{
    // The tests run in 64 bits, before the narrowing cast. 2147483650, for example, becomes
    // 2147483647 instead of wrapping to a negative number.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

VynResult readItems(const VynGame* game, std::vector<RecordItem>& items)
{
    std::string bytes;
    // On a read error the caller's items stay as they were and the error is passed on, so callers
    // must test the result before they use the list.
    const VynResult result = readRecordFile(game->gamePath + "vyn.dat", bytes);
    if (result == VynOk)
        items = parseRecordItems(bytes);
    return result;
}

VynResult readSummary(const VynGame* game, GameSummary& summary)
{
    std::string bytes;
    const VynResult result = readRecordFile(game->gamePath + "vyn.summary", bytes);
    if (result == VynOk)
        summary = parseGameSummary(bytes);
    return result;
}

GameSummary summaryOf(const std::vector<RecordItem>& items, int32_t favouriteScore)
{
    // The sums are 64-bit because the points come from a file and may add up to more than an
    // int32_t holds; the clamps below bring them back into range. With items of 10 (achieved), 20
    // and 30 (achieved), the result is 2 of 3 items and 40 of 60 points.
    int64_t achieved = 0, points = 0, maxPoints = 0;
    for (const RecordItem& item : items) {
        maxPoints += item.points;
        if (item.achieved != 0) {
            ++achieved;
            points += item.points;
        }
    }
    GameSummary s;
    s.achievedCount = clampToInt32(achieved);
    s.itemCount = clampToInt32(int64_t(items.size()));
    s.points = clampToInt32(points);
    s.maxPoints = clampToInt32(maxPoints);
    // The favourite score cannot be worked out from the items, so callers must bring it along from
    // the old summary or supply a new one.
    s.favouriteScore = favouriteScore;
    return s;
}

// vyn.dat first, then the summary that counts it, then the marker: VYN
// imports only once the marker is there, and by then both files agree.
VynResult writeItems(const VynGame* game, const std::vector<RecordItem>& items)
{
    GameSummary old;
    // Read before anything is written: the favourite score is kept nowhere but in this file, and
    // if the file cannot be read, vyn.dat must not change either.
    VynResult result = readSummary(game, old);
    if (result != VynOk)
        return result;
    // Calls writeFileAtomically directly, since writeRecordFile would leave the marker while the
    // summary still describes the old items.
    if (!writeFileAtomically(game->gamePath + "vyn.dat", encodeRecordItems(items)))
        return VynErrorWrite;
    return writeRecordFile(game, "vyn.summary", encodeGameSummary(summaryOf(items, old.favouriteScore)));
}

// The pointer leads into the caller's vector, so a change made through it is what writeItems later
// stores. Growing the vector may invalidate it. If a number occurs twice the first one is found; a
// number that is absent gives null.
RecordItem* findItem(std::vector<RecordItem>& items, int32_t number)
{
    for (RecordItem& item : items)
        if (item.number == number)
            return &item;
    return nullptr;
}

VynResult writeSummaryScore(VynGame* game, int64_t score, bool add)
{
    // The counts are taken afresh from vyn.dat instead of being copied from the old summary.
    // vyn.dat itself is not rewritten, so its modification time stays.
    std::vector<RecordItem> items;
    GameSummary summary;
    VynResult result = readItems(game, items);
    if (result == VynOk)
        result = readSummary(game, summary);
    if (result != VynOk)
        return result;
    // The addition is widened first, so two int32_t values cannot overflow it. A score of
    // 2147483000 plus 1000 gives 2147484000, which is stored as 2147483647.
    const int32_t newScore = clampToInt32(add ? int64_t(summary.favouriteScore) + score : score);
    return writeRecordFile(game, "vyn.summary", encodeGameSummary(summaryOf(items, newScore)));
}

VynResult checkPicture(const std::string& bytes)
{
    // bmpProblem reports in words and an empty text means it found nothing wrong; those words are
    // dropped here and the game gets one general code.
    return bmpProblem(bytes).empty() ? VynOk : VynErrorNotBmp;
}

VynResult readPicture(const char* path, std::string& bytes)
{
    if (!path)
        return VynErrorArgument;
    // Only a regular file: reading a pipe could block the game for good.
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder or
    // device is a read error.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return VynErrorRead;
    // Asks for one byte more than the limit of 16777216. A file of exactly that size still passes,
    // and a longer one shows itself by the extra byte without being read whole.
    if (!readFilePrefix(path, maxPictureBytes + 1, bytes))
        return VynErrorRead;
    return bytes.size() > maxPictureBytes ? VynErrorNotBmp : VynOk;
}

std::string pictureName(int32_t number)
{
    char name[8];
    // Pads to three digits, so item 7 is stored as "007". Callers check the number's range before
    // they ask for a name.
    std::snprintf(name, sizeof name, "%03d", int(number));
    return name;
}

VynResult writePicture(VynGame* game, const std::string& name, const std::string& bytes)
{
    // Bytes that fail the check never reach the disk, so an earlier picture of that name stays in
    // place.
    const VynResult result = checkPicture(bytes);
    if (result != VynOk)
        return result;
    return writeRecordFile(game, name.c_str(), bytes);
}

VynResult checkItemPictureNumber(int32_t number)
{
    return number >= VYN_FIRST_PICTURE && number <= VYN_LAST_PICTURE ? VynOk : VynErrorPictureNumber;
}

VynResult resolveProfile(const std::string& root, const char* profile, std::string& name)
{
    // A name the game gives is taken as it stands, even if empty, and the marker file is then not
    // read. Nothing is validated here: vynOpenGame checks the result, whichever way it came.
    if (profile) {
        name = profile;
        return VynOk;
    }
    std::string bytes;
    if (!readFilePrefix(root + "activevyn", maxLineBytes + 1, bytes))
        return VynErrorNoActiveProfile;
    name = markerLine(bytes);
    return name.empty() ? VynErrorNoActiveProfile : VynOk;
}

// Indexed by the VynResult value, so the order must follow the enum, and a new code needs its text
// at the same position. An entry missing at the end would be a null pointer. The limits are
// spelled out in the texts and do not follow the constants if those change.
const char* const messages[VynResultCount] = {
    "success",
    "a required argument is missing",
    "the game folder name is not usable: it must not be empty, \".\", \"..\", \"update\" or begin with "
    "\"vyn.\", nor hold \"/\", control bytes or a trailing space",
    "the profile folder name is not usable: it must begin with \"vyn_\" and hold no \"/\", control bytes or "
    "trailing space",
    "no profile was named and the data root has no active-profile marker \"activevyn\"",
    "the profile folder or its \"vyn.cfg\" does not exist",
    "the game's record path exists but is not a folder",
    "the language name is not usable: it must not be empty nor hold \"/\", control bytes or a trailing space",
    "a text is longer than its field allows (item title 20 bytes, description 100, game title and author "
    "1000)",
    "a text holds a control byte (below 32, or 127)",
    "item pictures exist only for item numbers 1 to 50",
    "the game has no item of that number",
    "points must be 0 or more, and the game's points together must stay within 2147483647",
    "the picture is not a Windows BMP file that VYN can show",
    "a file could not be read",
    "a file could not be written",
    "the game's record folder could not be created",
    "out of memory",
    "internal error",
};

}  // namespace

extern "C" {

const char* vynErrorMessage(VynResult result)
{
    // A C caller can pass any integer, so both ends are tested before the value is used as an
    // index. VynResultCount itself is refused, being one past the last text.
    if (int(result) < 0 || int(result) >= int(VynResultCount))
        return "unknown result code";
    return messages[result];
}

VynResult vynReadActiveProfile(const char* dataRoot, char* name, size_t nameSize)
{
    return guarded([&] {
        if (!dataRoot || !*dataRoot || !name)
            return VynErrorArgument;
        std::string profile;
        // The null profile makes resolveProfile read the marker.
        const VynResult result = resolveProfile(withSlash(dataRoot), nullptr, profile);
        if (result != VynOk)
            return result;
        // The closing zero needs room too: an 8-byte name needs a nameSize of at least 9. A zero
        // byte inside the name would make the C string end early, so that is refused as well.
        if (profile.size() >= nameSize || profile.find('\0') != std::string::npos)
            return VynErrorArgument;
        std::memcpy(name, profile.c_str(), profile.size() + 1);
        return VynOk;
    });
}

// The handle is set to null before the other checks, so a failed open leaves null rather than an
// old pointer. On success the caller owns the handle and releases it with vynCloseGame.
VynResult vynOpenGame(const char* dataRoot, const char* profile, const char* gameFolder, VynGame** game)
{
    if (!game)
        return VynErrorArgument;
    *game = nullptr;
    return guarded([&] {
        if (!dataRoot || !*dataRoot || !gameFolder)
            return VynErrorArgument;
        if (!isGameFolderName(gameFolder))
            return VynErrorGameName;
        const std::string root = withSlash(dataRoot);
        std::string profileName;
        VynResult result = resolveProfile(root, profile, profileName);
        if (result != VynOk)
            return result;
        // Comes after resolveProfile so that a name from the marker file is held to the same rules
        // as one passed by the game.
        if (!isProfileFolderName(profileName))
            return VynErrorProfileName;
        const std::string profilePath = root + profileName + "/";
        // The profile must already exist, with its vyn.cfg; the game's own folder is the one thing
        // created here.
        if (!isFolder(profilePath) || !pathExists(profilePath + "vyn.cfg"))
            return VynErrorNoProfile;
        const std::string gamePath = profilePath + gameFolder + "/";
        // EEXIST is not a failure: something else may have created the path between the test and
        // mkdir. The next check then decides whether what stands there is a folder.
        if (!pathExists(gamePath) && mkdir(gamePath.c_str(), 0755) != 0 && errno != EEXIST)
            return VynErrorCreateFolder;
        if (!isFolder(gamePath))
            return VynErrorNotFolder;
        VynGame* opened = new VynGame;
        opened->profilePath = profilePath;
        opened->gamePath = gamePath;
        *game = opened;
        return VynOk;
    });
}

void vynCloseGame(VynGame* game)
{
    // Nothing has to be flushed, since setters write their files before they return. A null handle
    // is allowed, as delete ignores it.
    delete game;
}

const char* vynGamePath(const VynGame* game)
{
    // The text belongs to the handle, so the pointer must not be freed or used after vynCloseGame.
    return game ? game->gamePath.c_str() : "";
}

VynResult vynSetTitle(VynGame* game, const char* title, const char* author)
{
    return guarded([&] {
        if (!game || !title)
            return VynErrorArgument;
        const std::string titleText = title;
        const std::string authorText = author ? author : "";
        if (titleText.size() > VYN_MAX_GAME_TEXT || authorText.size() > VYN_MAX_GAME_TEXT)
            return VynErrorTextTooLong;
        // This also protects the file's layout: a line break inside a title would otherwise begin
        // a further key=value line.
        if (hasControlByte(titleText) || hasControlByte(authorText))
            return VynErrorTextBytes;
        std::string bytes = "title=" + titleText + "\r\n";
        // A null author leaves the line out, while an empty one writes "author=" with no value.
        // The whole file is replaced, so a null author also drops one set earlier.
        if (author)
            bytes += "author=" + authorText + "\r\n";
        return writeRecordFile(game, "vyn.title", bytes);
    });
}

// Adds an item, or changes the points and secret flag of an existing one while keeping whether it
// was achieved.
VynResult vynDefineItem(VynGame* game, int32_t number, int32_t points, int secret)
{
    return guarded([&] {
        if (!game)
            return VynErrorArgument;
        if (points < 0)
            return VynErrorPoints;
        std::vector<RecordItem> items;
        VynResult result = readItems(game, items);
        if (result != VynOk)
            return result;
        RecordItem* item = findItem(items, number);
        // Adds up the other items without this one's old points, so that a redefinition is not
        // counted twice. If the others hold 2147483600, then 47 points still fit and 48 are
        // refused. For a new item the pointer is null, so nothing is skipped.
        int64_t otherPoints = 0;
        for (const RecordItem& other : items)
            if (&other != item)
                otherPoints += other.points;
        if (otherPoints + points > INT32_MAX)
            return VynErrorPoints;
        const int32_t secretFlag = secret ? 1 : 0;
        if (item) {
            // An unchanged definition returns before any write, so a game may define its items at
            // each start without moving vyn.dat's modification time.
            if (item->points == points && item->secret == secretFlag)
                return VynOk;
            item->points = points;
            item->secret = secretFlag;
        } else {
            RecordItem added;
            added.number = number;
            added.points = points;
            added.secret = secretFlag;
            items.push_back(added);
        }
        return writeItems(game, items);
    });
}

VynResult vynSetItemAchieved(VynGame* game, int32_t number, int achieved)
{
    return guarded([&] {
        if (!game)
            return VynErrorArgument;
        std::vector<RecordItem> items;
        VynResult result = readItems(game, items);
        if (result != VynOk)
            return result;
        RecordItem* item = findItem(items, number);
        if (!item)
            return VynErrorNoSuchItem;
        // Rewriting vyn.dat moves its modification time, which orders the
        // completed games: an item achieved again changes nothing.
        const int32_t flag = achieved ? 1 : 0;
        // Both sides are reduced to yes or no, so a stored value other than 1 still counts as
        // achieved and is not rewritten.
        if ((item->achieved != 0) == (flag != 0))
            return VynOk;
        item->achieved = flag;
        return writeItems(game, items);
    });
}

VynResult vynAchieveItem(VynGame* game, int32_t number)
{
    // Needs no guard of its own, since the call it forwards to has one.
    return vynSetItemAchieved(game, number, 1);
}

VynResult vynGetItem(VynGame* game, int32_t number, VynItem* out)
{
    return guarded([&] {
        if (!game || !out)
            return VynErrorArgument;
        std::vector<RecordItem> items;
        VynResult result = readItems(game, items);
        if (result != VynOk)
            return result;
        const RecordItem* item = findItem(items, number);
        if (!item)
            return VynErrorNoSuchItem;
        // Reached on success alone, so after an error the caller's struct is unchanged.
        out->number = item->number;
        out->points = item->points;
        out->secret = item->secret;
        out->achieved = item->achieved;
        return VynOk;
    });
}

VynResult vynSetFavouriteScore(VynGame* game, int32_t score)
{
    // A set ignores the old score, but the old summary must still be readable for the call to
    // succeed.
    return guarded([&] { return game ? writeSummaryScore(game, score, false) : VynErrorArgument; });
}

VynResult vynAddFavouriteScore(VynGame* game, int32_t delta)
{
    // A negative delta lowers the score: 100 with -30 gives 70. The result stops at the int32_t
    // limits instead of wrapping.
    return guarded([&] { return game ? writeSummaryScore(game, delta, true) : VynErrorArgument; });
}

VynResult vynGetSummary(VynGame* game, VynSummary* out)
{
    return guarded([&] {
        if (!game || !out)
            return VynErrorArgument;
        GameSummary summary;
        // Reports the stored summary without recounting vyn.dat.
        const VynResult result = readSummary(game, summary);
        if (result != VynOk)
            return result;
        out->achievedCount = summary.achievedCount;
        out->itemCount = summary.itemCount;
        out->points = summary.points;
        out->maxPoints = summary.maxPoints;
        out->favouriteScore = summary.favouriteScore;
        return VynOk;
    });
}

VynResult vynSetItemText(VynGame* game, const char* language, int32_t number, const char* title,
                         const char* description)
{
    return guarded([&] {
        if (!game || !title || !description)
            return VynErrorArgument;
        if (language && !isLanguageName(language))
            return VynErrorLanguageName;
        const std::string titleText = title;
        const std::string descriptionText = description;
        if (titleText.size() > VYN_MAX_ITEM_TITLE || descriptionText.size() > VYN_MAX_ITEM_DESCRIPTION)
            return VynErrorTextTooLong;
        if (hasControlByte(titleText) || hasControlByte(descriptionText))
            return VynErrorTextBytes;
        // Without a language the text goes to vyn.desc.default. The item number is not looked up
        // in vyn.dat, so texts may be written before their item is defined.
        const std::string name = std::string("vyn.desc.") + (language ? language : "default");
        std::string bytes;
        VynResult result = readRecordFile(game->gamePath + name, bytes);
        if (result != VynOk)
            return result;
        std::vector<ItemText> texts = parseItemTexts(bytes);
        ItemText text = makeItemText(number, titleText, descriptionText);
        // Just the new text is scrambled. The entries read from the file go back to encodeItemText
        // as they were parsed, and must not be scrambled here a second time.
        scrambleItemText(text);
        bool replaced = false;
        for (ItemText& old : texts) {
            if (old.number == number) {
                // Replaces in place, so the other texts keep their order; a number not found is
                // appended at the end.
                old = text;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            texts.push_back(text);
        std::string out;
        out.reserve(texts.size() * itemTextBytes);
        for (const ItemText& t : texts)
            out += encodeItemText(t);
        return writeRecordFile(game, name.c_str(), out);
    });
}

VynResult vynSetGameLanguage(VynGame* game, const char* language)
{
    return guarded([&] {
        if (!game || !language)
            return VynErrorArgument;
        // This check also refuses a line feed within the name, which would cut short the first
        // line.
        if (!isLanguageName(language))
            return VynErrorLanguageName;
        // VYN takes the first line as it stands, carriage return included,
        // so the line ends with a bare line feed.
        return writeRecordFile(game, "vyn.lang", std::string(language) + "\n");
    });
}

VynResult vynSetItemPicture(VynGame* game, int32_t number, const char* bmpPath)
{
    return guarded([&] {
        if (!game)
            return VynErrorArgument;
        // The number is checked first, so a bad one costs no file access. A null path is left for
        // readPicture to refuse.
        VynResult result = checkItemPictureNumber(number);
        std::string bytes;
        if (result == VynOk)
            result = readPicture(bmpPath, bytes);
        return result == VynOk ? writePicture(game, pictureName(number), bytes) : result;
    });
}

VynResult vynSetItemPictureData(VynGame* game, int32_t number, const void* bmp, size_t size)
{
    return guarded([&] {
        if (!game || !bmp)
            return VynErrorArgument;
        const VynResult result = checkItemPictureNumber(number);
        if (result != VynOk)
            return result;
        // Built with an explicit size because BMP data holds zero bytes, at which a plain C string
        // would end.
        return writePicture(game, pictureName(number), std::string(static_cast<const char*>(bmp), size));
    });
}

VynResult vynSetGameIcon(VynGame* game, const char* bmpPath)
{
    return guarded([&] {
        if (!game)
            return VynErrorArgument;
        std::string bytes;
        const VynResult result = readPicture(bmpPath, bytes);
        // The name is fixed, so a new icon replaces the old one, and it goes through the same BMP
        // check as the item pictures.
        return result == VynOk ? writePicture(game, "vyn.icon", bytes) : result;
    });
}

VynResult vynSetGameIconData(VynGame* game, const void* bmp, size_t size)
{
    return guarded([&] {
        if (!game || !bmp)
            return VynErrorArgument;
        // The bytes are copied into a string before the check, so the game's buffer is not needed
        // once the call returns.
        return writePicture(game, "vyn.icon", std::string(static_cast<const char*>(bmp), size));
    });
}

}  // extern "C"
