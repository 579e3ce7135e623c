// The JSON game description of `vyn-card create`, and the writing of a
// game's records through the game kit (shared with the demo card).
#include "tools/card/card.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

#include "state/app_state.h"
#include "records/game_replacement.h"
#include "sdk/files.h"
#include "sdk/vyn_sdk.h"

using nlohmann::json;

namespace {

// Refuses keys outside the known set. Without this a misspelt optional key, such as "point" for
// "points", would be dropped silently and the default written to the card.
void checkKeys(const json& object, const std::set<std::string>& known, const std::string& where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key()))
            throw CardError(where + ": unknown key \"" + it.key() + "\"");
}

// Here and in the readers below, at throws the JSON library's own exception for a missing key, not
// a CardError. Callers therefore test contains first.
const json& objectAt(const json& parent, const std::string& key, const std::string& where)
{
    const json& value = parent.at(key);
    if (!value.is_object())
        throw CardError(where + ": \"" + key + "\" must be an object");
    return value;
}

// The JSON holds UTF-8 while the specs hold Latin-1, so the text is converted here; where and the
// key go along to name the place in an error.
std::string textAt(const json& parent, const std::string& key, const std::string& where)
{
    const json& value = parent.at(key);
    if (!value.is_string())
        throw CardError(where + ": \"" + key + "\" must be a string");
    return latin1FromUtf8(value.get<std::string>(), where + ": \"" + key + "\"");
}

// Accepts numbers written as integers: 5 passes, while 5.0 is a floating-point value to the JSON
// library and is refused.
int32_t intAt(const json& parent, const std::string& key, const std::string& where)
{
    const json& value = parent.at(key);
    if (!value.is_number_integer())
        throw CardError(where + ": \"" + key + "\" must be a whole number");
    // The library keeps large positive numbers as unsigned, and reading one as int64_t would wrap
    // it: 18446744073709551615 would become -1 and pass the range test. Holding it at INT64_MAX
    // makes that test refuse it.
    const int64_t n = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)
                          ? INT64_MAX
                          : value.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX)
        throw CardError(where + ": \"" + key + "\" must fit in 32 bits");
    return int32_t(n);
}

// Just the JSON values true and false pass; 1 or "true" is refused.
bool boolAt(const json& parent, const std::string& key, const std::string& where)
{
    const json& value = parent.at(key);
    if (!value.is_boolean())
        throw CardError(where + ": \"" + key + "\" must be true or false");
    return value.get<bool>();
}

// Makes a relative path count from the description's folder: "a.bmp" with the base "games" becomes
// "games/a.bmp". Absolute paths, and those without a base, come back unchanged.
std::string pathFrom(const std::string& baseFolder, const std::string& path)
{
    if (path.empty() || path[0] == '/' || baseFolder.empty())
        return path;
    return withTrailingSlash(baseFolder) + path;
}

// Checks the form of one item: its keys, their types and the presence of its number. Ranges,
// lengths and picture contents wait for checkGameSpec, which also serves specs that don't come
// from JSON.
ItemSpec parseItem(const json& item, const std::string& where, const std::string& baseFolder)
{
    if (!item.is_object())
        throw CardError(where + ": an item must be an object");
    checkKeys(item, {"number", "points", "secret", "achieved", "picture", "texts"}, where);
    if (!item.contains("number"))
        throw CardError(where + ": \"number\" is missing");
    // Keys that are absent leave the defaults of ItemSpec as they are.
    ItemSpec spec;
    spec.number = intAt(item, "number", where);
    if (item.contains("points"))
        spec.points = intAt(item, "points", where);
    if (item.contains("secret"))
        spec.secret = boolAt(item, "secret", where);
    if (item.contains("achieved"))
        spec.achieved = boolAt(item, "achieved", where);
    if (item.contains("picture")) {
        const json& picture = item.at("picture");
        if (!picture.is_string())
            throw CardError(where + ": \"picture\" must be a string");
        spec.picturePath = pathFrom(baseFolder, picture.get<std::string>());
    }
    if (item.contains("texts")) {
        const json& texts = objectAt(item, "texts", where);
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const std::string textWhere = where + ", texts \"" + it.key() + "\"";
            if (!it.value().is_object())
                throw CardError(textWhere + ": must be an object with \"title\" and \"description\"");
            checkKeys(it.value(), {"title", "description"}, textWhere);
            ItemTextSpec text;
            if (!it.value().contains("title"))
                throw CardError(textWhere + ": \"title\" is missing");
            text.title = textAt(it.value(), "title", textWhere);
            if (it.value().contains("description"))
                text.description = textAt(it.value(), "description", textWhere);
            // The key is converted too, so languages are Latin-1 in the spec; messages turn them
            // back with utf8FromLatin1.
            spec.texts[latin1FromUtf8(it.key(), textWhere)] = text;
        }
    }
    return spec;
}

// Turns a kit result into the tool's error, with what was being written and
// the file the kit names.
void check(VynResult result, const std::string& what)
{
    if (result == VynOk)
        return;
    // The detail is fetched before other kit calls are made, while it still belongs to this
    // result.
    const std::string detail = vynErrorDetail();
    throw CardError(what + ": " + vynErrorMessage(result) + (detail.empty() ? "" : " (" + detail + ")"));
}

// Used for language names, where bytes 128 to 159 are let through, unlike in hasUnshownByte.
bool hasControlByte(const std::string& text)
{
    // The bytes must be unsigned: as signed char, Latin-1 letters from 128 up would be negative
    // and count as below 32.
    for (unsigned char c : text)
        if (c < 32 || c == 127)
            return true;
    return false;
}

// What the kit refuses in texts: control bytes, and 128 to 159, which the
// font has no letters for.
bool hasUnshownByte(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F))
            return true;
    return false;
}

// The kit checks every call, but by then the calls before it have written
// their files. Checking the whole description first means a mistake in it
// leaves the card as it was.
void checkGameSpec(const GameSpec& spec, const std::string& where)
{
    // Lengths are counted in bytes, which equal letters because the text is Latin-1 by now. Kit
    // error codes are passed to check so that the wording is the same as for a refusal by the kit
    // itself.
    if (spec.title.size() > VYN_MAX_GAME_TEXT || spec.author.size() > VYN_MAX_GAME_TEXT)
        check(VynErrorTextTooLong, where + ", title and author");
    if (hasUnshownByte(spec.title) || hasUnshownByte(spec.author))
        check(VynErrorTextBytes, where + ", title and author");
    if (!spec.iconPath.empty()) {
        std::string bytes;
        if (!readWholeFile(spec.iconPath, bytes))
            check(VynErrorRead, where + ", icon " + spec.iconPath);
        // The last argument is 1 for an icon and 0 for an item picture, as in the call for item
        // pictures below.
        check(vynCheckPicture(bytes.data(), bytes.size(), 1), where + ", icon " + spec.iconPath);
    }
    // The running total is 64 bits wide so that it can pass the 32-bit limit without overflowing.
    // Two items of 2000000000 points add up to 4000000000, more than 2147483647, and the second
    // one is refused.
    int64_t points = 0;
    for (const ItemSpec& item : spec.items) {
        const std::string itemWhere = where + ", item " + std::to_string(item.number);
        points += item.points;
        if (item.number < VYN_FIRST_ITEM || item.number > VYN_LAST_ITEM)
            check(VynErrorItemNumber, itemWhere);
        // A negative value is refused at its own item, so it can't lower the total and hide an
        // excess further on.
        if (item.points < 0 || points > INT32_MAX)
            check(VynErrorPoints, itemWhere);
        for (const auto& text : item.texts) {
            const std::string textWhere = itemWhere + ", texts \"" + utf8FromLatin1(text.first) + "\"";
            if (text.second.title.size() > VYN_MAX_ITEM_TITLE ||
                text.second.description.size() > VYN_MAX_ITEM_DESCRIPTION)
                check(VynErrorTextTooLong, textWhere);
            if (hasUnshownByte(text.second.title) || hasUnshownByte(text.second.description))
                check(VynErrorTextBytes, textWhere);
            // The dump finds a language as the end of a "vyn.desc." file name. An empty name or
            // one with a slash could not stand there.
            if (text.first.empty() || text.first.find('/') != std::string::npos || hasControlByte(text.first) ||
                text.first.back() == ' ')
                check(VynErrorLanguageName, textWhere);
        }
        // The narrower picture range applies to items that bring a picture. One without may have
        // any number the item range allows.
        if (item.picturePath.empty() && item.pictureBytes.empty())
            continue;
        if (item.number < VYN_FIRST_PICTURE || item.number > VYN_LAST_PICTURE)
            check(VynErrorPictureNumber, itemWhere);
        // Files named by a path are opened and tested now; pictures given as bytes go straight to
        // the kit in writeGameRecords.
        if (!item.picturePath.empty()) {
            std::string bytes;
            if (!readWholeFile(item.picturePath, bytes))
                check(VynErrorRead, itemWhere + ", picture " + item.picturePath);
            check(vynCheckPicture(bytes.data(), bytes.size(), 0), itemWhere + ", picture " + item.picturePath);
        }
    }
}

// Closes the game on every way out of a scope, including when check throws. It must not be copied,
// since both copies would close the same game.
struct GameHandle {
    VynGame* game = nullptr;
    // Also runs when opening failed, with game still null if the kit didn't set it.
    ~GameHandle() { vynCloseGame(game); }
};

}  // namespace

// Builds the spec from text alone, without touching the card or opening the files it names.
// Mistakes come out as CardError, with the library's parse errors turned into the same type.
GameSpec parseGameSpec(const std::string& jsonText, const std::string& baseFolder)
{
    json doc;
    try {
        doc = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw CardError(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object())
        throw CardError("the description must be a JSON object");
    const std::string where = "description";
    // Runs before the keys are read, so a misspelt "title" is reported as unknown and not as
    // missing.
    checkKeys(doc, {"folder", "title", "author", "favouriteScore", "language", "icon", "items"}, where);
    for (const char* required : {"folder", "title"})
        if (!doc.contains(required))
            throw CardError(where + ": \"" + required + "\" is missing");

    GameSpec spec;
    spec.folder = textAt(doc, "folder", where);
    spec.title = textAt(doc, "title", where);
    if (doc.contains("author"))
        spec.author = textAt(doc, "author", where);
    if (doc.contains("favouriteScore")) {
        // The flag tells a score of 0 that was asked for from no score at all; without it,
        // writeGameRecords could not know whether to set one.
        spec.hasFavouriteScore = true;
        spec.favouriteScore = intAt(doc, "favouriteScore", where);
    }
    if (doc.contains("language"))
        spec.language = textAt(doc, "language", where);
    if (doc.contains("icon"))
        spec.iconPath = pathFrom(baseFolder, textAt(doc, "icon", where));
    if (doc.contains("items")) {
        const json& items = doc.at("items");
        if (!items.is_array())
            throw CardError(where + ": \"items\" must be an array");
        // Numbers must be unique within a game, because the kit calls address an item by its
        // number and a second one would write over the first.
        std::set<int32_t> numbers;
        for (size_t i = 0; i < items.size(); ++i) {
            // Counted from 1 by position, because the item's own number isn't known yet and may
            // even be missing. Later messages use the number.
            const std::string itemWhere = "item " + std::to_string(i + 1);
            spec.items.push_back(parseItem(items[i], itemWhere, baseFolder));
            if (!numbers.insert(spec.items.back().number).second)
                throw CardError(itemWhere + ": number " + std::to_string(spec.items.back().number) +
                                " is used twice");
        }
    }
    return spec;
}

// Reads the file and adds its path in front of errors from the parser.
GameSpec readGameSpec(const std::string& jsonPath)
{
    std::string text;
    if (!readWholeFile(jsonPath, text))
        throw CardError("cannot read " + jsonPath);
    // "games/chess.json" gives the base "games". A bare "chess.json" gives an empty base, which
    // leaves the paths in it relative to the current folder.
    const size_t slash = jsonPath.rfind('/');
    const std::string baseFolder = slash == std::string::npos ? "" : jsonPath.substr(0, slash);
    try {
        return parseGameSpec(text, baseFolder);
    } catch (const CardError& e) {
        throw CardError(jsonPath + ": " + e.what());
    }
}

namespace {

// Everything of the description, written through the kit into game.
void writeGameRecords(VynGame* game, const GameSpec& spec, const std::string& where)
{
    // An empty author is passed as null, not as an empty text.
    check(vynSetTitle(game, spec.title.c_str(), spec.author.empty() ? nullptr : spec.author.c_str()), where + ", title and author");
    if (!spec.language.empty())
        check(vynSetGameLanguage(game, spec.language.c_str()), where + ", language");
    if (!spec.iconPath.empty())
        check(vynSetGameIcon(game, spec.iconPath.c_str()), where + ", icon " + spec.iconPath);
    if (!spec.iconBytes.empty())
        check(vynSetGameIconData(game, spec.iconBytes.data(), spec.iconBytes.size()), where + ", icon");
    for (const ItemSpec& item : spec.items) {
        const std::string itemWhere = where + ", item " + std::to_string(item.number);
        check(vynDefineItem(game, item.number, item.points, item.secret), itemWhere);
        for (const auto& text : item.texts) {
            // The name "default" in a description is passed to the kit as null and not as a
            // language of that name.
            const char* language = text.first == "default" ? nullptr : text.first.c_str();
            check(vynSetItemText(game, language, item.number, text.second.title.c_str(),
                                 text.second.description.c_str()),
                  itemWhere + ", texts \"" + utf8FromLatin1(text.first) + "\"");
        }
        if (!item.picturePath.empty())
            check(vynSetItemPicture(game, item.number, item.picturePath.c_str()),
                  itemWhere + ", picture " + item.picturePath);
        if (!item.pictureBytes.empty())
            check(vynSetItemPictureData(game, item.number, item.pictureBytes.data(), item.pictureBytes.size()),
                  itemWhere + ", picture");
        // Called for false as well, so the description decides the state of the items it lists
        // even when the game already has records.
        check(vynSetItemAchieved(game, item.number, item.achieved), itemWhere + ", achieved");
    }
    if (spec.hasFavouriteScore)
        check(vynSetFavouriteScore(game, spec.favouriteScore), where + ", favourite score");
}

}  // namespace

// Checks the spec, finishes old work, opens the game and then either writes in place or builds a
// replacement. The order matters: a faulty description has to fail before the first change on the
// card.
void writeGameSpec(const std::string& root, const std::string& profile, const GameSpec& spec, bool replace)
{
    const std::string where = "game \"" + utf8FromLatin1(spec.folder) + "\"";
    checkGameSpec(spec, where);
    // A replacement an earlier run left staged is finished before anything
    // else.
    app.dataRoot = withTrailingSlash(root);
    if (!finishGameReplacements())
        throw CardError("cannot finish the game replacement an earlier run left on the card in " + app.dataRoot);
    GameHandle handle;
    // An empty profile is passed as null, which leaves the choice to the kit; the profile's name
    // is later taken from the path for that reason.
    check(vynOpenGame(root.c_str(), profile.empty() ? nullptr : profile.c_str(), spec.folder.c_str(),
                      &handle.game),
          where);
    if (!replace) {
        writeGameRecords(handle.game, spec, where);
        return;
    }
    // Only once the kit has accepted the names: the new game is built whole
    // off the card, then staged in the game's folder as one file and copied
    // out of it (records/game_replacement.h). A cut at any moment leaves the
    // old game, or the new one staged, which the next start finishes.
    const std::string gamePath = vynGamePath(handle.game);
    // Picks the last folder but one out of the path. In "/card/vyn_a/chess/" the inner search
    // starts before the closing slash and finds position 11, the outer one finds 5, so the name
    // starts at 6 and is 5 long: "vyn_a". A path without the closing slash gives the same result.
    const size_t profileStart = gamePath.rfind('/', gamePath.rfind('/', gamePath.size() - 2) - 1) + 1;
    const std::string profileName =
        gamePath.substr(profileStart, gamePath.rfind('/', gamePath.size() - 2) - profileStart);
    const TemporaryFolder build("vyn-card");
    // The empty "vyn.cfg" makes the new folder a profile, as VYN knows one by that file; the game
    // is then built under the same profile and folder names as on the card.
    if (!makeCardFolder(build.path + profileName, 0700) ||
        !writeFileAtomically(build.path + profileName + "/vyn.cfg", ""))
        throw CardError(where + ": cannot make room to build the new game in " + build.path);
    {
        // This inner scope closes the built game before its files are read below.
        GameHandle built;
        check(vynOpenGame(build.path.c_str(), profileName.c_str(), spec.folder.c_str(), &built.game), where);
        writeGameRecords(built.game, spec, where);
    }
    std::vector<ReplacementFile> files;
    const std::string builtGame = build.path + profileName + "/" + spec.folder + "/";
    for (const std::string& name : sortedEntries(builtGame)) {
        ReplacementFile file{name, ""};
        // Just the kit's record files are carried over; other entries of the build folder are left
        // out of the replacement.
        if (!isKitRecordFile(name))
            continue;
        if (!readWholeFile(builtGame + name, file.bytes))
            throw CardError(where + ": cannot read the new game's " + builtGame + name);
        files.push_back(file);
    }
    // Cleared so that an old error isn't given as the reason when the calls below fail without
    // setting errno.
    errno = 0;
    // Staging must succeed before finishing is tried; the || skips the second step when the first
    // fails.
    if (!stageGameReplacement(withTrailingSlash(gamePath), files) || !finishGameReplacements()) {
        // Saved at once, because building the message may change errno.
        const int why = errno;
        throw CardError(where + ": cannot put the new game in the old one's place in " + gamePath +
                        (why != 0 ? std::string(" (") + std::strerror(why) + ")" : std::string()));
    }
}

// Sets or clears the achieved state of the numbers in the order given, and stops at the first one
// the kit refuses.
void achieveItems(const std::string& root, const std::string& profile, const std::string& game,
                  const std::vector<int32_t>& numbers, bool achieved)
{
    const std::string where = "game \"" + game + "\"";
    // Achieving never creates a game: a mistyped name must not leave an
    // empty record folder behind.
    if (!cardFileExists(withTrailingSlash(root) + profile + "/" + game + "/vyn.dat", WholeWhen::Records16))
        throw CardError(where + ": no such game in profile " + profile + " (its vyn.dat is missing)");
    GameHandle handle;
    check(vynOpenGame(root.c_str(), profile.c_str(), game.c_str(), &handle.game), where);
    // Each item is one kit call: when one fails, those before it are on
    // the card already, and the message says which.
    std::vector<std::string> done;
    for (int32_t number : numbers) {
        try {
            check(vynSetItemAchieved(handle.game, number, achieved), where + ", item " + std::to_string(number));
        } catch (const CardError& error) {
            // With nothing recorded yet, the error goes on unchanged, as there is nothing to add
            // to it.
            if (done.empty())
                throw;
            std::string list;
            // Joins the numbers as in a sentence: 1, 2 and 3 become "1, 2 and 3", and two of them
            // get just the "and". The verb and "item" or "items" follow the count in the same way.
            for (size_t i = 0; i < done.size(); ++i)
                list += (i == 0 ? "" : i + 1 == done.size() ? " and " : ", ") + done[i];
            throw CardError(std::string(error.what()) + "; " + (done.size() == 1 ? "item " : "items ") + list +
                            " before it " + (done.size() == 1 ? "is" : "are") + " recorded");
        }
        // Reached after the kit has accepted the number, so the list holds recorded items and not
        // the one that failed.
        done.push_back(std::to_string(number));
    }
}
