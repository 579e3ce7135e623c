// Measures the record store's two heavy paths on a throw-away card: the
// update import over many games, and loading a very large item file.
//
//   records_bench import GAMES     update import + ranking reload, GAMES games
//   records_bench items MEGABYTES  loadGameItems on a vyn.dat of that size
//
// It prints the wall time of the measured step. Under callgrind, run it at
// two sizes: the instruction counts should grow in proportion to the size.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "state/app_state.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "sdk/files.h"
#include "sdk/formats.h"

static int usage()
{
    std::fprintf(stderr, "usage: records_bench import GAMES | items MEGABYTES\n");
    return 2;
}

static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

static bool writeOrSay(const std::string& path, const std::string& bytes)
{
    if (writeFileAtomically(path, bytes))
        return true;
    std::fprintf(stderr, "records_bench: cannot write %s\n", path.c_str());
    return false;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const std::string scenario = argv[1];
    const long size = std::atol(argv[2]);
    if (size <= 0 || (scenario != "import" && scenario != "items"))
        return usage();

    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("records_bench");
        return 1;
    }
    const std::string root = pattern;
    app.dataRoot = root + "/";
    Profile profile;
    profile.directory = "vyn_bench";
    app.profiles.push_back(profile);
    app.currentProfile = 0;
    const std::string folder = app.dataRoot + "vyn_bench/";
    mkdir(folder.c_str(), 0755);

    bool ok = true;
    double seconds = 0;
    if (scenario == "import") {
        for (long i = 0; ok && i < size; ++i) {
            const std::string game = folder + "game" + std::to_string(i);
            mkdir(game.c_str(), 0755);
            GameSummary s;
            s.achievedCount = int32_t(i % 3);
            s.itemCount = 2;
            s.points = int32_t(i);
            s.maxPoints = 100;
            s.favouriteScore = int32_t((i * 7919) % 1000);
            ok = writeOrSay(game + "/vyn.summary", encodeGameSummary(s)) && writeOrSay(game + "/vyn.dat", "");
        }
        const auto start = std::chrono::steady_clock::now();
        rebuildRecordSummary();
        loadRanking();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("import of %ld games: %.3f ms (favourites kept: %zu)\n", size, seconds * 1000,
                    app.ranking.favourites.size());
    } else {
        const std::string game = folder + "big";
        mkdir(game.c_str(), 0755);
        std::vector<RecordItem> items(size_t(size) * 1024 * 1024 / recordItemBytes);
        for (size_t i = 0; i < items.size(); ++i)
            items[i].number = int32_t(i + 1);
        ok = writeOrSay(game + "/vyn.dat", encodeRecordItems(items));
        app.gameList = {"big"};
        app.currentGame = 0;
        const auto start = std::chrono::steady_clock::now();
        loadGameItems();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("vyn.dat of %ld MB (%zu items): %.3f ms\n", size, app.gameRecord.items.size(), seconds * 1000);
    }

    releaseItemIcons();
    releaseRankingIcons();
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ok ? 0 : 1;
}
