/*
 * Gives tests a fresh program state, a headless SDL screen, temporary folders, input events, BMP
 * bytes and child processes. SdlTest::SetUp resets app, starts SDL and points app.dataRoot into
 * the test's temporary folder; TearDown undoes this in reverse. pushButton and pushTouch queue
 * events for the code under test, and pixelAt reads what it drew on app.screen, to be compared
 * with mapped.
 */
#include "tests/support/test_support.h"

#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/vyn-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    // A constructor cannot use ASSERT, which returns from the function, so a failure ends the
    // program.
    if (!made)
        std::abort();
    path_ = made;
}

static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

TempDir::~TempDir()
{
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void resetAppState()
{
    // The images go first: once app is overwritten, the pointers to them are lost.
    releaseLoadedImages();
    app = AppState{};
}

void restartProgramState()
{
    // The screen and fonts belong to SDL and SDL_ttf, which keep running here, so they are carried
    // over the reset that clears them from app.
    SDL_Surface* screen = app.screen;
    TTF_Font* smallFont = app.smallFont;
    TTF_Font* largeFont = app.largeFont;
    resetAppState();
    app.screen = screen;
    app.smallFont = smallFont;
    app.largeFont = largeFont;
    scanLanguages();
    selectLanguage("English");
}

void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened reads as empty, the same as an empty one.
std::string readFile(const std::string& path)
{
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

// Returns exactly n bytes of lines starting with '#'; n is 0 or at least 2. 250 gives lines of
// 100, 100 and 50 bytes.
std::string fillerLines(size_t n)
{
    std::string out;
    while (n > 0) {
        // Lines of 100 bytes, the last one what is left (never a single byte,
        // which could hold no line feed after a mark).
        size_t line = n >= 102 || n == 100 ? 100 : n;
        // This is n = 101: a line of 100 would leave 1 byte, so 51 are taken and 50 remain.
        if (n > 100 && n < 102)
            line = n - 50;
        // The mark and the line feed are two of the line's bytes.
        out += '#' + std::string(line - 2, 'x') + '\n';
        n -= line;
    }
    return out;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void makeDir(const std::string& path)
{
    mkdir(path.c_str(), 0755);
}

void makeProfile(const std::string& dataRoot, const std::string& directory, const std::string& name,
                 const std::string& language)
{
    std::string root = dataRoot;
    if (!root.empty() && root.back() != '/')
        root += '/';
    makeDir(root + directory);
    writeFile(root + directory + "/vyn.cfg",
              "lang=" + language + "\r\nname=" + name + "\r\nbase=01\r\n");
}

extern char** environ;

int runProgram(std::vector<std::string> args, std::string* out, std::string* err)
{
    // Output goes to files, so a child that writes a lot never blocks on a full pipe. They vanish
    // with capture on return, hence the reads before it.
    TempDir capture;
    const std::string outPath = capture.path() + "/out", errPath = capture.path() + "/err";
    std::vector<char*> argv;
    // The pointers reach into args, this function's own copy, which must not change until the
    // spawn.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        waitpid(pid, &status, 0);
        // An exit status of 3 gives 3, an end by signal 11 gives 139; -1 stays when nothing could
        // be started.
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (out)
        *out = readFile(outPath);
    if (err)
        *err = readFile(errPath);
    return status;
}

void pushButton(int button)
{
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

void pushTouch(int x, int y, int button)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.type = SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

Rgb pixelAt(int x, int y)
{
    SDL_Surface* s = app.screen;
    // pitch counts bytes, so the row is found before the cast to the 16-bit pixels SetUp asks for.
    // x and y must lie on the screen, as nothing checks them.
    const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    Uint8 r, g, b;
    SDL_GetRGB(row[x], s->format, &r, &g, &b);
    return Rgb{r, g, b};
}

Rgb mapped(int r, int g, int b)
{
    Uint8 rr, gg, bb;
    // A 16-bit screen drops low colour bits. Sending the expected colour through the same format
    // lets it equal pixelAt exactly.
    SDL_GetRGB(SDL_MapRGB(app.screen->format, r, g, b), app.screen->format, &rr, &gg, &bb);
    return Rgb{rr, gg, bb};
}

void SdlTest::SetUp()
{
    ASSERT_EQ(chdir(VYN_RUNTIME_DIR), 0);
    // SDL_Init chooses its drivers from these, so they must be set before it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    resetAppState();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0);
    app.screen = SDL_SetVideoMode(screenWidth, screenHeight, 16, 0);
    ASSERT_NE(app.screen, nullptr);
    TTF_Init();
    openFonts();
    app.dataRoot = root.path() + "/";
    // Drop any event left over from an earlier test.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void SdlTest::TearDown()
{
    // Fonts must be closed before TTF_Quit and images freed before SDL_Quit.
    closeFonts();
    resetAppState();
    TTF_Quit();
    SDL_Quit();
}

// See test_support.h.
std::string handBmp(int width, int height, int depth, int compression)
{
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        if (compression == 1) {
            // Run-length coding: each pair is a run of one pixel of colour 1. The pair 0, 0 ends a
            // row and 0, 1 the bitmap; the explicit lengths keep the zero bytes.
            for (int x = 0; x < width; ++x)
                pixels += std::string("\x01\x01", 2);
            pixels += std::string("\0\0", 2);
        } else {
            // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, so 151 / 32
            // * 4 = 16 bytes.
            pixels += std::string(size_t((width * depth + 31) / 32 * 4), '\x11');
        }
    }
    if (compression == 1)
        pixels += std::string("\0\x01", 2);
    // Four bytes for each of 2^depth colours: 1024 at depth 8.
    const std::string palette = depth <= 8 ? std::string(size_t(4 << depth), '\x22') : "";
    std::string info;
    put32(info, 40);
    put32(info, uint32_t(width));
    put32(info, uint32_t(height));
    info += std::string("\x01\0", 2) + char(depth) + '\0';
    put32(info, uint32_t(compression));
    info += std::string(20, '\0');
    std::string file = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header.
    put32(file, uint32_t(54 + palette.size() + pixels.size()));
    put32(file, 0);
    put32(file, uint32_t(54 + palette.size()));
    return file + info + palette + pixels;
}


std::string paintBmp(int width, int height, bool v5, const std::function<uint32_t(int, int)>& colour, bool topDown)
{
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    const uint32_t header = v5 ? 124 : 40, offset = 14 + header, size = uint32_t(width * height * 4);
    std::string b = "BM";
    put(b, offset + size, 4);
    put(b, 0, 4);
    put(b, offset, 4);
    put(b, header, 4);
    put(b, uint32_t(width), 4);
    // A negative height marks rows stored from the top down.
    put(b, uint32_t(topDown ? -height : height), 4);
    put(b, 1, 2);
    put(b, 32, 2);
    // 3 says that colour masks follow, 0 that the pixels are plain.
    put(b, v5 ? 3 : 0, 4);
    put(b, size, 4);
    b.append(16, '\0');
    if (v5) {
        put(b, 0x00FF0000, 4);
        put(b, 0x0000FF00, 4);
        put(b, 0x000000FF, 4);
        put(b, 0xFF000000, 4);
        // 40 bytes of fields and four masks of 4 make 56; zeros fill the rest of the 124.
        b.append(124 - 56, '\0');
    }
    // y counts rows in file order, so row 0 is the bottom one unless topDown is set. Rows of
    // 4-byte pixels need no padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(b, colour(x, y), 4);
    return b;
}

int inChild(const std::function<int()>& body)
{
    // Output still buffered would be copied into the child and could be printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    // _exit skips the exit handlers and static destructors, which are the parent's to run.
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

bool mountCardOfItsOwn(const std::string& folder, const std::string& size)
{
    // unshare changes the calling process for good, so this belongs in the body of inChild. Making
    // every mount private before adding the tmpfs keeps it from spreading to the rest of the
    // system. Without the rights to do so the result is false.
    return mkdir(folder.c_str(), 0755) == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("card", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

void ChildChecks::operator()(bool ok, const std::string& what)
{
    if (!ok) {
        // A child has its own memory, so a failure noted there never reaches the parent's test;
        // only the text and the exit status get across.
        std::fprintf(stderr, "child: %s\n", what.c_str());
        ++failed;
    }
}
