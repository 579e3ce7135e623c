// Checks every language file shipped in lang/: the bytes (Latin-1, CR LF),
// the key lines (a unique ASCII name, each text 1 to 38 exactly once), and
// that each text fits its place on the 320 x 240 screen in the shipped font.
#include <gtest/gtest.h>

#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "render/draw.h"
#include "render/two_line_text.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "tests/support/test_support.h"

namespace {

constexpr int firstText = 1;
constexpr int lastText = 38;

// Where each text is drawn and how wide it may be, in pixels of the 8-pt
// font. A button-legend label (y = 220) must end at least one pixel before
// the next icon of its legend, or before the screen's right edge; a menu
// entry (drawn at panel x + 10) must end inside the panel's one-pixel border
// with one pixel to spare, that is within panel width - 12.
//
//  text  place                                      from x  up to     width
//  1     card legend, beside the pad icon           45      X at 110     64
//  1     browser legend, beside the pad icon        45      L at 105     59
//  2     card legend, beside X                      125     B at 175     49
//  2     editor legend, beside the pad icon         45      X at 155    109
//  3     card legend, beside B                      195     Y at 220     24
//  4     card legend, beside Y                      235     edge 320     84
//  5, 6  card captions over the icon rows           156     row end 274 118
//  7     editor legend, beside X                    170     Y at 220     49
//  8     editor legend, beside Y                    235     edge 320     84
//  8     delete confirmation, panel 100 wide        x + 10  -            88
//  21    browser legend, beside Y                   235     edge 320     84
//  28    browser legend, beside L and R             140     Y at 220     79
//  29-31 profile menu, panel 100 wide               x + 10  -            88
//  29,31 record menu, panel 120 wide                x + 10  -           108
//  35    record menu and its confirmation, 120      x + 10  -           108
//  9-20  editor row label + ":", value at x 200     140     value 200    59
//  24,25 secret item lines, description panel       35      284         249
struct Place {
    int text;
    int width;
    const char* where;
};

const Place legendAndMenuPlaces[] = {
    {1, 64, "card legend"},     {1, 59, "browser legend"},  {2, 49, "card legend"},
    {2, 109, "editor legend"},  {3, 24, "card legend"},     {4, 84, "card legend"},
    {5, 118, "card caption"},   {6, 118, "card caption"},   {7, 49, "editor legend"},
    {8, 84, "editor legend"},   {8, 88, "delete menu"},     {21, 84, "browser legend"},
    {28, 79, "browser legend"}, {29, 88, "profile menu"},   {29, 108, "record menu"},
    {30, 88, "profile menu"},   {31, 88, "profile menu"},   {31, 108, "record menu"},
    {35, 108, "record menu"},   {24, 249, "secret item"},   {25, 249, "secret item"},
};
constexpr int editorLabelWidth = 59;

// The message box: lines inside a box of at most 250 px with a 10-px inset.
constexpr int messageLineWidth = 230;
// The two count lines share y = 21 between x 35 and 284 (the second is
// right-aligned); they are formatted into 50-byte buffers.
constexpr int countLinesWidth = 249;
constexpr int countLinesGap = 8;
constexpr size_t countLineBytes = 49;

// A profile name of a usual length for the messages that quote one.
const std::string sampleName = "Alexandra";
const std::string sampleDirectory = "vyn_alexandra";

int widthOf(const std::string& text)
{
    int w = 0, h = 0;
    TTF_SizeText(app.smallFont, text.c_str(), &w, &h);
    return w;
}

struct ShippedFile {
    std::string file;
    std::string bytes;
    int index;
};

class LanguageFiles : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        ASSERT_NE(app.smallFont, nullptr) << "media/pfcb.ttf";
        scanLanguages();
        for (int i = 0; i < languageCount(); ++i) {
            ShippedFile f;
            f.file = app.languageCatalog.entries[i].file;
            f.index = i;
            ASSERT_TRUE(readWholeFile("lang/" + f.file, f.bytes)) << f.file;
            files.push_back(f);
        }
        ASSERT_GE(files.size(), 5u) << "English and at least four more languages";
    }
    std::vector<ShippedFile> files;
};

// Whether bytes at i start a well-formed UTF-8 sequence of two to four bytes.
bool utf8SequenceAt(const std::string& bytes, size_t i)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    }
    if (length == 0 || i + length > bytes.size())
        return false;
    if (at(i + 1) < low || at(i + 1) > high)
        return false;
    for (size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return false;
    return true;
}

TEST(Utf8Detection, FindsEncodedLettersButNotLatin1Text)
{
    EXPECT_TRUE(utf8SequenceAt("Zur\xc3\xbc" "ck", 3));    // ü in UTF-8
    EXPECT_TRUE(utf8SequenceAt("\xe2\x82\xac", 0));        // the euro sign
    EXPECT_TRUE(utf8SequenceAt("\xf0\x9f\x98\x80", 0));    // a four-byte one
    EXPECT_FALSE(utf8SequenceAt("Zur\xfc" "ck", 3));       // ü in Latin-1
    EXPECT_FALSE(utf8SequenceAt("\xe9t\xe9", 0));          // été in Latin-1
    EXPECT_FALSE(utf8SequenceAt("\xc0\xa9", 0));           // overlong form
    EXPECT_FALSE(utf8SequenceAt("\xed\xa0\x80", 0));       // a surrogate
    EXPECT_FALSE(utf8SequenceAt("\xc3", 0));               // cut short
}

TEST_F(LanguageFiles, BytesAreLatin1WithCrLfLineEnds)
{
    for (const ShippedFile& f : files) {
        SCOPED_TRACE(f.file);
        const std::string& b = f.bytes;
        ASSERT_GE(b.size(), 2u);
        EXPECT_EQ(b.substr(b.size() - 2), "\r\n") << "the last line ends with CR LF";
        for (size_t i = 0; i < b.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(b[i]);
            if (c == '\n') {
                EXPECT_TRUE(i > 0 && b[i - 1] == '\r') << "bare line feed at byte " << i;
            } else if (c == '\r') {
                EXPECT_TRUE(i + 1 < b.size() && b[i + 1] == '\n') << "bare carriage return at byte " << i;
            } else {
                // Printable Latin-1 only: no C0 or C1 control bytes, no DEL.
                const bool printable = c == '\t' || (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
                EXPECT_TRUE(printable) << "control byte " << int(c) << " at byte " << i;
            }
            EXPECT_FALSE(utf8SequenceAt(b, i)) << "UTF-8 sequence at byte " << i;
        }
        // Every line within the reading limit, or later lines would be lost.
        size_t linesSeen = 0;
        for (size_t i = 0; i < b.size(); ++i)
            linesSeen += b[i] == '\n';
        EXPECT_EQ(splitLines(b).size(), linesSeen);
    }
}

TEST_F(LanguageFiles, KeyLinesDefineANameAndEachTextOnce)
{
    std::set<std::string> names;
    bool english = false;
    for (const ShippedFile& f : files) {
        SCOPED_TRACE(f.file);
        std::map<int, int> seen;
        int langLines = 0;
        for (const std::string& line : splitLines(f.bytes)) {
            const LangLine parsed = parseLangLine(line);
            if (parsed.key.empty() || parsed.key[0] != '@')
                continue;
            ASSERT_TRUE(parsed.hasSeparator) << line;
            const std::string keyWord = parsed.key.substr(1);
            EXPECT_FALSE(parsed.value.empty()) << line;
            EXPECT_NE(parsed.value.front(), ' ') << "a space too many in: " << line;
            EXPECT_NE(parsed.value.back(), ' ') << "trailing space in: " << line;
            if (keyWord == "lang") {
                ++langLines;
                continue;
            }
            if (keyWord == "author")
                continue;
            // Text numbers are written plainly: digits without a leading zero.
            const bool plain = !keyWord.empty() && keyWord[0] != '0' &&
                               keyWord.find_first_not_of("0123456789") == std::string::npos && keyWord.size() <= 2;
            ASSERT_TRUE(plain) << "unexpected key word in: " << line;
            const int n = std::stoi(keyWord);
            EXPECT_TRUE(n >= firstText && n <= lastText) << line;
            ++seen[n];
        }
        EXPECT_EQ(langLines, 1);
        for (int n = firstText; n <= lastText; ++n)
            EXPECT_EQ(seen[n], 1) << "text " << n;

        // The name as the catalogue reads it: plain ASCII letters, since games
        // put it into file names on the card.
        const std::string name = languageName(f.index);
        EXPECT_FALSE(name.empty());
        for (char c : name)
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << "name " << name;
        EXPECT_TRUE(names.insert(name).second) << "name used twice: " << name;
        english = english || name == "English";

        // And the texts as the program loads them.
        loadLanguage(f.index);
        for (int n = firstText; n <= lastText; ++n)
            EXPECT_STRNE(uiText(n), "") << "text " << n;
    }
    EXPECT_TRUE(english) << "start-up selects English";
}

TEST_F(LanguageFiles, LegendAndMenuTextsFitTheirPlaces)
{
    for (const ShippedFile& f : files) {
        SCOPED_TRACE(f.file);
        loadLanguage(f.index);
        for (const Place& p : legendAndMenuPlaces)
            EXPECT_LE(widthOf(uiText(p.text)), p.width) << "text " << p.text << " \"" << uiText(p.text) << "\" in the "
                                                        << p.where;
        for (int n = 9; n <= 20; ++n) {
            const std::string label = std::string(uiText(n)) + ":";
            EXPECT_LE(widthOf(label), editorLabelWidth) << "editor label \"" << label << "\"";
        }
    }
}

TEST_F(LanguageFiles, CountLinesShareTheirRow)
{
    for (const ShippedFile& f : files) {
        SCOPED_TRACE(f.file);
        loadLanguage(f.index);
        char first[64], second[64];
        std::snprintf(first, sizeof first, "%s: %i/%i", uiText(22), 50, 50);
        std::snprintf(second, sizeof second, "%s: %i/%i", uiText(23), 99999, 99999);
        EXPECT_LE(std::string(first).size(), countLineBytes);
        EXPECT_LE(std::string(second).size(), countLineBytes);
        EXPECT_LE(widthOf(first) + countLinesGap + widthOf(second), countLinesWidth) << first << " | " << second;
    }
}

// The messages as the prompts compose them, split into the box's two lines.
TEST_F(LanguageFiles, MessagesFitTheMessageBox)
{
    for (const ShippedFile& f : files) {
        SCOPED_TRACE(f.file);
        loadLanguage(f.index);
        const std::string messages[] = {
            uiText(26),
            uiText(27),
            sampleName + " " + uiText(32),
            std::string(uiText(33)) + " " + sampleDirectory + ".bmp " + uiText(34),
            std::string(uiText(33)) + " bmp " + uiText(34),
            uiText(36),
            uiText(37),
            uiText(38),
        };
        for (const std::string& message : messages) {
            std::string first, second;
            splitTwoLines(message.c_str(), first, second);
            EXPECT_EQ(first + (second.empty() ? "" : " " + second), message) << "no place to break: " << message;
            EXPECT_LE(widthOf(first), messageLineWidth) << first;
            EXPECT_LE(widthOf(second), messageLineWidth) << second;
        }
    }
}

// Glyphs come from the bytes as Latin-1: an accented letter is drawn as the
// letter with its accent, as wide as the plain letter and with more ink, not
// as a replacement box or a question mark.
int inkOf(const char* text)
{
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderText_Blended(app.smallFont, text, white);
    if (!s)
        return -1;
    int ink = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            ink += a;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return ink;
}

TEST_F(LanguageFiles, AccentedLettersRenderAsLatin1)
{
    const struct {
        const char* accented;
        const char* plain;
    } letters[] = {{"\xe4", "a"}, {"\xc4", "A"}, {"\xf6", "o"}, {"\xfc", "u"}, {"\xe9", "e"}, {"\xe8", "e"},
                   {"\xe0", "a"}, {"\xe7", "c"}, {"\xf1", "n"}, {"\xe1", "a"}, {"\xe3", "a"}};
    for (const auto& l : letters) {
        SCOPED_TRACE(l.plain);
        EXPECT_EQ(widthOf(l.accented), widthOf(l.plain));
        EXPECT_GT(inkOf(l.accented), inkOf(l.plain));
    }
}

// A sample of every shipped language on the screen, written beside the
// build as languages.bmp (docs/languages.png is made from it).
TEST_F(LanguageFiles, SampleOfEveryLanguageOnScreen)
{
    SDL_FillRect(app.screen, nullptr, screenColour(0, 0, 96));
    drawText(app.screen, "VYN: interface languages", 8, 4, 255, 255, 255, app.smallFont);
    int y = 20;
    for (const ShippedFile& f : files) {
        loadLanguage(f.index);
        drawText(app.screen, languageName(f.index).c_str(), 8, y, 255, 255, 255, app.smallFont);
        std::string legend;
        for (int n : {1, 2, 21, 30}) {
            if (!legend.empty())
                legend += " \xb7 ";
            legend += uiText(n);
        }
        drawText(app.screen, legend.c_str(), 66, y, 255, 255, 0, app.smallFont);
        drawText(app.screen, uiText(5), 66, y + 10, 140, 255, 140, app.smallFont);
        drawText(app.screen, uiText(24), 170, y + 10, 140, 255, 140, app.smallFont);
        drawTwoLineText(app.screen, uiText(f.index % 2 ? 27 : 26), 66, y + 20, 255, 199, 140, app.smallFont);
        y += 31;
        EXPECT_LE(widthOf(legend), screenWidth - 66) << legend;
    }
    const std::string picture = std::string(VYN_BINARY_DIR) + "/languages.bmp";
    ASSERT_EQ(SDL_SaveBMP(app.screen, picture.c_str()), 0);
}

}  // namespace
