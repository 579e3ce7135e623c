// The language catalogue and the interface texts: how language file lines are
// cut, how names and numbers are read, and how switching replaces the texts.
// Each test works in its own temporary "lang" folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "render/prompts.h"
#include "tests/support/test_support.h"

namespace {

// Fixture for the tests that follow. The catalogue is global in app and scanLanguages takes no
// path, so the class isolates a test by resetting the catalogue and by changing the working
// directory of the whole process. Tests write files with addFile, scan, then find their entries
// with indexOf.
class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entries and texts live in app and outlast a test, so start empty; several tests expect
        // an empty table without having loaded anything.
        app.languageCatalog = LanguageCatalog{};
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        makeDir(dir.path() + "/lang");
    }
    void TearDown() override
    {
        app.languageCatalog = LanguageCatalog{};
        // The working directory is shared by the whole test program. Go back here, before dir is
        // destroyed and before a later test opens paths relative to the runtime folder.
        ASSERT_EQ(chdir(VYN_RUNTIME_DIR), 0);
    }
    // The bytes are written as given, so a test supplies its own line ends. The name may hold a
    // subfolder, as in "sub/x.lng", if that folder was made first.
    void addFile(const std::string& name, const std::string& bytes) { writeFile(dir.path() + "/lang/" + name, bytes); }
    // Entries come in the order the folder lists them, which a test cannot predict, so indices are
    // looked up by file name. Gives -1 for a file that is not listed.
    int indexOf(const std::string& file) const
    {
        const auto& entries = app.languageCatalog.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].file == file)
                return static_cast<int>(i);
        return -1;
    }
    // Scans the folder and loads the entry of file.
    void scanAndLoad(const std::string& file)
    {
        // Scan on each call: a test may rewrite its file and call this again, and the index must
        // come from the current list.
        scanLanguages();
        const int index = indexOf(file);
        // A failed ASSERT returns from this helper only, so loadLanguage is not reached with -1,
        // while the calling test itself runs on.
        ASSERT_GE(index, 0) << file;
        loadLanguage(index);
    }
    TempDir dir;
};

// A language file of texts first..last, each "<prefix> <n>".
std::string numberedTexts(const std::string& name, int first, int last, const std::string& prefix)
{
    // The name line comes first and sets no text. For ("English", 1, 3, "en") the result is "@lang
    // English", "@1 en 1", "@2 en 2" and "@3 en 3", each ended by CR LF.
    std::string bytes = "@lang " + name + "\r\n";
    for (int n = first; n <= last; ++n)
        bytes += "@" + std::to_string(n) + " " + prefix + " " + std::to_string(n) + "\r\n";
    return bytes;
}

// ---- display names -------------------------------------------------------

struct NameCase {
    const char* what;
    std::string bytes;
    std::string name;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages. The label
// stands in for the file's bytes, which exceed 40000 in some cases.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class NameLine : public LanguageFolder, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameLine, GivesTheDisplayName)
{
    addFile("a.lng", GetParam().bytes);
    // The name is read twice, directly from the file and through the scanned catalogue, and both
    // ways must agree.
    EXPECT_EQ(readLanguageKey("a.lng", "lang"), GetParam().name);
    scanLanguages();
    ASSERT_EQ(languageCount(), 1);
    EXPECT_EQ(languageName(0), GetParam().name);
}

// These two strings sit on either side of the line length limit, counted without the line feed:
// 1023 bytes are still read, 1024 end the reading of the file.
const std::string overLong(1024, 'x');
const std::string longest(1023, 'x');

// Many short comment lines: enough bytes to reach past the first read.
std::string commentLines(size_t bytes)
{
    // Adds whole 14-byte lines, so the result can pass the requested size by up to 13 bytes: 40000
    // gives 2858 lines, or 40012 bytes, which is more than two 16 KiB blocks.
    std::string out;
    while (out.size() < bytes)
        out += "comment line\r\n";
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NameLine,
    ::testing::Values(
        NameCase{"crlf", "@lang English\r\n", "English"},
        // The value always loses the line's last byte, CR or not.
        NameCase{"bare line feed", "@lang English\n", "Englis"},
        NameCase{"last line without a line end", "@1 x\r\n@lang English", "Englis"},
        NameCase{"two spaces", "@lang  English\r\n", " English"},
        NameCase{"keys compare with case", "@Lang English\r\n@LANG English\r\n", ""},
        NameCase{"longer key word", "@language English\r\n@langx English\r\n", ""},
        NameCase{"first lang line wins", "@lang First\r\n@lang Second\r\n", "First"},
        NameCase{"comments before", "comment line\r\n\r\nlang Plain\r\n@lang English\r\n", "English"},
        NameCase{"no separator: carriage return stays in the key", "@lang\r\n@lang English\r\n", "English"},
        NameCase{"leading space is not the separator", " @lang English\r\n", ""},
        NameCase{"latin-1 bytes unchanged", "@lang Fran\xe7" "ais\r\n", "Fran\xe7" "ais"},
        NameCase{"no lang line", "@1 Hello\r\n@author Someone\r\n", ""},
        NameCase{"empty file", "", ""},
        NameCase{"longest line still read", longest + "\n@lang English\r\n", "English"},
        NameCase{"over-long line ends the file", overLong + "\n@lang English\r\n", ""},
        NameCase{"over-long line ends a large file", overLong + "\n" + commentLines(40000) + "@lang English\r\n", ""},
        NameCase{"name after many lines", commentLines(40000) + "@lang English\r\n", "English"},
        NameCase{"over-long lang line", "@lang " + overLong + "\r\n@lang English\r\n", ""},
        NameCase{"over-long last line without line end", "@1 x\r\n" + overLong, ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // The label becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores. Labels must therefore still differ once other characters are replaced:
        // "two spaces" becomes "two_spaces".
        std::string name;
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold.
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(LanguageFolder, KeyLookupTakesAnyKeyWordAndStopsAtTheFirstMatch)
{
    addFile("a.lng", "@lang English\r\n@author Ann Lee\r\n@author Bob\r\n");
    EXPECT_EQ(readLanguageKey("a.lng", "author"), "Ann Lee");
    EXPECT_EQ(readLanguageKey("a.lng", "Author"), "");
    EXPECT_EQ(readLanguageKey("missing.lng", "lang"), "");
}

// The file is read in blocks of 16 KiB; a line cut by a block boundary must
// come out whole, and the length limit must hold across the boundary too.
TEST_F(LanguageFolder, LinesAcrossReadBlocksAreWhole)
{
    // The boundary is at byte 16384 and the name line is 16 bytes long. Starting at 16370, its 14
    // visible bytes end one block and CR LF opens the next; at 16379 the cut falls right after
    // "@lang"; from 16385 on the line lies wholly behind the boundary.
    for (size_t start = 16370; start <= 16400; start += 3) {
        std::string bytes;
        // Fills with 60-byte lines until 61 to 120 bytes remain, so the subtraction below cannot
        // wrap and the last filler line stays far under the length limit. For start 16370, 271
        // lines make 16260 bytes and the last one takes the other 110.
        while (bytes.size() + 120 < start)
            bytes += std::string(58, 'c') + "\r\n";
        bytes += std::string(start - bytes.size() - 2, 'c') + "\r\n";
        ASSERT_EQ(bytes.size(), start);
        addFile("a.lng", bytes + "@lang Straddle\r\n");
        EXPECT_EQ(readLanguageKey("a.lng", "lang"), "Straddle") << "line at " << start;
        addFile("b.lng", bytes + longest + "\n@lang Straddle\r\n");
        EXPECT_EQ(readLanguageKey("b.lng", "lang"), "Straddle") << "1023-byte line at " << start;
        addFile("c.lng", bytes + overLong + "\n@lang Straddle\r\n");
        EXPECT_EQ(readLanguageKey("c.lng", "lang"), "") << "1024-byte line at " << start;
    }
}

// Deterministic junk bytes without line feeds.
std::string junk(size_t size, unsigned seed)
{
    // A linear congruential generator: unsigned arithmetic wraps by definition, so a seed gives
    // the same bytes on each run. Bits 16 to 23 are used since the low bits of such a generator
    // repeat quickly. Line feeds are replaced so that the caller alone decides where lines end.
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>((seed >> 16) & 0xff);
        if (b == '\n')
            b = '@';
    }
    return bytes;
}

TEST_F(LanguageFolder, BinaryJunkGivesNoNameAndNoTexts)
{
    // One huge line: the reading ends at the length limit.
    addFile("junk.bin", junk(4 << 20, 7) + "\n@lang Junk\r\n");
    // Junk cut into short lines, the name at the end: found.
    std::string lines;
    // Each step of 200 copies 199 bytes and adds a line feed, which makes 1500 lines well under
    // the limit. Another seed could by chance produce an earlier name line, and that one would win
    // over the line at the end.
    const std::string chunk = junk(300000, 9);
    for (size_t i = 0; i < chunk.size(); i += 200)
        lines += chunk.substr(i, 199) + "\n";
    addFile("short.bin", lines + "@lang Found\r\n");
    scanLanguages();
    ASSERT_EQ(languageCount(), 2);
    EXPECT_EQ(languageName(indexOf("junk.bin")), "");
    EXPECT_EQ(languageName(indexOf("short.bin")), "Found");

    // The file can be read, but its first line is already too long, so loading it yields a table
    // without texts.
    loadLanguage(indexOf("junk.bin"));
    EXPECT_TRUE(app.languageCatalog.table.empty());
    EXPECT_STREQ(uiText(1), "");
}

// ---- the catalogue -------------------------------------------------------

TEST_F(LanguageFolder, MissingFolderGivesAnEmptyCatalogue)
{
    // rmdir removes only an empty folder, which holds here because the test adds no file. The
    // calls below then use an index and a name that the empty catalogue does not have, and must do
    // nothing.
    rmdir((dir.path() + "/lang").c_str());
    scanLanguages();
    EXPECT_EQ(languageCount(), 0);
    EXPECT_EQ(languageName(0), "");
    loadLanguage(0);
    selectLanguage("English");
    EXPECT_STREQ(uiText(1), "");
}

// The scan filters neither by extension nor by file type, nor does it drop entries without a name
// or with a name already taken. It does not descend either: "sub" is one entry and "sub/x.lng"
// none, which makes six.
TEST_F(LanguageFolder, EveryEntryButDotsIsListedInListingOrder)
{
    addFile("b.lng", "@lang English\r\n");
    addFile("a.lng", "@lang English\r\n");  // same name: both stay
    addFile("c.txt", "@1 no name line\r\n");
    addFile(".hidden", "@lang Hidden\r\n");
    makeDir(dir.path() + "/lang/sub");
    addFile("sub/x.lng", "@lang Sub\r\n");
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here,
    // so a scan that simply opened each entry would never return.
    ASSERT_EQ(mkfifo((dir.path() + "/lang/pipe").c_str(), 0644), 0);

    scanLanguages();

    // The order the folder lists its entries in, without "." and "..".
    std::vector<std::string> listed;
    // Nothing changes the folder after the scan, so reading it again gives the order to compare
    // with; a sorted list would not do, as the order depends on the file system.
    DIR* d = opendir((dir.path() + "/lang").c_str());
    ASSERT_NE(d, nullptr);
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            listed.push_back(e->d_name);
    closedir(d);

    std::vector<std::string> files;
    for (const LanguageEntry& e : app.languageCatalog.entries)
        files.push_back(e.file);
    EXPECT_EQ(files, listed);
    ASSERT_EQ(languageCount(), 6);

    EXPECT_EQ(languageName(indexOf("a.lng")), "English");
    EXPECT_EQ(languageName(indexOf("b.lng")), "English");
    EXPECT_EQ(languageName(indexOf(".hidden")), "Hidden");
    EXPECT_EQ(languageName(indexOf("c.txt")), "");
    EXPECT_EQ(languageName(indexOf("sub")), "");   // a folder cannot be read
    EXPECT_EQ(languageName(indexOf("pipe")), "");  // nor a pipe (no hang)
    EXPECT_EQ(languageName(-1), "");
    EXPECT_EQ(languageName(languageCount()), "");
}

// A scan replaces the entries instead of appending to them; otherwise the second call would leave
// two.
TEST_F(LanguageFolder, ScanningAgainStartsAFreshList)
{
    addFile("a.lng", "@lang English\r\n");
    scanLanguages();
    scanLanguages();
    EXPECT_EQ(languageCount(), 1);
}

// ---- interface texts ----------------------------------------------------

TEST_F(LanguageFolder, UndefinedNumbersReadAsEmpty)
{
    addFile("a.lng", "@lang A\r\n@1 One\r\n@2 Two\r\n@10 Ten\r\n");
    scanAndLoad("a.lng");
    EXPECT_STREQ(uiText(1), "One");
    EXPECT_STREQ(uiText(2), "Two");
    EXPECT_STREQ(uiText(10), "Ten");
    // Covers a gap inside the table (3, 9), the first number past its end (11), numbers far
    // outside and negative ones. None of them may index the table unchecked.
    for (int n : {0, 3, 9, 11, 36, 1000000, -1, -1000000})
        EXPECT_STREQ(uiText(n), "") << n;
    // The table is indexed by text number and reaches up to the highest one defined: number 10
    // needs the slots 0 to 10, so 11, with the gaps left empty.
    EXPECT_EQ(app.languageCatalog.table.size(), 11u);
}

TEST_F(LanguageFolder, UiTextPointsIntoTheTable)
{
    addFile("a.lng", "@lang A\r\n@3 Three\r\n");
    scanAndLoad("a.lng");
    // Compares addresses, not characters: uiText returns the table's own string without a copy. A
    // pointer from it should not be kept across a loadLanguage, which replaces the table.
    EXPECT_EQ(uiText(3), app.languageCatalog.table[3].c_str());
}

struct NumberCase {
    std::string line;
    int number;  // -1: the line sets no text
};

TEST_F(LanguageFolder, TextNumbersAreReadLikeAtoi)
{
    // The number is read from the key after "@": leading white space and a plus sign are accepted,
    // reading stops at the first other character, and a key without digits counts as 0. So
    // "@author Ann" stores "Ann" as text 0. Negative and overflowing numbers are dropped.
    const NumberCase cases[] = {
        {"@007 seven", 7},      {"@7x seven", 7},     {"@+7 seven", 7},     {"@\t7 seven", 7},
        {"@author Ann", 0},     {"@x7 zero", 0},      {"@ zero", 0},        {"@-3 negative", -1},
        {"@99999999999999999999 huge", -1},           {"@12 twelve", 12},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.line);
        addFile("a.lng", "@lang A\r\n" + c.line + "\r\n");
        scanAndLoad("a.lng");
        // The expected text is what follows the first space. A tab does not separate key and
        // value, so "@\t7 seven" gives "seven".
        const std::string value = c.line.substr(c.line.find(' ') + 1);
        if (c.number < 0) {
            // Each load starts a new table, so the text that the previous case stored must be gone
            // as well.
            EXPECT_TRUE(app.languageCatalog.table.empty());
            continue;
        }
        EXPECT_EQ(uiText(c.number), value);
        EXPECT_EQ(app.languageCatalog.table.size(), static_cast<size_t>(c.number) + 1);
    }
}

// Keys are compared as numbers, so "@5" and "@05" set the same text and the later line replaces
// the earlier one. For the name line it is the other way round: the first one counts.
TEST_F(LanguageFolder, TheLaterDuplicateWinsAndLangIsNoText)
{
    addFile("a.lng", "@lang Alpha\r\n@5 first\r\n@05 second\r\n@author Ann\r\n");
    scanAndLoad("a.lng");
    EXPECT_STREQ(uiText(5), "second");
    EXPECT_STREQ(uiText(0), "Ann");  // the author, not the name
}

// The load still succeeds with the texts read so far; the over-long line itself and whatever
// follows it are lost.
TEST_F(LanguageFolder, AnOverLongLineEndsTheLoading)
{
    addFile("a.lng", "@lang A\r\n@1 before\r\n@2 " + overLong + "\r\n@3 after\r\n");
    scanAndLoad("a.lng");
    EXPECT_STREQ(uiText(1), "before");
    EXPECT_STREQ(uiText(2), "");
    EXPECT_STREQ(uiText(3), "");
}

TEST_F(LanguageFolder, SwitchingToASmallerLanguageLeavesNothingBehind)
{
    addFile("big.lng", numberedTexts("Big", 1, 36, "big"));
    addFile("small.lng", numberedTexts("Small", 1, 20, "small"));
    scanLanguages();
    selectLanguage("Big");
    EXPECT_STREQ(uiText(36), "big 36");
    selectLanguage("Small");
    EXPECT_STREQ(uiText(1), "small 1");
    EXPECT_STREQ(uiText(20), "small 20");
    for (int n = 21; n <= 36; ++n)
        EXPECT_STREQ(uiText(n), "") << n;
    // Numbers 0 to 20 make 21 slots: the table has shrunk from the 37 of the larger language and
    // was not merely overwritten in part.
    EXPECT_EQ(app.languageCatalog.table.size(), 21u);
}

// A player's own translation, or a file older than the newest messages,
// lacks some message texts: the message box says what the start-up language
// says instead of coming up empty. Labels stay the language's own.
TEST_F(LanguageFolder, AMessageTheLanguageLacksComesFromTheStartupLanguage)
{
    addFile("en.lng", numberedTexts(startupLanguage, 1, 38, "en"));
    // Two ways to lack a message: 37 is present with an empty value, since only the carriage
    // return follows the separator, and 38 has no line at all. Both must fall back.
    addFile("mine.lng", numberedTexts("Mine", 1, 36, "mine") + "@37 \r\n");
    scanLanguages();
    selectLanguage("Mine");
    ASSERT_STREQ(uiText(36), "mine 36");

    struct Case {
        int kind;
        const char* message;
    };
    // Text 36 exists in the chosen language and must win over the start-up language's; the other
    // two prompts have to take theirs from "en".
    for (const Case& c : {Case{NameMissing, "mine 36"}, Case{SaveFailed, "en 37"}, Case{DeleteFailed, "en 38"}}) {
        SCOPED_TRACE(c.kind);
        std::string message;
        ASSERT_TRUE(composePrompt(c.kind, message));
        EXPECT_EQ(message, c.message);
    }
    // The fallback belongs to uiMessage, not to uiText, which goes on reporting the gap. Number 40
    // is defined in neither language and stays empty.
    EXPECT_STREQ(uiText(38), "");
    EXPECT_STREQ(uiMessage(40), "");

    // Switching language keeps the fallback to the start-up language's texts.
    addFile("other.lng", numberedTexts("Other", 1, 10, "other"));
    scanLanguages();
    selectLanguage("Other");
    EXPECT_STREQ(uiMessage(26), "en 26");
    EXPECT_STREQ(uiMessage(1), "other 1");
}

TEST_F(LanguageFolder, SelectingComparesNamesExactly)
{
    addFile("en.lng", numberedTexts("English", 1, 3, "en"));
    addFile("de.lng", numberedTexts("Deutsch", 1, 3, "de"));
    addFile("none.lng", "@1 nameless\r\n");
    scanLanguages();

    // Load a known language first, so that a name without a match can be seen to leave the texts
    // as they were.
    selectLanguage("Deutsch");
    ASSERT_STREQ(uiText(1), "de 1");
    for (const char* other : {"english", "ENGLISH", "English ", "Englis", "Klingon"}) {
        selectLanguage(other);
        EXPECT_STREQ(uiText(1), "de 1") << other;
    }
    selectLanguage("English");
    EXPECT_STREQ(uiText(1), "en 1");
    selectLanguage("");  // the entry without a name line
    EXPECT_STREQ(uiText(1), "nameless");
}

TEST_F(LanguageFolder, SelectingTakesTheFirstEntryOfAName)
{
    addFile("one.lng", numberedTexts("Twin", 1, 1, "one"));
    addFile("two.lng", numberedTexts("Twin", 1, 1, "two"));
    scanLanguages();
    selectLanguage("Twin");
    // Either file may be listed first, so the expected text is taken from the entry that the scan
    // put at index 0.
    const std::string first = app.languageCatalog.entries[0].file == "one.lng" ? "one 1" : "two 1";
    EXPECT_EQ(uiText(1), first);
}

TEST_F(LanguageFolder, AFailedLoadKeepsTheTexts)
{
    addFile("en.lng", numberedTexts("English", 1, 3, "en"));
    addFile("gone.lng", numberedTexts("Gone", 1, 3, "gone"));
    makeDir(dir.path() + "/lang/folder");
    scanLanguages();
    selectLanguage("English");
    ASSERT_STREQ(uiText(2), "en 2");

    // Without a new scan the entry stays in the catalogue, so selectLanguage still finds the name
    // and it is the reading of the file that fails.
    std::remove((dir.path() + "/lang/gone.lng").c_str());
    selectLanguage("Gone");
    EXPECT_STREQ(uiText(2), "en 2");
    // A folder is listed but cannot be read, and the indices below lie just outside the list; both
    // must leave the table untouched.
    loadLanguage(indexOf("folder"));
    EXPECT_STREQ(uiText(2), "en 2");
    loadLanguage(-1);
    loadLanguage(languageCount());
    EXPECT_STREQ(uiText(2), "en 2");
}

// An empty file counts as read, unlike a missing one: the load succeeds and replaces the English
// texts with none.
TEST_F(LanguageFolder, AnEmptyFileEmptiesTheTable)
{
    addFile("en.lng", numberedTexts("English", 1, 3, "en"));
    addFile("empty.lng", "");
    scanLanguages();
    selectLanguage("English");
    loadLanguage(indexOf("empty.lng"));
    EXPECT_TRUE(app.languageCatalog.table.empty());
    EXPECT_STREQ(uiText(1), "");
}

}  // namespace
