// The per-game loaders: summary, title and author, items, item icons and
// item texts of the current game.
#include <set>

#include "records/game_files.h"
#include "records/record_store.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"
#include "tests/support/record_fixtures.h"

// One game "g1" of the current profile, made the current game.
class GameFilesTest : public RecordTest {
protected:
    // The base set-up must run first, since P() and the current profile come from it. The folder
    // is made here, but its files are left to each test.
    void SetUp() override
    {
        RecordTest::SetUp();
        makeDir(P() + "g1");
        app.gameList = {"g1"};
        app.currentGame = 0;
    }
    // Ends in a slash, so file names are appended directly. It stays on "g1" even after a test
    // moves currentGame to another game.
    std::string G() const { return P() + "g1/"; }
    // Loads everything a game has. Title, author and icons need no call of their own, because
    // loadGameItems brings them along with the items.
    void loadAll()
    {
        loadGameSummary();
        loadGameItems();
        loadItemTexts();
    }
};

// Builds file contents from 32-bit numbers, four bytes each with the lowest first: le({3, 4}) is
// the 8 bytes 03 00 00 00 04 00 00 00.
static std::string le(std::initializer_list<int32_t> values)
{
    std::string out;
    for (int32_t v : values) {
        unsigned char b[4];
        writeLE32(b, v);
        // The length is given because most of these bytes are zero, and a zero would end the text
        // if it were appended as a C string.
        out.append(reinterpret_cast<const char*>(b), 4);
    }
    return out;
}

// A stored vyn.desc record: title and description scrambled, number plain.
static std::string storedText(int32_t number, const std::string& title, const std::string& description)
{
    ItemText text = makeItemText(number, title, description);
    // Scrambling comes before encoding, as the file holds scrambled text; loadItemTexts has to
    // undo both steps.
    scrambleItemText(text);
    return encodeItemText(text);
}

// ---- vyn.summary ----------------------------------------------------------

struct GameSummaryCase {
    const char* label;
    // Tells a missing file from an empty one, which both have no bytes. When false, nothing is
    // written.
    bool present;
    std::string bytes;
    std::vector<int32_t> expected;  // five values
};

class GameSummaryTest : public GameFilesTest, public ::testing::WithParamInterface<GameSummaryCase> {};

// A summary file is five 32-bit numbers. The values are cleared first, so whatever a short file
// does not supply is 0 and not left over from another game.
TEST_P(GameSummaryTest, SummaryIsZeroedThenRead)
{
    const GameSummaryCase& c = GetParam();
    if (c.present)
        writeFile(G() + "vyn.summary", c.bytes);
    // No expected value is 9, so a 9 in the result is a stale one.
    app.gameRecord.summary = summaryOf(9, 9, 9, 9, 9);  // the game viewed before
    loadGameSummary();
    const GameSummary& s = app.gameRecord.summary;
    EXPECT_EQ((std::vector<int32_t>{s.achievedCount, s.itemCount, s.points, s.maxPoints, s.favouriteScore}),
              c.expected);
}

// Only whole numbers count: 13 bytes give three and the odd byte is dropped, leaving the fourth at
// 0. A file of 24 bytes gives its first five numbers and the sixth is ignored.
INSTANTIATE_TEST_SUITE_P(Files, GameSummaryTest,
                         ::testing::Values(GameSummaryCase{"missing", false, "", {0, 0, 0, 0, 0}},
                                           GameSummaryCase{"whole", true, le({2, 5, 20, 50, 7}), {2, 5, 20, 50, 7}},
                                           GameSummaryCase{"8 bytes", true, le({3, 4}), {3, 4, 0, 0, 0}},
                                           GameSummaryCase{"13 bytes", true, le({1, 2, 3}) + "z", {1, 2, 3, 0, 0}},
                                           GameSummaryCase{"long", true, le({1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5}},
                                           GameSummaryCase{"empty", true, "", {0, 0, 0, 0, 0}}));

// Having no game differs from having no file: a missing file zeroes the summary, while an empty
// game list leaves it untouched.
TEST_F(GameFilesTest, SummaryOfNoGameKeepsItsValues)
{
    // The file is there with 20 points, so reading it by mistake would show as 20 in place of 1.
    writeFile(G() + "vyn.summary", le({2, 5, 20, 50, 7}));
    app.gameList.clear();
    app.gameRecord.summary = summaryOf(1, 1, 1, 1, 1);
    loadGameSummary();
    EXPECT_EQ(app.gameRecord.summary.points, 1);
}

// ---- vyn.dat --------------------------------------------------------------

TEST_F(GameFilesTest, FortyByteItemFileGivesTwoItems)
{
    // 40 bytes are two items of 16 bytes and 8 bytes over; the half item with number 3 must not
    // appear.
    writeFile(G() + "vyn.dat", le({1, 10, 0, 1, 2, 25, 1, 0}) + le({3, 99}));
    loadGameItems();
    ASSERT_EQ(app.gameRecord.items.size(), 2u);
    const RecordItem& a = app.gameRecord.items[0];
    const RecordItem& b = app.gameRecord.items[1];
    EXPECT_EQ((std::vector<int32_t>{a.number, a.points, a.secret, a.achieved}), (std::vector<int32_t>{1, 10, 0, 1}));
    EXPECT_EQ((std::vector<int32_t>{b.number, b.points, b.secret, b.achieved}), (std::vector<int32_t>{2, 25, 1, 0}));
}

TEST_F(GameFilesTest, ManyMegabyteItemFileLoadsOnlyWhatTheGridShows)
{
    // 8 MB: half a million items. Only the first hundred (the grid's ten
    // rows of ten) are read, in file order.
    const int32_t count = 8 * 1024 * 1024 / 16;
    // 8 MB / 16 is 524288 items, far beyond the 100 that may be kept.
    std::vector<RecordItem> items(count);
    for (int32_t i = 0; i < count; ++i) {
        items[i].number = i + 1;
        // Points and the achieved flag follow from the index, so an item read from the wrong place
        // shows: the hundredth has index 99 and 99 % 97 = 2 points, and index 55 is odd and so
        // achieved.
        items[i].points = i % 97;
        items[i].achieved = i & 1;
    }
    // Four bytes too few for an item close the file, so its size is no multiple of 16.
    writeFile(G() + "vyn.dat", encodeRecordItems(items) + "tail");
    loadGameItems();
    ASSERT_EQ(app.gameRecord.items.size(), maxShownItems);
    EXPECT_EQ(app.gameRecord.items.back().number, 100);
    EXPECT_EQ(app.gameRecord.items.back().points, 99 % 97);
    EXPECT_EQ(app.gameRecord.items[55].achieved, 1);
}

TEST_F(GameFilesTest, MissingItemFileEmptiesTheItems)
{
    // Three items stand for the game viewed before; they must go even though there is nothing to
    // read.
    app.gameRecord.items.resize(3);
    loadGameItems();
    EXPECT_TRUE(app.gameRecord.items.empty());
}

// ---- vyn.title ------------------------------------------------------------

struct TitleCase {
    const char* label;
    bool present;
    std::string bytes;
    std::string title;
    std::string author;
};

class TitleTest : public GameFilesTest, public ::testing::WithParamInterface<TitleCase> {};

// Title and author are looked up by exact key in lines of the form key=value. A key that is not
// found gives an empty string.
TEST_P(TitleTest, TitleAndAuthorFromTheKeyValueFile)
{
    const TitleCase& c = GetParam();
    if (c.present)
        writeFile(G() + "vyn.title", c.bytes);
    // Old values are put in place so that a title or author that is merely not overwritten fails
    // the case.
    app.gameRecord.title = "Previous Game";
    app.gameRecord.author = "Previous Author";
    loadGameItems();
    EXPECT_EQ(app.gameRecord.title, c.title);
    EXPECT_EQ(app.gameRecord.author, c.author);
}

// The first separator after the start splits a line, so "title=a=b" gives "a=b". Blanks are
// trimmed at the end of a value but kept at its front. In the limit cases the filler leaves 10, 19
// and 18 bytes for the title line, which takes 19 with its CR LF: it is cut at 10, just fits at
// 19, and at 18 lacks only the line feed and still counts. Cases are named by index because the
// labels hold blanks, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Files, TitleTest,
    ::testing::Values(
        TitleCase{"CR LF ends", true, "title=Space Run\r\nauthor= Ann Lee \r\n", "Space Run", " Ann Lee"},
        TitleCase{"capital or spaced key is another key", true, "Title=Big\r\ntitle =Odd\r\n author=X\r\n", "", ""},
        TitleCase{"nothing after the separator", true, "title=\r\nauthor=Bo\r\n", "", "Bo"},
        TitleCase{"first line without separator is skipped", true, "My Game\r\ntitle=After\r\n", "After", ""},
        TitleCase{"later line wins", true, "title=One\ntitle=Two\nauthor=A\nauthor=B", "Two", "B"},
        TitleCase{"separator at the start does not count", true, "=title=x\ntitle=a=b\n", "a=b", ""},
        TitleCase{"zero byte ends the line", true, std::string("title=Ze\0ro\nauthor=Al\n", 22), "Ze", "Al"},
        TitleCase{"long line ends the reading", true,
                  "title=Kept\n" + std::string(1100, 'x') + "\nauthor=Lost\n", "Kept", ""},
        TitleCase{"no author line", true, "title=Solo\r\n", "Solo", ""},
        // Read up to its limit only: the line the limit cuts is no line.
        TitleCase{"line cut by the read limit is dropped", true,
                  fillerLines(maxKeyValueFileBytes - 10) + "title=Hello World\r\nauthor=Al\r\n", "", ""},
        TitleCase{"line ending at the read limit is kept", true,
                  "author=Al\r\n" + fillerLines(maxKeyValueFileBytes - 30) + "title=Hello World\r\nauthor=Bo\r\n",
                  "Hello World", "Al"},
        TitleCase{"line whose line feed follows the limit is kept", true,
                  fillerLines(maxKeyValueFileBytes - 18) + "title=Hello World\r\nauthor=Bo\r\n", "Hello World", ""},
        TitleCase{"Latin-1 bytes stay", true, "title=Caf\xe9\xa0\r\n", "Caf\xe9\xa0", ""},
        TitleCase{"missing file", false, "", "", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return "case" + std::to_string(info.index); });

// A missing file is no error for the reader: callers get an empty list and need no check
// beforehand.
TEST_F(GameFilesTest, KeyValueFileOfAMissingPathHasNoLines)
{
    EXPECT_TRUE(readKeyValueFile(G() + "nothing").lines.empty());
}

// ---- item icons -----------------------------------------------------------

TEST_F(GameFilesTest, IconsComeFromThreeDigitNamesOnly)
{
    // Each icon is as wide as its number; decoys are 99 pixels wide, so a
    // decoy loaded into any slot shows.
    for (int n = 1; n <= 50; ++n) {
        // Room for three digits and the closing zero; the names run from "001" to "050".
        char name[8];
        std::snprintf(name, sizeof name, "%03d", n);
        writeBmp(G() + name, n, 1);
    }
    // They cover names with too few or too many digits, an extension, and numbers just outside 1
    // to 50.
    for (const char* decoy : {"1", "01", "0001", "001.bmp", "000", "051", "060", "vyn.icon"})
        writeBmp(G() + decoy, 99, 1);

    loadGameItems();
    for (int n = 1; n <= 50; ++n) {
        // Slots count from 0 and names from 1, so "001" belongs in slot 0 and "050" in slot 49.
        SDL_Surface* icon = app.gameRecord.icons[n - 1];
        ASSERT_NE(icon, nullptr) << n;
        EXPECT_EQ(icon->w, n);
        EXPECT_EQ(icon->format->BitsPerPixel, 16);
    }
}

// Loading a game replaces all icon slots, including those for which the new game has no picture.
TEST_F(GameFilesTest, ChangingGamesFreesThePreviousIcons)
{
    for (const char* name : {"001", "002", "003"})
        writeBmp(G() + name, 5, 5);
    makeDir(P() + "g2");
    writeBmp(P() + "g2/002", 7, 7);
    // A file that exists but cannot be read as a picture must empty slot 2, just as the absent
    // "001" empties slot 0.
    writeFile(P() + "g2/003", "not a picture");
    makeDir(P() + "g3");
    app.gameList = {"g1", "g2", "g3"};

    loadAll();
    EXPECT_NE(app.gameRecord.icons[0], nullptr);
    EXPECT_NE(app.gameRecord.icons[2], nullptr);

    app.currentGame = 1;
    loadAll();
    EXPECT_EQ(app.gameRecord.icons[0], nullptr);
    ASSERT_NE(app.gameRecord.icons[1], nullptr);
    // Both games have a "002"; the width of 7 against 5 tells that the slot holds the one from g2.
    EXPECT_EQ(app.gameRecord.icons[1]->w, 7);
    EXPECT_EQ(app.gameRecord.icons[2], nullptr);

    // The folder of g3 is empty, so this load has only old icons to remove.
    app.currentGame = 2;
    loadAll();
    for (SDL_Surface* icon : app.gameRecord.icons)
        EXPECT_EQ(icon, nullptr);
    // The pictures of g1 and g2 were freed on the way: the leak checker of
    // the sanitizer build fails this program otherwise.
}

TEST_F(GameFilesTest, ReleaseEmptiesEverySlot)
{
    // Icon "010" goes to slot 9, which shows below that slots are filled by number and not packed
    // from the front.
    writeBmp(G() + "010", 3, 3);
    loadItemIcons();
    ASSERT_NE(app.gameRecord.icons[9], nullptr);
    releaseItemIcons();
    for (SDL_Surface* icon : app.gameRecord.icons)
        EXPECT_EQ(icon, nullptr);
    releaseItemIcons();  // twice is harmless
}

// ---- item texts -----------------------------------------------------------

TEST(TextScramble, IsABijectionThatMovesZero)
{
    // 256 different results from 256 inputs mean that no two bytes share a stored form, so each
    // text can be restored exactly.
    std::set<int> stored;
    for (int b = 0; b < 256; ++b) {
        const unsigned char s = scrambleByte(static_cast<unsigned char>(b));
        stored.insert(s);
        EXPECT_EQ(unscrambleByte(s), b);
    }
    EXPECT_EQ(stored.size(), 256u);
    // Zero bytes are scrambled like the others and do not stay zero in the file.
    EXPECT_NE(scrambleByte(0), 0);
}

TEST_F(GameFilesTest, TextsAreDecodedAndTheNumberStaysPlain)
{
    // These 21 letters fill the title field, leaving no room for a closing zero. With 4 bytes of
    // number and 101 of description they make 126, the index of the first reserved byte.
    const std::string title21 = "ABCDEFGHIJKLMNOPQRSTU";
    std::string file = storedText(7, title21, "Collect every coin.");
    file[126] = '\x55';  // reserved bytes are stored plain and not touched
    // 300 does not fit in one byte, so this number also checks that its higher bytes are read and
    // stay plain.
    file += storedText(300, "Short", "");
    file += std::string(100, '\x42');  // a partial record is ignored
    writeFile(G() + "vyn.desc.English", file);
    // The stored title is not the plain one.
    ASSERT_EQ(file.find("ABCDEFG"), std::string::npos);

    loadItemTexts();
    ASSERT_EQ(app.gameRecord.texts.size(), 2u);
    const ItemText& a = app.gameRecord.texts[0];
    EXPECT_EQ(a.number, 7);
    EXPECT_EQ(a.titleText(), title21);
    EXPECT_EQ(a.descriptionText(), "Collect every coin.");
    EXPECT_EQ(a.reserved[0], 0x55);
    EXPECT_EQ(app.gameRecord.texts[1].number, 300);
    EXPECT_EQ(app.gameRecord.texts[1].titleText(), "Short");
    EXPECT_EQ(app.gameRecord.texts[1].descriptionText(), "");
}

TEST_F(GameFilesTest, DescriptionOfAHundredAndOneBytesEndsAtItsField)
{
    // The text fills its field with no closing zero, so the reader must stop at 101 bytes by
    // itself; the eight bytes of "overflow" must not show.
    const std::string full(101, 'd');
    writeFile(G() + "vyn.desc.English", storedText(1, "T", full + "overflow"));
    loadItemTexts();
    ASSERT_EQ(app.gameRecord.texts.size(), 1u);
    EXPECT_EQ(app.gameRecord.texts[0].descriptionText(), full);
}

TEST_F(GameFilesTest, ReloadingDecodesOnce)
{
    writeFile(G() + "vyn.desc.English", storedText(1, "Once", "Only once"));
    loadItemTexts();
    // The second load has to start from the file again. Decoding the texts already in memory would
    // garble them, and adding to them would leave two records.
    loadItemTexts();
    ASSERT_EQ(app.gameRecord.texts.size(), 1u);
    EXPECT_EQ(app.gameRecord.texts[0].titleText(), "Once");
}

struct TextChoiceCase {
    const char* label;
    std::string profileLanguage;
    std::vector<std::string> languages;  // files "vyn.desc." + each
    // Set apart from the contents so that a case can go without "vyn.lang" altogether.
    bool hasLangFile;
    std::string langFile;
    std::string chosen;  // the language whose file is read, or "" for none
};

class TextChoiceTest : public GameFilesTest, public ::testing::WithParamInterface<TextChoiceCase> {};

// Three names are tried in turn: the profile's language, "default", and the first line of the
// game's "vyn.lang". The first one with a file wins and the rest are not read.
TEST_P(TextChoiceTest, FileChosenByLanguage)
{
    const TextChoiceCase& c = GetParam();
    app.profiles[0].language = c.profileLanguage;
    // Each file's one record is titled with the file's language.
    for (const std::string& language : c.languages)
        writeFile(G() + "vyn.desc." + language, storedText(1, language, "text"));
    if (c.hasLangFile)
        writeFile(G() + "vyn.lang", c.langFile);
    // Four old texts are in place, so a case that finds no file also proves that the list is
    // emptied.
    app.gameRecord.texts.resize(4);  // the game viewed before

    loadItemTexts();
    if (c.chosen.empty()) {
        EXPECT_TRUE(app.gameRecord.texts.empty());
    } else {
        ASSERT_EQ(app.gameRecord.texts.size(), 1u);
        // Each record carries its file's language as title, so the title tells which file was
        // read.
        EXPECT_EQ(app.gameRecord.texts[0].titleText(), c.chosen);
    }
}

// Only a line feed ends the name in "vyn.lang". With CR LF the name is "Deutsch" plus the carriage
// return, which matches a file named exactly so and not plain "Deutsch". Lines after the first
// have no say, and upper and lower case must match.
INSTANTIATE_TEST_SUITE_P(
    Choice, TextChoiceTest,
    ::testing::Values(
        TextChoiceCase{"own language first", "English", {"English", "default", "Deutsch"}, true, "Deutsch\n",
                       "English"},
        TextChoiceCase{"then the default", "English", {"default", "Deutsch"}, true, "Deutsch\n", "default"},
        TextChoiceCase{"the game's language last", "English", {"Deutsch"}, true, "Deutsch\nEnglish\n", "Deutsch"},
        TextChoiceCase{"language file without line feed", "English", {"Deutsch"}, true, "Deutsch", "Deutsch"},
        TextChoiceCase{"carriage return is part of the name", "English", {"Deutsch"}, true, "Deutsch\r\n", ""},
        TextChoiceCase{"name with the carriage return", "English", {"Deutsch\r"}, true, "Deutsch\r\n", "Deutsch\r"},
        TextChoiceCase{"no file at all", "English", {}, false, "", ""},
        TextChoiceCase{"other languages only", "English", {"Deutsch", "Italiano"}, false, "", ""},
        TextChoiceCase{"case counts", "english", {"English"}, true, "ENGLISH\n", ""}),
    [](const ::testing::TestParamInfo<TextChoiceCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GameFilesTest, LanguageNamesNeverLeadOutOfTheGameFolder)
{
    // With a folder "vyn.desc." in the game, "vyn.desc." + "/../../x" would
    // name a file of the profile folder; such a name is no language.
    makeDir(G() + "vyn.desc.");
    // "g1/vyn.desc./../../escape" climbs out of both folders and ends at this file, a valid
    // record, so following the path would load one text.
    writeFile(P() + "escape", storedText(1, "escaped", "x"));
    writeFile(G() + "vyn.lang", "/../../escape\n");
    // The bad name is given both as the profile's language and in "vyn.lang", because either can
    // supply part of a file name.
    app.profiles[0].language = "/../../escape";
    loadItemTexts();
    EXPECT_TRUE(app.gameRecord.texts.empty());
}

struct GameLanguageCase {
    const char* label;
    bool present;
    std::string bytes;
    std::string expected;
};

class GameLanguageTest : public GameFilesTest, public ::testing::WithParamInterface<GameLanguageCase> {};

// The line is returned as it stands, with its blanks and any carriage return. No file and an empty
// file both give an empty string.
TEST_P(GameLanguageTest, FirstLineUnchanged)
{
    const GameLanguageCase& c = GetParam();
    if (c.present)
        writeFile(G() + "vyn.lang", c.bytes);
    EXPECT_EQ(readGameLanguage(), c.expected);
}

// A line of 5000 bytes comes back as its first 1023, so an oversized file gives a shortened name
// and no failure.
INSTANTIATE_TEST_SUITE_P(
    Files, GameLanguageTest,
    ::testing::Values(GameLanguageCase{"missing", false, "", ""}, GameLanguageCase{"empty", true, "", ""},
                      GameLanguageCase{"CR LF keeps the CR", true, "Deutsch\r\nEnglish\r\n", "Deutsch\r"},
                      GameLanguageCase{"spaces stay", true, " Deutsch \n", " Deutsch "},
                      GameLanguageCase{"no line feed", true, "Italiano", "Italiano"},
                      GameLanguageCase{"long line is cut", true, std::string(5000, 'L'), std::string(1023, 'L')}),
    [](const ::testing::TestParamInfo<GameLanguageCase>& info) { return "case" + std::to_string(info.index); });

// ---- bad input ------------------------------------------------------------

struct JunkCase {
    const char* label;
    std::string bytes;
};

// Makes bytes that look random but are the same on each run for a given size and seed, so a
// failing case can be repeated.
static std::string junk(size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The arithmetic is unsigned, so overflow wraps by definition and the sequence is well
        // defined.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after short cycles.
        out[i] = static_cast<char>(seed >> 16);
    }
    return out;
}

class JunkTest : public GameFilesTest, public ::testing::WithParamInterface<JunkCase> {};

// The same bytes serve as every kind of file. Numbers have no invalid form, so items and texts are
// still counted by whole records, while the icons must be refused.
TEST_P(JunkTest, EveryFileFilledWithJunkLoadsWithoutHarm)
{
    const std::string& bytes = GetParam().bytes;
    for (const char* name : {"vyn.summary", "vyn.dat", "vyn.title", "vyn.desc.English", "vyn.lang", "001", "050"})
        writeFile(G() + name, bytes);
    loadAll();
    // 127 bytes make 7 items and no text, and 129 make 8 items and one text. 64 KiB would make
    // 4096 items, so there the cap decides.
    EXPECT_EQ(app.gameRecord.items.size(), std::min(bytes.size() / 16, maxShownItems));
    EXPECT_EQ(app.gameRecord.texts.size(), std::min(bytes.size() / 128, maxItemTextRecords));
    // Slots 0 and 49 are the first and the last, the two for which junk files were written.
    EXPECT_EQ(app.gameRecord.icons[0], nullptr);
    EXPECT_EQ(app.gameRecord.icons[49], nullptr);
    // Junk may happen to hold a title line, so its content is left open and only its length is
    // bounded.
    EXPECT_LE(app.gameRecord.title.size(), 1023u);
}

// Sizes of 127 and 129 lie on either side of one 128-byte text record.
INSTANTIATE_TEST_SUITE_P(Bytes, JunkTest,
                         ::testing::Values(JunkCase{"empty", ""}, JunkCase{"one byte", "B"},
                                           JunkCase{"BMP header only", "BM\x10\x00\x00\x00"},
                                           JunkCase{"127 bytes", junk(127, 1)}, JunkCase{"129 bytes", junk(129, 2)},
                                           JunkCase{"64 KiB", junk(65536, 3)},
                                           JunkCase{"all 0xFF", std::string(4096, '\xff')}));

// A folder can be opened on some systems and fails only when read, so the loaders must treat both
// failures like an empty file.
TEST_F(GameFilesTest, FoldersInPlaceOfFilesGiveEmptyValues)
{
    for (const char* name : {"vyn.summary", "vyn.dat", "vyn.title", "vyn.desc.English", "vyn.lang", "001"})
        makeDir(G() + name);
    // Starting from 1 shows that the summary is cleared although nothing could be read.
    app.gameRecord.summary = summaryOf(1, 1, 1, 1, 1);
    loadAll();
    EXPECT_EQ(app.gameRecord.summary.points, 0);
    EXPECT_TRUE(app.gameRecord.items.empty());
    EXPECT_TRUE(app.gameRecord.texts.empty());
    EXPECT_EQ(app.gameRecord.icons[0], nullptr);
    EXPECT_EQ(readGameLanguage(), "");
}

// With no game to load, items and texts are emptied, but title and icons stay as the last game
// left them. Code that runs without a current game must not take them as belonging to one.
TEST_F(GameFilesTest, NoGameLeavesTitleAndIconsButEmptiesLists)
{
    writeBmp(G() + "001", 2, 2);
    loadAll();
    ASSERT_NE(app.gameRecord.icons[0], nullptr);
    // Differs from anything a file could give here, so finding it again proves that the title was
    // not touched.
    app.gameRecord.title = "kept";
    app.gameList.clear();

    loadAll();
    EXPECT_TRUE(app.gameRecord.items.empty());
    EXPECT_TRUE(app.gameRecord.texts.empty());
    EXPECT_EQ(app.gameRecord.title, "kept");
    // The icon still belongs to the record and is not freed by this load.
    EXPECT_NE(app.gameRecord.icons[0], nullptr);
    EXPECT_EQ(readGameLanguage(), "");
}
