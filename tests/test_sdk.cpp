// The game kit: what it writes is what VYN's parsers and loaders read back,
// and what it refuses never reaches the card.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <spawn.h>

#include <climits>
#include <cstring>
#include <functional>
#include <set>

#include "records/game_files.h"
#include "records/record_store.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tests/support/test_support.h"

// POSIX leaves the declaration of this variable to the program. posix_spawnp gets it below, so
// that the compiler runs with the test's own environment.
extern char** environ;

namespace {

// A 24 x 24 picture saved by SDL itself, so the kit is checked against a
// BMP writer that is not ours.
std::string sdlBmp(const std::string& path, Uint32 colour = 0x00FF8800)
{
    // The masks put red, green and blue in the order of 0xRRGGBB, so the colour argument can be
    // passed on unconverted. The file stays at path for tests that need a file, and its bytes are
    // returned for the others.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, colour);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return readFile(path);
}

// A card with one profile, "vyn_ann", and the kit's handle on one game.
class KitTest : public ::testing::Test {
protected:
    // Only the profile is made here. The folder "mygame" appears when a test calls open, so tests
    // that place files in it do that first.
    void SetUp() override
    {
        rootPath = root.path() + "/";
        makeProfile(rootPath, "vyn_ann", "Ann");
        profilePath = rootPath + "vyn_ann/";
    }
    void TearDown() override { vynCloseGame(game); }

    // Closes the handle of an earlier call and clears the member before opening again. If opening
    // fails, TearDown then finds null instead of a handle that was already closed.
    VynGame* open(const char* folder = "mygame")
    {
        vynCloseGame(game);
        game = nullptr;
        EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", folder, &game), VynOk);
        return game;
    }
    // Always reads from "mygame", whichever folder open was given.
    std::string file(const std::string& name) const { return readFile(profilePath + "mygame/" + name); }

    TempDir root;
    std::string rootPath;
    std::string profilePath;
    VynGame* game = nullptr;
};

// The parser leaves the texts scrambled as stored, so each one is unscrambled before tests compare
// plain text.
std::vector<ItemText> decodedTexts(const std::string& bytes)
{
    std::vector<ItemText> texts = parseItemTexts(bytes);
    for (ItemText& t : texts)
        unscrambleItemText(t);
    return texts;
}

TEST_F(KitTest, RecordsReadBackThroughTheSharedParsers)
{
    open();
    ASSERT_EQ(vynSetTitle(game, "Star Fall", "Nova"), VynOk);
    // Three items worth 10, 25 and 5 points. Achieving 2 and 50 below must give 2 of 3 items and
    // 25 + 5 = 30 of 40 points.
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    ASSERT_EQ(vynDefineItem(game, 2, 25, 1), VynOk);
    ASSERT_EQ(vynDefineItem(game, 50, 5, 0), VynOk);
    ASSERT_EQ(vynSetItemText(game, "English", 2, "Black Hole", "Fly through it."), VynOk);
    // The literal is split after \xFC because a hex escape takes every hex digit that follows, and
    // the "c" of "ck" would be read as part of it.
    ASSERT_EQ(vynSetItemText(game, "Deutsch", 2, "Schwarzes Loch", "Fliege hindurch und zur\xFC" "ck."), VynOk);
    // A null language stores the text in "vyn.desc.default".
    ASSERT_EQ(vynSetItemText(game, nullptr, 1, "First", ""), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 2), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 50), VynOk);
    ASSERT_EQ(vynSetFavouriteScore(game, 12), VynOk);

    EXPECT_EQ(file("vyn.title"), "title=Star Fall\r\nauthor=Nova\r\n");
    const std::vector<RecordItem> items = parseRecordItems(file("vyn.dat"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].number, 1);
    EXPECT_EQ(items[0].points, 10);
    EXPECT_EQ(items[0].achieved, 0);
    EXPECT_EQ(items[1].number, 2);
    EXPECT_EQ(items[1].secret, 1);
    EXPECT_EQ(items[1].achieved, 1);
    EXPECT_EQ(items[2].number, 50);

    const std::string summaryBytes = file("vyn.summary");
    // Five 32-bit fields of 4 bytes each.
    ASSERT_EQ(summaryBytes.size(), 20u);
    const GameSummary s = parseGameSummary(summaryBytes);
    EXPECT_EQ(s.achievedCount, 2);
    EXPECT_EQ(s.itemCount, 3);
    EXPECT_EQ(s.points, 30);
    EXPECT_EQ(s.maxPoints, 40);
    EXPECT_EQ(s.favouriteScore, 12);

    const std::vector<ItemText> german = decodedTexts(file("vyn.desc.Deutsch"));
    ASSERT_EQ(german.size(), 1u);
    EXPECT_EQ(german[0].number, 2);
    EXPECT_EQ(german[0].titleText(), "Schwarzes Loch");
    EXPECT_EQ(german[0].descriptionText(), "Fliege hindurch und zur\xFC" "ck.");
    EXPECT_EQ(decodedTexts(file("vyn.desc.English"))[0].titleText(), "Black Hole");
    EXPECT_EQ(decodedTexts(file("vyn.desc.default"))[0].titleText(), "First");
    // Stored scrambled: the plain title is nowhere in the file.
    EXPECT_EQ(file("vyn.desc.English").find("Black Hole"), std::string::npos);

    EXPECT_TRUE(fileExists(profilePath + "update"));
    // The kit's own reader must give the same numbers as the program's parser did above.
    VynSummary read{};
    ASSERT_EQ(vynGetSummary(game, &read), VynOk);
    EXPECT_EQ(read.points, 30);
    EXPECT_EQ(read.favouriteScore, 12);
}

TEST_F(KitTest, ChangingAnItemKeepsTheSummaryInStep)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    ASSERT_EQ(vynDefineItem(game, 2, 20, 0), VynOk);
    ASSERT_EQ(vynSetFavouriteScore(game, 3), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 1), VynOk);
    // Redefining keeps the achieved flag and recounts the points.
    ASSERT_EQ(vynDefineItem(game, 1, 15, 1), VynOk);
    VynItem item{};
    ASSERT_EQ(vynGetItem(game, 1, &item), VynOk);
    EXPECT_EQ(item.points, 15);
    EXPECT_EQ(item.secret, 1);
    EXPECT_EQ(item.achieved, 1);
    // Item 1 now counts 15 points and is still achieved, so the points are 15 and the maximum is
    // 15 + 20 = 35. The favourite score does not come from the items and must survive each rewrite
    // of the summary.
    GameSummary s = parseGameSummary(file("vyn.summary"));
    EXPECT_EQ(s.points, 15);
    EXPECT_EQ(s.maxPoints, 35);
    EXPECT_EQ(s.favouriteScore, 3);

    // Taking the achievement back lowers the count and the points, while both items stay in
    // "vyn.dat".
    ASSERT_EQ(vynSetItemAchieved(game, 1, 0), VynOk);
    s = parseGameSummary(file("vyn.summary"));
    EXPECT_EQ(s.achievedCount, 0);
    EXPECT_EQ(s.points, 0);
    EXPECT_EQ(parseRecordItems(file("vyn.dat")).size(), 2u);

    // A second text for the same item replaces the first.
    ASSERT_EQ(vynSetItemText(game, "English", 1, "Old", "old"), VynOk);
    ASSERT_EQ(vynSetItemText(game, "English", 2, "Two", "two"), VynOk);
    ASSERT_EQ(vynSetItemText(game, "English", 1, "New", "new"), VynOk);
    // The new text takes the old one's place in the file, so item 1 still comes before item 2.
    const std::vector<ItemText> texts = decodedTexts(file("vyn.desc.English"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].titleText(), "New");
    EXPECT_EQ(texts[1].titleText(), "Two");
}

TEST_F(KitTest, AchievingAgainLeavesTheCompletionTimeAlone)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 1), VynOk);
    const std::string dat = profilePath + "mygame/vyn.dat";
    // A time far in the past: any rewrite of "vyn.dat" would replace it with the present.
    const struct timeval old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimes(dat.c_str(), old), 0);
    // Neither call changes a value, so neither may write the file, whose modification time serves
    // as the completion time.
    ASSERT_EQ(vynAchieveItem(game, 1), VynOk);
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    struct stat st;
    ASSERT_EQ(stat(dat.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000);
}

TEST_F(KitTest, FavouriteScoreAddsUpWithoutOverflow)
{
    open();
    ASSERT_EQ(vynAddFavouriteScore(game, 2), VynOk);
    ASSERT_EQ(vynAddFavouriteScore(game, 3), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).favouriteScore, 5);
    // 5 plus INT32_MAX does not fit in 32 bits; the score stops at the largest value and the call
    // still succeeds.
    ASSERT_EQ(vynAddFavouriteScore(game, INT32_MAX), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).favouriteScore, INT32_MAX);
}

TEST_F(KitTest, PointsStayWithinTheSummaryFields)
{
    open();
    EXPECT_EQ(vynDefineItem(game, 1, -1, 0), VynErrorPoints);
    // Leaves room for exactly 5 more points. An item of 6 would take the maximum one past
    // INT32_MAX and is refused, while 5 fills it exactly.
    ASSERT_EQ(vynDefineItem(game, 1, INT32_MAX - 5, 0), VynOk);
    EXPECT_EQ(vynDefineItem(game, 2, 6, 0), VynErrorPoints);
    ASSERT_EQ(vynDefineItem(game, 2, 5, 0), VynOk);
    EXPECT_EQ(parseGameSummary(file("vyn.summary")).maxPoints, INT32_MAX);
}

TEST_F(KitTest, ActiveProfileComesFromTheMarker)
{
    writeFile(rootPath + "activevyn", "vyn_ann");
    // A null profile name makes the kit read the active profile from "activevyn". The handle goes
    // into the member, so TearDown closes it.
    ASSERT_EQ(vynOpenGame(root.path().c_str(), nullptr, "mygame", &game), VynOk);  // no trailing slash
    EXPECT_EQ(std::string(vynGamePath(game)), profilePath + "mygame/");
    EXPECT_TRUE(fileExists(profilePath + "mygame"));

    // "vyn_ann" has 7 characters and needs 8 bytes with its terminator. A size of 7 must be an
    // error, not a name cut short.
    char name[8];
    EXPECT_EQ(vynReadActiveProfile(rootPath.c_str(), name, sizeof name), VynOk);
    EXPECT_STREQ(name, "vyn_ann");
    EXPECT_EQ(vynReadActiveProfile(rootPath.c_str(), name, 7), VynErrorBufferSize);
}

TEST_F(KitTest, ProfileProblemsAreReported)
{
    struct Case {
        const char* marker;  // content of activevyn, or null for none
        const char* profile;
        VynResult expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, VynErrorNoActiveProfile},
        {"", nullptr, VynErrorNoActiveProfile},
        // VYN keeps the CR in the name, so the marker names no profile.
        {"vyn_ann\r\n", nullptr, VynErrorActiveProfile},
        {"ann", nullptr, VynErrorActiveProfile},
        {"vyn_bob", nullptr, VynErrorNoProfile},
        {nullptr, "vyn_bob", VynErrorNoProfile},
        {nullptr, "ann", VynErrorProfileName},
        {nullptr, "vyn_ann/../vyn_ann", VynErrorProfileName},
        {nullptr, "vyn_nocfg", VynErrorNoProfile},
    };
    // A folder with the right kind of name but no "vyn.cfg" in it does not count as a profile.
    makeDir(rootPath + "vyn_nocfg");
    for (const Case& c : cases) {
        // Removes the marker of the case before, so that a case with a null marker really has
        // none.
        std::remove((rootPath + "activevyn").c_str());
        if (c.marker)
            writeFile(rootPath + "activevyn", c.marker);
        // Starts as a non-null value that is no handle, so the null check below proves that the
        // failed call cleared it. The pointer is never followed.
        VynGame* g = reinterpret_cast<VynGame*>(&g);
        EXPECT_EQ(vynOpenGame(rootPath.c_str(), c.profile, "mygame", &g), c.expected)
            << (c.marker ? c.marker : "(no marker)") << " / " << (c.profile ? c.profile : "(active)");
        EXPECT_EQ(g, nullptr);
    }
    EXPECT_FALSE(fileExists(rootPath + "vyn_nocfg/mygame"));
}

TEST_F(KitTest, BadGameFolderNamesCreateNothing)
{
    // The last ones are names a FAT card cannot store.
    const char* const names[] = {"", ".", "..", "a/b", "../vyn_ann", "update", "vyn.cfg", "vyn.alia",
                                 "tab\there", "line\n", "trailing ", "\x7F", "star:fall", "star\\fall",
                                 "star*", "why?", "say \"hi\"", "<fall>", "a|b"};
    // Each name must be refused before anything is created, so after the loop the profile has not
    // even an "update" marker.
    for (const char* name : names) {
        VynGame* g = nullptr;
        EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", name, &g), VynErrorGameName) << '"' << name << '"';
        EXPECT_EQ(g, nullptr);
    }
    EXPECT_FALSE(fileExists(profilePath + "update"));
    EXPECT_FALSE(fileExists(rootPath + "b"));
    // A name with spaces inside and Latin-1 letters is fine.
    EXPECT_NE(open("caf\xE9 racer"), nullptr);
}

TEST_F(KitTest, AGameFolderThatIsAFileIsRefused)
{
    // The name is valid but taken by a plain file, so the kit can neither use it as a folder nor
    // create one there.
    writeFile(profilePath + "mygame", "x");
    VynGame* g = nullptr;
    EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "mygame", &g), VynErrorNotFolder);
    EXPECT_EQ(g, nullptr);
}

TEST_F(KitTest, TextsAreCheckedBeforeAnythingIsWritten)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    // Opening made the game's folder, and left the marker before it did.
    ASSERT_TRUE(fileExists(profilePath + "update"));
    // The marker left by opening is taken away, so that finding it after the refused calls would
    // show that one of them had started to write.
    ASSERT_EQ(std::remove((profilePath + "update").c_str()), 0);
    // One text at each limit and one a byte above it: 20 for a title, 100 for a description.
    const std::string title20(20, 'T'), title21(21, 'T');
    const std::string desc100(100, 'd'), desc101(101, 'd');
    struct Case {
        const char* language;
        std::string title;
        std::string description;
        VynResult expected;
    };
    const Case cases[] = {
        {"English", title21, "x", VynErrorTextTooLong},
        {"English", "x", desc101, VynErrorTextTooLong},
        {"English", "a\nb", "x", VynErrorTextBytes},
        {"English", "x", "tab\there", VynErrorTextBytes},
        // Bytes an editor on another system writes for the euro sign,
        // quotes and dashes, which the font has no letter for.
        {"English", "5 \x80", "x", VynErrorTextBytes},
        {"English", "x", "\x93quoted\x94", VynErrorTextBytes},
        {"English", "x", "a \x96 b", VynErrorTextBytes},
        {"English", "\x9F", "x", VynErrorTextBytes},
        {"", "x", "x", VynErrorLanguageName},
        {"../English", "x", "x", VynErrorLanguageName},
        {"English ", "x", "x", VynErrorLanguageName},
        {"Eng\rlish", "x", "x", VynErrorLanguageName},
    };
    // The checks cover length, bytes and language name. Line breaks, tabs and bytes 0x80 to 0x9F
    // are refused in texts, and a language name becomes part of a file name, so path parts,
    // control characters and a trailing space are refused there.
    for (const Case& c : cases)
        EXPECT_EQ(vynSetItemText(game, c.language, 1, c.title.c_str(), c.description.c_str()), c.expected)
            << c.language << " / " << c.title << " / " << c.description;
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.desc.English"));
    EXPECT_FALSE(fileExists(profilePath + "update"));

    // The longest texts keep their terminator in the stored field.
    ASSERT_EQ(vynSetItemText(game, "English", 1, title20.c_str(), desc100.c_str()), VynOk);
    const std::vector<ItemText> texts = decodedTexts(file("vyn.desc.English"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].titleText(), title20);
    // With 20 characters in indexes 0 to 19, index 20 still has to be the terminating zero;
    // likewise index 100 of the description.
    EXPECT_EQ(texts[0].title[20], 0);
    EXPECT_EQ(texts[0].descriptionText(), desc100);
    EXPECT_EQ(texts[0].description[100], 0);

    // The title in "vyn.title" has a limit of its own, 1000 bytes, and must fit on one line
    // because the file is read line by line.
    EXPECT_EQ(vynSetTitle(game, std::string(1001, 'x').c_str(), nullptr), VynErrorTextTooLong);
    EXPECT_EQ(vynSetTitle(game, "Two\r\nLines", nullptr), VynErrorTextBytes);
    EXPECT_EQ(vynSetTitle(game, "Star Fall", "Nova\x99"), VynErrorTextBytes);
    // Latin-1 letters from 160 on are the font's own.
    EXPECT_EQ(vynSetItemText(game, "English", 1, "\xA0\xE9\xFF", "\xBF\xC0"), VynOk);
    // A missing title is a wrong argument, unlike an empty text, which is accepted.
    EXPECT_EQ(vynSetItemText(game, "English", 1, nullptr, "x"), VynErrorArgument);
}

TEST_F(KitTest, PicturesMustBeBmpFilesForItemsOneToFifty)
{
    open();
    const std::string bmp = sdlBmp(root.path() + "/pic.bmp");
    // The file header is 14 bytes and the plain info header 40, so anything above 54 means that
    // pixels follow.
    ASSERT_GT(bmp.size(), 54u);
    writeFile(root.path() + "/text.bmp", "not a picture at all, just some text");
    // The header still promises the full pixels, but the last 10 bytes are gone.
    writeFile(root.path() + "/cut.bmp", bmp.substr(0, bmp.size() - 10));
    std::string wrongMagic = bmp;
    // A BMP file begins with the letters "BM".
    wrongMagic[0] = 'X';
    std::string noDepth = bmp;
    // Byte 28 is the low byte of the bits per pixel: 14 bytes of file header, then offset 14 in
    // the info header. A depth of 3 does not exist.
    noDepth[28] = 3;

    const std::string pic = root.path() + "/pic.bmp";
    // Items 1 and 50 are the ends of the allowed range, and 0 and 51 are the first numbers outside
    // it.
    EXPECT_EQ(vynSetItemPicture(game, 1, pic.c_str()), VynOk);
    EXPECT_EQ(vynSetItemPicture(game, 50, pic.c_str()), VynOk);
    EXPECT_EQ(vynSetItemPicture(game, 0, pic.c_str()), VynErrorPictureNumber);
    EXPECT_EQ(vynSetItemPicture(game, 51, pic.c_str()), VynErrorPictureNumber);
    EXPECT_EQ(vynSetItemPicture(game, 2, (root.path() + "/missing.bmp").c_str()), VynErrorRead);
    EXPECT_EQ(vynSetItemPicture(game, 2, root.path().c_str()), VynErrorRead);  // a folder
    EXPECT_EQ(vynSetItemPicture(game, 2, (root.path() + "/text.bmp").c_str()), VynErrorNotBmp);
    EXPECT_EQ(vynSetItemPicture(game, 2, (root.path() + "/cut.bmp").c_str()), VynErrorNotBmp);
    EXPECT_EQ(vynSetItemPictureData(game, 2, wrongMagic.data(), wrongMagic.size()), VynErrorNotBmp);
    EXPECT_EQ(vynSetItemPictureData(game, 2, noDepth.data(), noDepth.size()), VynErrorBmpDepth);
    EXPECT_EQ(vynSetGameIcon(game, (root.path() + "/text.bmp").c_str()), VynErrorNotBmp);
    EXPECT_EQ(vynSetGameIconData(game, bmp.data(), bmp.size()), VynOk);

    // Pictures are stored byte for byte under the item number as three digits.
    EXPECT_EQ(file("001"), bmp);
    EXPECT_EQ(file("050"), bmp);
    EXPECT_EQ(file("vyn.icon"), bmp);
    // None of the failed calls for item 2 or item 0 may leave a file behind.
    EXPECT_FALSE(fileExists(profilePath + "mygame/002"));
    EXPECT_FALSE(fileExists(profilePath + "mygame/000"));
}

TEST_F(KitTest, UnknownItemsAndMissingArgumentsAreErrors)
{
    open();
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    EXPECT_EQ(vynAchieveItem(game, 2), VynErrorNoSuchItem);
    VynItem item;
    EXPECT_EQ(vynGetItem(game, 2, &item), VynErrorNoSuchItem);
    EXPECT_EQ(vynAchieveItem(nullptr, 1), VynErrorArgument);
    EXPECT_EQ(vynSetTitle(nullptr, "x", "y"), VynErrorArgument);
    // Starts as a real handle, to show that a failed open sets it to null instead of leaving the
    // old value. The member game keeps its own copy, so nothing is lost.
    VynGame* other = game;
    EXPECT_EQ(vynOpenGame(nullptr, "vyn_ann", "g", &other), VynErrorArgument);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "g", nullptr), VynErrorArgument);
    // A missing handle gives an empty string, not null, so the result can be used as text straight
    // away.
    EXPECT_STREQ(vynGamePath(nullptr), "");
}

// An item file the kit cannot read is never replaced by one that lacks
// its records.
TEST_F(KitTest, UnreadableRecordsAreNotOverwritten)
{
    open();
    makeDir(profilePath + "mygame/vyn.dat");  // a folder where the file should be
    // Removed so that the last check can tell whether a failed call left a new marker.
    std::remove((profilePath + "update").c_str());
    EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynErrorRead);
    EXPECT_EQ(vynAchieveItem(game, 1), VynErrorRead);
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.summary"));
    EXPECT_FALSE(fileExists(profilePath + "update"));
}

// What the player could never see right is refused, each with its own code.
TEST_F(KitTest, PicturesThePlayerCannotSeeRightAreRefused)
{
    open();
    struct Case {
        const char* what;
        std::string bmp;
        bool icon;
        VynResult expected;
    };
    // Neither side may be larger than 24 pixels, and smaller is allowed. The icon flag selects the
    // call, since icons and item pictures must follow the same rules. RLE8 compression and a 2-bit
    // depth are refused even at the right size.
    const Case cases[] = {
        {"a 64 x 64 icon over the card and the logo", handBmp(64, 64), true, VynErrorPictureSize},
        {"a 25 x 24 icon", handBmp(25, 24), true, VynErrorPictureSize},
        {"a 48 x 48 item picture over its neighbours", handBmp(48, 48), false, VynErrorPictureSize},
        {"a 24 x 25 item picture", handBmp(24, 25), false, VynErrorPictureSize},
        {"an RLE8 item picture", handBmp(24, 24, 8, 1), false, VynErrorBmpCompression},
        {"an RLE8 icon", handBmp(24, 24, 8, 1), true, VynErrorBmpCompression},
        {"a 2-bit item picture", handBmp(24, 24, 2), false, VynErrorBmpDepth},
        {"a 24 x 24 icon", handBmp(24, 24), true, VynOk},
        {"a 16 x 16 8-bit item picture", handBmp(16, 16, 8), false, VynOk},
    };
    for (const Case& c : cases) {
        const VynResult result = c.icon ? vynSetGameIconData(game, c.bmp.data(), c.bmp.size())
                                        : vynSetItemPictureData(game, 1, c.bmp.data(), c.bmp.size());
        EXPECT_EQ(result, c.expected) << c.what << ": " << vynErrorMessage(result);
    }
    // Each accepted case is the last of its kind, so the two files must hold exactly those bytes.
    EXPECT_EQ(file("vyn.icon"), handBmp(24, 24));
    EXPECT_EQ(file("001"), handBmp(16, 16, 8));
}

// On a FAT card "Update" is the marker and "VYN.CFG" the profile's file.
TEST_F(KitTest, ReservedNamesAreReservedInAnyCase)
{
    for (const char* name : {"update", "Update", "UPDATE", "uPdAtE", "vyn.cfg", "VYN.CFG", "Vyn.alia"}) {
        VynGame* other = nullptr;
        EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", name, &other), VynErrorGameName) << name;
        EXPECT_EQ(other, nullptr);
    }
    EXPECT_FALSE(fileExists(profilePath + "Update"));
    VynGame* fine = nullptr;
    // Only the whole name is reserved: "updates" merely begins like the marker and is allowed.
    EXPECT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "updates", &fine), VynOk);
    vynCloseGame(fine);
}

// The marker comes before the first change: a call that fails half-way
// still leaves VYN a reason to recount.
TEST_F(KitTest, TheMarkerComesBeforeTheFirstChange)
{
    open();
    ASSERT_EQ(std::remove((profilePath + "update").c_str()), 0);
    // The summary cannot be written (a folder holds its temporary name):
    // the marker was left before, and neither file is replaced, since the
    // two go to the card together or not at all.
    makeDir(profilePath + "mygame/vyn.summary.new");
    // The entry inside keeps the folder from being removed as an empty one, so the temporary name
    // stays blocked.
    makeDir(profilePath + "mygame/vyn.summary.new/keep");
    EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynErrorWrite);
    // The item file was ready to go, but it may not appear without its summary, and its temporary
    // file has to be cleaned up as well.
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.dat"));
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.dat.new"));
    EXPECT_TRUE(fileExists(profilePath + "update"));
}

// Temporary files are made fresh: a link planted at one's name is not
// written through.
TEST_F(KitTest, ALinkAtATemporaryNameIsNotFollowed)
{
    open();
    const std::string outside = root.path() + "/outside";
    writeFile(outside, "precious");
    // Opening this name in the ordinary way would follow the link and write into the file outside
    // the game's folder.
    ASSERT_EQ(symlink(outside.c_str(), (profilePath + "mygame/vyn.dat.new").c_str()), 0);
    ASSERT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    EXPECT_EQ(readFile(outside), "precious");
    // One record of four 32-bit fields.
    EXPECT_EQ(file("vyn.dat").size(), 16u);
    struct stat st;
    // lstat looks at the entry itself. stat would follow a link and report the regular file behind
    // it.
    EXPECT_EQ(lstat((profilePath + "mygame/vyn.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// Pipes are never read (a read would wait for a writer for ever), and a
// record file larger than VYN reads is refused rather than cut.
TEST_F(KitTest, OnlyRegularFilesOfUsableSizeAreRead)
{
    open();
    // The pipe has no writer. A plain read would hang the test here, so getting past the call is
    // part of the check.
    ASSERT_EQ(mkfifo((profilePath + "mygame/vyn.summary").c_str(), 0644), 0);
    VynSummary summary;
    // A summary that is not a regular file counts as absent: the call succeeds and the numbers are
    // zero.
    EXPECT_EQ(vynGetSummary(game, &summary), VynOk);
    EXPECT_EQ(summary.itemCount, 0);
    const std::string fifo = root.path() + "/picture.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(vynSetItemPicture(game, 1, fifo.c_str()), VynErrorRead);
    EXPECT_EQ(vynSetGameIcon(game, fifo.c_str()), VynErrorRead);

    // One record more than the limit. Cutting the file to size and writing it back would lose that
    // record, so the call must fail and the size stay the same.
    writeFile(profilePath + "mygame/vyn.dat", std::string(16 * (VYN_MAX_ITEMS + 1), '\0'));
    EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynErrorTooLarge);
    EXPECT_EQ(file("vyn.dat").size(), 16u * (VYN_MAX_ITEMS + 1));
    EXPECT_NE(std::string(vynErrorDetail()).find("mygame/vyn.dat is larger than"), std::string::npos)
        << vynErrorDetail();
    // Exactly VYN_MAX_ITEMS records, numbered from 1. Item 5 is among them, so defining it changes
    // a record and does not need room for a new one.
    std::string full;
    for (int32_t n = 1; n <= VYN_MAX_ITEMS; ++n)
        full += encodeRecordItems({RecordItem{n, 0, 0, 0}});
    writeFile(profilePath + "mygame/vyn.dat", full);
    EXPECT_EQ(vynDefineItem(game, 5, 1, 0), VynOk);  // changing one of them is fine
}

// One item per place of the browser's grid: numbers 1 to 50, at most 50
// items, whatever else a hand-made "vyn.dat" holds.
TEST_F(KitTest, ItemNumbersAreThePlacesOfTheGrid)
{
    open();
    ASSERT_EQ(std::remove((profilePath + "update").c_str()), 0);
    // The nearest numbers outside 1 to 50, some larger ones, and both ends of the 32-bit range.
    for (int32_t number : {0, -1, 51, 100, 1024, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(vynDefineItem(game, number, 10, 0), VynErrorItemNumber) << number;
        EXPECT_EQ(vynSetItemText(game, nullptr, number, "x", "x"), VynErrorItemNumber) << number;
    }
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.dat"));
    EXPECT_FALSE(fileExists(profilePath + "mygame/vyn.desc.default"));
    EXPECT_FALSE(fileExists(profilePath + "update"));
    EXPECT_NE(std::string(vynErrorMessage(VynErrorItemNumber)).find("1 to 50"), std::string::npos);
    EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynOk);
    EXPECT_EQ(vynDefineItem(game, 50, 10, 0), VynOk);

    // Fifty items of other numbers, written by hand: no room for another.
    std::string fifty;
    // Numbers 101 to 150 are fifty records, so the game is full although none of them has a number
    // the kit would give out. Item 1 is valid in itself and is refused only because it would be
    // the fifty-first.
    for (int32_t n = 101; n <= 150; ++n)
        fifty += encodeRecordItems({RecordItem{n, 1, 0, 0}});
    writeFile(profilePath + "mygame/vyn.dat", fifty);
    EXPECT_EQ(vynDefineItem(game, 1, 10, 0), VynErrorItemNumber);
    EXPECT_EQ(file("vyn.dat"), fifty);
    EXPECT_EQ(vynAchieveItem(game, 120), VynOk);  // its own items still work
}

// A failure about a file names the file and the system's reason; other
// failures, and successes, leave nothing behind from an earlier one.
TEST_F(KitTest, FailuresNameTheFileAndTheCause)
{
    open();
    const std::string bmp = sdlBmp(root.path() + "/pic.bmp");
    // These entries are the obstacles for the cases below: a folder in the place of a text file, a
    // folder that cannot be cleared away at a temporary name, and a file where a game folder
    // should be.
    makeDir(profilePath + "mygame/vyn.desc.English");
    makeDir(profilePath + "mygame/vyn.title.new");
    makeDir(profilePath + "mygame/vyn.title.new/keep");
    writeFile(profilePath + "other", "x");
    struct Case {
        const char* what;
        // Stored as a function, so the call runs inside the loop and not while the table is built.
        // Otherwise every failure would happen before the first check.
        std::function<VynResult()> call;
        VynResult expected;
        std::string detail;  // what vynErrorDetail must hold ("" for nothing)
    };
    VynGame* other = nullptr;
    const Case cases[] = {
        {"a folder where texts belong", [&] { return vynSetItemText(game, "English", 1, "x", "y"); }, VynErrorRead,
         profilePath + "mygame/vyn.desc.English is a folder, not a file"},
        {"a file that cannot be replaced", [&] { return vynSetTitle(game, "Star Fall", "Nova"); }, VynErrorWrite,
         "cannot write " + profilePath + "mygame/vyn.title.new: "},
        {"a picture that is not there", [&] { return vynSetGameIcon(game, (root.path() + "/none.bmp").c_str()); },
         VynErrorRead, "cannot read " + root.path() + "/none.bmp: No such file or directory"},
        {"a profile without its vyn.cfg", [&] { return vynOpenGame(rootPath.c_str(), "vyn_bob", "g", &other); },
         VynErrorNoProfile, rootPath + "vyn_bob/ is missing"},
        {"a game folder that is a file", [&] { return vynOpenGame(rootPath.c_str(), "vyn_ann", "other", &other); },
         VynErrorNotFolder, profilePath + "other/ is there but is not a folder"},
        {"a marker with CR LF", [&] {
             // Written when the case runs, so the other cases do not meet this marker.
             writeFile(rootPath + "activevyn", "vyn_ann\r\n");
             return vynOpenGame(rootPath.c_str(), nullptr, "g", &other);
         },
         VynErrorActiveProfile, rootPath + "activevyn ends its line with a carriage return"},
        {"a text too long", [&] { return vynSetTitle(game, std::string(1001, 'x').c_str(), nullptr); },
         VynErrorTextTooLong, "the game's title (vyn.title): 1001 bytes, at most 1000"},
        {"a success", [&] { return vynSetItemPictureData(game, 1, bmp.data(), bmp.size()); }, VynOk, ""},
    };
    for (const Case& c : cases) {
        // Each call starts after a failure that named a file.
        ASSERT_EQ(vynSetItemText(game, "English", 1, "x", "y"), VynErrorRead);
        ASSERT_STRNE(vynErrorDetail(), "");
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // Copied at once, because a later kit call changes the detail.
        const std::string detail = vynErrorDetail();
        if (c.detail.empty()) {
            EXPECT_EQ(detail, "") << c.what;
        } else {
            // Only the beginning is compared, since some cases leave out the system's own wording
            // that follows.
            EXPECT_EQ(detail.compare(0, c.detail.size(), c.detail), 0) << c.what << ": " << detail;
        }
    }
    EXPECT_EQ(other, nullptr);
}

// A 32-bit BMP as paint programs write it: the plain 40-byte header, whose
// pixels carry a fourth byte nobody reads, or a version 5 header whose masks
// make that byte the alpha channel. alpha(x, y) is that byte.
std::string bmp32(int side, bool v5, const std::function<int(int, int)>& alpha)
{
    // The lower 24 bits are the same orange everywhere, so the cases differ only in the byte put
    // into bits 24 to 31.
    return paintBmp(
        side, side, v5, [&](int x, int y) { return 0x00FF8800u | (uint32_t(alpha(x, y)) << 24); }, false);
}

TEST_F(KitTest, PicturesWithAnAlphaChannelAreRefused)
{
    open();
    // A filled circle around (12, 12): pixels with a squared distance below 100 are opaque. The
    // centre gives 0 and is opaque, while the corner (0, 0) gives 288 and is transparent.
    auto disc = [](int x, int y) { return (x - 12) * (x - 12) + (y - 12) * (y - 12) < 100 ? 255 : 0; };
    struct Case {
        const char* what;
        std::string bmp;
        VynResult expected;
    };
    // What counts is whether the fourth byte varies. All 255 is opaque, and all 0 under a plain
    // header means that the byte is unused; both are accepted. A mixture is real transparency and
    // is refused, even under the plain header and even for a single pixel.
    const Case cases[] = {
        {"a disc on transparency, version 5 header", bmp32(24, true, disc), VynErrorBmpAlpha},
        {"a disc on transparency, plain header", bmp32(24, false, disc), VynErrorBmpAlpha},
        {"one pixel half transparent", bmp32(24, true, [](int x, int y) { return x == 3 && y == 4 ? 128 : 255; }),
         VynErrorBmpAlpha},
        {"opaque everywhere, version 5 header", bmp32(24, true, [](int, int) { return 255; }), VynOk},
        {"the fourth byte unused", bmp32(24, false, [](int, int) { return 0; }), VynOk},
        {"the fourth byte all 255", bmp32(24, false, [](int, int) { return 255; }), VynOk},
    };
    for (const Case& c : cases) {
        // Checking a picture and storing it must give the same answer, so a caller can ask first
        // without writing.
        EXPECT_EQ(vynCheckPicture(c.bmp.data(), c.bmp.size(), 0), c.expected) << c.what;
        EXPECT_EQ(vynSetGameIconData(game, c.bmp.data(), c.bmp.size()), c.expected) << c.what;
        if (c.expected != VynOk) {
            EXPECT_NE(file("vyn.icon"), c.bmp) << c.what;
        }
    }
    // The message has to point the user to the command that helps.
    EXPECT_NE(std::string(vynErrorMessage(VynErrorBmpAlpha)).find("vyn-card picture"), std::string::npos);
}

// A cut between the kit's two writes leaves "vyn.summary" behind "vyn.dat";
// the kit, which wrote both, mends its own game's pair when it opens the
// game again, and leaves every pair it could not have written as it is.
TEST_F(KitTest, OpeningMendsTheSummaryACutLeftBehind)
{
    auto items = [](std::initializer_list<RecordItem> list) { return encodeRecordItems(list); };
    auto summary = [](int32_t a, int32_t n, int32_t p, int32_t m, int32_t f) {
        GameSummary s;
        s.achievedCount = a;
        s.itemCount = n;
        s.points = p;
        s.maxPoints = m;
        s.favouriteScore = f;
        return encodeGameSummary(s);
    };
    // One achieved item of 10 points and one open item of 20, so the matching summary is 1 of 2
    // items and 10 of 30 points.
    const std::string two = items({RecordItem{1, 10, 0, 1}, RecordItem{2, 20, 0, 0}});
    struct Case {
        const char* what;
        std::string dat;      // "" for none
        const char* summary;  // null for none
        std::string summaryBytes;
        std::string expected;  // the summary after opening ("" for none)
    };
    // The summary as it stood before the second item was added. The favourite score of 7 cannot be
    // worked out from the items, so mending must carry it over.
    const std::string behind = summary(1, 1, 10, 10, 7);
    // Only the first two cases are mended. The others are in step already, have no items to count
    // from, or hold something the kit would not have written: a record cut after 20 bytes, extra
    // bytes behind the summary, too many records. Replacing those could destroy the game's own
    // data.
    const Case cases[] = {
        {"a second item added, summary of one", two, "", behind, summary(1, 2, 10, 30, 7)},
        {"the first item written, no summary yet", items({RecordItem{1, 10, 0, 0}}), nullptr, "",
         summary(0, 1, 0, 10, 0)},
        {"in step", two, "", summary(1, 2, 10, 30, 7), summary(1, 2, 10, 30, 7)},
        {"no items, a summary of the game's own", "", "", summary(3, 10, 30, 100, 5), summary(3, 10, 30, 100, 5)},
        {"an empty vyn.dat", std::string("\0", 0), "", summary(3, 10, 30, 100, 5), summary(3, 10, 30, 100, 5)},
        {"a record cut short", two.substr(0, 20), "", behind, behind},
        {"a summary with bytes of the game's own", two, "", behind + "more", behind + "more"},
        {"more records than the kit writes", std::string(16 * (VYN_MAX_ITEMS + 1), '\0'), "", behind, behind},
    };
    for (const Case& c : cases) {
        const std::string folder = profilePath + "mygame/";
        // Every case starts without the files of the case before, so what is found after opening
        // comes from this case alone.
        std::remove((folder + "vyn.dat").c_str());
        std::remove((folder + "vyn.summary").c_str());
        std::remove((profilePath + "update").c_str());
        // The folder is there before open is called. Creating it would itself leave an "update"
        // marker and hide whether mending did.
        makeDir(folder);
        // An empty string stands for no file, except in the one case that wants a file of zero
        // bytes; that case is picked out by its description.
        if (!c.dat.empty() || std::string(c.what) == "an empty vyn.dat")
            writeFile(folder + "vyn.dat", c.dat);
        if (c.summary)
            writeFile(folder + "vyn.summary", c.summaryBytes);
        // Another game of the profile in the same state is not the kit's
        // to mend.
        makeDir(profilePath + "othergame");
        // The same mismatch that gets mended in "mygame", placed next door, where opening "mygame"
        // must not touch it.
        writeFile(profilePath + "othergame/vyn.dat", two);
        writeFile(profilePath + "othergame/vyn.summary", behind);

        ASSERT_NE(open(), nullptr) << c.what;
        EXPECT_EQ(file("vyn.summary"), c.expected) << c.what;
        EXPECT_EQ(readFile(profilePath + "othergame/vyn.summary"), behind) << c.what;
        // The case counts as mended when the expected bytes differ from those it started with;
        // with no summary at the start, that is any result at all.
        const bool mended = c.expected != (c.summary ? c.summaryBytes : "");
        // A mended summary changes the totals: the marker asks VYN to recount.
        EXPECT_EQ(fileExists(profilePath + "update"), mended) << c.what;
    }
}

TEST(KitMessages, EveryResultHasItsOwnMessage)
{
    std::set<std::string> seen;
    // The result codes run from 0 without gaps up to VynResultCount, so the loop meets each of
    // them once.
    for (int r = 0; r < VynResultCount; ++r) {
        const std::string message = vynErrorMessage(VynResult(r));
        EXPECT_FALSE(message.empty()) << r;
        // insert reports false in second when the same message was seen under an earlier code.
        EXPECT_TRUE(seen.insert(message).second) << r << ": " << message;
    }
    // One value below and one above the valid codes: both must give the fallback text instead of
    // reading outside the messages.
    EXPECT_STREQ(vynErrorMessage(VynResult(-1)), "unknown result code");
    EXPECT_STREQ(vynErrorMessage(VynResultCount), "unknown result code");
}

// The kit's records as the program itself loads them.
class KitLoaderTest : public SdlTest {};

TEST_F(KitLoaderTest, TheProgramLoadsWhatTheKitWrote)
{
    // The kit writes straight into the folder the program reads from, so nothing is converted or
    // copied in between.
    const std::string rootPath = app.dataRoot;
    makeProfile(rootPath, "vyn_ann", "Ann", "Deutsch");
    const std::string bmp = sdlBmp(root.path() + "/pic.bmp", 0x00FF0000);

    VynGame* game = nullptr;
    ASSERT_EQ(vynOpenGame(rootPath.c_str(), "vyn_ann", "quest", &game), VynOk);
    // The leading space of the author is deliberate: it must come back unchanged.
    ASSERT_EQ(vynSetTitle(game, "Gem Quest", " Lumen Soft"), VynOk);
    // Item 3 is defined before item 1, to show that the loader keeps the order of the file and
    // does not sort by number.
    ASSERT_EQ(vynDefineItem(game, 3, 5, 0), VynOk);
    ASSERT_EQ(vynDefineItem(game, 1, 20, 1), VynOk);
    ASSERT_EQ(vynSetItemText(game, "English", 3, "Ruby", "Find a ruby."), VynOk);
    ASSERT_EQ(vynSetItemText(game, "Deutsch", 3, "Rubin", "Finde einen Rubin. \xC4tsch!"), VynOk);
    // A title of the full 20 characters has to come through the program's loader without being
    // cut.
    ASSERT_EQ(vynSetItemText(game, "Deutsch", 1, std::string(20, 'x').c_str(), "secret"), VynOk);
    ASSERT_EQ(vynSetItemPictureData(game, 3, bmp.data(), bmp.size()), VynOk);
    ASSERT_EQ(vynAchieveItem(game, 3), VynOk);
    ASSERT_EQ(vynSetFavouriteScore(game, 9), VynOk);
    vynCloseGame(game);

    // The profile is set up in memory by hand. Its language decides which text file loadItemTexts
    // picks, and here that is the German one.
    Profile profile;
    profile.directory = "vyn_ann";
    profile.language = "Deutsch";
    app.profiles.push_back(profile);
    app.currentProfile = 0;

    ASSERT_TRUE(hasPendingUpdate());
    // Recounts the totals from the game's files and uses up the marker: 1 of 2 items and 5 of 5 +
    // 20 = 25 points.
    rebuildRecordSummary();
    EXPECT_FALSE(hasPendingUpdate());
    EXPECT_EQ(app.profiles[0].achievedTotal, 1);
    EXPECT_EQ(app.profiles[0].itemTotal, 2);
    EXPECT_EQ(app.profiles[0].pointsTotal, 5);
    EXPECT_EQ(app.profiles[0].maxPointsTotal, 25);

    // The list comes first, since the loaders below read the current game out of it.
    buildGameList();
    ASSERT_EQ(app.gameList, std::vector<std::string>{"quest"});
    loadGameSummary();
    loadGameItems();
    loadItemTexts();
    const GameRecord& record = app.gameRecord;
    EXPECT_EQ(record.title, "Gem Quest");
    EXPECT_EQ(record.author, " Lumen Soft");
    EXPECT_EQ(record.summary.achievedCount, 1);
    EXPECT_EQ(record.summary.itemCount, 2);
    EXPECT_EQ(record.summary.points, 5);
    EXPECT_EQ(record.summary.maxPoints, 25);
    EXPECT_EQ(record.summary.favouriteScore, 9);
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[0].number, 3);
    EXPECT_EQ(record.items[0].achieved, 1);
    EXPECT_EQ(record.items[1].number, 1);
    EXPECT_EQ(record.items[1].secret, 1);
    ASSERT_EQ(record.texts.size(), 2u);  // the player's language, Deutsch
    EXPECT_EQ(record.texts[0].number, 3);
    EXPECT_EQ(record.texts[0].titleText(), "Rubin");
    EXPECT_EQ(record.texts[0].descriptionText(), "Finde einen Rubin. \xC4tsch!");
    EXPECT_EQ(record.texts[1].titleText(), std::string(20, 'x'));
    // Slots count from 0, so the picture of item 3 is in icons[2]. Item 1 was given none, so
    // icons[0] stays null.
    ASSERT_NE(record.icons[2], nullptr);
    EXPECT_EQ(record.icons[2]->w, 24);
    EXPECT_EQ(record.icons[0], nullptr);
}

// The example of the record format document is a C89 program that compiles
// against the kit's header, as it stands beside the kit's .c.
TEST(KitDocument, TheCExampleCompilesAsC)
{
    const std::string doc = readFile(VYN_SOURCE_DIR "/docs/record-format.md");
    const std::string begin = "```c\n";
    const size_t start = doc.find(begin);
    ASSERT_NE(start, std::string::npos) << "no C example in docs/record-format.md";
    // The search starts behind the opening fence, or it would find those same three backticks
    // again.
    const size_t end = doc.find("```", start + begin.size());
    ASSERT_NE(end, std::string::npos);
    TempDir dir;
    const std::string source = dir.path() + "/example.c";
    writeFile(source, doc.substr(start + begin.size(), end - start - begin.size()));

    // VYN_SOURCE_DIR is a string literal, so the three pieces are joined at compile time.
    const std::string include = "-I" VYN_SOURCE_DIR "/sdk";
    // Warnings count as errors and extensions are refused, so the example has to be strict C89.
    // With -fsyntax-only nothing is built and no output file is left.
    std::vector<std::string> args = {"cc", "-std=c89", "-Wall", "-Wextra", "-Werror", "-pedantic",
                                     "-fsyntax-only", include, source};
    // posix_spawnp wants pointers to writable characters, ended by a null. They point into the
    // strings of args, so args must not change or go away before the call.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "cc", nullptr, nullptr, argv.data(), environ) != 0)
        GTEST_SKIP() << "no C compiler";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS is meaningful only after a normal exit, so that is tested first; a compiler
    // ended by a signal fails too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the C example does not compile";
}

// The scramble table of the record format document is the code's.
TEST(KitDocument, TheScrambleTableMatchesTheCode)
{
    const std::string doc = readFile(VYN_SOURCE_DIR "/docs/record-format.md");
    // Counts the bytes compared. Without it, a document whose table was missing or laid out
    // differently would pass with no comparison made.
    int checked = 0;
    // Rows read "| 0x10 | 0x25 | 0x2D | ..." : the row's first plain byte,
    // then sixteen stored bytes.
    size_t at = 0;
    while ((at = doc.find("\n| 0x", at)) != std::string::npos) {
        // Steps past the newline that was matched. The next search then starts inside this row and
        // finds the newline in front of the following one.
        ++at;
        const size_t lineEnd = doc.find('\n', at);
        const std::string row = doc.substr(at, lineEnd - at);
        std::vector<int> values;
        // Takes the two hex digits after each "0x" in the row.
        for (size_t p = row.find("0x"); p != std::string::npos; p = row.find("0x", p + 2))
            values.push_back(std::stoi(row.substr(p + 2, 2), nullptr, 16));
        // A table row has its first plain byte and sixteen stored ones, 17 values in all. Rows
        // with another number of values belong to other tables.
        if (values.size() != 17)
            continue;
        for (int i = 0; i < 16; ++i) {
            // The row starting 0x10 covers plain bytes 0x10 to 0x1F, so its column i is compared
            // with the scrambled form of 0x10 + i.
            EXPECT_EQ(values[1 + i], scrambleByte(static_cast<unsigned char>(values[0] + i)))
                << "plain byte " << values[0] + i;
            ++checked;
        }
    }
    // Sixteen rows of sixteen bytes cover each byte value once.
    EXPECT_EQ(checked, 256);
}

}  // namespace
