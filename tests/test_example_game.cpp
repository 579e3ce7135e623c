// The example game of docs/record-format.md, as a game developer builds it:
// compiled as C89 by gcc and by tcc with no C++ run-time, run on a card,
// checked with `vyn-card validate`, and drawn by `vyn-card preview` exactly
// as the program itself shows it.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "state/media.h"
#include "app/program.h"
#include "profiles/profile_list.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "tests/support/test_support.h"

namespace {

// Runs a program (no shell); its status, and what it printed on stdout.
// What it said on stderr (a compiler's complaint) goes into the test's log.
int run(std::vector<std::string> args, std::string* out = nullptr)
{
    std::string err;
    const int status = runProgram(std::move(args), out, &err);
    std::cerr << err;
    return status;
}

std::string exampleSource()
{
    const std::string doc = readFile(VYN_SOURCE_DIR "/docs/record-format.md");
    const std::string begin = "```c\n";
    const size_t start = doc.find(begin);
    const size_t end = start == std::string::npos ? start : doc.find("```", start + begin.size());
    return end == std::string::npos ? "" : doc.substr(start + begin.size(), end - start - begin.size());
}

// A card with one complete profile, the active one.
void makeCard(const std::string& root, const std::string& language)
{
    makeDir(root);
    makeDir(root + "/vyn_ann");
    const std::string values[12] = {language, "Ann", "01", "02", "01", "01", "01", "01", "00", "03", "00", "02"};
    writeFile(root + "/vyn_ann/vyn.cfg", formatProfileConfig(values));
    writeFile(root + "/activevyn", "vyn_ann");
}

// Every file of a game folder, by name.
std::map<std::string, std::string> gameFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : listFolder(folder))
        files[name] = readFile(folder + name);
    return files;
}

const std::string warningsFlags[] = {"-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror"};

class ExampleGame : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        source = work.path() + "/starfall.c";
        writeFile(source, exampleSource());
        ASSERT_NE(readFile(source).find("vynOpenGame"), std::string::npos) << "no C example in the document";
    }
    // gcc: the kit as the static library a developer links (gcc alone
    // links no C++ run-time, so a kit that needed one would not link).
    // tcc: the kit's .c compiled with the game.
    std::string build(const std::string& compiler)
    {
        const std::string game = work.path() + "/starfall-" + compiler;
        std::vector<std::string> args = {compiler};
        args.insert(args.end(), std::begin(warningsFlags), std::end(warningsFlags));
        args.push_back("-I" VYN_SOURCE_DIR "/sdk");
        if (compiler == "gcc") {
            const std::string object = work.path() + "/vyn_sdk.o", library = work.path() + "/libvynsdk.a";
            std::vector<std::string> kit = args;
            kit.insert(kit.end(), {"-c", VYN_SOURCE_DIR "/sdk/vyn_sdk.c", "-o", object});
            EXPECT_EQ(run(kit), 0) << "the kit does not compile with gcc -std=c89 -pedantic";
            EXPECT_EQ(run({"ar", "rcs", library, object}), 0);
            args.insert(args.end(), {source, library, "-o", game});
        } else {
            args.insert(args.end(), {source, VYN_SOURCE_DIR "/sdk/vyn_sdk.c", "-o", game});
        }
        EXPECT_EQ(run(args), 0) << "the example game does not build with " << compiler;
        return game;
    }
    TempDir work;
    std::string source;
};

TEST_F(ExampleGame, BuildsWithGccAndTccAndWritesWhatValidatePasses)
{
    std::map<std::string, std::string> written[2];
    const char* compilers[] = {"gcc", "tcc"};
    for (int i = 0; i < 2; ++i) {
        const std::string game = build(compilers[i]);
        const std::string card = work.path() + "/card-" + compilers[i];
        makeCard(card, "English");
        ASSERT_EQ(run({game, card}), 0);
        ASSERT_EQ(run({game, card}), 0);  // a second play
        written[i] = gameFiles(card + "/vyn_ann/starfall/");
        std::string report;
        EXPECT_EQ(run({VYN_RUNTIME_DIR "/vyn-card", "validate", card}, &report), 0) << report;
        EXPECT_EQ(report.find("warning:"), std::string::npos) << report;
        EXPECT_NE(report.find("0 errors, 0 warnings"), std::string::npos) << report;
    }
    EXPECT_EQ(written[0], written[1]) << "gcc's and tcc's builds wrote different records";
    const GameSummary summary = parseGameSummary(written[0]["vyn.summary"]);
    EXPECT_EQ(summary.achievedCount, 1);
    EXPECT_EQ(summary.itemCount, 2);
    EXPECT_EQ(summary.favouriteScore, 2);
}

// The document's own desktop compile line, taken from the document and run
// in a game's folder laid out as it says (the console line is the console
// build's check arm.doc_example, which runs the game under qemu-arm).
TEST_F(ExampleGame, BuildsWithTheDocumentsOwnCompileLine)
{
    const std::string doc = readFile(VYN_SOURCE_DIR "/docs/record-format.md");
    const std::string marker = "\n    gcc ";
    const size_t at = doc.find(marker);
    ASSERT_NE(at, std::string::npos) << "no desktop compile line in docs/record-format.md";
    const std::string line = doc.substr(at + 5, doc.find('\n', at + 1) - at - 5);
    std::vector<std::string> words;
    for (size_t from = 0; from < line.size();) {
        const size_t end = std::min(line.find(' ', from), line.size());
        if (end > from)
            words.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_GE(words.size(), 3u) << line;
    const std::string folder = work.path() + "/game";
    makeDir(folder);
    makeDir(folder + "/sdk");
    for (const char* name : {"vyn_sdk.h", "vyn_sdk.c"})
        writeFile(folder + "/sdk/" + name, readFile(VYN_SOURCE_DIR "/sdk/" + std::string(name)));
    writeFile(folder + "/starfall.c", readFile(source));
    words.insert(words.begin() + 1, "-Werror");
    // In the game's folder, as the line's relative names want.
    std::vector<std::string> inFolder = {"sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder};
    inFolder.insert(inFolder.end(), words.begin(), words.end());
    std::string said, complaint;
    ASSERT_EQ(runProgram(inFolder, &said, &complaint), 0) << line << "\n" << complaint;
    const std::string card = work.path() + "/card";
    makeCard(card, "English");
    std::string out;
    ASSERT_EQ(run({folder + "/starfall", card}), 0);
    ASSERT_EQ(run({folder + "/starfall", card}, &out), 0);
    EXPECT_EQ(out, "10 of 50 points\n");
}

// The program's own screen, saved the way preview saves its pictures.
std::string programScreen(const std::string& path)
{
    SDL_SaveBMP(app.screen, path.c_str());
    return readFile(path);
}

TEST_F(ExampleGame, PreviewDrawsExactlyWhatTheProgramShows)
{
    const std::string game = build("gcc");
    const std::string card = work.path() + "/card";
    makeCard(card, "English");
    ASSERT_EQ(run({game, card}), 0);

    // Preview runs on the card of an English profile; the program on the
    // card of a profile whose own language is the one previewed.
    struct Case {
        const char* language;
        std::vector<std::string> options;
        int rights;  // Right presses in the program to reach the item
    };
    const Case cases[] = {
        {"English", {}, 0},
        {"Deutsch", {"--language", "Deutsch", "--item", "2"}, 1},
    };
    std::string previousBrowser;
    for (const Case& c : cases) {
        makeCard(card, "English");
        std::vector<std::string> args = {VYN_RUNTIME_DIR "/vyn-card", "preview", card, "--out", work.path() + "/pv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string said;
        ASSERT_EQ(run(args, &said), 0) << said;
        const std::string previewCard = readFile(work.path() + "/pv-card.bmp");
        const std::string previewBrowser = readFile(work.path() + "/pv-browser.bmp");
        ASSERT_GT(previewCard.size(), 320u * 240u);
        EXPECT_NE(previewBrowser, previousBrowser) << "the language and the item change nothing";
        previousBrowser = previewBrowser;
        // The PNG pictures beside them (from a tool built with PNG) hold
        // the same pixels, as any other reader decodes them.
        if (said.find("pv-card.png") != std::string::npos) {
            for (const char* screen : {"card", "browser"}) {
                const std::string prefix = work.path() + "/pv-" + screen;
                ASSERT_EQ(run({"convert", prefix + ".png", "rgb:" + prefix + "-png.rgb"}), 0) << screen;
                ASSERT_EQ(run({"convert", prefix + ".bmp", "rgb:" + prefix + "-bmp.rgb"}), 0) << screen;
                const std::string fromPng = readFile(prefix + "-png.rgb");
                EXPECT_EQ(fromPng.size(), 320u * 240u * 3u) << screen;
                EXPECT_TRUE(fromPng == readFile(prefix + "-bmp.rgb")) << c.language << ": the " << screen
                                                                     << " PNG differs from the BMP";
            }
        }

        // The program on the same card: start-up, the card, B, the browser.
        makeCard(card, c.language);
        restartProgramState();
        app.dataRoot = card + "/";
        discoverProfiles();
        loadStartupProfile();
        loadFixedMedia();
        runFrame();
        EXPECT_TRUE(programScreen(work.path() + "/program.bmp") == previewCard)
            << c.language << ": the card differs from the preview";
        pushButton(13);
        runFrame();
        for (int i = 0; i < c.rights; ++i)
            pushButton(6);
        runFrame();
        runFrame();
        ASSERT_EQ(app.screenMode, RecordBrowser);
        EXPECT_TRUE(programScreen(work.path() + "/program.bmp") == previewBrowser)
            << c.language << ": the browser differs from the preview";
    }
}

}  // namespace
