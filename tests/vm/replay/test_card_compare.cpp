// The check that each file of a cut card is the old or the new one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "card_compare.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// A fresh folder under /tmp for one case's three cards, removed with all its files when the object
// goes out of scope.
struct Cards {
    fs::path root;
    Cards() {
        // mkdtemp writes the name it chose over the X's, so it needs a writable array and not a
        // string literal.
        char name[] = "/tmp/vyn-compare.XXXXXX";
        root = mkdtemp(name);
    }
    ~Cards() { fs::remove_all(root); }
    std::string make(const std::string& which, const Files& files) const {
        const fs::path folder = root / which;
        fs::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            // A name such as vyn_ann/racer/001 carries its folders, and ofstream makes none.
            fs::create_directories((folder / name).parent_path());
            std::ofstream(folder / name, std::ios::binary) << bytes;
        }
        return folder.string();
    }
};

// One record of SIZE bytes for each letter: the letters ab with size 16 give 16 times a, then 16
// times b, 32 bytes in all.
std::string records(const std::string& letters, size_t size) {
    std::string out;
    for (char c : letters) out += std::string(size, c);
    return out;
}

TEST(CardCompare, EachFileIsTheOldOrTheNewOne) {
    const Files old = {{"vyn_ann/vyn.cfg", "old profile"},
                       {"vyn_ann/racer/vyn.dat", records("ab", 16)},
                       {"vyn_ann/racer/vyn.desc.en", records("xy", 128)},
                       {"vyn_ann/racer/vyn.summary", "old summary"},
                       {"vyn_ann/racer/001", "picture"}};
    // The new card changes four files, adds the game kart and drops the picture, so the cases can
    // tell an old file from a new one and a removed file from a lost one.
    Files next = old;
    next["vyn_ann/vyn.cfg"] = "new profile";
    next["vyn_ann/racer/vyn.dat"] = records("cde", 16);
    next["vyn_ann/racer/vyn.desc.en"] = records("zw", 128);
    next["vyn_ann/racer/vyn.summary"] = "new summary";
    next["vyn_ann/kart/vyn.dat"] = records("k", 16);
    next.erase("vyn_ann/racer/001");

    struct Case {
        const char* what;
        Files change;                        // bytes that replace the new card's ("" = removed)
        std::vector<std::string> faults;     // what the check says
    };
    // The items are ab before and cde after. cb passes although it is shorter than cde, as each
    // record stands at its own place in one of the two; cdea fails on length alone, 64 bytes
    // against at most 48. The torn record is half a and half b, where only a whole b or d would
    // do.
    const std::vector<Case> cases = {
        {"the new card", {}, {}},
        {"the old profile", {{"vyn_ann/vyn.cfg", "old profile"}}, {}},
        {"a profile neither", {{"vyn_ann/vyn.cfg", "new prof"}}, {"vyn_ann/vyn.cfg is neither the old nor the new one"}},
        {"a file in both lost", {{"vyn_ann/vyn.cfg", ""}}, {"vyn_ann/vyn.cfg is lost"}},
        {"a file the path removes, kept", {{"vyn_ann/racer/001", "picture"}}, {}},
        {"items old and new mixed", {{"vyn_ann/racer/vyn.dat", records("cb", 16)}}, {}},
        {"an item torn", {{"vyn_ann/racer/vyn.dat", records("c", 16) + std::string(8, 'a') + std::string(8, 'b')}},
         {"vyn_ann/racer/vyn.dat is neither the old nor the new one"}},
        {"items past both", {{"vyn_ann/racer/vyn.dat", records("cdea", 16)}},
         {"vyn_ann/racer/vyn.dat is neither the old nor the new one"}},
        {"a text record old, one new", {{"vyn_ann/racer/vyn.desc.en", records("xw", 128)}}, {}},
        {"a summary one call behind", {{"vyn_ann/racer/vyn.summary", "other summary"}}, {}},
        {"a temporary", {{"vyn_ann/vyn.cfg.new", "half"}}, {}},
        {"the removal folder", {{"vyn.removing/1/vyn.cfg", "anything"}}, {}},
        {"a game the path builds, half built", {{"vyn_ann/kart/vyn.dat", records("q", 16)}}, {}},
        {"a profile file of the path, half", {{"vyn_bob/vyn.cfg", "x"}}, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case: make deletes nothing, so a file of an earlier case would
        // otherwise still be there.
        Cards cards;
        Files cut = next;
        for (const auto& [name, bytes] : c.change) {
            if (bytes.empty()) cut.erase(name);
            else cut[name] = bytes;
        }
        const std::vector<std::string> faults =
            compareOldOrNew(cards.make("cut", cut), cards.make("old", old), cards.make("new", next));
        EXPECT_EQ(faults, c.faults) << c.what;
    }
}

}  // namespace
