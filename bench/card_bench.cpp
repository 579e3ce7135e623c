// A card of many players and games, and the program's start-up, update
// import and memory on it.
//
//   card_bench generate ROOT PROFILES GAMES [pending]
//       writes a card of PROFILES players with GAMES games each (ten items
//       with texts and pictures, an icon); totals and rankings are imported
//       as VYN would, and with "pending" every profile keeps an "update"
//       marker so that the next start (and each change of player) imports
//   card_bench startup ROOT
//       the program's start-up on ROOT up to its first frame, then it ends
//       (without releasing anything)
//   card_bench ready ROOT
//       the same process without the start-up: what a count of the whole
//       startup run takes away to leave the start-up alone (where no
//       function can be counted by itself, as under emulation)
//   card_bench tour ROOT
//       start-up, then every player's card and every game of each in the
//       record browser, one frame each; prints the peak resident memory
//
// Run it from the runtime folder (media/ and lang/). scripts/bench.sh counts
// the instructions of startUp, rebuildRecordSummary and loadRanking under
// callgrind (--toggle-collect), so the pieces are separate functions.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "bench/bench_support.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "profiles/profile_list.h"
#include "records/record_store.h"
#include "sdk/formats.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: card_bench generate ROOT PROFILES GAMES [pending]\n"
                 "       card_bench startup|ready ROOT\n"
                 "       card_bench tour ROOT\n");
    return 2;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    // Plain writes: thousands of files, and nothing here needs to survive a
    // power cut.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "card_bench: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool linkOrSay(const std::string& from, const std::string& to)
{
    if (link(from.c_str(), to.c_str()) == 0)
        return true;
    std::fprintf(stderr, "card_bench: cannot link %s\n", to.c_str());
    return false;
}

// A 24 x 24 picture of a ring of one colour on magenta, as a 24-bit BMP.
std::string ringPicture(unsigned char r, unsigned char g, unsigned char b)
{
    const int side = 24, rowBytes = side * 3;
    std::string bmp(54, '\0');
    auto put32 = [&bmp](size_t at, int32_t v) {
        writeLE32(reinterpret_cast<unsigned char*>(&bmp[at]), v);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54 + rowBytes * side);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, rowBytes * side);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const int dx = 2 * x - side + 1, dy = 2 * y - side + 1;
            const int d = dx * dx + dy * dy;
            const bool ink = d < 22 * 22 && d > 12 * 12;
            bmp += char(ink ? b : 255);
            bmp += char(ink ? g : 0);
            bmp += char(ink ? r : 255);
        }
    }
    return bmp;
}

const char* const languages[] = {"English", "Deutsch", "Francais", "Espanol", "Italiano", "Nederlands", "Portugues"};
constexpr int itemsPerGame = 10;

bool writeGame(const std::string& folder, int profile, int game, const std::string& pictures)
{
    if (mkdir(folder.c_str(), 0755) != 0)
        return false;
    // Games differ in how far they are played: some complete, some not begun.
    const int achieved = (profile * 7 + game * 3) % (itemsPerGame + 1);
    std::vector<RecordItem> items(itemsPerGame);
    std::string texts;
    GameSummary summary;
    for (int i = 0; i < itemsPerGame; ++i) {
        RecordItem& item = items[size_t(i)];
        item.number = i + 1;
        item.points = 5 * (i + 1);
        item.secret = i == itemsPerGame - 1;
        item.achieved = i < achieved;
        summary.maxPoints += item.points;
        if (item.achieved)
            summary.points += item.points;
        ItemText text = makeItemText(item.number, "Stage " + std::to_string(i + 1),
                                     "Reach stage " + std::to_string(i + 1) + " of game " + std::to_string(game + 1) +
                                         " without losing a life, then do it again faster.");
        scrambleItemText(text);
        texts += encodeItemText(text);
    }
    summary.achievedCount = achieved;
    summary.itemCount = itemsPerGame;
    summary.favouriteScore = (profile * 31 + game * 17) % 97;
    bool ok = writeBytes(folder + "/vyn.summary", encodeGameSummary(summary)) &&
              writeBytes(folder + "/vyn.dat", encodeRecordItems(items)) &&
              writeBytes(folder + "/vyn.title", "title=Game " + std::to_string(game + 1) +
                                                    "\r\nauthor=Bench Studio " + std::to_string(game % 5) + "\r\n") &&
              writeBytes(folder + "/vyn.desc.default", texts) &&
              linkOrSay(pictures + "icon" + std::to_string(game % 4), folder + "/vyn.icon");
    for (int i = 1; ok && i <= itemsPerGame; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        ok = linkOrSay(pictures + "item" + std::to_string(i % 4), folder + "/" + name);
    }
    // Completion order comes from the item file's time: one minute apart.
    struct timeval times[2] = {{1600000000 + game * 60, 0}, {1600000000 + game * 60, 0}};
    return ok && utimes((folder + "/vyn.dat").c_str(), times) == 0;
}

int generate(const std::string& root, int profiles, int games, bool pending)
{
    if (mkdir(root.c_str(), 0755) != 0) {
        std::fprintf(stderr, "card_bench: %s must not exist yet\n", root.c_str());
        return 1;
    }
    // The pictures are written once and linked into every game.
    const std::string pictures = root + "/.pictures/";
    mkdir(pictures.c_str(), 0755);
    const unsigned char colours[4][3] = {{220, 40, 40}, {40, 160, 40}, {40, 80, 220}, {230, 180, 20}};
    bool ok = true;
    for (int c = 0; c < 4; ++c) {
        ok = ok && writeBytes(pictures + "icon" + std::to_string(c), ringPicture(colours[c][0], colours[c][1], colours[c][2]));
        ok = ok && writeBytes(pictures + "item" + std::to_string(c),
                              ringPicture(colours[3 - c][0], colours[3 - c][1], colours[3 - c][2]));
    }
    app.dataRoot = root + "/";
    for (int p = 0; ok && p < profiles; ++p) {
        char directory[16];
        std::snprintf(directory, sizeof directory, "vyn_p%03d", p);
        const std::string folder = app.dataRoot + directory;
        ok = mkdir(folder.c_str(), 0755) == 0;
        const std::string values[12] = {languages[p % 7], "Player " + std::to_string(p + 1), "01", "02", "01", "01", "01",
                                        "01", "", "01", "", "01"};
        ok = ok && writeBytes(folder + "/vyn.cfg", formatProfileConfig(values));
        for (int g = 0; ok && g < games; ++g) {
            char game[16];
            std::snprintf(game, sizeof game, "game%02d", g);
            ok = writeGame(folder + "/" + game, p, g, pictures);
        }
        Profile profile;
        profile.directory = directory;
        app.profiles.push_back(profile);
    }
    // Totals and rankings as VYN's own import makes them.
    for (size_t p = 0; ok && p < app.profiles.size(); ++p) {
        app.currentProfile = int(p);
        rebuildRecordSummary();
        if (pending)
            ok = writeBytes(profileFolder() + "update", "");
    }
    ok = ok && writeBytes(app.dataRoot + "activevyn", "vyn_p000");
    if (ok)
        std::printf("wrote %d players with %d games each into %s\n", profiles, games, root.c_str());
    return ok ? 0 : 1;
}

void frameAfter(int button)
{
    pushBenchButton(button);
    runFrame();
}

}  // namespace

// The program's start-up, in its order, on the dummy video driver (no
// window, no sound device): the part that depends on the card.
__attribute__((noinline)) bool startUp()
{
    scanLanguages();
    selectLanguage("English");
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    app.screen = SDL_SetVideoMode(screenWidth, screenHeight, 16, 0);
    if (!app.screen)
        return false;
    TTF_Init();
    app.smallFont = TTF_OpenFont("media/pfcb.ttf", 8);
    app.largeFont = TTF_OpenFont("media/pfcb.ttf", 16);
    discoverProfiles();
    loadStartupProfile();
    loadFixedMedia();
    runFrame();
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string mode = argv[1];
    std::string root = argv[2];
    if (mode == "generate") {
        if (argc < 5)
            return usage();
        const int profiles = std::atoi(argv[3]), games = std::atoi(argv[4]);
        if (profiles < 1 || profiles > 999 || games < 1 || games > 99)
            return usage();
        return generate(root, profiles, games, argc > 5 && std::string(argv[5]) == "pending");
    }
    if (mode != "startup" && mode != "ready" && mode != "tour")
        return usage();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app.dataRoot = root.back() == '/' ? root : root + "/";
    if (mode == "ready")
        return 0;
    if (!startUp()) {
        std::fprintf(stderr, "card_bench: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    if (mode == "startup")
        return 0;
    if (mode == "tour") {
        int frames = 1;
        for (size_t p = 0; p < app.profiles.size(); ++p) {
            frameAfter(ButtonB);
            for (size_t g = 1; g < app.gameList.size(); ++g, ++frames)
                frameAfter(ButtonR);
            frameAfter(ButtonY);
            frameAfter(ButtonRight);
            frames += 3;
        }
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("tour of %zu players: %d frames, peak resident memory %ld KiB\n", app.profiles.size(), frames,
                    usage.ru_maxrss);
    }
    releaseLoadedImages();
    SDL_Quit();
    return 0;
}
