// Long names stay inside their boxes: the editor's name field, the card's
// header and the message boxes that name the player or the card picture, in
// every language, with names of the widest letters the on-screen keyboard
// types (15 of them, its limit) and longer ones a card made elsewhere can
// hold. Frames are drawn in-process and the screen's pixels are read.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "render/draw.h"
#include "render/prompts.h"
#include "render/text_fit.h"
#include "render/two_line_text.h"
#include "screens/profile_editor.h"
#include "screens/profile_select.h"
#include "tests/support/test_support.h"

namespace {

// What the on-screen keyboard types: its letters in both cases and digits
// (it offers no other Latin-1 letter), and its limit of 15.
const std::string keyboardLetters = "1234567890QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";
constexpr size_t keyboardNameLimit = 15;

struct Box {
    int left, top, right, bottom;  // inclusive
};

// The bounding box of the pixels where two screens differ; left > right
// when none does.
Box changedPixels(const std::vector<Uint16>& a, const std::vector<Uint16>& b)
{
    Box box{screenWidth, screenHeight, -1, -1};
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (a[size_t(y * screenWidth + x)] != b[size_t(y * screenWidth + x)]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

std::vector<Uint16> screenPixels()
{
    std::vector<Uint16> out;
    for (int y = 0; y < screenHeight; ++y) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(app.screen->pixels) +
                                                            y * app.screen->pitch);
        out.insert(out.end(), row, row + screenWidth);
    }
    return out;
}

class LongNameTest : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        restartProgramState();
        ASSERT_EQ(languageCount(), 7);
    }

    // The letters of the keyboard that are widest in the font, and the
    // names of 15 of each; the card's folder name is the name in lower
    // case, so the widest lower-case letter counts there too.
    static std::vector<std::string> widestKeyboardNames()
    {
        int widest = 0, widestLower = 0;
        for (char c : keyboardLetters) {
            const int w = textWidth(std::string(1, c).c_str(), app.smallFont);
            widest = std::max(widest, w);
            if (c >= 'a' && c <= 'z')
                widestLower = std::max(widestLower, w);
        }
        std::vector<std::string> names;
        for (char c : keyboardLetters) {
            const int w = textWidth(std::string(1, c).c_str(), app.smallFont);
            const bool lowerWidest = c >= 'A' && c <= 'Z' &&
                                     textWidth(std::string(1, char(c - 'A' + 'a')).c_str(), app.smallFont) == widestLower;
            if (w == widest || lowerWidest)
                names.push_back(std::string(keyboardNameLimit, c));
        }
        return names;
    }

    // Names to try: the widest the keyboard makes, and from a card made
    // elsewhere a long name of a wide Latin-1 letter (AE).
    static std::vector<std::string> namesToTry()
    {
        std::vector<std::string> names = widestKeyboardNames();
        names.push_back(std::string(40, '\xC6'));
        return names;
    }

    void useProfile(const std::string& name)
    {
        Profile p;
        p.name = name;
        p.directory = makeDirectoryName(name);
        p.language = languageName(0);
        p.pointsTotal = 100;
        p.maxPointsTotal = 100;  // five stars beside the name
        app.profiles.assign(1, p);
        app.currentProfile = 0;
    }

    void blank() { SDL_FillRect(app.screen, nullptr, 0); }

    std::vector<Uint16> editorFrameWithName(const std::string& name, bool typing)
    {
        app.editedProfile.name = name;
        app.editedProfile.directory.clear();
        app.keyboard.active = typing ? 1 : 0;
        app.promptState = 0;
        // Grey, so that black letters past the panel would show.
        SDL_FillRect(app.screen, nullptr, SDL_MapRGB(app.screen->format, 100, 100, 100));
        profileEditorFrame();
        return screenPixels();
    }

    std::vector<Uint16> cardFrameWithName(const std::string& name)
    {
        app.profiles[0].name = name;
        app.promptState = 0;
        app.screenMode = ProfileSelect;
        blank();
        profileSelectFrame();
        return screenPixels();
    }
};

TEST(TextFit, ShortenedTextKeepsTheCharactersAPlayerReads)
{
    struct Case {
        const char* text;
        size_t keep;
        Shorten where;
        const char* shown;
    };
    const Case cases[] = {
        {"Annemarie", 4, Shorten::AtEnd, "Anne..."},
        {"Annemarie", 4, Shorten::AtStart, "...arie"},
        {"Annemarie", 5, Shorten::InMiddle, "Ann...ie"},
        {"vyn_ann2", 0, Shorten::AtEnd, "..."},
        {"Annemarie", 9, Shorten::AtEnd, "Annemarie"},
        {"Ann", 7, Shorten::InMiddle, "Ann"},
        {"", 0, Shorten::AtStart, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortenedText(c.text, c.keep, c.where), c.shown) << c.text << " keep " << c.keep;
}

TEST_F(LongNameTest, FitToWidthShortensOnlyAsMuchAsItMust)
{
    const std::string name(40, 'W');
    for (Shorten where : {Shorten::AtEnd, Shorten::AtStart, Shorten::InMiddle}) {
        for (int room : {30, 90, 146}) {
            const std::string shown = fitToWidth(name, room, app.smallFont, where);
            ASSERT_LT(shown.size(), name.size() + 3);
            EXPECT_LE(textWidth(shown.c_str(), app.smallFont), room) << shown;
            // One more letter would not fit.
            const size_t kept = shown.size() - 3;
            EXPECT_GT(textWidth(shortenedText(name, kept + 1, where).c_str(), app.smallFont), room) << shown;
        }
    }
    EXPECT_EQ(fitToWidth("Bo", 90, app.smallFont, Shorten::AtEnd), "Bo");
}

TEST_F(LongNameTest, TheEditorsNameFieldHoldsTheName)
{
    for (int language = 0; language < languageCount(); ++language) {
        loadLanguage(language);
        for (const std::string& name : namesToTry()) {
            for (bool typing : {false, true}) {
                SCOPED_TRACE(languageName(language) + " " + name + (typing ? " typing" : ""));
                const std::vector<Uint16> without = editorFrameWithName("", typing);
                const std::vector<Uint16> with = editorFrameWithName(name, typing);
                const Box changed = changedPixels(without, with);
                ASSERT_LE(changed.left, changed.right) << "the name is not drawn";
                // Row 0 of the field panel (136, 24, 156 x 181): the value
                // column starts at x 200; the panel's border is at x 291.
                EXPECT_GE(changed.left, 200);
                EXPECT_LE(changed.right, 290);
                EXPECT_GE(changed.top, 24);
                EXPECT_LT(changed.bottom, 24 + 15);
            }
        }
    }
}

TEST_F(LongNameTest, TheCardsNameStopsShortOfTheStars)
{
    for (int language = 0; language < languageCount(); ++language) {
        loadLanguage(language);
        for (const std::string& name : namesToTry()) {
            SCOPED_TRACE(languageName(language) + " " + name);
            useProfile(name);
            const std::vector<Uint16> without = cardFrameWithName("");
            const std::vector<Uint16> with = cardFrameWithName(name);
            const Box changed = changedPixels(without, with);
            ASSERT_LE(changed.left, changed.right) << "the name is not drawn";
            EXPECT_GE(changed.left, 30);
            EXPECT_LT(changed.right, 180);  // the first star's place
            EXPECT_LT(changed.bottom, 52);  // the header band's foot
        }
    }
}

// Every pixel of the box is inside it, its frame is whole on both sides
// (no text crossed it), and the text keeps the box's 10-px insets.
void expectMessageInsideItsBox(const std::string& message)
{
    const Rgb white = mapped(255, 255, 255);
    int left = -1, right = -1;
    for (int x = 0; x < screenWidth; ++x)
        if (pixelAt(x, 117) != Rgb{0, 0, 0}) {
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GE(left, 0) << "no box for: " << message;
    const int width = right - left + 1;
    EXPECT_LE(width, 270) << message;
    EXPECT_NEAR(left + width / 2, 160, 1) << message;
    if (textWidth(message.c_str(), app.smallFont) > messageBoxMaxWidth) {
        EXPECT_EQ(width, messageBoxMaxWidth) << message;
    }
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const Rgb p = pixelAt(x, y);
            const bool inBox = x >= left && x <= right && y >= 100 && y <= 134;
            if (!inBox) {
                ASSERT_EQ(p, (Rgb{0, 0, 0})) << "(" << x << "," << y << ") outside the box: " << message;
                continue;
            }
            const bool yellowish = p.r > 100 && p.g > 100 && p.b < 200 && p != white;
            if (yellowish) {
                ASSERT_GE(x, left + messageBoxInset) << "(" << x << "," << y << "): " << message;
                ASSERT_LE(x, right - messageBoxInset) << "(" << x << "," << y << "): " << message;
            }
        }
    for (int y = 102; y <= 132; ++y) {
        ASSERT_EQ(pixelAt(left, y), white) << y << ": " << message;
        ASSERT_EQ(pixelAt(right, y), white) << y << ": " << message;
    }
}

TEST_F(LongNameTest, MessagesThatNameThePlayerStayInsideTheirBox)
{
    for (int language = 0; language < languageCount(); ++language) {
        loadLanguage(language);
        for (const std::string& name : namesToTry()) {
            useProfile(name);
            for (int kind : {static_cast<int>(Farewell), static_cast<int>(CardSaved)}) {
                SCOPED_TRACE(languageName(language) + " " + name + " kind " + std::to_string(kind));
                std::string message, first, second;
                ASSERT_TRUE(composePrompt(kind, message));
                // The message's own words stay whole: only the name gives way.
                EXPECT_TRUE(layMessageLines(message.c_str(), first, second)) << message;
                const std::string ending = kind == Farewell ? uiMessage(32) : uiMessage(34);
                ASSERT_GE(message.size(), ending.size());
                EXPECT_EQ(message.substr(message.size() - ending.size()), ending);
                // A name the keyboard can type is shown whole in the farewell.
                if (kind == Farewell && name.size() <= keyboardNameLimit) {
                    EXPECT_EQ(message, name + " " + uiMessage(32));
                }

                blank();
                app.promptState = kind;
                drawPrompt();
                expectMessageInsideItsBox(message);
            }
        }
    }
}

// Messages that always fitted are laid out as the two-line split always
// laid them out: only what would cross the box is broken otherwise.
TEST_F(LongNameTest, MessagesThatFitAreSplitAsBefore)
{
    useProfile("Bo");
    for (int language = 0; language < languageCount(); ++language) {
        loadLanguage(language);
        for (int kind = NoProfiles; kind <= DeleteFailed; ++kind) {
            std::string message;
            if (!composePrompt(kind, message))
                continue;
            SCOPED_TRACE(languageName(language) + ": " + message);
            std::string first, second, splitFirst, splitSecond;
            EXPECT_TRUE(layMessageLines(message.c_str(), first, second));
            splitTwoLines(message.c_str(), splitFirst, splitSecond);
            EXPECT_EQ(first, splitFirst);
            EXPECT_EQ(second, splitSecond);
        }
    }
}

// A message wider than two lines of the box, with no name to shorten, is
// broken by width and ends in "..." inside the box.
TEST_F(LongNameTest, AMessageTooLongForTwoLinesEndsInsideTheBox)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no blank", std::string(80, 'W')},
        {"words", "Picture saved as " + std::string(30, 'm') + " and then some more words after it"},
        {"blank at 30 only", std::string(30, 'a') + " " + std::string(89, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string first, second;
        EXPECT_FALSE(layMessageLines(c.text.c_str(), first, second));
        EXPECT_EQ(second.substr(second.size() - 3), "...");
        EXPECT_LE(textWidth(first.c_str(), app.smallFont), messageBoxMaxWidth - 2 * messageBoxInset);
        blank();
        drawMessageBox(c.text.c_str());
        expectMessageInsideItsBox(c.text);
    }
}

}  // namespace
