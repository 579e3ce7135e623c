// The card tool, run as the built program: its commands, its messages and
// exit statuses, its checks of a card, and the demo card it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "state/app_state.h"
#include "state/keyed_image.h"
#include "records/game_replacement.h"
#include "records/record_store.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tests/support/test_support.h"

// These tests run the built card tool as a process of its own and judge it by its exit status, its
// printed text and the files it leaves. Most go through runCard, whose CardRun result describe
// turns into the failure message. Files are then read back with the program's own parsers, the
// kit's calls or SDL. The demo tests share one card made once for the suite, so a test that
// changes it must put it back, while the other fixtures build a fresh card for each test. Some
// tests also run the program's code in this process through the global app, which they must set or
// reset themselves.
extern char** environ;

namespace {

struct CardRun {
    // Stays -1 when the tool could not be started, a value no finished run gives: an exit status
    // is 0 to 255, and a death by signal is stored as 128 plus the signal number.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs vyn-card with args (no shell), with extra "NAME=value" settings in
// its environment, and collects what it printed.
CardRun runCard(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    // Output goes to files and not to pipes, because the parent only waits and reads afterwards:
    // with a pipe, a long output would fill it and leave the tool blocked on a write while the
    // parent waits for its end.
    TempDir capture;
    const std::string outPath = capture.path() + "/out", errPath = capture.path() + "/err";
    // These strings own the bytes argv points at. The vector must be complete before the pointers
    // are taken, since growing it later could move the strings and leave argv dangling.
    std::vector<std::string> argStrings = {VYN_RUNTIME_DIR "/vyn-card"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(&a[0]);
    // posix_spawn takes no count, so the null pointer is what ends the argument list; envp needs
    // the same.
    argv.push_back(nullptr);

    // The tool inherits this process's environment except VYN_DATA_ROOT, so a setting in the
    // developer's own shell cannot choose the card under test. The 14 characters compared include
    // the equals sign, so a longer name that merely starts the same way is kept.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 14, "VYN_DATA_ROOT=") != 0)
            envStrings.push_back(*e);
    // Appended after the filter, so a VYN_DATA_ROOT given by the caller is the only one the tool
    // sees.
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these as its descriptors 1 and 2 before the tool starts; standard input is
    // left as inherited.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CardRun run;
    pid_t pid;
    // posix_spawn returns 0 on success and an error number otherwise. It takes argv[0] as a path
    // and does not search PATH, so the tool just built is the one that runs.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Keeps a crash apart from the tool's ordinary statuses: a tool ended by signal 11 gives
        // 139, the way a shell reports it, and so fails the checks for 0 or 1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the tool has ended and its output is complete.
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// Gives a failed check the whole story, status and both streams, since the captured files are not
// kept for a look afterwards.
std::string describe(const CardRun& run)
{
    return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

// A 24 x 24 BMP written by SDL.
void saveBmp(const std::string& path)
{
    // With these masks red is the high byte and blue the low one, so the fill value 0x0000FF00
    // below is plain green. The alpha mask is 0, which makes the picture an opaque 24-bit one.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, 0x0000FF00);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Asked-for help succeeds, while no command or an unknown one must fail and say something on the
// error stream, so a script notices a mistyped command.
TEST(CardTool, HelpNamesEveryCommand)
{
    const CardRun help = runCard({"--help"});
    EXPECT_EQ(help.status, 0) << describe(help);
    for (const char* command : {"create", "achieve", "dump", "validate", "demo", "preview", "picture", "profile"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;

    const CardRun none = runCard({});
    EXPECT_NE(none.status, 0);
    EXPECT_FALSE(none.err.empty());
    const CardRun unknown = runCard({"frobnicate"});
    EXPECT_NE(unknown.status, 0);
    EXPECT_FALSE(unknown.err.empty());
}

// One demo card for the suite: checks change one file and put it back.
class DemoCardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        card = new TempDir;
        // The folder "card" does not exist yet, so the tool has to make it. The result is kept and
        // not checked here; SetUp checks it for each test, so a failed demo run is reported with
        // its output.
        demoRun = runCard({"demo", card->path() + "/card"});
    }
    static void TearDownTestSuite()
    {
        delete card;
        card = nullptr;
    }
    void SetUp() override { ASSERT_EQ(demoRun.status, 0) << describe(demoRun); }
    // Ends in a slash, because the tests append file names to it directly.
    static std::string root() { return card->path() + "/card/"; }

    // Static because the suite's set-up and tear-down are static and run once around the tests,
    // outside any one fixture object. The pointer is null outside that span.
    static TempDir* card;
    static CardRun demoRun;
};
TempDir* DemoCardTest::card = nullptr;
CardRun DemoCardTest::demoRun;

TEST_F(DemoCardTest, DemoCardFollowsEveryFormat)
{
    const CardRun run = runCard({"validate", root()});
    EXPECT_EQ(run.status, 0) << describe(run);
    EXPECT_NE(run.out.find("0 errors"), std::string::npos) << run.out;
    // The counts are those of the demo's games listed further down: three for vyn_alex, two for
    // vyn_lena, two for vyn_chloe and three for vyn_pablo.
    EXPECT_NE(run.out.find("4 profiles and 10 games"), std::string::npos) << run.out;

    // The root can come from the environment as well.
    const CardRun fromEnv = runCard({"validate"}, {"VYN_DATA_ROOT=" + root()});
    EXPECT_EQ(fromEnv.status, 0) << describe(fromEnv);
}

// The colours an avatar layer draws (magenta is see-through), each once;
// empty when the layer cannot be read.
std::vector<SDL_Color> coloursOf(const std::string& file)
{
    std::vector<SDL_Color> colours;
    SDL_Surface* image = loadBitmap(file);
    if (!image)
        return colours;
    // Holds the colours already taken, packed as 0xRRGGBB. The result therefore keeps the order in
    // which colours are first met, row by row from the top.
    std::set<Uint32> seen;
    SDL_LockSurface(image);
    const int bytes = image->format->BytesPerPixel;
    for (int y = 0; y < image->h; ++y) {
        for (int x = 0; x < image->w; ++x) {
            Uint32 pixel = 0;
            // Pixels may be one to four bytes wide, so only that many are copied into a zeroed
            // value, which also avoids an unaligned read at 24 bits. The first byte lands lowest,
            // as on a little-endian machine. For an 8-bit picture the value is a palette index,
            // which SDL_GetRGB looks up.
            std::memcpy(&pixel, static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * bytes, bytes);
            SDL_Color c;
            SDL_GetRGB(pixel, image->format, &c.r, &c.g, &c.b);
            // Magenta is skipped before it reaches the set, and insert reports false in its second
            // part for a colour seen earlier, so a repeated colour is skipped too.
            if ((c.r == 255 && c.g == 0 && c.b == 255) || !seen.insert(c.r << 16 | c.g << 8 | c.b).second)
                continue;
            colours.push_back(c);
        }
    }
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    return colours;
}

// The share of the ears' colours that the face draws too, give or take a
// few steps of shading.
double sharedColours(const std::vector<SDL_Color>& ears, const std::vector<SDL_Color>& face)
{
    // Avoids a division by zero below, and lets ears without colours match no face.
    if (ears.empty())
        return 0;
    size_t shared = 0;
    for (const SDL_Color& e : ears) {
        for (const SDL_Color& f : face) {
            // The three channel differences are added up. Colours (200,150,120) and (204,153,125)
            // differ by 4 + 3 + 5 = 12 and still count as shared; one step more and they would
            // not.
            if (std::abs(e.r - f.r) + std::abs(e.g - f.g) + std::abs(e.b - f.b) <= 12) {
                ++shared;
                // One near colour in the face is enough; going on would count the same ear colour
                // again and could push the share above 1.
                break;
            }
        }
    }
    return double(shared) / double(ears.size());
}

// Ears are drawn over the hair, so each ear picture carries a skin of its
// own: a demo player's ears must be of the skin of their face. Told by the
// pictures themselves: the ears share more of their colours with the
// player's own face than with any other face.
TEST_F(DemoCardTest, DemoPlayersEarsAreOfTheirFacesSkin)
{
    std::vector<std::vector<SDL_Color>> faces;
    // Faces are numbered without gaps from 01, so the first picture that cannot be read ends the
    // search, and face n is stored at index n - 1. The paths are relative, so the test must run
    // from the folder that holds media.
    for (int n = 1; n <= 99; ++n) {
        char file[64];
        std::snprintf(file, sizeof file, "media/vyn_base_%02d.bmp", n);
        std::vector<SDL_Color> colours = coloursOf(file);
        if (colours.empty())
            break;
        faces.push_back(std::move(colours));
    }
    // With a single face the comparison below would pass whatever the ears look like.
    ASSERT_GE(faces.size(), 2u) << "the generated faces are missing";

    int players = 0;
    for (const std::string& folder : listFolder(root())) {
        // Only player folders start this way; the activevyn marker in the same root is passed
        // over.
        if (folder.compare(0, 4, "vyn_") != 0)
            continue;
        std::string base, ears, bytes;
        ASSERT_TRUE(readWholeFile(root() + folder + "/vyn.cfg", bytes)) << folder;
        // Takes just the two part numbers. Should a key stand twice, the later line wins.
        for (const KeyValueLine& line : parseKeyValueText(bytes)) {
            if (line.key == "base")
                base = line.value;
            else if (line.key == "ears")
                ears = line.value;
        }
        // atoi gives 0 for an empty or non-numeric value, so such a player falls under the check
        // for less than 1 and is skipped.
        const int face = std::atoi(base.c_str());
        if (face < 1 || std::atoi(ears.c_str()) < 1)
            continue;  // no face or no ears: nothing to match
        ++players;
        // Keeps faces[face - 1] inside the vector when a config names a face that was not found
        // among the pictures.
        ASSERT_LE(size_t(face), faces.size()) << folder;
        // The part number goes into the file name as the config spells it, so "02" reads
        // vyn_ears_02.bmp.
        const std::vector<SDL_Color> earColours = coloursOf("media/vyn_ears_" + ears + ".bmp");
        ASSERT_FALSE(earColours.empty()) << folder << ": ears " << ears;
        const double own = sharedColours(earColours, faces[face - 1]);
        // The player's own face is among those compared, where the two shares are equal. A tie
        // with another face passes as well, so two faces of like skin do not fail the test.
        for (size_t other = 0; other < faces.size(); ++other)
            EXPECT_GE(own, sharedColours(earColours, faces[other]))
                << folder << ": ears " << ears << " are nearer the skin of face " << other + 1 << " than of face "
                << base;
    }
    // Fails if each player was skipped, in which case the loop would have checked nothing.
    EXPECT_GT(players, 0);
}

TEST_F(DemoCardTest, DemoCardHasWhatItPromises)
{
    EXPECT_EQ(readFile(root() + "activevyn"), "vyn_alex");
    // Lena's import is pending; the others carry their totals.
    EXPECT_TRUE(fileExists(root() + "vyn_lena/update"));
    // Without vyn.alia and with the update marker, the totals are still to be made.
    // DemoCachesAreWhatTheProgramsImportWrites restores exactly this state after its import, so
    // the order of the two tests does not matter.
    EXPECT_FALSE(fileExists(root() + "vyn_lena/vyn.alia"));
    for (const char* profile : {"vyn_alex", "vyn_chloe", "vyn_pablo"}) {
        EXPECT_FALSE(fileExists(root() + profile + "/update")) << profile;
        EXPECT_EQ(readFile(root() + profile + "/vyn.alia").size(), 16u) << profile;
    }
    // Accented names and texts are stored as Latin-1.
    EXPECT_NE(readFile(root() + "vyn_chloe/vyn.cfg").find("name=Chlo\xE9\r\n"), std::string::npos);
    std::vector<ItemText> texts = parseItemTexts(readFile(root() + "vyn_lena/starfall/vyn.desc.Deutsch"));
    ASSERT_EQ(texts.size(), 10u);
    // Texts lie scrambled in the file, so descriptionText gives readable words only after this
    // call.
    unscrambleItemText(texts[0]);
    // The literal is split after \xDC because "be" would be read as two more hex digits of the
    // escape.
    EXPECT_EQ(texts[0].descriptionText(), "\xDC" "berstehe die erste Welle fallender Sterne.");

    int complete = 0, partial = 0, none = 0, secret = 0;
    for (const char* game : {"vyn_alex/starfall", "vyn_alex/mazerun", "vyn_alex/gemquest", "vyn_lena/starfall",
                             "vyn_lena/puzzlebox", "vyn_chloe/gemquest", "vyn_chloe/racer", "vyn_pablo/mazerun",
                             "vyn_pablo/racer", "vyn_pablo/snake"}) {
        const std::string folder = root() + game + "/";
        const GameSummary s = parseGameSummary(readFile(folder + "vyn.summary"));
        // A game with no items would have 0 achieved of 0 and be counted as complete below, so it
        // is ruled out first.
        ASSERT_GT(s.itemCount, 0) << game;
        (s.achievedCount == s.itemCount ? complete : s.achievedCount == 0 ? none : partial)++;
        for (const RecordItem& item : parseRecordItems(readFile(folder + "vyn.dat"))) {
            secret += item.secret != 0;
            char name[8];
            // Item pictures are named by the number in three digits: item 7 has the file "007".
            std::snprintf(name, sizeof name, "%03d", item.number);
            EXPECT_TRUE(fileExists(folder + name)) << game << " item " << item.number;
        }
        EXPECT_TRUE(fileExists(folder + "vyn.icon")) << game;
    }
    // The demo must show each stage of play: a game finished, one begun and one untouched, as well
    // as at least one secret item.
    EXPECT_GE(complete, 1);
    EXPECT_GE(partial, 1);
    EXPECT_GE(none, 1);
    EXPECT_GT(secret, 0);
}

TEST_F(DemoCardTest, DemoCachesAreWhatTheProgramsImportWrites)
{
    for (const char* profile : {"vyn_alex", "vyn_lena", "vyn_chloe", "vyn_pablo"}) {
        const std::string folder = root() + profile + "/";
        // The caches and the marker are read before the rebuild, which works on the same files.
        // Read afterwards, the comparison would set the program's output against itself.
        const std::string alia = readFile(folder + "vyn.alia");
        const std::string ranking = readFile(folder + "vyn.ranking");
        const bool pending = fileExists(folder + "update");
        // Starts each profile from a fresh global state holding just that one profile, so nothing
        // from the round before can enter the rebuilt totals.
        app = AppState{};
        app.dataRoot = root();
        Profile p;
        p.directory = profile;
        app.profiles.push_back(p);
        rebuildRecordSummary();
        // A pending profile has no caches written by the tool to compare with; its rebuild still
        // runs so that validate can judge the outcome below.
        if (!pending) {
            EXPECT_EQ(readFile(folder + "vyn.alia"), alia) << profile;
            EXPECT_EQ(readFile(folder + "vyn.ranking"), ranking) << profile;
        }
    }
    // The state is shared by the whole test program, so this card's root and profile must not stay
    // in it.
    app = AppState{};
    // After the program's own import of Lena, the card is still sound.
    const CardRun run = runCard({"validate", root()});
    EXPECT_EQ(run.status, 0) << describe(run);
    // Lena's import stays pending for the other tests.
    writeFile(root() + "vyn_lena/update", "");
    // The import wrote these two caches; with the marker back, leaving them would turn the shared
    // card into something the demo did not make.
    std::remove((root() + "vyn_lena/vyn.alia").c_str());
    std::remove((root() + "vyn_lena/vyn.ranking").c_str());
}

TEST_F(DemoCardTest, ValidateReportsEveryBrokenFile)
{
    using Change = std::function<std::string(const std::string&)>;
    // The change receives the file's present bytes and returns the ones to write, so a case can
    // cut, extend or replace the file. The finding is a piece of text that validate must print.
    struct Case {
        const char* file;
        Change change;
        const char* finding;
    };
    ItemText plain = makeItemText(1, "Rubis", "written without the scramble");
    // Encoded without the scramble step, so the case below puts a readable record where a
    // scrambled one belongs, keeping the other records of the file.
    const std::string plainRecord = encodeItemText(plain);
    const Case cases[] = {
        {"vyn_alex/starfall/vyn.summary", [](const std::string& b) { return b.substr(0, 12); },
         "vyn.summary: is 12 bytes, not 20 (truncated)"},
        {"vyn_alex/starfall/vyn.desc.English", [](const std::string& b) { return b + "xx"; },
         "vyn.desc.English: is 1282 bytes, not a multiple of 128"},
        {"vyn_chloe/racer/vyn.dat", [](const std::string& b) { return b + "abcd"; },
         "vyn.dat: is 132 bytes, not a multiple of 16"},
        {"vyn_alex/gemquest/vyn.desc.Francais", [&](const std::string& b) { return plainRecord + b.substr(128); },
         "written without the scramble?"},
        {"vyn_pablo/snake/001", [](const std::string& b) { return b.substr(0, 200); },
         "001: is not a BMP that VYN can show"},
        {"vyn_pablo/snake/vyn.icon", [](const std::string&) { return std::string("GIF89a"); },
         "vyn.icon: is not a BMP"},
        {"vyn_alex/vyn.cfg", [](const std::string& b) { return b + "oops\r\n"; }, "line 13 is not a key=value line"},
        {"vyn_alex/vyn.cfg", [](const std::string& b) { return b + "colour=red\r\n"; },
         "unknown key \"colour\""},
        {"vyn_alex/vyn.cfg", [](const std::string&) { return std::string("lang=English\nname=Alex\n"); },
         "line 1 does not end in CR LF"},
        {"vyn_alex/vyn.cfg", [](const std::string& b) { return b + "hair=x1\r\n"; }, "is not a part number"},
        {"vyn_alex/vyn.alia", [](const std::string& b) { return b.substr(0, 10); }, "vyn.alia: is 10 bytes, not 16"},
        {"vyn_alex/vyn.alia", [](const std::string&) { return encodeProfileTotals(ProfileTotals{}); },
         "but the games' summaries add up to"},
        {"vyn_alex/vyn.ranking", [](const std::string& b) { return "fav1=snake\r\n" + b; }, "does not match"},
        {"vyn_alex/vyn.ranking", [](const std::string& b) { return b + "fav9=x\r\n"; }, "unexpected key \"fav9\""},
        {"vyn_alex/starfall/vyn.title", [](const std::string& b) { return b + std::string(1100, 'x') + "\r\n"; },
         "longer than 1023 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = root() + c.file;
        const std::string original = readFile(path);
        ASSERT_FALSE(original.empty()) << c.file;
        writeFile(path, c.change(original));
        const CardRun run = runCard({"validate", root()});
        // Restored right after the run and before the checks, so that a failed check cannot leave
        // the shared card spoiled for the next case.
        writeFile(path, original);
        // Each of these changes must count as an error, which sets the status to 1; a warning
        // alone leaves it at 0, as the block after this loop shows.
        EXPECT_EQ(run.status, 1) << c.file << "\n" << describe(run);
        EXPECT_NE(run.out.find(c.finding), std::string::npos) << c.file << ": " << c.finding << "\n" << run.out;
        EXPECT_NE(run.out.find(c.file), std::string::npos) << c.file << "\n" << run.out;
        EXPECT_FALSE(run.err.empty());
    }
    // A summary that counts other items than the game lists is the game's
    // word (it may hide items still to be found): a warning naming both.
    {
        const std::string path = root() + "vyn_alex/mazerun/vyn.summary";
        const std::string original = readFile(path);
        GameSummary s = parseGameSummary(original);
        // Copied before the change. Summary and item file still agree at this point, so the copy
        // stands for what vyn.dat counts.
        const GameSummary listed = s;
        s.points += 5;
        s.itemCount += 2;
        writeFile(path, encodeGameSummary(s));
        // The cached totals no longer match the changed summary. The marker says they are due to
        // be counted again, so validate has only the summary itself to speak of.
        writeFile(root() + "vyn_alex/update", "");  // as a game changing its summary leaves it
        const CardRun run = runCard({"validate", root()});
        writeFile(path, original);
        // The marker must go with the restored summary, since vyn_alex is expected to have no
        // import pending.
        std::remove((root() + "vyn_alex/update").c_str());
        EXPECT_EQ(run.status, 0) << describe(run);
        // Built from both copies: first what the summary now claims, then what the items add up
        // to. The item count differs by 2 and the points by 5, while the achieved count and
        // highest points stay equal.
        const std::string expected =
            "warning: " + path + ": holds " + std::to_string(s.achievedCount) + "/" + std::to_string(s.itemCount) +
            " items, " + std::to_string(s.points) + "/" + std::to_string(s.maxPoints) + " points but vyn.dat counts " +
            std::to_string(listed.achievedCount) + "/" + std::to_string(listed.itemCount) + " items, " +
            std::to_string(listed.points) + "/" + std::to_string(listed.maxPoints) + " points";
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    // Files VYN does not know are nobody's business.
    writeFile(root() + "README.txt", "my card");
    // One unknown file lies in the root and one inside a game folder, since either place could
    // draw a complaint. Both are removed again below.
    writeFile(root() + "vyn_alex/starfall/notes", "level times");
    const CardRun run = runCard({"validate", root()});
    EXPECT_EQ(run.status, 0) << describe(run);
    std::remove((root() + "README.txt").c_str());
    std::remove((root() + "vyn_alex/starfall/notes").c_str());
}

TEST_F(DemoCardTest, DemoIsNeverWrittenOverACard)
{
    const std::string before = readFile(root() + "vyn_alex/vyn.cfg");
    // The folder already holds the suite's card, so the command must refuse it. Comparing one
    // config before and after shows that the refusal came before that file was touched.
    const CardRun run = runCard({"demo", root()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not empty"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(root() + "vyn_alex/vyn.cfg"), before);
}

TEST_F(DemoCardTest, DumpShowsTextsDecodedInUtf8)
{
    // The dump command takes a game folder, a profile folder or a whole card; the runs below give
    // it one of each.
    const CardRun game = runCard({"dump", root() + "vyn_lena/starfall"});
    EXPECT_EQ(game.status, 0) << describe(game);
    EXPECT_NE(game.out.find("title = \"Star Fall\""), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("vyn.summary (20 bytes): 4 of 10 items achieved, 55 of 245 points, favourite score 9"),
              std::string::npos)
        << game.out;
    EXPECT_NE(game.out.find("item 7: 30 points, not achieved, secret, picture 007 (24 x 24 BMP)"),
              std::string::npos)
        << game.out;
    // The file holds the single Latin-1 byte 0xDC, which dump prints as the two UTF-8 bytes 0xC3
    // 0x9C. The literal is split because the next letters are hex digits.
    EXPECT_NE(game.out.find("item 1: \"Erstes Licht\" - \"\xC3\x9C" "berstehe die erste Welle"), std::string::npos)
        << game.out;

    const CardRun profile = runCard({"dump", root() + "vyn_chloe"});
    EXPECT_EQ(profile.status, 0) << describe(profile);
    EXPECT_NE(profile.out.find("name = \"Chlo\xC3\xA9\""), std::string::npos) << profile.out;
    EXPECT_NE(profile.out.find("game " + root() + "vyn_chloe/racer/"), std::string::npos) << profile.out;

    const CardRun whole = runCard({"dump", root()});
    EXPECT_EQ(whole.status, 0) << describe(whole);
    EXPECT_NE(whole.out.find("activevyn: \"vyn_alex\""), std::string::npos) << whole.out;

    // This is the folder around the card, which is itself neither a card, a profile nor a game, so
    // dump must fail with a message.
    const CardRun nothing = runCard({"dump", card->path()});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_FALSE(nothing.err.empty());
}

// create, achieve and dump on a card of one profile.
class CreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rootPath = dir.path() + "/card/";
        makeDir(rootPath);
        makeProfile(rootPath, "vyn_ann", "Ann");
        // Makes vyn_ann the active player, which is how create and achieve find the profile when
        // no --profile is given.
        writeFile(rootPath + "activevyn", "vyn_ann");
        makeDir(dir.path() + "/art");
        saveBmp(dir.path() + "/art/ruby.bmp");
        // Two pictures the tool has to refuse: one larger than the 24 x 24 place, and one of the
        // right size stored as 8-bit RLE.
        writeFile(dir.path() + "/art/big.bmp", handBmp(64, 64));
        writeFile(dir.path() + "/art/rle.bmp", handBmp(24, 24, 8, 1));
    }
    // Writes the description beside the art folder, so a relative picture name such as
    // art/ruby.bmp is found from the description's own folder. A second call replaces the
    // description, while the card keeps what earlier calls left.
    CardRun create(const std::string& json, const std::vector<std::string>& extra = {})
    {
        writeFile(dir.path() + "/game.json", json);
        std::vector<std::string> args = {"create", dir.path() + "/game.json", "--root", rootPath};
        args.insert(args.end(), extra.begin(), extra.end());
        return runCard(args);
    }
    // Reads from rootPath at the time of the call, so a test that moves rootPath to another card
    // reads that card's game.
    std::string gameFile(const std::string& name) { return readFile(rootPath + "vyn_ann/gems/" + name); }

    TempDir dir;
    std::string rootPath;
};

// The three items cover different needs: item 1 has a picture and texts in two languages, item 2
// is secret and has neither, and item 50 is the highest number allowed. The accents check the
// change from UTF-8 to Latin-1.
const char* const gemsJson = R"({
  "folder": "gems", "title": "Café Gems", "author": "Zoë", "favouriteScore": 7, "language": "Francais",
  "icon": "art/ruby.bmp",
  "items": [
    {"number": 1, "points": 10, "achieved": true, "picture": "art/ruby.bmp",
     "texts": {"Francais": {"title": "Rubis", "description": "Trouve un rubis près de l'église."},
               "default": {"title": "Ruby", "description": "Find a ruby."}}},
    {"number": 2, "points": 30, "secret": true},
    {"number": 50, "points": 5}
  ]
})";

TEST_F(CreateTest, CreateWritesTheDescribedRecords)
{
    const CardRun run = create(gemsJson);
    ASSERT_EQ(run.status, 0) << describe(run);

    EXPECT_EQ(gameFile("vyn.title"), "title=Caf\xE9 Gems\r\nauthor=Zo\xEB\r\n");
    EXPECT_EQ(gameFile("vyn.lang"), "Francais\n");
    const std::vector<RecordItem> items = parseRecordItems(gameFile("vyn.dat"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].achieved, 1);
    EXPECT_EQ(items[1].secret, 1);
    EXPECT_EQ(items[2].number, 50);
    const GameSummary s = parseGameSummary(gameFile("vyn.summary"));
    EXPECT_EQ(s.achievedCount, 1);
    EXPECT_EQ(s.itemCount, 3);
    EXPECT_EQ(s.points, 10);
    // 10 + 30 + 5 points can be had, and only item 1, worth 10, starts as achieved.
    EXPECT_EQ(s.maxPoints, 45);
    EXPECT_EQ(s.favouriteScore, 7);
    std::vector<ItemText> texts = parseItemTexts(gameFile("vyn.desc.Francais"));
    // Only item 1 has texts in the description, so the language file holds one record and not one
    // for each item.
    ASSERT_EQ(texts.size(), 1u);
    unscrambleItemText(texts[0]);
    EXPECT_EQ(texts[0].descriptionText(), "Trouve un rubis pr\xE8s de l'\xE9glise.");
    EXPECT_EQ(gameFile("001"), readFile(dir.path() + "/art/ruby.bmp"));
    EXPECT_EQ(gameFile("vyn.icon"), readFile(dir.path() + "/art/ruby.bmp"));
    // A changed game leaves the marker in the profile, which tells VYN to count the totals again.
    EXPECT_TRUE(fileExists(rootPath + "vyn_ann/update"));

    const CardRun achieve = runCard({"achieve", "gems", "2", "50", "--root", rootPath});
    ASSERT_EQ(achieve.status, 0) << describe(achieve);
    // Items 2 and 50 add 30 and 5 to the 10 already there, giving 45. Taking item 1 back
    // afterwards leaves two items achieved.
    EXPECT_EQ(parseGameSummary(gameFile("vyn.summary")).points, 45);
    const CardRun undo = runCard({"achieve", "gems", "1", "--undo", "--root", rootPath, "--profile", "vyn_ann"});
    ASSERT_EQ(undo.status, 0) << describe(undo);
    EXPECT_EQ(parseGameSummary(gameFile("vyn.summary")).achievedCount, 2);

    // Replacing leaves only the new description's items and texts, and the
    // files the game keeps of its own; nothing of the work is left around.
    writeFile(rootPath + "vyn_ann/gems/save.dat", "level 7");
    makeDir(rootPath + "vyn_ann/gems/replays");
    writeFile(rootPath + "vyn_ann/gems/replays/1", "run");
    // This description has no author, language, picture or icon, so what is left of those could
    // only come from the old game.
    const CardRun replace = create(R"({"folder": "gems", "title": "Gems", "items": [{"number": 5, "points": 1}]})",
                               {"--replace"});
    ASSERT_EQ(replace.status, 0) << describe(replace);
    EXPECT_EQ(parseRecordItems(gameFile("vyn.dat")).size(), 1u);
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/vyn.desc.Francais"));
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/001"));
    EXPECT_EQ(gameFile("vyn.title"), "title=Gems\r\n");
    EXPECT_EQ(gameFile("save.dat"), "level 7");
    // The game's own folder has to survive as well as its single file, contents included.
    EXPECT_EQ(gameFile("replays/1"), "run");
    EXPECT_TRUE(fileExists(rootPath + "vyn_ann/update"));
    // The replacement leaves work files both in the game folder and in the card's root while it
    // runs; once it is finished none of these three may remain.
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/vyn.replace"));
    EXPECT_FALSE(fileExists(rootPath + "vyn.replacements"));
    EXPECT_FALSE(fileExists(rootPath + "vyn.removing"));
}

// A replace on a full card stops with the reason, and the old game stays
// whole and playable; with room made, the same replace goes through.
TEST_F(CreateTest, AReplaceOnAFullCardSaysWhyAndKeepsTheOldGame)
{
    // The body runs in a child so that mounting a card of its own stays out of the rest of the
    // tests. Its checks are collected in ChildChecks and come back as the returned number: 0 for
    // success, with 77 kept for a system that allows no such mount.
    const int status = inChild([this] {
        const std::string card = dir.path() + "/full";
        if (!mountCardOfItsOwn(card, "1m"))
            return 77;
        ChildChecks check;
        // From here create and gameFile work on the small card, as both build their paths from
        // rootPath.
        rootPath = card + "/";
        makeProfile(rootPath, "vyn_ann", "Ann");
        writeFile(rootPath + "activevyn", "vyn_ann");
        const CardRun made = create(gemsJson);
        check(made.status == 0, "the first create: " + describe(made));
        // Kept from before the card is filled, to compare with after the refusal.
        const std::string title = gameFile("vyn.title"), items = gameFile("vyn.dat");

        // The rest of the card taken by another file.
        const std::string filler = rootPath + "filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'f');
        // Writes 4096 bytes at a time until a write fails or comes up short, which is when the
        // card has no room for another whole block. If the file could not be opened the loop does
        // not start.
        while (fd >= 0 && write(fd, block.data(), block.size()) == ssize_t(block.size())) {
        }
        if (fd >= 0)
            close(fd);

        const std::string newJson = R"({"folder": "gems", "title": "Gems", "items": [{"number": 5, "points": 1}]})";
        const CardRun refused = create(newJson, {"--replace"});
        check(refused.status != 0, "the replace on a full card passed");
        // This is the system's own text for ENOSPC, so the tool has to pass the cause on and not
        // merely report a failure.
        check(refused.err.find("No space left on device") != std::string::npos,
              "the refusal gives no reason: " + describe(refused));
        check(gameFile("vyn.title") == title && gameFile("vyn.dat") == items, "the old game changed");
        check(fileExists(rootPath + "vyn_ann/gems/001"), "the old game lost a picture");
        // The refused attempt may leave nothing that counts as an error, so validate must still
        // end with 0 while the card is full.
        const CardRun validate = runCard({"validate", rootPath});
        check(validate.status == 0, "the card left does not validate: " + describe(validate));

        // Frees the space, after which the same command must succeed without anyone tidying up
        // after the refused one.
        unlink(filler.c_str());
        const CardRun replaced = create(newJson, {"--replace"});
        check(replaced.status == 0, "the replace with room: " + describe(replaced));
        check(gameFile("vyn.title") == "title=Gems\r\n", "the new title is not there");
        check(!fileExists(rootPath + "vyn_ann/gems/vyn.replace") && !fileExists(rootPath + "vyn.replacements"),
              "the replacement's files stayed");
        return check.failed;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace here: a full card cannot be made";
    EXPECT_EQ(status, 0);
}

// A replacement cut once its new game is staged: validate says so (and what
// VYN does with it), and the tool's next run puts the staged game in place
// before anything else, the game's own files kept.
TEST_F(CreateTest, AStagedReplacementIsNamedAndFinishedByTheNextRun)
{
    ASSERT_EQ(create(gemsJson).status, 0);
    writeFile(rootPath + "vyn_ann/gems/save.dat", "level 7");
    // An item record is 16 bytes, so this is a valid item file holding only item 1.
    const std::string items = gameFile("vyn.dat").substr(0, 16);
    // Staging runs in this process and is not handed the card's root, so the global state is given
    // it before the call.
    app.dataRoot = rootPath;
    // Stages just a title and an item file, and stops there, which is the state a cut leaves. The
    // old game's picture and summary are not in the list and must be gone once the staged game is
    // in place.
    ASSERT_TRUE(stageGameReplacement(rootPath + "vyn_ann/gems/",
                                     {{"vyn.title", "title=Staged\r\n"}, {"vyn.dat", items}}));

    const CardRun validate = runCard({"validate", rootPath});
    EXPECT_NE(validate.out.find("holds a new game staged by vyn-card create --replace: VYN's next start"),
              std::string::npos)
        << describe(validate);

    // Creates a different game on purpose: the staged one must be finished by whatever run comes
    // next, not only by a run that names it.
    const CardRun other = create(R"({"folder": "other", "title": "Other"})");
    ASSERT_EQ(other.status, 0) << describe(other);
    EXPECT_EQ(gameFile("vyn.title"), "title=Staged\r\n");
    EXPECT_EQ(gameFile("vyn.dat"), items);
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/001"));
    // The new game brought no summary, and the old one would count items that are gone, so it may
    // not stay behind.
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/vyn.summary"));
    EXPECT_EQ(gameFile("save.dat"), "level 7");
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems/vyn.replace"));
    EXPECT_FALSE(fileExists(rootPath + "vyn.replacements"));
    EXPECT_TRUE(fileExists(rootPath + "vyn_ann/update"));
}

TEST_F(CreateTest, BadDescriptionsAreRefusedWithAReason)
{
    struct Case {
        std::string json;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"folder\": \"gems\", ", "not valid JSON"},
        {R"({"folder": "gems", "tilte": "x"})", "unknown key \"tilte\""},
        {R"({"title": "x"})", "\"folder\" is missing"},
        {R"({"folder": "../gems", "title": "x"})", "game folder name is not usable"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1, "texts": {"English":
            {"title": "This title is far too long", "description": ""}}}]})",
         "item 1, texts \"English\": a text is longer than its field allows"},
        {R"({"folder": "gems", "title": "5 €"})", "Latin-1"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1}, {"number": 1}]})", "used twice"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1.5}]})", "must be a whole number"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1, "points": -3}]})", "points must be 0 or more"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1, "picture": "art/none.bmp"}]})",
         "art/none.bmp: a file could not be read"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 0, "picture": "art/ruby.bmp"}]})",
         "item 0: item numbers are 1 to 50"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 51}]})", "item 51: item numbers are 1 to 50"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1, "texts": {"default":
            {"title": "\u0093Ruby\u0094", "description": ""}}}]})",
         "item 1, texts \"default\": a text holds a byte VYN's font has no letter for"},
        {R"({"folder": "star:fall", "title": "x"})", "FAT card cannot store"},
        {R"({"folder": "gems", "title": "x", "icon": "art/big.bmp"})", "art/big.bmp: the picture is larger"},
        {R"({"folder": "gems", "title": "x", "items": [{"number": 1, "picture": "art/rle.bmp"}]})",
         "art/rle.bmp: the BMP is compressed"},
    };
    for (const Case& c : cases) {
        const CardRun run = create(c.json);
        EXPECT_EQ(run.status, 1) << c.json << "\n" << describe(run);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.reason << "\n" << run.err;
        // The whole description is checked before anything is written.
        EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gems")) << c.json;
        // A marker here would make VYN recount a profile in which nothing changed.
        EXPECT_FALSE(fileExists(rootPath + "vyn_ann/update")) << c.json;
    }
    // The name "../gems" would lead from the profile's folder to this one, so its absence shows
    // that the name was not followed.
    EXPECT_FALSE(fileExists(rootPath + "gems"));
}

TEST_F(CreateTest, AchievingNeverCreatesAGame)
{
    // The folder name is misspelled on purpose. Achieving must not create the missing game, or a
    // typing error would leave a stray folder on the card.
    const CardRun run = runCard({"achieve", "gmes", "1", "--root", rootPath});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no such game"), std::string::npos) << run.err;
    EXPECT_FALSE(fileExists(rootPath + "vyn_ann/gmes"));

    // The root given is the folder around the card, which holds no activevyn marker to name a
    // profile.
    const CardRun noProfile = runCard({"achieve", "gems", "1", "--root", dir.path()});
    EXPECT_EQ(noProfile.status, 1);
    EXPECT_NE(noProfile.err.find("no active profile"), std::string::npos) << noProfile.err;
}

// Each item achieved is a kit call of its own: when one is refused, the
// message names it and the items before it, which are on the card.
TEST_F(CreateTest, AnAchieveStoppedHalfWaySaysWhatIsRecorded)
{
    ASSERT_EQ(create(gemsJson).status, 0);
    // Item 77 lies beyond the limit of 50 and stands last, so the two items before it have already
    // been recorded when the command fails.
    const CardRun run = runCard({"achieve", "gems", "2", "50", "77", "--root", rootPath});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("item 77: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; items 2 and 50 before it are recorded"), std::string::npos) << run.err;
    const std::vector<RecordItem> items = parseRecordItems(gameFile("vyn.dat"));
    int recorded = 0;
    // Counted from the file and not from the message, so the claim that both are recorded is held
    // against the card.
    for (const RecordItem& item : items)
        recorded += (item.number == 2 || item.number == 50) && item.achieved == 1;
    EXPECT_EQ(recorded, 2);

    // With the refused item first there is nothing recorded before it, so the message must leave
    // that clause out.
    const CardRun first = runCard({"achieve", "gems", "77", "--root", rootPath});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.err.find("before it"), std::string::npos) << first.err;
}

// A card made to hurt the tool: a 500 MB sparse item file and named pipes
// where files belong. validate and dump finish at once, read no file past
// their limit, name each pipe, and say a warning repeated 65,535 times once.
TEST_F(CreateTest, HostileFilesAreCheckedWithoutHangingOrReadingThemWhole)
{
    ASSERT_EQ(create(gemsJson).status, 0);
    const std::string game = rootPath + "vyn_ann/gems/";
    writeFile(game + "vyn.dat", "");
    // Extends the empty file to 500 x 1,048,576 = 524,288,000 bytes that read as zeros, without
    // taking that space on disk. The cast makes the shift happen in the width of off_t.
    ASSERT_EQ(truncate((game + "vyn.dat").c_str(), off_t(500) << 20), 0);
    for (const char* name : {"vyn.title", "vyn.desc.Francais", "001", "vyn.icon", "vyn.lang"}) {
        std::remove((game + name).c_str());
        // A plain open for reading on a pipe nobody writes to would wait without end, so the tool
        // must find out what the file is before it reads.
        ASSERT_EQ(mkfifo((game + name).c_str(), 0644), 0) << name;
    }
    std::remove((rootPath + "vyn_ann/vyn.cfg").c_str());
    writeFile(rootPath + "vyn_ann/vyn.cfg", "name=Ann\r\nlang=English\r\n");

    // A pipe that blocked would hang the test: the alarm ends it instead.
    alarm(300);
    const CardRun validate = runCard({"validate", rootPath});
    const CardRun dump = runCard({"dump", rootPath});
    // Cancels the alarm, which would otherwise go off later and end the whole test program.
    alarm(0);

    EXPECT_EQ(validate.status, 1) << describe(validate);
    const size_t lines = size_t(std::count(validate.out.begin(), validate.out.end(), '\n'));
    EXPECT_LT(lines, 40u) << validate.out.substr(0, 4000);
    // 1600 bytes are 100 records of 16 bytes, the point at which reading stops whatever the file's
    // size.
    EXPECT_NE(validate.out.find("vyn.dat: is 524288000 bytes, more than VYN reads: it reads the first 1600 (100 "
                                "items)"),
              std::string::npos)
        << validate.out;
    // The 100 records read are all zeros, so each has item number 0: the first use is fine and the
    // other 99 are repeats, gathered into one line.
    EXPECT_NE(validate.out.find("item number 0 is used twice (99 times in this file; the first shown)"),
              std::string::npos)
        << validate.out;
    // The same words in validate and dump for what VYN makes of a pipe.
    for (const char* name : {"vyn.title", "001", "vyn.icon"}) {
        const std::string words = std::string(name) + ": is a named pipe, which VYN never reads";
        EXPECT_NE(validate.out.find(words), std::string::npos) << words << "\n" << validate.out;
    }
    // Where validate ends with 1, dump must still succeed, since it shows what is there and leaves
    // the verdict to validate. The printed text is cut at 4000 characters to keep a failure
    // readable.
    EXPECT_EQ(dump.status, 0) << describe(dump).substr(0, 4000);
    for (const char* words : {"vyn.title: is a named pipe, which VYN never reads",
                              "vyn.icon: is a named pipe, which VYN never reads",
                              "(and 99 more records alike)"})
        EXPECT_NE(dump.out.find(words), std::string::npos) << words << "\n" << dump.out.substr(0, 4000);
}

}  // namespace

namespace {

// One game written by the kit that validate passes without a word; each
// case spoils it the way a developer might, and validate must say so,
// naming the file, the item and the fix.
class PlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rootPath = dir.path() + "/";
        makeProfile(rootPath, "vyn_ann", "Ann");
        const std::string values[12] = {"English", "Ann", "01", "02", "01", "01", "01", "01", "00", "03", "00", "02"};
        writeFile(rootPath + "vyn_ann/vyn.cfg", formatProfileConfig(values));
        writeFile(rootPath + "activevyn", "vyn_ann");
        VynGame* game = nullptr;
        // The steps below need an open game, so a failure here ends the set-up, while a failure of
        // one of them is only noted.
        ASSERT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "quest", &game), VynOk);
        const std::string icon = handBmp(24, 24);
        EXPECT_EQ(vynSetTitle(game, "Gem Quest", "Lumen Soft"), VynOk);
        EXPECT_EQ(vynSetGameIconData(game, icon.data(), icon.size()), VynOk);
        EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
        // A null language writes the texts into vyn.desc.default, the file the cases below replace
        // or rename.
        EXPECT_EQ(vynSetItemText(game, nullptr, 1, "Ruby", "Find a ruby."), VynOk);
        EXPECT_EQ(vynSetItemPictureData(game, 1, icon.data(), icon.size()), VynOk);
        vynCloseGame(game);
        gamePath = rootPath + "vyn_ann/quest/";
    }
    CardRun validate() { return runCard({"validate", rootPath}); }
    TempDir dir;
    std::string rootPath, gamePath;
};

// Gives a text file of one record, scrambled as VYN expects it, so a finding comes from the words
// or the number and not from the encoding.
std::string textsFile(int32_t number, const std::string& title, const std::string& description)
{
    ItemText text = makeItemText(number, title, description);
    scrambleItemText(text);
    return encodeItemText(text);
}

TEST_F(PlayerViewTest, ValidateWarnsOfWhatThePlayerWouldNotSeeRight)
{
    // The untouched game must give no warning at all; otherwise a finding below could not be laid
    // to the change its case made.
    const CardRun clean = validate();
    ASSERT_EQ(clean.status, 0) << describe(clean);
    ASSERT_EQ(clean.out.find("warning:"), std::string::npos) << clean.out;

    struct Case {
        const char* what;
        // The path is taken from the profile's folder, so "../activevyn" reaches the marker in the
        // card's root.
        const char* file;  // written, then removed or restored
        std::string bytes;
        const char* finding;
    };
    // The two bytes 0xC3 0xBC are one letter in UTF-8 but two in Latin-1. Read as Latin-1 and
    // printed in UTF-8 they become four bytes, 0xC3 0x83 0xC2 0xBC, which is what the finding
    // expects.
    const std::string utf8Title = "Gr\xC3\xBCner Stein";
    const Case cases[] = {
        {"a 45-letter title", "quest/vyn.title",
         "title=The Extraordinary Adventures of Captain Nova\r\nauthor=Lumen Soft Interactive\r\n",
         "the browser's header, title and author, \"The Extraordinary"},
        {"a description too wide", "quest/vyn.desc.default",
         textsFile(1, "Ruby", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
         "item 1: the first line of the description"},
        {"a UTF-8 item title", "quest/vyn.desc.default", textsFile(1, utf8Title, "x"),
         "item 1: the title \"Gr\xC3\x83\xC2\xBCner Stein\" is UTF-8"},
        {"a UTF-8 author", "quest/vyn.title", "title=Gem Quest\r\nauthor=J\xC3\xBCrgen\r\n", "the author"},
        {"a language in lower case", "quest/vyn.desc.english", textsFile(1, "Ruby", "x"),
         "the closest is \"English\", so name the file vyn.desc.English"},
        {"a language by its English name", "quest/vyn.desc.German", textsFile(1, "Rubin", "x"),
         "the closest is \"Deutsch\""},
        {"a language with its accent", "quest/vyn.desc.Fran\xC3\xA7" "ais", textsFile(1, "Rubis", "x"),
         "the closest is \"Francais\""},
        {"an item picture too large", "quest/001", handBmp(48, 48), "larger than the 24 x 24 place of an item"},
        {"an icon too large", "quest/vyn.icon", handBmp(64, 64), "larger than the 24 x 24 place of the game's icon"},
        {"an RLE picture", "quest/001", handBmp(24, 24, 8, 1), "RLE compression at 8 bits, which SDL 1.2 cannot load"},
        {"a marker with a carriage return", "../activevyn", "vyn_ann\r\n", "holds a carriage return"},
    };
    for (const Case& c : cases) {
        const std::string path = rootPath + "vyn_ann/" + c.file;
        // Some cases replace a file of the game and others add one, so this decides whether the
        // file is written back or removed after the run.
        const bool existed = fileExists(path);
        const std::string original = readFile(path);
        writeFile(path, c.bytes);
        const CardRun run = validate();
        if (existed)
            writeFile(path, original);
        else
            std::remove(path.c_str());
        EXPECT_NE(run.out.find(c.finding), std::string::npos) << c.what << "\n" << run.out;
        // The file's name up to its first letter beyond ASCII (printed in UTF-8).
        std::string name = std::string(c.file).substr(std::string(c.file).rfind('/') + 1);
        // Cuts at the first byte with its high bit set, because the tool prints such bytes
        // differently from how they are stored. The name with the accented c is looked for only as
        // "vyn.desc.Fran".
        name = name.substr(0, std::find_if(name.begin(), name.end(), [](char b) { return b & 0x80; }) - name.begin());
        EXPECT_NE(run.out.find("/" + name), std::string::npos) << c.what << ": the file is not named\n" << run.out;
    }

    // A game whose texts no new profile sees, and a game without an icon.
    std::rename((gamePath + "vyn.desc.default").c_str(), (gamePath + "vyn.desc.English").c_str());
    // These last changes are not undone, so they have to stay after the loop; the next test gets a
    // new card.
    std::remove((gamePath + "vyn.icon").c_str());
    const CardRun run = validate();
    EXPECT_NE(run.out.find("quest/: has item texts only for named languages"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("vyn.icon: is missing"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0) << describe(run);
}

// Both ends are included, so 1 and 12 give twelve items. Each is worth 10 points and none is
// achieved, which is what the summaries in the next test are reckoned from.
std::string itemsFile(int32_t first, int32_t last)
{
    std::vector<RecordItem> items;
    for (int32_t n = first; n <= last; ++n)
        items.push_back(RecordItem{n, 10, 0, 0});
    return encodeRecordItems(items);
}

// Writes one record for each number in the order given, so a case can leave out items, or name
// ones the game does not have.
std::string textsFor(std::initializer_list<int32_t> numbers)
{
    std::string out;
    for (int32_t n : numbers)
        out += textsFile(n, "Item " + std::to_string(n), "x");
    return out;
}

// Mistakes the kit now refuses, made by hand: validate warns of each (and
// never calls it an error, since VYN reads the card), naming the file, the
// cause and the fix; and it keeps quiet where nothing is wrong.
TEST_F(PlayerViewTest, ValidateWarnsOfWhatTheKitRefuses)
{
    struct Case {
        const char* what;
        // A case may need several files that agree with each other, such as items, a summary and
        // texts, so that only the intended mistake is left to report.
        std::map<std::string, std::string> files;  // under the game folder
        std::string finding;                       // "" when nothing may be said
    };
    // Fits itemsFile(1, 12): twelve items at 10 points make 120, with nothing achieved. The next
    // summary fits three items in the same way, and the third claims 10 items and 100 points
    // against those three.
    GameSummary twelve;
    twelve.itemCount = 12;
    twelve.maxPoints = 120;
    GameSummary listed3;
    listed3.itemCount = 3;
    listed3.maxPoints = 30;
    GameSummary counts10 = listed3;
    counts10.itemCount = 10;
    counts10.maxPoints = 100;
    std::string alpha = handBmp(24, 24, 32);
    // A row of 24 pixels takes 24 x 4 = 96 bytes at 32 bits, so the loop walks the last row in the
    // file and sets the fourth byte of each pixel, its alpha, to fully opaque.
    for (size_t at = alpha.size() - 24 * 4; at < alpha.size(); at += 4)
        alpha[at + 3] = char(0xFF);  // one opaque row on a transparent picture
    const Case cases[] = {
        {"12 items, texts for 4",
         {{"vyn.dat", itemsFile(1, 12)}, {"vyn.summary", encodeGameSummary(twelve)},
          {"vyn.desc.default", textsFor({1, 2, 3, 4})}},
         "vyn.desc.default: the browser's cursor reaches only as many cells as this file has text records (4 text "
         "records for 12 items), so a player with this language cannot select items 5, 6, 7, 8, 9, 10, 11, 12: give "
         "every item one text record in this file, in item order"},
        {"texts for other items",
         {{"vyn.dat", itemsFile(1, 3)}, {"vyn.summary", encodeGameSummary(listed3)},
          {"vyn.desc.default", textsFor({1, 5, 7})}},
         "vyn.desc.default: items 2, 3 have no text record here and show the texts of item 1, \"Item 1\""},
        {"a text for an item the game does not define",
         {{"vyn.dat", itemsFile(1, 3)}, {"vyn.summary", encodeGameSummary(listed3)},
          {"vyn.desc.default", textsFor({1, 2, 3, 9})}},
         "vyn.desc.default: record for item 9: vyn.dat has no such item"},
        {"a text for each item the game defines",
         {{"vyn.dat", itemsFile(1, 3)}, {"vyn.summary", encodeGameSummary(listed3)},
          {"vyn.desc.default", textsFor({1, 2, 3})}},
         ""},
        {"60 items by hand", {{"vyn.dat", itemsFile(1, 60)}},
         "vyn.dat: holds 60 items, but the browser has room for 50 (five rows of ten)"},
        {"an item numbered 70", {{"vyn.dat", itemsFile(70, 70)}}, "vyn.dat: item 70 has a number outside 1 to 50"},
        {"an icon with alpha", {{"vyn.icon", alpha}}, "vyn.icon: is a 32-bit BMP with an alpha channel"},
        {"a Windows quote", {{"vyn.title", "title=\x93Gem\x94 Quest\r\nauthor=Lumen Soft\r\n"}},
         "holds the byte 0x93, which VYN's font has no letter for (it shows a box): an editor for Windows writes "
         "a left double quote there; write \"\\x22\" instead"},
        {"a summary counting unlisted items",
         {{"vyn.dat", itemsFile(1, 3)}, {"vyn.summary", encodeGameSummary(counts10)},
          {"vyn.desc.default", textsFor({1, 2, 3})}},
         "vyn.summary: holds 0/10 items, 0/100 points but vyn.dat counts 0/3 items, 0/30 points"},
        {"a summary with bytes of the game's own after the 20",
         {{"vyn.dat", itemsFile(1, 3)}, {"vyn.summary", encodeGameSummary(listed3) + "GAME1234"}},
         "vyn.summary: is 28 bytes, not 20: VYN reads the first 20 and leaves the rest to the game"},
        {"an empty summary", {{"vyn.summary", ""}}, "vyn.summary: is empty: VYN counts the game as 0 of 0 items"},
        {"vyn.lang naming no texts beside vyn.desc.default", {{"vyn.lang", "Klingon\n"}}, ""},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> before;
        for (const auto& file : c.files) {
            // The mark "\x01missing" stands for a file that was not there, to be removed again
            // afterwards. An empty string would not do, as it is what an empty file reads as.
            before[file.first] = fileExists(gamePath + file.first) ? readFile(gamePath + file.first) : "\x01missing";
            writeFile(gamePath + file.first, file.second);
        }
        const CardRun run = validate();
        // The old files are put back before the checks, so each case starts from the same sound
        // game.
        for (const auto& file : before) {
            if (file.second == "\x01missing")
                std::remove((gamePath + file.first).c_str());
            else
                writeFile(gamePath + file.first, file.second);
        }
        // Holds for each case, with or without a finding: these are warnings, and warnings do not
        // change the status.
        EXPECT_EQ(run.status, 0) << c.what << "\n" << describe(run);
        if (c.finding.empty()) {
            // A case without a finding requires silence, so the tool is also held to raising no
            // false alarm.
            EXPECT_EQ(run.out.find("warning:"), std::string::npos) << c.what << "\n" << run.out;
        } else {
            EXPECT_NE(run.out.find(c.finding), std::string::npos) << c.what << "\n" << run.out;
        }
    }

    // Without vyn.desc.default, vyn.lang is read, and a name without texts
    // matters; a game folder the FAT card cannot hold is named.
    std::rename((gamePath + "vyn.desc.default").c_str(), (gamePath + "vyn.desc.English").c_str());
    writeFile(gamePath + "vyn.lang", "Klingon\n");
    // The final slash is taken off to name the folder itself. From here gamePath no longer leads
    // anywhere, so later checks must use the new name.
    ASSERT_EQ(std::rename(gamePath.substr(0, gamePath.size() - 1).c_str(), (rootPath + "vyn_ann/gem:quest").c_str()), 0);
    const CardRun run = validate();
    EXPECT_NE(run.out.find("vyn.lang: names \"Klingon\" but there is no vyn.desc.Klingon"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("vyn_ann/gem:quest: has a name the console's FAT card cannot store"), std::string::npos)
        << run.out;
}

// VYN cuts the active-profile marker at its line feed, so a marker written
// with one matches; only a carriage return spoils it.
TEST_F(PlayerViewTest, AMarkerEndingInALineFeedStillMatches)
{
    writeFile(rootPath + "activevyn", "vyn_ann\n");
    const CardRun run = validate();
    // The marker's name may not appear in the output at all, whatever the wording around it.
    EXPECT_EQ(run.out.find("activevyn"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0) << describe(run);
}

}  // namespace

namespace {

// Pixels of a BMP as SDL reads it, as 0xRRGGBB, top row first; empty when
// SDL cannot load it.
std::vector<uint32_t> sdlPixels(const std::string& path, int& width, int& height)
{
    std::vector<uint32_t> out;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded)
        return out;
    // Drawing the picture onto a 32-bit surface without alpha brings each source depth to one
    // layout, so pixels can be compared as plain numbers. The width and height are set only once
    // the picture has loaded.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_BlitSurface(loaded, nullptr, s, nullptr);
    width = s->w;
    height = s->h;
    // The pitch is in bytes and may exceed the visible row, so the start of a row is y times
    // pitch, divided by 4 to count pixels. The mask drops the unused top byte.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out.push_back(static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF);
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
    return out;
}

// Writes the lowest byte first, as BMP fields need it on whatever machine the test runs: 0x1234 in
// two bytes becomes 0x34, 0x12.
void put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// An 8-bit picture with a palette of four colours, rows bottom up, plain or
// as RLE8 runs.
std::string paletteBmp(int width, int height, bool rle, const std::function<int(int, int)>& index)
{
    // The index function picks from these: 0 is magenta, 1 blue, 2 yellow and 3 black.
    const uint32_t colours[4] = {0xFF00FF, 0x2040C0, 0xFFD020, 0x000000};
    std::string pixels;
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            // Each pixel becomes a run of length one followed by its colour index. That saves no
            // space but is valid RLE8 and needs no search for equal neighbours.
            if (rle)
                line += '\x01';
            line += char(index(x, y));
        }
        // In RLE8 the pair 0, 0 ends a row; plain rows are instead filled up to a multiple of four
        // bytes, so 21 pixels take 24. The length is given because a bare literal would end at its
        // first zero byte.
        if (rle)
            line += std::string("\0\0", 2);
        else
            line.resize((line.size() + 3) / 4 * 4, '\0');
        pixels += line;
    }
    // The pair 0, 1 ends an RLE8 picture.
    if (rle)
        pixels += std::string("\0\x01", 2);
    std::string b = "BM";
    // 54 bytes are the 14 of the file header and the 40 of the picture header; 16 more are the
    // four palette entries. The pixels therefore begin at byte 70, the offset written two fields
    // further on.
    put(b, uint32_t(54 + 16 + pixels.size()), 4);
    put(b, 0, 4);
    put(b, 54 + 16, 4);
    put(b, 40, 4);
    put(b, uint32_t(width), 4);
    put(b, uint32_t(height), 4);
    put(b, 1, 2);
    put(b, 8, 2);
    // In a BMP header compression 1 means RLE8 and 0 means plain rows.
    put(b, rle ? 1 : 0, 4);
    put(b, uint32_t(pixels.size()), 4);
    put(b, 0, 4);
    put(b, 0, 4);
    put(b, 4, 4);  // colours used
    put(b, 0, 4);
    // Written lowest byte first, 0xRRGGBB comes out as blue, green, red and a zero, the order of a
    // BMP palette.
    for (uint32_t c : colours)
        put(b, c, 4);
    return b + pixels;
}

bool insideDisc(int x, int y)
{
    // A disc of radius 9 around (11.5, 11.5), with both sides doubled to stay in whole numbers. On
    // row 11, x = 3 gives 289 + 1 = 290, within 324, while x = 2 gives 361 + 1 and is out. It
    // covers 256 of the 576 pixels, which leaves the 320 background pixels the key cases count.
    return (2 * x - 23) * (2 * x - 23) + (2 * y - 23) * (2 * y - 23) <= 18 * 18;
}

class PictureTest : public ::testing::Test {
protected:
    // SDL is started and shut down around each test, as the pictures are read back through it.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    void TearDown() override { SDL_Quit(); }
    TempDir dir;
};

// Whatever a paint program wrote, the picture made of it is a 24-bit BMP
// the kit takes, with magenta exactly where the source was transparent and
// the source's colours everywhere else.
TEST_F(PictureTest, PictureMakesWhatTheKitTakesFromWhatPaintProgramsWrite)
{
    // Colours here carry alpha in the top byte: 0xFF is opaque, and the value 0 around the disc is
    // fully transparent.
    auto disc = [](int x, int y) { return insideDisc(x, y) ? 0xFF2040C0u : 0x00000000u; };
    struct Case {
        const char* what;
        std::string bytes;
        bool png;  // made a PNG from bytes first
        bool icon;
        int width, height;
        // Each test picture has just two colours once converted, split by insideDisc, so these two
        // values describe the whole expected result.
        uint32_t inside, outside;  // colours expected in and around the disc
        const char* says;
        const char* key = "";  // --key, "" for none
    };
    const auto onKey = [](uint32_t key) {
        // Opaque everywhere, so only the key colour tells the background. The key is captured by
        // value because the returned function outlives the call that made it.
        return [key](int x, int y) { return insideDisc(x, y) ? 0xFF2040C0u : 0xFF000000u | key; };
    };
    // In the half transparent case alpha 0x80 keeps its colour and 0x10 turns to magenta. The
    // palette and RLE8 pictures are magenta from the start, so they report 0 transparent pixels
    // and still come out with a magenta background.
    const Case cases[] = {
        {"a disc on transparency, version 5 header", paintBmp(24, 24, true, disc), false, false, 24, 24, 0x2040C0,
         0xFF00FF, "transparent pixels made magenta"},
        {"a disc on transparency, plain 32-bit", paintBmp(24, 24, false, disc), false, true, 24, 24, 0x2040C0,
         0xFF00FF, "transparent pixels made magenta"},
        {"a half transparent edge counts as opaque",
         paintBmp(20, 16, true, [](int x, int y) { return insideDisc(x, y) ? 0x80FFD020u : 0x10FFD020u; }), false,
         false, 20, 16, 0xFFD020, 0xFF00FF, "24 bits"},
        {"a palette", paletteBmp(24, 24, false, [](int x, int y) { return insideDisc(x, y) ? 2 : 0; }), false,
         false, 24, 24, 0xFFD020, 0xFF00FF, "0 transparent pixels"},
        {"RLE8 runs", paletteBmp(24, 24, true, [](int x, int y) { return insideDisc(x, y) ? 1 : 0; }), false,
         false, 24, 24, 0x2040C0, 0xFF00FF, "0 transparent pixels"},
        {"a PNG with transparency", paintBmp(24, 24, true, disc), true, false, 24, 24, 0x2040C0, 0xFF00FF,
         "transparent pixels made magenta"},
        // Sprites whose see-through colour is a key: named, it becomes magenta.
        {"a sprite on a white key", paintBmp(24, 24, true, onKey(0xFFFFFF)), false, false, 24, 24, 0x2040C0,
         0xFF00FF, "(320 of them of the key colour white)", "white"},
        {"a sprite on a black key", paintBmp(24, 24, false, onKey(0x000000)), false, false, 24, 24, 0x2040C0,
         0xFF00FF, "(320 of them of the key colour 0,0,0)", "0,0,0"},
        {"a sprite on any key colour", paintBmp(24, 24, true, onKey(0x33CC66)), false, false, 24, 24, 0x2040C0,
         0xFF00FF, "320 transparent pixels made magenta", "#33cc66"},
        // Without the key it stays an opaque block, and the tool says so.
        {"a sprite on a key not named", paintBmp(24, 24, true, onKey(0xFFFFFF)), false, false, 24, 24, 0x2040C0,
         0xFFFFFF, "has no transparent pixel, so VYN shows it as an opaque 24 x 24 block: if its background is a "
                   "key colour, name it with --key COLOUR"},
    };
    const CardRun help = runCard({"picture", "--help"});
    // The help text tells whether this build reads PNG; without it, or without the convert
    // program, the PNG case is left out and the others still run.
    const bool png = help.out.find("PNG") != std::string::npos;
    for (const Case& c : cases) {
        std::string in = dir.path() + "/in.bmp";
        writeFile(in, c.bytes);
        if (c.png) {
            if (!png || std::system("command -v convert >/dev/null") != 0)
                continue;  // a card tool without PNG (the console's) takes BMPs only
            const std::string command = "convert " + in + " " + dir.path() + "/in.png";
            ASSERT_EQ(std::system(command.c_str()), 0);
            in = dir.path() + "/in.png";
        }
        const std::string out = dir.path() + "/out.bmp";
        // Removes the picture of the case before, which could otherwise pass for the output of a
        // run that wrote nothing.
        std::remove(out.c_str());
        std::vector<std::string> args = {"picture", in, out};
        if (c.icon)
            args.push_back("--icon");
        if (*c.key) {
            args.push_back("--key");
            args.push_back(c.key);
        }
        const CardRun run = runCard(args);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << describe(run);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.what << "\n" << run.out;
        const std::string bytes = readFile(out);
        // The result goes through the kit's own check, told whether it is meant as an icon, so the
        // tool and the kit must agree on what is acceptable.
        EXPECT_EQ(vynCheckPicture(bytes.data(), bytes.size(), c.icon), VynOk) << c.what;
        VynBmpInfo info;
        ASSERT_EQ(vynCheckBmp(bytes.data(), bytes.size(), &info), VynOk);
        EXPECT_EQ(info.depth, 24) << c.what;
        // 40 bytes is the plain Windows header, so a longer one in the source, such as version 5,
        // must not be carried over.
        EXPECT_EQ(info.headerSize, 40) << c.what;
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = sdlPixels(out, w, h);
        ASSERT_EQ(w, c.width) << c.what;
        ASSERT_EQ(h, c.height) << c.what;
        // Stops at the first wrong pixel; going on could print a message for each of several
        // hundred.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixels[size_t(y * w + x)], insideDisc(x, y) ? c.inside : c.outside)
                    << c.what << " at " << x << ", " << y;
    }
}

TEST_F(PictureTest, PicturesThatCannotBeMadeAreRefusedWithTheReason)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool icon;
        const char* reason;
    };
    const auto opaque = [](int, int) { return 0xFF102030u; };
    std::string cut = paintBmp(24, 24, true, opaque);
    // A row is 24 x 4 = 96 bytes, so taking off 100 loses more than one whole row and cannot be
    // mistaken for missing padding.
    cut.resize(cut.size() - 100);
    // The last case is a file header of 14 bytes followed by a header size of 7, so the tool gets
    // past the "BM" mark and has to refuse the size itself.
    const Case cases[] = {
        {"too large for an item", paintBmp(48, 30, true, opaque), false,
         "is 48 x 30, larger than the 24 x 24 place of an item picture: scale it down first"},
        {"too large for the icon", paintBmp(30, 20, false, opaque), true,
         "is 30 x 20, larger than the 24 x 24 place of the game's icon"},
        {"no picture at all", "just some text, not a picture", false, "is neither a PNG nor a Windows BMP"},
        {"a depth nobody writes", handBmp(24, 24, 2), false, "2 bits a pixel"},
        {"pixel rows cut short", cut, false, "pixel rows are cut short"},
        {"a header of no writer", std::string("BM") + std::string(12, '\0') + std::string("\x07\0\0\0", 4) +
                                      std::string(40, '\0'),
         false, "a BMP header of 7 bytes"},
    };
    const std::string in = dir.path() + "/in.bmp", out = dir.path() + "/out.bmp";
    for (const Case& c : cases) {
        writeFile(in, c.bytes);
        std::vector<std::string> args = {"picture", in, out};
        if (c.icon)
            args.push_back("--icon");
        const CardRun run = runCard(args);
        EXPECT_EQ(run.status, 1) << c.what << "\n" << describe(run);
        // The file name followed by a space is where each reason starts, so the message reads as a
        // sentence about that file.
        EXPECT_NE(run.err.find(in + " "), std::string::npos) << c.what << ": the file is not named\n" << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_FALSE(fileExists(out)) << c.what;
    }
    // A good picture this time, so a refusal can only be due to the key. The keys are an unknown
    // name, a hex colour one digit short, a channel above 255 and a colour with two channels.
    writeFile(in, paintBmp(24, 24, true, opaque));
    for (const char* key : {"purple", "#12345", "256,0,0", "1,2"}) {
        const CardRun badKey = runCard({"picture", in, out, "--key", key});
        EXPECT_EQ(badKey.status, 1) << key;
        EXPECT_NE(badKey.err.find("is not a colour"), std::string::npos) << key << "\n" << badKey.err;
        EXPECT_FALSE(fileExists(out)) << key;
    }
    const CardRun missing = runCard({"picture", dir.path() + "/none.png", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read " + dir.path() + "/none.png"), std::string::npos) << missing.err;
}

// A player for testing is made as VYN's editor makes one, and is the
// active profile for the kit and for VYN.
TEST(CardProfile, ProfileMakesAPlayerAsTheEditorDoes)
{
    TempDir dir;
    const std::string root = dir.path() + "/";
    const CardRun made = runCard({"profile", root, "Ann Lee", "--language", "Deutsch"});
    ASSERT_EQ(made.status, 0) << describe(made);
    EXPECT_NE(made.out.find("vyn_annlee"), std::string::npos) << made.out;
    const std::string cfg = readFile(root + "vyn_annlee/vyn.cfg");
    // The 32 characters are two lines of 14, line ends included, and the word "base". They fix the
    // order of the first keys and leave the values of the picture parts open.
    EXPECT_EQ(cfg.compare(0, 32, "lang=Deutsch\r\nname=Ann Lee\r\nbase"), 0) << cfg;
    EXPECT_EQ(readFile(root + "activevyn"), "vyn_annlee");
    // A kit game opens it as the active profile; validate finds nothing wrong.
    VynGame* game = nullptr;
    // No profile is named, so the kit has to find the new player through the activevyn marker.
    EXPECT_EQ(vynOpenGame(root.c_str(), nullptr, "quest", &game), VynOk);
    vynCloseGame(game);
    const CardRun check = runCard({"validate", root});
    EXPECT_EQ(check.status, 0) << describe(check);

    // The same name again is a second player beside the first, without a
    // language as a new profile has.
    const CardRun again = runCard({"profile", root, "ann lee"});
    ASSERT_EQ(again.status, 0) << describe(again);
    // The folder name ignores capitals and spaces, so "ann lee" meets "Ann Lee" and gets a 2 at
    // its end, while the name in the config stays as typed. Without --language the lang line is
    // there but empty.
    EXPECT_EQ(readFile(root + "vyn_annlee2/vyn.cfg").compare(0, 20, "lang=\r\nname=ann lee\r"), 0);
    EXPECT_EQ(readFile(root + "activevyn"), "vyn_annlee2");
    // The first player's config must be unchanged to the byte, although the new one became the
    // active player.
    EXPECT_EQ(readFile(root + "vyn_annlee/vyn.cfg"), cfg);

    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // The names refused are an empty one, one of blanks only, one with a path in it, one of 16
    // characters and one with an accented letter. The language must be given by VYN's own name for
    // it, so "German" fails where "Deutsch" was taken above.
    const Case cases[] = {
        {{"profile", root, ""}, "is not one VYN's keyboard can type"},
        {{"profile", root, "   "}, "is not one VYN's keyboard can type"},
        {{"profile", root, "../x"}, "is not one VYN's keyboard can type"},
        {{"profile", root, "Sixteen letters!"}, "is not one VYN's keyboard can type"},
        {{"profile", root, "Zo\xC3\xAB"}, "is not one VYN's keyboard can type"},
        {{"profile", root, "Max", "--language", "German"}, "VYN has no language \"German\""},
        {{"profile", root + "none/", "Max"}, "is not a folder"},
    };
    for (const Case& c : cases) {
        const CardRun run = runCard(c.args);
        EXPECT_EQ(run.status, 1) << c.args[2] << "\n" << describe(run);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.args[2] << "\n" << run.err;
    }
    // A refused command may leave no half-made folder behind, and the check after this one shows
    // the active player was not changed either.
    EXPECT_EQ(listFolder(root).size(), 3u);  // the two players and the marker
    EXPECT_EQ(readFile(root + "activevyn"), "vyn_annlee2");
}

}  // namespace
