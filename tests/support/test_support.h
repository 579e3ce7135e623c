// Shared test fixtures: SDL under the dummy drivers, a 320 x 240 x 16
// screen, the fonts, and a temporary data root.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/app_state.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // no trailing slash
private:
    std::string path_;
};

// Every AppState field back to its initial value (surfaces are freed).
void resetAppState();

// A fresh program state on the same screen and fonts, with the language
// catalogue scanned and "English" selected, as the program's start-up does
// before it reads the card.
void restartProgramState();

// Files.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);  // "" when missing
bool fileExists(const std::string& path);
// Comment-like lines ("#xxx...\n", none a key=value line) of exactly n
// bytes in all (n of 0, or 2 and more): what puts a line just where a
// reader's limit falls.
std::string fillerLines(size_t n);
void makeDir(const std::string& path);

// A profile folder "<dataRoot>/<directory>" with a vyn.cfg of name and language.
void makeProfile(const std::string& dataRoot, const std::string& directory, const std::string& name,
                 const std::string& language = "English");

// Runs a program (no shell, found on PATH when args[0] has no slash) and
// collects what it printed on stdout and on stderr (either may be null);
// its exit status, or 128 + the signal that ended it.
int runProgram(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr);

// Runs body in a child process and returns its status: 0 when every check
// held, 77 when the child could not make the card it needs (the test is
// then skipped), anything else a failure.
int inChild(const std::function<int()>& body);
// In a child (inChild): FOLDER made and a small file system of SIZE (tmpfs,
// "size=" option, as "4m") mounted on it in a mount namespace of the
// child's, so that it can be filled up or remounted read-only. False where
// no namespace can be made.
bool mountCardOfItsOwn(const std::string& folder, const std::string& size);
// The checks of a child process, where gtest cannot report: each one that
// fails is printed on stderr ("child: WHAT") and counted in `failed`, which
// the child returns as its status.
struct ChildChecks {
    int failed = 0;
    void operator()(bool ok, const std::string& what);
};

// A BMP of the given size, depth and compression (0 none, 1 RLE8), written
// by hand: SDL writes only plain ones. RLE pixels are runs of one pixel.
std::string handBmp(int width, int height, int depth = 24, int compression = 0);
// A 32-bit picture as paint programs write it: the plain 40-byte header,
// whose pixels carry a fourth byte nobody reads, or a version 5 header whose
// masks make that byte the alpha channel. Pixel (x, y) is colour(x, y) as
// 0xAARRGGBB; rows top down (a negative height, as many exporters write) or
// bottom up.
std::string paintBmp(int width, int height, bool v5, const std::function<uint32_t(int, int)>& colour,
                     bool topDown = true);

// Events.
void pushButton(int button);          // SDL_JOYBUTTONDOWN of joystick 0
void pushTouch(int x, int y, int button = 1);  // SDL_MOUSEBUTTONUP

// The colour of a pixel of app.screen.
Rgb pixelAt(int x, int y);
Rgb mapped(int r, int g, int b);  // what (r, g, b) reads back as on a 16-bit screen

// Fixture: SDL video (dummy), app.screen, the fonts from the runtime media,
// app.dataRoot in a temporary folder (with a trailing slash), the working
// directory at the runtime folder (media/ and lang/).
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir root;
};
