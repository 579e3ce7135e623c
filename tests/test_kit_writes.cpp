// The kit as a real game uses it: a description given at every start,
// which writes only what changes and completes what a cut left short;
// several writers of one game at once; texts from UTF-8 sources; errors
// that name the item and the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "records/game_files.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tests/support/test_support.h"

namespace {

class KitWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        rootPath = root.path() + "/";
        makeProfile(rootPath, "vyn_ann", "Ann");
        profilePath = rootPath + "vyn_ann/";
        gamePath = profilePath + "mygame/";
    }
    void TearDown() override { vynCloseGame(game); }

    VynGame* open()
    {
        vynCloseGame(game);
        game = nullptr;
        EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "mygame", &game), VynOk);
        return game;
    }
    std::string file(const std::string& name) const { return readFile(gamePath + name); }

    // Every file of the game folder: its inode and modification time, which
    // any replacement changes.
    std::map<std::string, std::pair<ino_t, time_t>> stamps() const
    {
        std::map<std::string, std::pair<ino_t, time_t>> out;
        for (const std::string& name : listFolder(gamePath)) {
            struct stat st;
            if (stat((gamePath + name).c_str(), &st) == 0)
                out[name] = {st.st_ino, st.st_mtime};
        }
        return out;
    }
    // Every file's time set far back, so that a rewrite shows.
    void ageFiles() const
    {
        const struct timeval old[2] = {{1000000, 0}, {1000000, 0}};
        for (const std::string& name : listFolder(gamePath))
            utimes((gamePath + name).c_str(), old);
    }

    TempDir root;
    std::string rootPath;
    std::string profilePath;
    std::string gamePath;
    VynGame* game = nullptr;
};

// A game of `items` items, described as the document's pattern does: all
// of it between vynBeginChanges and vynWriteChanges.
VynResult describe(VynGame* game, int items, const std::string& icon)
{
    vynBeginChanges(game);
    vynSetTitle(game, "Star Fall", "Nova Works");
    vynSetGameIconData(game, icon.data(), icon.size());
    vynSetGameLanguage(game, "English");
    for (int n = 1; n <= items; ++n) {
        const std::string title = "Item " + std::to_string(n);
        vynSetItemText(game, nullptr, n, title.c_str(), "Any language.");
        vynSetItemText(game, "Deutsch", n, ("Ding " + std::to_string(n)).c_str(), "Auf Deutsch.");
        vynSetItemPictureData(game, n, icon.data(), icon.size());
        vynDefineItem(game, n, 10 * n, n % 3 == 0);
    }
    return vynWriteChanges(game);
}

TEST_F(KitWrites, ADescriptionThatChangesNothingWritesNothing)
{
    open();
    const std::string icon = handBmp(24, 24);
    ASSERT_EQ(describe(game, 15, icon), VynOk) << vynErrorDetail();
    ASSERT_EQ(vynAchieveItem(game, 2), VynOk);
    ASSERT_EQ(parseRecordItems(file("vyn.dat")).size(), 15u);
    ASSERT_EQ(std::remove((profilePath + "update").c_str()), 0);
    ageFiles();
    const auto before = stamps();

    // The whole description again, and each call alone with what is there.
    EXPECT_EQ(describe(game, 15, icon), VynOk);
    struct Case {
        const char* what;
        std::function<VynResult()> call;
    };
    const Case cases[] = {
        {"title", [&] { return vynSetTitle(game, "Star Fall", "Nova Works"); }},
        {"text", [&] { return vynSetItemText(game, nullptr, 4, "Item 4", "Any language."); }},
        {"language", [&] { return vynSetGameLanguage(game, "English"); }},
        {"icon", [&] { return vynSetGameIconData(game, icon.data(), icon.size()); }},
        {"picture", [&] { return vynSetItemPictureData(game, 7, icon.data(), icon.size()); }},
        {"definition", [&] { return vynDefineItem(game, 3, 30, 1); }},
        {"award again", [&] { return vynAchieveItem(game, 2); }},
        {"favourite score as it is", [&] { return vynSetFavouriteScore(game, 0); }},
        {"no award at all", [&] { return vynAchieveItems(game, nullptr, 0); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), VynOk) << c.what;
    EXPECT_EQ(stamps(), before);
    EXPECT_FALSE(fileExists(profilePath + "update")) << "a marker for no change makes VYN recount for nothing";
}

// A first start cut short, a full card or an older version of the game
// leaves part of the description; the next start completes it, keeping
// what the player achieved.
TEST_F(KitWrites, TheNextDescriptionCompletesOneLeftShort)
{
    open();
    const std::string icon = handBmp(16, 16);
    ASSERT_EQ(describe(game, 2, icon), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 2), VynOk);
    ASSERT_EQ(describe(game, 15, icon), VynOk) << vynErrorDetail();
    const std::vector<RecordItem> items = parseRecordItems(file("vyn.dat"));
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[1].achieved, 1);
    const GameSummary s = parseGameSummary(file("vyn.summary"));
    EXPECT_EQ(s.itemCount, 15);
    EXPECT_EQ(s.achievedCount, 1);
    EXPECT_EQ(s.points, 20);
    EXPECT_EQ(s.maxPoints, 1200);
    EXPECT_EQ(parseItemTexts(file("vyn.desc.Deutsch")).size(), 15u);
    EXPECT_EQ(file("015"), icon);
}

// Changes kept together go to the card together or not at all, and several
// awards with a score are one write of each file.
TEST_F(KitWrites, ChangesKeptTogetherAreWrittenTogether)
{
    open();
    ASSERT_EQ(describe(game, 5, handBmp(8, 8)), VynOk);
    ASSERT_EQ(std::remove((profilePath + "update").c_str()), 0);
    ageFiles();
    const auto before = stamps();

    // One change cannot be made: nothing at all is written.
    ASSERT_EQ(vynBeginChanges(game), VynOk);
    EXPECT_EQ(vynAchieveItem(game, 1), VynOk);
    EXPECT_EQ(vynSetItemText(game, "English", 1, "One", "The first."), VynOk);
    EXPECT_EQ(vynAchieveItem(game, 9), VynOk);  // kept; judged when written
    EXPECT_EQ(vynWriteChanges(game), VynErrorNoSuchItem);
    const std::string detail = vynErrorDetail();
    EXPECT_NE(detail.find("item 9"), std::string::npos) << detail;
    EXPECT_NE(detail.find(gamePath + "vyn.dat"), std::string::npos) << detail;
    EXPECT_EQ(stamps(), before);
    EXPECT_FALSE(fileExists(gamePath + "vyn.desc.English"));
    EXPECT_FALSE(fileExists(profilePath + "update"));

    // Two awards and a score at a moment the game chooses.
    ASSERT_EQ(vynBeginChanges(game), VynOk);
    const int32_t awards[] = {1, 4};
    EXPECT_EQ(vynAchieveItems(game, awards, 2), VynOk);
    EXPECT_EQ(vynAddFavouriteScore(game, 3), VynOk);
    EXPECT_EQ(file("vyn.summary"), encodeGameSummary(GameSummary{0, 5, 0, 150, 0})) << "nothing before the write";
    ASSERT_EQ(vynWriteChanges(game), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).points, 50);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).favouriteScore, 3);
    // vynAchieveItems alone writes at once.
    const int32_t more[] = {2, 3};
    ASSERT_EQ(vynAchieveItems(game, more, 2), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).achievedCount, 4);
    // Dropped changes are never written.
    vynBeginChanges(game);
    vynAchieveItem(game, 5);
    vynDiscardChanges(game);
    EXPECT_EQ(vynWriteChanges(game), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).achievedCount, 4);
}

TEST_F(KitWrites, TextsNeedTheirItemAndATitle)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    EXPECT_EQ(vynSetItemText(game, "English", 4, "Four", "x"), VynErrorNoSuchItem);
    const std::string detail = vynErrorDetail();
    EXPECT_NE(detail.find("item 4"), std::string::npos) << detail;
    EXPECT_NE(detail.find("vyn.desc.English"), std::string::npos) << detail;
    EXPECT_FALSE(fileExists(gamePath + "vyn.desc.English"));
    // Defined among the same changes, after its text: fine.
    vynBeginChanges(game);
    EXPECT_EQ(vynSetItemText(game, "English", 4, "Four", "x"), VynOk);
    EXPECT_EQ(vynDefineItem(game, 4, 5, 0), VynOk);
    EXPECT_EQ(vynWriteChanges(game), VynOk) << vynErrorDetail();
    EXPECT_EQ(parseItemTexts(file("vyn.desc.English")).size(), 1u);

    EXPECT_EQ(vynSetItemText(game, nullptr, 1, "", "No title."), VynErrorEmptyTitle);
    EXPECT_NE(std::string(vynErrorDetail()).find("item 1"), std::string::npos);
    EXPECT_EQ(vynSetTitle(game, "", "Me"), VynErrorEmptyTitle);
    EXPECT_EQ(vynSetItemText(game, nullptr, 1, "One", ""), VynOk);  // an empty description is fine
}

TEST_F(KitWrites, Utf8TextsAreStoredAsLatin1)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    struct Case {
        const char* title;
        bool utf8Call;
        VynResult expected;
        const char* stored;  // the title as stored, unscrambled
        const char* detail;  // part of vynErrorDetail
    };
    const Case cases[] = {
        {"St\xC3\xBC" "ck", true, VynOk, "St\xFC" "ck", ""},
        {"\xC3\x9C" "berall", true, VynOk, "\xDC" "berall", ""},
        {"Caf\xC3\xA9 \xC3\xB1", true, VynOk, "Caf\xE9 \xF1", ""},
        {"5 \xE2\x82\xAC", true, VynErrorNotLatin1, nullptr, "U+20AC"},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", true, VynErrorNotLatin1, nullptr, "U+201C"},
        {"Caf\xE9", true, VynErrorTextBytes, nullptr, "not UTF-8"},
        // Twenty letters of two UTF-8 bytes are twenty Latin-1 bytes.
        {"\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
         "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
         true, VynOk, "\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC", ""},
        // UTF-8 handed to the Latin-1 call: pointed to the UTF-8 one, not
        // to Windows quotes.
        {"St\xC3\xBC" "ck", false, VynErrorUtf8, nullptr, "vynSetItemTextUtf8"},
        {"\xC3\x9C" "berall", false, VynErrorUtf8, nullptr, "U+00DC"},
        {"St\xFC" "ck", false, VynOk, "St\xFC" "ck", ""},
    };
    for (const Case& c : cases) {
        const VynResult result = c.utf8Call ? vynSetItemTextUtf8(game, nullptr, 1, c.title, "")
                                            : vynSetItemText(game, nullptr, 1, c.title, "");
        EXPECT_EQ(result, c.expected) << c.title;
        EXPECT_NE(std::string(vynErrorDetail()).find(c.detail), std::string::npos) << c.title << ": " << vynErrorDetail();
        if (c.stored) {
            std::vector<ItemText> texts = parseItemTexts(file("vyn.desc.default"));
            ASSERT_EQ(texts.size(), 1u);
            unscrambleItemText(texts[0]);
            EXPECT_EQ(texts[0].titleText(), c.stored) << c.title;
        }
    }
    EXPECT_EQ(vynSetTitleUtf8(game, "Gr\xC3\xBCn", "Andr\xC3\xA9"), VynOk);
    EXPECT_EQ(file("vyn.title"), "title=Gr\xFCn\r\nauthor=Andr\xE9\r\n");
    EXPECT_EQ(vynSetTitle(game, "Gr\xC3\xBCn", nullptr), VynErrorUtf8);
    EXPECT_NE(std::string(vynErrorDetail()).find("vynSetTitleUtf8"), std::string::npos) << vynErrorDetail();
}

// Only names a profile can have: those of VYN's own language files.
TEST_F(KitWrites, LanguageNamesAreVynsOwn)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    struct Case {
        const char* name;
        VynResult expected;
        const char* detail;
    };
    const Case cases[] = {
        {"English", VynOk, ""},
        {"Deutsch", VynOk, ""},
        {"english", VynErrorLanguageName, "write \"English\""},
        {"German", VynErrorLanguageName, "Deutsch, English"},
        {"Fran\xC3\xA7" "ais", VynErrorLanguageName, "Francais"},
        {"", VynErrorLanguageName, ""},
        {"../English", VynErrorLanguageName, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vynSetItemText(game, c.name, 1, "One", "x"), c.expected) << c.name;
        EXPECT_NE(std::string(vynErrorDetail()).find(c.detail), std::string::npos) << c.name << ": " << vynErrorDetail();
        EXPECT_EQ(vynSetGameLanguage(game, c.name), c.expected) << c.name;
    }
    EXPECT_FALSE(fileExists(gamePath + "vyn.desc.english"));

    // The kit's list is the names the shipped language files give.
    std::set<std::string> files, kit;
    for (const std::string& name : listFolder(VYN_SOURCE_DIR "/lang/")) {
        const std::string text = readFile(VYN_SOURCE_DIR "/lang/" + name);
        const size_t at = text.find("\n@lang ");
        ASSERT_NE(at, std::string::npos) << name;
        const size_t end = text.find_first_of("\r\n", at + 7);
        files.insert(text.substr(at + 7, end - at - 7));
    }
    for (size_t i = 0; vynShippedLanguage(i); ++i)
        kit.insert(vynShippedLanguage(i));
    EXPECT_EQ(kit, files);
}

TEST_F(KitWrites, ErrorsNameTheItemAndTheFile)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    struct Case {
        const char* what;
        std::function<VynResult()> call;
        VynResult expected;
        std::string detail;
    };
    VynItem item;
    VynGame* other = nullptr;
    const Case cases[] = {
        {"award of item 0", [&] { return vynAchieveItem(game, 0); }, VynErrorItemNumber, "item 0"},
        {"award of item -3", [&] { return vynAchieveItem(game, -3); }, VynErrorItemNumber, "item -3"},
        {"reading item 0", [&] { return vynGetItem(game, 0, &item); }, VynErrorItemNumber, "item 0"},
        {"award of an item not defined", [&] { return vynAchieveItem(game, 7); }, VynErrorNoSuchItem,
         "item 7: the game has no item of that number (" + gamePath + "vyn.dat)"},
        {"reading an item not defined", [&] { return vynGetItem(game, 7, &item); }, VynErrorNoSuchItem, "item 7"},
        {"a text too long", [&] { return vynSetItemText(game, "English", 1, std::string(21, 'x').c_str(), ""); },
         VynErrorTextTooLong, "item 1, the title (vyn.desc.English): 21 bytes, at most 20"},
        {"a byte the font has not", [&] { return vynSetItemText(game, nullptr, 1, "x", "a\x80"); },
         VynErrorTextBytes, "item 1, the description (vyn.desc.default): byte 128"},
        {"a 51st place", [&] { return vynDefineItem(game, 51, 1, 0); }, VynErrorItemNumber, "item 51"},
        {"no card", [&] { return vynOpenGame((rootPath + "nocard/").c_str(), nullptr, "g", &other); }, VynErrorNoCard,
         rootPath + "nocard/ is missing: no memory card"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        EXPECT_NE(std::string(vynErrorDetail()).find(c.detail), std::string::npos)
            << c.what << ": " << vynErrorDetail();
    }
    char name[32];
    EXPECT_EQ(vynReadActiveProfile((rootPath + "nocard").c_str(), name, sizeof name), VynErrorNoCard);
}

// A second writer that keeps the game's records: the call waits for it,
// and says who it waited for when it gives up.
TEST_F(KitWrites, ASecondWriterIsNamedWhenItHoldsTheRecords)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    const int held = ::open(gamePath.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // Another open file description, as another process or VynGame has.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(vynAchieveItem(game, 1), VynErrorBusy);
    EXPECT_NE(std::string(vynErrorDetail()).find("another program or thread"), std::string::npos) << vynErrorDetail();
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).achievedCount, 0);
    close(held);
    EXPECT_EQ(vynAchieveItem(game, 1), VynOk);
}

// Writers of one game take turns: every award that said VynOk is on the
// card, whether the writers are processes or threads.
class KitWriters : public KitWrites, public ::testing::WithParamInterface<bool> {};

TEST_P(KitWriters, NoAwardThatSucceededIsLost)
{
    const bool processes = GetParam();
    const int items = 50, rounds = 3;
    open();
    vynBeginChanges(game);
    for (int n = 1; n <= items; ++n)
        vynDefineItem(game, n, 1, 0);
    ASSERT_EQ(vynWriteChanges(game), VynOk);

    for (int round = 0; round < rounds; ++round) {
        // Writer w awards the items n with n % 2 == w, in its own order.
        std::vector<int> succeeded[2];
        auto writer = [&](int w, std::vector<int>* ok) {
            VynGame* own = nullptr;
            if (vynOpenGame(rootPath.c_str(), "vyn_ann", "mygame", &own) != VynOk)
                return;
            for (int n = 1 + w; n <= items; n += 2)
                if (vynAchieveItem(own, n) == VynOk)
                    ok->push_back(n);
            vynCloseGame(own);
        };
        if (processes) {
            // Each child writes the numbers it awarded into a file.
            pid_t pids[2];
            for (int w = 0; w < 2; ++w) {
                pids[w] = fork();
                ASSERT_GE(pids[w], 0);
                if (pids[w] == 0) {
                    std::vector<int> ok;
                    writer(w, &ok);
                    std::ofstream out(root.path() + "/ok" + std::to_string(w));
                    for (int n : ok)
                        out << n << "\n";
                    out.close();
                    _exit(0);
                }
            }
            for (int w = 0; w < 2; ++w) {
                int status = 0;
                ASSERT_EQ(waitpid(pids[w], &status, 0), pids[w]);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                std::ifstream in(root.path() + "/ok" + std::to_string(w));
                for (int n; in >> n;)
                    succeeded[w].push_back(n);
            }
        } else {
            std::thread a(writer, 0, &succeeded[0]), b(writer, 1, &succeeded[1]);
            a.join();
            b.join();
        }
        const std::vector<RecordItem> onCard = parseRecordItems(file("vyn.dat"));
        ASSERT_EQ(onCard.size(), size_t(items)) << "round " << round;
        size_t awarded = 0;
        for (int w = 0; w < 2; ++w) {
            EXPECT_EQ(succeeded[w].size(), size_t(items / 2)) << "round " << round << ", writer " << w << ": "
                                                              << vynErrorDetail();
            for (int n : succeeded[w])
                EXPECT_EQ(onCard[size_t(n - 1)].achieved, 1) << "round " << round << ": item " << n << " lost";
            awarded += succeeded[w].size();
        }
        const GameSummary s = parseGameSummary(file("vyn.summary"));
        EXPECT_EQ(size_t(s.achievedCount), awarded) << "round " << round;
        EXPECT_EQ(s.itemCount, items);
        // Back to nothing achieved, in one write, for the next round.
        vynBeginChanges(game);
        for (int n = 1; n <= items; ++n)
            vynSetItemAchieved(game, n, 0);
        ASSERT_EQ(vynWriteChanges(game), VynOk);
        EXPECT_FALSE(fileExists(gamePath + "vyn.dat.new"));
    }
}

INSTANTIATE_TEST_SUITE_P(ProcessesAndThreads, KitWriters, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TwoProcesses" : "TwoThreads";
                         });

}  // namespace
