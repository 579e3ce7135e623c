// Reads what one game has left in the player's folder (its summary, title,
// items, item pictures and item texts) into app.gameRecord, replacing the
// game shown before. A file that is missing or damaged leaves its part empty
// rather than stopping anything.
#include "records/game_files.h"

#include "state/app_state.h"
#include "state/keyed_image.h"
#include "records/record_store.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"

KeyValueFile readKeyValueFile(const std::string& path)
{
    KeyValueFile file;
    std::string bytes;
    if (readCardTextFile(path, maxKeyValueFileBytes, WholeWhen::EndsInLine, bytes))
        file.lines = parseKeyValueText(bytes);
    return file;
}

void loadGameSummary()
{
    const std::string game = gameFolder();
    if (game.empty())
        return;
    std::string bytes;
    if (!readCardFile(game + "vyn.summary", gameSummaryBytes, WholeWhen::Size20, bytes))
        bytes.clear();
    app.gameRecord.summary = parseGameSummary(bytes);
}

void loadGameItems()
{
    GameRecord& record = app.gameRecord;
    record.items.clear();
    const std::string game = gameFolder();
    if (game.empty())
        return;

    record.title.clear();
    record.author.clear();
    for (const KeyValueLine& line : readKeyValueFile(game + "vyn.title").lines) {
        if (line.key == "title")
            record.title = line.value;
        else if (line.key == "author")
            record.author = line.value;
    }

    // Only the items the grid can show are read.
    std::string bytes;
    if (readCardFile(game + "vyn.dat", maxItemFileBytes, WholeWhen::Records16, bytes))
        record.items = parseRecordItems(bytes);

    loadItemIcons();
}

void loadItemIcons()
{
    const std::string game = gameFolder();
    if (game.empty())
        return;
    releaseItemIcons();
    for (int n = 1; n <= itemIconSlots; ++n) {
        const std::string name = (n < 10 ? "00" : "0") + std::to_string(n);
        app.gameRecord.icons[n - 1] = loadKeyedImage(game + name);
    }
}

// The path of the item-text file for a language, or "" for a name that
// would lead out of the game's folder: a language name is a plain word, and
// one with a slash in it (from a profile or a game's "vyn.lang") could only
// point at a file elsewhere on the card.
static std::string itemTextPath(const std::string& game, const std::string& language)
{
    if (language.find('/') != std::string::npos)
        return std::string();
    return game + "vyn.desc." + language;
}

// The first of the candidate files that exists; later ones are not looked
// at (so "vyn.lang" is read only when it is needed).
static std::string chooseItemTextFile(const std::string& game)
{
    const Profile* profile = currentProfilePtr();
    const std::string own = itemTextPath(game, profile->language);
    if (!own.empty() && cardFileExists(own, WholeWhen::Records128))
        return own;
    const std::string fallback = game + "vyn.desc.default";
    if (cardFileExists(fallback, WholeWhen::Records128))
        return fallback;
    const std::string named = itemTextPath(game, readGameLanguage());
    if (!named.empty() && cardFileExists(named, WholeWhen::Records128))
        return named;
    return std::string();
}

void loadItemTexts()
{
    app.gameRecord.texts.clear();
    const std::string game = gameFolder();
    if (game.empty())
        return;
    const std::string path = chooseItemTextFile(game);
    if (path.empty())
        return;
    std::string bytes;
    if (!readCardFile(path, maxItemTextFileBytes, WholeWhen::Records128, bytes))
        return;
    app.gameRecord.texts = parseItemTexts(bytes);
    decodeItemTexts();
}

std::string readGameLanguage()
{
    const std::string game = gameFolder();
    if (game.empty())
        return std::string();
    // Only the first line counts; a line feed after at most maxLineBytes
    // ends it, so nothing past that is read.
    std::string bytes;
    if (!readCardFile(game + "vyn.lang", maxOneLineFileBytes, WholeWhen::NotEmpty, bytes))
        return std::string();
    return markerLine(bytes);
}

void decodeItemTexts()
{
    for (ItemText& text : app.gameRecord.texts)
        unscrambleItemText(text);
}

void releaseItemIcons()
{
    for (SDL_Surface*& icon : app.gameRecord.icons)
        freeImage(icon);
}
