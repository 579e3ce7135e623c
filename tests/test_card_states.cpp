// The card tool against the program on cards a cut, a kill or a careless
// copy left behind: for each state of one file of a game, what VYN's own
// readers show (the game list, the items, the title, the totals, the
// texts) and what `vyn-card dump` and `vyn-card validate` say of it must
// agree, in the same words in both, and validate must find no error where
// the kit itself could have left the card so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "sdk/formats.h"
#include "sdk/record_import.h"
#include "tests/support/record_fixtures.h"

namespace {

// What one file of the game is made.
enum class State {
    WholeLeftover,    // only a whole "<name>.new": a cut between removing and renaming
    PartialLeftover,  // only a "<name>.new" cut short
    BothThere,        // the file and a whole "<name>.new" beside it
    Pipe,             // a named pipe at the name
    DeviceLink,       // a link to /dev/zero
    Folder,           // a folder at the name
    LinkOut,          // a link to a copy of the file outside the card
    DanglingLink,     // a link to nothing
    Oversized,        // far larger than VYN reads
    CutShort,         // its last bytes missing (a title: its last line cut where VYN stops reading)
};

struct Case {
    const char* file;
    State state;
};

const char* stateName(State s)
{
    switch (s) {
    case State::WholeLeftover: return "whole leftover";
    case State::PartialLeftover: return "partial leftover";
    case State::BothThere: return "file and leftover";
    case State::Pipe: return "pipe";
    case State::DeviceLink: return "device link";
    case State::Folder: return "folder";
    case State::LinkOut: return "link out of the card";
    case State::DanglingLink: return "dangling link";
    case State::Oversized: return "oversized";
    case State::CutShort: return "cut short";
    }
    return "";
}

const char* const gameFiles[] = {"vyn.dat", "vyn.summary", "vyn.title", "vyn.desc.default", "vyn.desc.English"};
const State states[] = {State::WholeLeftover, State::PartialLeftover, State::BothThere,
                        State::Pipe,          State::DeviceLink,      State::Folder,
                        State::LinkOut,       State::DanglingLink,    State::Oversized,
                        State::CutShort};

std::string texts(const std::vector<std::string>& titles)
{
    std::string bytes;
    for (size_t i = 0; i < titles.size(); ++i) {
        ItemText text = makeItemText(int32_t(i + 1), titles[i], "Found it.");
        scrambleItemText(text);
        bytes += encodeItemText(text);
    }
    return bytes;
}

// What VYN shows of the game "g" of the profile.
struct Shown {
    bool listed = false;
    size_t items = 0;
    std::string title;
    bool counted = false;  // its summary adds to the totals
    size_t texts = 0;
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What stands at the file's name, in the same words in dump and in
// validate: each phrase where the state leaves that, and nowhere else.
// tooLarge: the state leaves more than VYN reads, said in tooLargeWords.
void expectWordsAtName(const std::string& dump, const std::string& validate, const std::string& file, State state,
                       bool tooLarge, const std::string& tooLargeWords)
{
    const std::string both = "--- dump\n" + dump + "--- validate\n" + validate;
    const bool wordsFor[] = {
        state == State::WholeLeftover,
        state == State::PartialLeftover || state == State::BothThere,
        state == State::Pipe,
        state == State::DeviceLink,
        state == State::Folder,
        state == State::LinkOut || state == State::DeviceLink || state == State::DanglingLink,
        tooLarge,
    };
    const std::string expectedWords[] = {"from " + file + ".new, which VYN reads",
                                         file + ".new is a leftover a cut made",
                                         "is a named pipe, which VYN never reads",
                                         "is a device, which VYN never reads",
                                         "is a folder, which VYN cannot read",
                                         "which VYN follows",
                                         tooLargeWords};
    for (size_t i = 0; i < sizeof wordsFor / sizeof wordsFor[0]; ++i) {
        EXPECT_EQ(has(validate, expectedWords[i]), wordsFor[i]) << expectedWords[i] << "\n" << both;
        EXPECT_EQ(has(dump, expectedWords[i]), wordsFor[i]) << expectedWords[i] << "\n" << both;
    }
}

class CardStateTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        const std::string values[12] = {"English", "Pat", "01", "02", "01", "01", "01", "01", "00", "03", "00", "02"};
        writeFile(P() + "vyn.cfg", formatProfileConfig(values));
        writeFile(app.dataRoot + "activevyn", "vyn_p");
        // Totals are recounted at the next look: no cache to compare.
        writeFile(P() + "update", "");
    }

    std::string game() const { return P() + "g/"; }

    // A game as the kit leaves it, and valid in every file.
    std::string wholeBytes(const std::string& file) const
    {
        const std::vector<RecordItem> items = {itemOf(1, 10, true), itemOf(2, 20, false), itemOf(3, 30, false)};
        if (file == "vyn.dat")
            return encodeRecordItems(items);
        if (file == "vyn.summary")
            return encodeGameSummary(countRecordItems(items, 4));
        if (file == "vyn.title")
            return "title=Gem Quest\r\nauthor=Lumen Soft\r\n";
        if (file == "vyn.desc.default")
            return texts({"Ruby", "Opal", "Jade"});
        return texts({"Red", "Milky", "Green"});
    }

    // Makes at path what a state alike for every file leaves there, bytes
    // being the whole file; false, and nothing made, for the states each
    // kind of file makes its own way (a leftover or a file cut short, a
    // file larger than VYN reads).
    bool makeAlike(const std::string& path, const std::string& bytes, State state)
    {
        switch (state) {
        case State::WholeLeftover: writeFile(path + ".new", bytes); return true;
        case State::BothThere:
            writeFile(path, bytes);
            writeFile(path + ".new", bytes);
            return true;
        case State::Pipe: EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << path; return true;
        case State::DeviceLink: EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0) << path; return true;
        case State::Folder: makeDir(path); return true;
        case State::LinkOut:
            writeFile(outside.path() + "/copy", bytes);
            EXPECT_EQ(symlink((outside.path() + "/copy").c_str(), path.c_str()), 0) << path;
            return true;
        case State::DanglingLink:
            EXPECT_EQ(symlink((outside.path() + "/none").c_str(), path.c_str()), 0) << path;
            return true;
        case State::PartialLeftover:
        case State::Oversized:
        case State::CutShort: return false;
        }
        return false;
    }

    void makeGame(const Case& c)
    {
        makeDir(game());
        for (const char* file : {"vyn.dat", "vyn.summary", "vyn.title", "vyn.desc.default"})
            if (c.file != std::string(file))
                writeFile(game() + file, wholeBytes(file));
        writeFile(game() + "vyn.icon", handBmp(24, 24));
        const std::string path = game() + c.file;
        const std::string bytes = wholeBytes(c.file);
        if (makeAlike(path, bytes, c.state))
            return;
        if (c.state == State::PartialLeftover) {
            writeFile(path + ".new", bytes.substr(0, bytes.size() - 3));
        } else if (c.state == State::Oversized) {
            if (c.file == std::string("vyn.title")) {
                // Comments past the 16 KiB VYN reads, the title after them.
                std::string text = "author=Lumen Soft\r\n";
                while (text.size() < 20000)
                    text += "# a note the developer kept in the file\r\n";
                writeFile(path, text + "title=Gem Quest\r\n");
            } else {
                writeFile(path, bytes);
                ASSERT_EQ(truncate(path.c_str(), off_t(2) << 30), 0);  // 2 GiB, sparse
            }
        } else if (c.file == std::string("vyn.title")) {  // cut short
            // The title line runs across the 16,384th byte.
            std::string text = "author=Lumen Soft\r\n";
            while (text.size() < 16370)
                text += "# a note\r\n";
            writeFile(path, text + "title=Gem Quest, the long way round\r\n");
        } else {
            writeFile(path, bytes.substr(0, bytes.size() - 3));
        }
    }

    Shown shownByVyn()
    {
        Shown shown;
        buildGameList();
        shown.listed = !app.gameList.empty();
        if (shown.listed) {
            loadGameSummary();
            loadGameItems();
            loadItemTexts();
            shown.items = app.gameRecord.items.size();
            shown.title = app.gameRecord.title;
            shown.texts = app.gameRecord.texts.size();
        }
        for (const RankEntry& entry : scanRecordStore(P()).favourites)
            shown.counted = shown.counted || entry.game == "g";
        return shown;
    }

    TempDir outside;
};

TEST_F(CardStateTest, DumpAndValidateSayWhatVynShows)
{
    for (const char* file : gameFiles)
        for (State state : states) {
            const Case c{file, state};
            const std::string name = std::string(file) + ", " + stateName(state);
            SCOPED_TRACE(name);
            runProgram({"rm", "-rf", game()});
            makeGame(c);
            const Shown shown = shownByVyn();

            std::string dump, validate, err;
            ASSERT_EQ(runProgram({VYN_RUNTIME_DIR "/vyn-card", "dump", P()}, &dump, &err), 0) << err;
            const int status = runProgram({VYN_RUNTIME_DIR "/vyn-card", "validate", app.dataRoot}, &validate, &err);
            const std::string both = "--- dump\n" + dump + "--- validate\n" + validate;

            // The game list, its items, the title, the totals.
            EXPECT_EQ(has(dump, "VYN does not list this game"), !shown.listed) << both;
            EXPECT_EQ(has(validate, "VYN does not list this game"), !shown.listed) << both;
            if (shown.listed) {
                const bool itemsRead = has(dump, "): " + std::to_string(shown.items) + " items\n");
                EXPECT_TRUE(itemsRead || (shown.items == 0 && has(dump, "VYN lists the game with no items"))) << both;
                EXPECT_EQ(has(validate, "VYN lists the game with no items"), !itemsRead) << both;
            }
            if (shown.listed) {
                EXPECT_EQ(has(dump, "title = \"" + shown.title + "\""), !shown.title.empty()) << both;
                EXPECT_EQ(has(dump, "the game shows no title") ||
                              has(validate, "lies past the 16384 bytes VYN reads, so VYN never sees it"),
                          shown.title.empty())
                    << both;
            }
            EXPECT_EQ(has(validate, "the game shows no title"), has(dump, "the game shows no title")) << both;
            EXPECT_EQ(has(dump, "the game adds nothing to the profile's totals"), !shown.counted) << both;
            EXPECT_EQ(has(validate, "the game adds nothing to the profile's totals"), !shown.counted) << both;
            if (shown.texts > 0) {
                EXPECT_TRUE(has(dump, "): " + std::to_string(shown.texts) + " texts\n")) << both;
            }

            // What stands at the name, in the same words in both.
            expectWordsAtName(dump, validate, file, state,
                              state == State::Oversized ||
                                  (state == State::CutShort && file == std::string("vyn.title")),
                              file == std::string("vyn.summary")
                                  ? "VYN reads the first 20 and leaves the rest to the game"
                                  : "more than VYN reads");

            // A leftover is never a language of its own.
            EXPECT_FALSE(has(dump, ".new (")) << both;
            EXPECT_FALSE(has(validate, "for the language \"default.new\"") ||
                         has(validate, "for the language \"English.new\""))
                << both;

            // What a cut leaves while the kit writes is no error.
            const bool kitLeaves = state == State::WholeLeftover || state == State::PartialLeftover ||
                                   state == State::BothThere;
            if (kitLeaves) {
                EXPECT_EQ(status, 0) << both;
            }
            // The output stays a few lines whatever the file holds.
            EXPECT_LT(std::count(validate.begin(), validate.end(), '\n'), 16) << both;
        }
}

// The same for the profile's own files and the card's marker: VYN's
// discovery, its totals, its ranking and the active profile against dump's
// and validate's words.
class ProfileFileStateTest : public CardStateTest {
protected:
    std::string wholeBytes(const std::string& file) const
    {
        if (file == "vyn.cfg") {
            const std::string values[12] = {"English", "Pat", "01", "02", "01", "01",
                                            "01",      "01",  "00", "03", "00", "02"};
            return formatProfileConfig(values);
        }
        if (file == "vyn.alia")
            return encodeProfileTotals(parseProfileTotals(encodeGameSummary(gameSummary())));
        if (file == "vyn.ranking")
            return formatRanking({"g"}, {});
        return "vyn_p";
    }
    GameSummary gameSummary() const
    {
        return countRecordItems({itemOf(1, 10, true), itemOf(2, 20, false), itemOf(3, 30, false)}, 4);
    }
    std::string pathOf(const std::string& file) const
    {
        return (file == "activevyn" ? app.dataRoot : P()) + file;
    }

    void makeCard(const std::string& file, State state)
    {
        std::remove((P() + "update").c_str());
        makeDir(P() + "g");
        writeFile(P() + "g/vyn.summary", encodeGameSummary(gameSummary()));
        writeFile(P() + "g/vyn.dat", CardStateTest::wholeBytes("vyn.dat"));
        writeFile(P() + "g/vyn.title", CardStateTest::wholeBytes("vyn.title"));
        writeFile(P() + "g/vyn.desc.default", CardStateTest::wholeBytes("vyn.desc.default"));
        writeFile(P() + "g/vyn.icon", handBmp(24, 24));
        makeProfile(app.dataRoot, "vyn_q", "Quinn");
        const std::string values[12] = {"English", "Quinn", "01", "02", "01", "01", "01", "01", "00", "03", "00", "02"};
        writeFile(app.dataRoot + "vyn_q/vyn.cfg", formatProfileConfig(values));
        for (const char* other : {"vyn.cfg", "vyn.alia", "vyn.ranking", "activevyn"})
            if (file != other)
                writeFile(pathOf(other), wholeBytes(other));
        const std::string path = pathOf(file);
        const std::string bytes = wholeBytes(file);
        if (makeAlike(path, bytes, state))
            return;
        if (state == State::PartialLeftover) {
            // VYN removes the marker only once both caches are written.
            if (file == "vyn.alia" || file == "vyn.ranking")
                writeFile(P() + "update", "");
            writeFile(path + ".new", file == "activevyn" ? std::string() : bytes.substr(0, bytes.size() - 3));
        } else if (state == State::Oversized) {
            if (file == "vyn.alia" || file == "activevyn") {
                writeFile(path, bytes + (file == "activevyn" ? "\n" : ""));
                ASSERT_EQ(truncate(path.c_str(), off_t(2) << 30), 0);
            } else {
                // The lines VYN needs past the 16 KiB it reads.
                std::string text;
                while (text.size() < 20000)
                    text += "# a note kept in the file\r\n";
                writeFile(path, text + bytes);
            }
        } else {  // cut short
            writeFile(path, bytes.substr(0, bytes.size() - 3));
        }
    }
};

TEST_F(ProfileFileStateTest, DumpAndValidateSayWhatVynShows)
{
    for (const char* file : {"vyn.cfg", "vyn.alia", "vyn.ranking", "activevyn"})
        for (State state : states) {
            SCOPED_TRACE(std::string(file) + ", " + stateName(state));
            runProgram({"rm", "-rf", P(), app.dataRoot + "vyn_q", app.dataRoot + "activevyn",
                        app.dataRoot + "activevyn.new"});
            makeDir(P());
            makeCard(file, state);

            // The tool first: VYN's discovery may settle a leftover.
            std::string dump, validate, err;
            ASSERT_EQ(runProgram({VYN_RUNTIME_DIR "/vyn-card", "dump", app.dataRoot}, &dump, &err), 0) << err;
            const int status = runProgram({VYN_RUNTIME_DIR "/vyn-card", "validate", app.dataRoot}, &validate, &err);
            const std::string both = "--- dump\n" + dump + "--- validate\n" + validate;

            app.profiles.clear();
            discoverProfiles();
            int shownAt = -1, other = -1;
            for (size_t i = 0; i < app.profiles.size(); ++i)
                (app.profiles[i].directory == "vyn_p" ? shownAt : other) = int(i);
            const bool found = shownAt >= 0;
            EXPECT_EQ(has(dump, "profile " + P() + "\n"), found) << both;
            EXPECT_EQ(has(validate, "VYN does not take it for a profile"), !found) << both;
            if (found) {
                app.currentProfile = shownAt;
                loadProfileTotals();
                const Profile& p = app.profiles[size_t(shownAt)];
                const std::string totals = std::to_string(p.achievedTotal) + " of " + std::to_string(p.itemTotal) +
                                           " items achieved, " + std::to_string(p.pointsTotal) + " of " +
                                           std::to_string(p.maxPointsTotal) + " points";
                EXPECT_TRUE(has(dump, totals) || (p.itemTotal == 0 && has(dump, "VYN shows totals of 0"))) << both;
                loadRanking();
                EXPECT_EQ(has(dump, "fav1 = \"" +
                                        (app.ranking.favourites.empty() ? "g" : app.ranking.favourites[0].game) +
                                        "\""),
                          !app.ranking.favourites.empty())
                    << both;
                releaseRankingIcons();

                app.currentProfile = other;
                readActiveProfile();
                const bool active = app.profiles[size_t(app.currentProfile)].directory == "vyn_p";
                EXPECT_EQ(has(dump, "): \"vyn_p\"") || has(dump, "activevyn: \"vyn_p\""), active) << both;
                EXPECT_EQ(has(validate, "VYN shows the first profile"),
                          has(dump, "VYN shows the first profile"))
                    << both;
            }

            expectWordsAtName(dump, validate, file, state, state == State::Oversized, "more than VYN reads");
            if (state == State::Oversized && std::string(file) != "vyn.alia" && std::string(file) != "activevyn") {
                EXPECT_TRUE(has(validate, "lies past the 16384 bytes VYN reads, so VYN never sees it")) << both;
            }
            if (state == State::WholeLeftover || state == State::PartialLeftover || state == State::BothThere) {
                EXPECT_EQ(status, 0) << both;
            }
            EXPECT_LT(std::count(validate.begin(), validate.end(), '\n'), 16) << both;
        }
}

}  // namespace
