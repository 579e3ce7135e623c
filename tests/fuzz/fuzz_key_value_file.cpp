// KeyValueFile as the record readers take it (readKeyValueFile), and the
// ranking file "vyn.ranking" read through it by loadRanking.
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

static bool isRankKey(const std::string& key, const std::string& prefix)
{
    return key.size() == prefix.size() + 1 && key.compare(0, prefix.size(), prefix) == 0 && key.back() >= '1' &&
           key.back() <= '5';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpProfileWithGame();
    const std::string bytes = inputBytes(data, size);
    const std::string path = fuzzProfileFolder() + "vyn.ranking";
    writeBytes(path, data, size);

    // Every line handed out is the start of one line of the file: key, the
    // separator, then the value less its trailing control bytes and spaces.
    const std::vector<std::string> lines = splitLines(bytes);
    const KeyValueFile file = readKeyValueFile(path);
    size_t withSeparator = 0;
    for (const std::string& line : lines) {
        if (untilZero(line).find('=', 1) != std::string::npos)
            ++withSeparator;
    }
    FUZZ_CHECK(file.lines.size() == withSeparator);
    size_t next = 0;
    for (const KeyValueLine& line : file.lines) {
        FUZZ_CHECK(!line.key.empty());
        const std::string joined = line.key + "=" + line.value;
        while (next < lines.size() && lines[next].compare(0, joined.size(), joined) != 0)
            ++next;
        FUZZ_CHECK(next < lines.size());
        const std::string& source = lines[next];
        FUZZ_CHECK(source.find('=', 1) == line.key.size());
        for (size_t i = joined.size(); i < source.size() && source[i] != '\0'; ++i)
            FUZZ_CHECK(static_cast<unsigned char>(source[i]) <= 32);
        ++next;
    }

    // The ranking keeps the values of the fav1..fav5 and cmp1..cmp5 lines in
    // file order; no game folder holds an icon, so every slot stays empty.
    loadRanking();
    std::vector<std::string> favourites, completed;
    for (const KeyValueLine& line : file.lines) {
        if (isRankKey(line.key, "fav"))
            favourites.push_back(line.value);
        else if (isRankKey(line.key, "cmp"))
            completed.push_back(line.value);
    }
    FUZZ_CHECK(app.ranking.favourites.size() == favourites.size());
    FUZZ_CHECK(app.ranking.completed.size() == completed.size());
    for (size_t i = 0; i < favourites.size(); ++i)
        FUZZ_CHECK(app.ranking.favourites[i].game == favourites[i]);
    for (size_t i = 0; i < completed.size(); ++i)
        FUZZ_CHECK(app.ranking.completed[i].game == completed[i]);
    for (int i = 0; i < rankingSlots; ++i)
        FUZZ_CHECK(!app.ranking.favouriteIcons[i] && !app.ranking.completedIcons[i]);

    removePath(path);
    FUZZ_CHECK(readKeyValueFile(path).lines.empty());
    return 0;
}
