// `vyn-card demo`: a complete demo card for trying VYN without a console:
// four players with faces and languages, six games spread over them with
// titles, icons, item pictures, secret items, texts in two languages and
// every level of completion. One profile still has its "update" marker, so
// VYN's import runs when it is shown; the others carry the totals and the
// ranking that the import would give.
#include "tools/card/card.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdk/files.h"
#include "sdk/formats.h"

namespace {

// The games as JSON descriptions (texts in UTF-8, stored as Latin-1),
// the same format `vyn-card create` reads, without pictures: those are
// drawn below.
const char* const starfallJson = R"({
  "folder": "starfall", "title": "Star Fall", "author": "Nova Works", "language": "English",
  "items": [
    {"number": 1, "points": 10, "texts": {
      "English": {"title": "First Light", "description": "Clear the first wave of falling stars."},
      "Deutsch": {"title": "Erstes Licht", "description": "Überstehe die erste Welle fallender Sterne."}}},
    {"number": 2, "points": 10, "texts": {
      "English": {"title": "Comet Tail", "description": "Catch a comet before it leaves the screen."},
      "Deutsch": {"title": "Kometenschweif", "description": "Fange einen Kometen, bevor er den Bildschirm verlässt."}}},
    {"number": 3, "points": 20, "texts": {
      "English": {"title": "Star Catcher", "description": "Catch 100 stars in a single game."},
      "Deutsch": {"title": "Sternenfänger", "description": "Fange 100 Sterne in einem einzigen Spiel."}}},
    {"number": 4, "points": 15, "texts": {
      "English": {"title": "Night Owl", "description": "Play after midnight."},
      "Deutsch": {"title": "Nachteule", "description": "Spiele nach Mitternacht."}}},
    {"number": 5, "points": 25, "texts": {
      "English": {"title": "Meteor Shower", "description": "Survive a meteor shower without a hit."},
      "Deutsch": {"title": "Meteorschauer", "description": "Überstehe einen Meteorschauer ohne Treffer."}}},
    {"number": 6, "points": 20, "texts": {
      "English": {"title": "Constellation", "description": "Link seven stars into the Great Bear."},
      "Deutsch": {"title": "Sternbild", "description": "Verbinde sieben Sterne zum Großen Wagen."}}},
    {"number": 7, "points": 30, "secret": true, "texts": {
      "English": {"title": "Supernova", "description": "Let a red giant grow until it bursts."},
      "Deutsch": {"title": "Supernova", "description": "Lass einen Roten Riesen wachsen, bis er platzt."}}},
    {"number": 8, "points": 25, "texts": {
      "English": {"title": "Galaxy Tour", "description": "Visit all five galaxies."},
      "Deutsch": {"title": "Galaxienreise", "description": "Besuche alle fünf Galaxien."}}},
    {"number": 9, "points": 40, "secret": true, "texts": {
      "English": {"title": "Black Hole", "description": "Fly through the black hole and come back."},
      "Deutsch": {"title": "Schwarzes Loch", "description": "Fliege durch das Schwarze Loch und kehre zurück."}}},
    {"number": 10, "points": 50, "texts": {
      "English": {"title": "Star Master", "description": "Score a million points."},
      "Deutsch": {"title": "Sternenmeister", "description": "Erreiche eine Million Punkte."}}}
  ]
})";

// Its English texts are the default file, so every language shows them.
const char* const mazerunJson = R"({
  "folder": "mazerun", "title": "Maze Runner", "author": "Pixel Lane",
  "items": [
    {"number": 1, "points": 5, "texts": {
      "default": {"title": "First Steps", "description": "Find the exit of the first maze."},
      "Francais": {"title": "Premiers pas", "description": "Trouve la sortie du premier labyrinthe."}}},
    {"number": 2, "points": 10, "texts": {
      "default": {"title": "Key Finder", "description": "Pick up a golden key."},
      "Francais": {"title": "Chercheur de clés", "description": "Ramasse une clé dorée."}}},
    {"number": 3, "points": 15, "texts": {
      "default": {"title": "No Map Needed", "description": "Finish a maze without opening the map."},
      "Francais": {"title": "Sans carte", "description": "Termine un labyrinthe sans ouvrir la carte."}}},
    {"number": 4, "points": 20, "texts": {
      "default": {"title": "Speed Runner", "description": "Finish a maze in under a minute."},
      "Francais": {"title": "Coureur rapide", "description": "Termine un labyrinthe en moins d'une minute."}}},
    {"number": 5, "points": 5, "texts": {
      "default": {"title": "Dead End", "description": "Walk into ten dead ends in one maze."},
      "Francais": {"title": "Cul-de-sac", "description": "Entre dans dix culs-de-sac dans un même labyrinthe."}}},
    {"number": 6, "points": 30, "secret": true, "texts": {
      "default": {"title": "Minotaur", "description": "Escape the minotaur of the deep maze."},
      "Francais": {"title": "Minotaure", "description": "Échappe au minotaure du labyrinthe profond."}}},
    {"number": 7, "points": 10, "texts": {
      "default": {"title": "Torch Bearer", "description": "Light every torch of a dark maze."},
      "Francais": {"title": "Porte-flambeau", "description": "Allume toutes les torches d'un labyrinthe obscur."}}},
    {"number": 8, "points": 15, "texts": {
      "default": {"title": "Trapdoor", "description": "Fall through a trapdoor and survive."},
      "Francais": {"title": "Trappe", "description": "Tombe dans une trappe et survis."}}},
    {"number": 9, "points": 40, "texts": {
      "default": {"title": "Labyrinth Lord", "description": "Finish all forty mazes."},
      "Francais": {"title": "Seigneur du dédale", "description": "Termine les quarante labyrinthes."}}},
    {"number": 10, "points": 10, "texts": {
      "default": {"title": "Left Hand Rule", "description": "Solve a maze keeping one hand on the wall."},
      "Francais": {"title": "Main gauche", "description": "Résous un labyrinthe en gardant une main sur le mur."}}},
    {"number": 11, "points": 20, "texts": {
      "default": {"title": "Treasure", "description": "Open the hidden treasure chest."},
      "Francais": {"title": "Trésor", "description": "Ouvre le coffre au trésor caché."}}},
    {"number": 12, "points": 25, "secret": true, "texts": {
      "default": {"title": "Ghost Walk", "description": "Walk through a wall."},
      "Francais": {"title": "Passe-muraille", "description": "Traverse un mur."}}}
  ]
})";

// Fifteen items worth 250 points in all, four of them secret (11, 12, 13 and 15). Chloe has the
// whole game; Alex has items 1, 2 and 11, worth 35 points, so an achieved secret item appears in
// an unfinished game as well.
const char* const gemquestJson = R"({
  "folder": "gemquest", "title": "Gem Quest", "author": "Lumen Soft", "language": "English",
  "items": [
    {"number": 1, "points": 5, "texts": {
      "English": {"title": "Ruby", "description": "Find your first ruby."},
      "Francais": {"title": "Rubis", "description": "Trouve ton premier rubis."}}},
    {"number": 2, "points": 5, "texts": {
      "English": {"title": "Sapphire", "description": "Find a sapphire in the blue caves."},
      "Francais": {"title": "Saphir", "description": "Trouve un saphir dans les grottes bleues."}}},
    {"number": 3, "points": 5, "texts": {
      "English": {"title": "Emerald", "description": "Find an emerald in the forest mine."},
      "Francais": {"title": "Émeraude", "description": "Trouve une émeraude dans la mine de la forêt."}}},
    {"number": 4, "points": 10, "texts": {
      "English": {"title": "Topaz", "description": "Find a topaz under the waterfall."},
      "Francais": {"title": "Topaze", "description": "Trouve une topaze sous la cascade."}}},
    {"number": 5, "points": 10, "texts": {
      "English": {"title": "Amethyst", "description": "Find an amethyst in the crystal hall."},
      "Francais": {"title": "Améthyste", "description": "Trouve une améthyste dans la salle de cristal."}}},
    {"number": 6, "points": 20, "texts": {
      "English": {"title": "Diamond", "description": "Find the great diamond."},
      "Francais": {"title": "Diamant", "description": "Trouve le grand diamant."}}},
    {"number": 7, "points": 15, "texts": {
      "English": {"title": "Full Pouch", "description": "Carry fifty gems at once."},
      "Francais": {"title": "Bourse pleine", "description": "Porte cinquante gemmes à la fois."}}},
    {"number": 8, "points": 10, "texts": {
      "English": {"title": "Miner", "description": "Break a thousand rocks."},
      "Francais": {"title": "Mineur", "description": "Casse mille rochers."}}},
    {"number": 9, "points": 20, "texts": {
      "English": {"title": "Deep Delver", "description": "Reach the twentieth floor of the mine."},
      "Francais": {"title": "Explorateur", "description": "Atteins le vingtième étage de la mine."}}},
    {"number": 10, "points": 10, "texts": {
      "English": {"title": "Cave Light", "description": "Light up a whole cave."},
      "Francais": {"title": "Lumière", "description": "Éclaire une grotte entière."}}},
    {"number": 11, "points": 25, "secret": true, "texts": {
      "English": {"title": "Golem", "description": "Defeat the stone golem."},
      "Francais": {"title": "Golem", "description": "Bats le golem de pierre."}}},
    {"number": 12, "points": 30, "secret": true, "texts": {
      "English": {"title": "Lost Crown", "description": "Find the crown of the lost king."},
      "Francais": {"title": "Couronne perdue", "description": "Trouve la couronne du roi perdu."}}},
    {"number": 13, "points": 30, "secret": true, "texts": {
      "English": {"title": "Dragon Egg", "description": "Hatch the dragon's egg."},
      "Francais": {"title": "Oeuf de dragon", "description": "Fais éclore l'oeuf du dragon."}}},
    {"number": 14, "points": 15, "texts": {
      "English": {"title": "Jeweller", "description": "Cut a gem of every colour."},
      "Francais": {"title": "Joaillier", "description": "Taille une gemme de chaque couleur."}}},
    {"number": 15, "points": 40, "secret": true, "texts": {
      "English": {"title": "Heart of Stone", "description": "Find the heart of the mountain."},
      "Francais": {"title": "Coeur de pierre", "description": "Trouve le coeur de la montagne."}}}
  ]
})";

// Nine items worth 140 points, with item 8 secret. Only Lena plays it, and she has every item. A
// text in these raw strings must not contain a closing parenthesis followed directly by a double
// quote, since that pair ends the literal.
const char* const puzzleboxJson = R"({
  "folder": "puzzlebox", "title": "Puzzle Box", "author": "Kleine Eule", "language": "English",
  "items": [
    {"number": 1, "points": 5, "texts": {
      "English": {"title": "Open Sesame", "description": "Open the first box."},
      "Deutsch": {"title": "Sesam öffne dich", "description": "Öffne die erste Kiste."}}},
    {"number": 2, "points": 10, "texts": {
      "English": {"title": "Slider", "description": "Solve a sliding puzzle."},
      "Deutsch": {"title": "Schieber", "description": "Löse ein Schiebepuzzle."}}},
    {"number": 3, "points": 15, "texts": {
      "English": {"title": "Clockwork", "description": "Wind up the clockwork box."},
      "Deutsch": {"title": "Uhrwerk", "description": "Ziehe die Uhrwerkkiste auf."}}},
    {"number": 4, "points": 10, "texts": {
      "English": {"title": "Hidden Drawer", "description": "Find the hidden drawer."},
      "Deutsch": {"title": "Geheimfach", "description": "Finde das geheime Fach."}}},
    {"number": 5, "points": 15, "texts": {
      "English": {"title": "Mirror Lock", "description": "Open the mirror lock."},
      "Deutsch": {"title": "Spiegelschloss", "description": "Öffne das Spiegelschloss."}}},
    {"number": 6, "points": 20, "texts": {
      "English": {"title": "Patience", "description": "Solve a box without a hint."},
      "Deutsch": {"title": "Geduld", "description": "Löse eine Kiste ohne Hinweis."}}},
    {"number": 7, "points": 20, "texts": {
      "English": {"title": "Nine Keys", "description": "Find all nine keys."},
      "Deutsch": {"title": "Neun Schlüssel", "description": "Finde alle neun Schlüssel."}}},
    {"number": 8, "points": 30, "secret": true, "texts": {
      "English": {"title": "Master Box", "description": "Open the master box."},
      "Deutsch": {"title": "Meisterkiste", "description": "Öffne die Meisterkiste."}}},
    {"number": 9, "points": 15, "texts": {
      "English": {"title": "Quick Fingers", "description": "Solve a box in ten seconds."},
      "Deutsch": {"title": "Flinke Finger", "description": "Löse eine Kiste in zehn Sekunden."}}}
  ]
})";

// Eight items worth 120 points. Pablo has them all, and Chloe has items 1, 2 and 5 for 25 points.
// Her profile is set to Francais, a language this game has no texts for. The language key is
// spelled "Espanol", as in Pablo's profile, while the texts themselves carry accents and an
// inverted exclamation mark, all within Latin-1.
const char* const racerJson = R"({
  "folder": "racer", "title": "Turbo Racer", "author": "Redline", "language": "English",
  "items": [
    {"number": 1, "points": 5, "texts": {
      "English": {"title": "Green Light", "description": "Finish your first race."},
      "Espanol": {"title": "Luz verde", "description": "Termina tu primera carrera."}}},
    {"number": 2, "points": 10, "texts": {
      "English": {"title": "Podium", "description": "Finish in the top three."},
      "Espanol": {"title": "Podio", "description": "Termina entre los tres primeros."}}},
    {"number": 3, "points": 20, "texts": {
      "English": {"title": "Champion", "description": "Win a cup."},
      "Espanol": {"title": "Campeón", "description": "Gana una copa."}}},
    {"number": 4, "points": 15, "texts": {
      "English": {"title": "Drift King", "description": "Drift for five seconds."},
      "Espanol": {"title": "Rey del derrape", "description": "Derrapa durante cinco segundos."}}},
    {"number": 5, "points": 10, "texts": {
      "English": {"title": "Nitro", "description": "Use nitro ten times in one race."},
      "Espanol": {"title": "Nitro", "description": "Usa el nitro diez veces en una carrera."}}},
    {"number": 6, "points": 20, "texts": {
      "English": {"title": "Clean Race", "description": "Win without touching a wall."},
      "Espanol": {"title": "Carrera limpia", "description": "Gana sin tocar ninguna pared."}}},
    {"number": 7, "points": 15, "texts": {
      "English": {"title": "Night Race", "description": "Win the night cup."},
      "Espanol": {"title": "Carrera nocturna", "description": "Gana la copa nocturna."}}},
    {"number": 8, "points": 25, "secret": true, "texts": {
      "English": {"title": "Ghost Car", "description": "Beat the ghost car."},
      "Espanol": {"title": "Coche fantasma", "description": "Vence al coche fantasma. ¡Qué rápido!"}}}
  ]
})";

// Six items worth 90 points, two of them secret. Pablo has items 1 and 5 for 25 points. Italiano
// is the language of none of the demo profiles, so these texts come into view only after a
// player's language is changed.
const char* const snakeJson = R"({
  "folder": "snake", "title": "Snake Bite", "author": "Retro Den", "language": "English",
  "items": [
    {"number": 1, "points": 5, "texts": {
      "English": {"title": "Hatchling", "description": "Eat your first apple."},
      "Italiano": {"title": "Piccolo", "description": "Mangia la tua prima mela."}}},
    {"number": 2, "points": 10, "texts": {
      "English": {"title": "Long Tail", "description": "Grow to fifty segments."},
      "Italiano": {"title": "Coda lunga", "description": "Cresci fino a cinquanta segmenti."}}},
    {"number": 3, "points": 15, "texts": {
      "English": {"title": "Speed Demon", "description": "Play on the fastest level."},
      "Italiano": {"title": "Velocità", "description": "Gioca al livello più veloce."}}},
    {"number": 4, "points": 10, "texts": {
      "English": {"title": "No Walls", "description": "Win a game with the walls open."},
      "Italiano": {"title": "Senza muri", "description": "Vinci una partita con i muri aperti."}}},
    {"number": 5, "points": 20, "secret": true, "texts": {
      "English": {"title": "Golden Apple", "description": "Eat the golden apple."},
      "Italiano": {"title": "Mela d'oro", "description": "Mangia la mela d'oro."}}},
    {"number": 6, "points": 30, "secret": true, "texts": {
      "English": {"title": "Ouroboros", "description": "Bite your own tail on purpose."},
      "Italiano": {"title": "Uroboro", "description": "Morditi la coda di proposito. Sì, apposta."}}}
  ]
})";

// What the JSON of a demo game leaves out: the shapes and colours from which demoGameSpec draws
// its icon and item pictures.
struct DemoGame {
    const char* json;
    // Passed to drawGameIcon as the shape on the badge.
    int iconShape;
    // The colours here are written as 0xRRGGBB; this one fills the badge and symbol colours the
    // shape on it.
    uint32_t badge;
    uint32_t symbol;
    // The item pictures take these four in turn, so items 1, 5 and 9 share the first colour.
    uint32_t palette[4];
};

// The order of the games has no effect, since writeDemoInto files them by the folder name inside
// their JSON. demoRecords refers to a game by that same name, so a renamed folder must be changed
// in both places.
const DemoGame demoGames[] = {
    {starfallJson, 2, 0x1E3A8A, 0xFACC15, {0xFACC15, 0x60A5FA, 0xF97316, 0xE5E7EB}},
    {mazerunJson, 10, 0x166534, 0xBBF7D0, {0x22C55E, 0xA3E635, 0x14B8A6, 0xEAB308}},
    {gemquestJson, 9, 0x581C87, 0x67E8F9, {0xEF4444, 0x3B82F6, 0x10B981, 0xA855F7}},
    {puzzleboxJson, 5, 0x92400E, 0xFDE68A, {0xF59E0B, 0x8B5CF6, 0x06B6D4, 0xEC4899}},
    {racerJson, 8, 0xB91C1C, 0xF3F4F6, {0xDC2626, 0xF97316, 0x0EA5E9, 0x71717A}},
    {snakeJson, 0, 0x365314, 0xEF4444, {0x84CC16, 0xEF4444, 0xFBBF24, 0x059669}},
};

// One player: the folder on the card and the values that writeProfile puts into vyn.cfg.
struct DemoProfile {
    const char* folder;
    // Converted to Latin-1 before it is stored, so "Chloé" shrinks from six bytes to five.
    const char* name;      // UTF-8
    const char* language;
    // Kept as text and copied unchanged into the configuration, so the leading zeros stay. The
    // order of the ten parts must match the order in which formatProfileConfig takes them.
    const char* parts[10];  // base, eyes, browns, nose, ears, mouth, facial, hair, tatoo, clothes
    // When true, writeDemoInto leaves out importProfile for this player, so the totals and the
    // ranking are not written and the marker is not removed.
    bool importPending;
};

// The first entry becomes the active profile, so moving the rows changes who is shown first.
// Folder names must differ, because writeProfile fails on a folder that is already there. Lena is
// the one player whose import is left pending.
const DemoProfile demoProfiles[] = {
    {"vyn_alex", "Alex", "English", {"01", "03", "02", "01", "01", "02", "00", "04", "00", "03"}, false},
    {"vyn_lena", "Lena", "Deutsch", {"02", "05", "01", "02", "02", "04", "00", "05", "00", "01"}, true},
    {"vyn_chloe", "Chloé", "Francais", {"03", "07", "03", "03", "03", "05", "00", "10", "00", "05"}, false},
    {"vyn_pablo", "Pablo", "Espanol", {"04", "02", "04", "04", "04", "01", "01", "06", "03", "06"}, false},
};

// One game in one profile: how far the player got.
struct DemoRecord {
    // A folder from demoProfiles; those folders are made before the first record is written.
    const char* profile;
    // The "folder" value of a game's JSON. A name that matches none makes the lookup in
    // writeDemoInto throw std::out_of_range.
    const char* game;
    // Stored for every demo record, since writeDemoInto sets hasFavouriteScore each time.
    int favouriteScore;
    // An empty list leaves the game untouched by the player. A number that no item carries matches
    // nothing and raises no error.
    std::vector<int> achieved;  // item numbers; {-1} for all
};

// The row order sets the file times: the first record gets 1700000000 and the tenth, nine days
// later, 1700777600. A row put in between moves the ones after it by a day. Each player has one
// complete game, and Pablo's mazerun has no achieved item at all.
const DemoRecord demoRecords[] = {
    {"vyn_alex", "starfall", 42, {-1}},
    {"vyn_alex", "mazerun", 17, {1, 2, 3, 5, 7}},
    {"vyn_alex", "gemquest", 8, {1, 2, 11}},
    {"vyn_lena", "starfall", 9, {1, 2, 4, 6}},
    {"vyn_lena", "puzzlebox", 21, {-1}},
    {"vyn_chloe", "gemquest", 30, {-1}},
    {"vyn_chloe", "racer", 12, {1, 2, 5}},
    {"vyn_pablo", "mazerun", 1, {}},
    {"vyn_pablo", "racer", 5, {-1}},
    {"vyn_pablo", "snake", 14, {1, 5}},
};

// The completed games are ordered by the time of their vyn.dat: fixed
// times, a day apart, keep the demo the same on every machine.
constexpr time_t firstRecordTime = 1700000000;

// Makes path and the folders above it, from the top down. "/tmp/a/b" tries "/tmp", "/tmp/a" and
// "/tmp/a/b" in turn; a relative path starts with its first name.
void makeFolders(const std::string& path)
{
    // The search starts at the second character, so the leading slash of an absolute path does not
    // yield an empty first part.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        // When no slash is left, slash is npos and substr returns the whole path, so the last
        // folder is made in the same loop.
        const std::string part = path.substr(0, slash);
        // A part that exists already is accepted. mkdir gives EEXIST for a plain file too; in that
        // case the attempt to make something below it fails.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            throw CardError("cannot create " + part + ": " + std::strerror(errno));
        // Tested after mkdir, because the round without a further slash still has the last folder
        // to make.
        if (slash == std::string::npos)
            break;
    }
}

// A folder that cannot be opened counts as not empty, so writeDemoCard refuses it rather than
// taking it for a free place.
bool isEmptyFolder(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Every folder lists these two entries for itself and its parent. Anything else counts,
        // hidden files included.
        if (name != "." && name != "..")
            empty = false;
    }
    closedir(dir);
    return empty;
}

// Turns one table row into a full game description, with the pictures held in memory. No item is
// achieved yet; writeDemoInto marks those for each player.
GameSpec demoGameSpec(const DemoGame& game)
{
    // The base folder is for relative picture paths, and the demo descriptions name no pictures,
    // so it can stay empty.
    GameSpec spec = parseGameSpec(game.json, "");
    spec.iconBytes = drawGameIcon(game.iconShape, game.badge, game.symbol);
    // Item 6 gets shape 5 and palette entry 5 % 4 = 1. Item numbers must start at 1, since 0 would
    // give the index -1.
    for (ItemSpec& item : spec.items)
        item.pictureBytes = drawItemPicture(item.number - 1, game.palette[(item.number - 1) % 4]);
    return spec;
}

// Makes a player's folder with its vyn.cfg. The root must end in a slash, because the folder name
// is appended directly.
void writeProfile(const std::string& root, const DemoProfile& profile)
{
    const std::string folder = root + profile.folder + "/";
    // Unlike makeFolders this does not accept an existing folder: the card is new, so one that is
    // there means two rows of demoProfiles share a name.
    if (mkdir(folder.c_str(), 0755) != 0)
        throw CardError("cannot create " + folder + ": " + std::strerror(errno));
    // Twelve values in a fixed order: the language, the name, then the ten parts of the face and
    // figure.
    std::string values[12];
    values[0] = profile.language;
    // The profile's folder is passed as the place to name if the text cannot be converted.
    values[1] = latin1FromUtf8(profile.name, profile.folder);
    // Fills values[2] to values[11], so parts must keep exactly ten entries.
    for (int i = 0; i < 10; ++i)
        values[2 + i] = profile.parts[i];
    if (!writeFileAtomically(folder + "vyn.cfg", formatProfileConfig(values)))
        throw CardError("cannot write " + folder + "vyn.cfg");
}

void setFileTime(const std::string& path, time_t when)
{
    // The first entry is the access time and the second the modification time; both get the same
    // whole second.
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    if (utimes(path.c_str(), times) != 0)
        throw CardError("cannot set the time of " + path + ": " + std::strerror(errno));
}

// Fills an empty folder with the whole card. The order matters: profile folders first, then the
// games in them, then the imports that read those games, and the active profile at the end.
void writeDemoInto(const std::string& root)
{
    for (const DemoProfile& profile : demoProfiles)
        writeProfile(root, profile);

    // Each game is parsed and its pictures drawn once, then reused for all the players who have
    // it.
    std::map<std::string, GameSpec> games;
    for (const DemoGame& game : demoGames) {
        GameSpec spec = demoGameSpec(game);
        games[spec.folder] = spec;
    }
    // Runs on across the profiles and does not start anew for each, so no two records share a
    // time.
    time_t when = firstRecordTime;
    for (const DemoRecord& record : demoRecords) {
        // A copy, because the score and the achieved marks belong to one player. Marked in the map
        // itself, Alex's mazerun items would still be achieved when Pablo's record, which has
        // none, is written.
        GameSpec spec = games.at(record.game);
        spec.hasFavouriteScore = true;
        spec.favouriteScore = record.favouriteScore;
        for (ItemSpec& item : spec.items) {
            // The entry -1 matches every item; other entries match the item with that number.
            // Items without a match keep the false they start with.
            for (int number : record.achieved)
                if (number == -1 || number == item.number)
                    item.achieved = true;
        }
        writeGameSpec(root, record.profile, spec);
        // Set after writeGameSpec, because writing the file gives it the current time. The
        // record's game name serves as the folder here, as it equals spec.folder through the map's
        // key.
        setFileTime(root + record.profile + "/" + record.game + "/vyn.dat", when);
        // The seconds of one day.
        when += 86400;
    }

    // Done once all the records and their file times are in place, since the import scans the
    // games and the order of the completed ones comes from those times. An import run earlier
    // would miss the games written after it.
    for (const DemoProfile& profile : demoProfiles)
        if (!profile.importPending)
            importProfile(root + profile.folder);

    // Holds just the folder name, here "vyn_alex", with no line end.
    if (!writeFileAtomically(root + "activevyn", demoProfiles[0].folder))
        throw CardError("cannot write " + root + "activevyn");
}

}  // namespace

void writeDemoCard(const std::string& folder)
{
    std::string target = folder;
    // Without this "card/" would put the work folder inside the target, as "card/.new-XXXXXX", and
    // not beside it. The size test keeps a lone "/" from becoming empty.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    struct stat st;
    // Any failure of stat is taken as a missing target; if the cause is something else, such as a
    // parent that may not be entered, the steps below run into it and report it. Links are
    // followed, so a link to an empty folder passes as one.
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw CardError(folder + " exists and is not a folder");
        if (!isEmptyFolder(target))
            throw CardError(folder + " is not empty: the demo card is written only into a new or empty folder "
                                     "(remove it first to start again)");
    }
    // A target without a slash lies in the current folder, and one such as "/card" lies in the
    // root; neither has a parent to make. For "a/b/card" the folders "a" and "a/b" are made, but
    // not the target itself.
    const size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeFolders(target.substr(0, slash));

    // Written beside the target and renamed into place at the end, so that
    // an interrupted run never leaves half a card where a whole one is
    // expected.
    std::string pattern = target + ".new-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
    // writable buffer.
    if (!mkdtemp(&pattern[0]))
        throw CardError("cannot create a folder beside " + folder + ": " + std::strerror(errno));
    const std::string work = pattern;
    // From here on the work folder exists, so every failure must pass through the handler that
    // removes it.
    try {
        // mkdtemp keeps the folder private; a card is shared like any other.
        if (chmod(work.c_str(), 0755) != 0)
            throw CardError("cannot open up " + work + ": " + std::strerror(errno));
        // writeDemoInto and its helpers append names directly to the root, so the slash is added
        // here. The move below uses the name without it.
        writeDemoInto(withTrailingSlash(work));
        if (!moveOnCard(work, target))
            throw CardError("cannot move the demo card to " + folder + ": " + std::strerror(errno));
    } catch (...) {
        // The message of the error, with its errno text, is already built at this point, so the
        // removal cannot change what is reported. Parent folders made by makeFolders stay.
        removeTemporaryTree(work);
        // Passes the same exception on, whatever its type, so the caller sees the first cause.
        throw;
    }
}
