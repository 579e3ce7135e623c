// `vyn-card preview`: the profile card of a profile and the record browser
// of one of its games, drawn without a window by the program's own screens,
// as the player will see them after VYN's start-up on that card.
//
// The program recounts a profile whose "update" marker is there and rewrites
// its caches, so the profile is copied into a temporary card first: the
// card previewed is never changed.
#include "tools/card/preview.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "state/app_state.h"
#include "state/media.h"
#include "app/program.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/game_replacement.h"
#include "render/draw.h"
#include "screens/profile_select.h"
#include "screens/record_browser.h"
#include "tools/card/picture.h"
#include "tools/card/program_files.h"

namespace {

// No reader of VYN takes more than this of a file (pictures 1 MiB, and a
// text file's limit plus the byte that tells whether it goes on).
constexpr size_t copiedPrefixBytes = (size_t(1) << 20) + 1;

// A copy that VYN reads as it reads the original: the first bytes that any
// of its readers takes, the size (a leftover ".new" is judged whole by its
// size and its last byte, so both are kept: the rest of a huge file becomes
// a hole), and the modification time (VYN orders the completed games by
// that of their "vyn.dat"). An entry VYN finds but cannot read (a pipe, a
// device, a folder) is copied as one it treats alike: a pipe, or an empty
// folder; one it cannot find (a dangling link) is left out.
void copyEntry(const std::string& from, const std::string& to)
{
    struct stat st;
    if (stat(from.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (mkdir(to.c_str(), 0700) != 0)
            throw CardError("cannot make " + to + " for the preview");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        if (mkfifo(to.c_str(), 0600) != 0)
            throw CardError("cannot make " + to + " for the preview");
        return;
    }
    std::string bytes;
    // A staged game replacement is read whole, as VYN's start reads it.
    const bool staged = from.substr(from.rfind('/') + 1) == stagedReplacementName;
    readFilePrefix(from, staged ? maxStagedReplacementBytes + 1 : copiedPrefixBytes, bytes);
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool copied = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (copied && off_t(bytes.size()) < st.st_size) {
        char last = 0;
        const int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        copied = in >= 0 && pread(in, &last, 1, st.st_size - 1) == 1 && ftruncate(fd, st.st_size) == 0 &&
                 pwrite(fd, &last, 1, st.st_size - 1) == 1;
        if (in >= 0)
            close(in);
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    copied = copied && futimens(fd, times) == 0;
    if (fd >= 0)
        close(fd);
    if (!copied)
        throw CardError("cannot copy " + from + " for the preview");
}

// What VYN reads of a profile: its own files and, one level down, the
// files of each game folder. With games, for the profile shown; without,
// for the others, which count on the card only as players (the legend
// offers to browse them).
void copyProfile(const std::string& from, const std::string& to, bool withGames)
{
    if (mkdir(to.c_str(), 0700) != 0)
        throw CardError("cannot make " + to);
    for (const std::string& name : listFolder(from)) {
        if (isFolder(from + name)) {
            if (!withGames)
                continue;
            const std::string folder = to + name + "/";
            copyEntry(from + name, to + name);
            for (const std::string& file : listFolder(from + name + "/"))
                copyEntry(from + name + "/" + file, folder + file);
        } else if (name == "update") {
            if (withGames)
                writeFileAtomically(to + name, "");
        } else {
            copyEntry(from + name, to + name);
        }
    }
}

// SDL without a window, the program's fonts and media, from the program's
// folder; everything released at the end.
struct Session {
    explicit Session(const std::string& program) : here(program)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw CardError(std::string("cannot start SDL: ") + SDL_GetError());
        app = AppState{};
        app.screen = SDL_SetVideoMode(screenWidth, screenHeight, 16, 0);
        TTF_Init();
        openFonts();
        if (!app.screen || !app.smallFont || !app.largeFont)
            throw CardError("cannot draw: " + program + " lacks media/pfcb.ttf, or SDL has no screen");
    }
    ~Session()
    {
        releaseLoadedImages();
        closeFonts();
        TTF_Quit();
        SDL_Quit();
        app.screen = nullptr;
    }
    InProgramFolder here;
};

void press(int button)
{
    SDL_Event event = {};
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.which = 0;
    event.jbutton.button = Uint8(button);
    event.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

// One frame of the program's own loop (without its pacing).
void frame()
{
    runFrame();
}

// The screen as a BMP, and as a PNG beside it (which every viewer and web
// page shows) where the tool reads and writes PNG.
void save(const std::string& prefix, std::vector<std::string>& written)
{
    const std::string path = prefix + ".bmp";
    if (SDL_SaveBMP(app.screen, path.c_str()) != 0)
        throw CardError("cannot write " + path);
    written.push_back(path);
    if (pngSupported()) {
        // From the BMP just written, so that both hold the same colours
        // whatever the 16-bit screen's expansion to 8 bits a channel.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> saved(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
        if (!saved)
            throw CardError("cannot read back " + path);
        writeSurfacePng(saved.get(), prefix + ".png");
        written.push_back(prefix + ".png");
    }
}

}  // namespace

std::vector<std::string> drawPreview(const PreviewRequest& request)
{
    const std::string root = withTrailingSlash(request.root);
    const std::string profile = chooseProfile(root, request.profile);
    if (!isFolder(root + profile) || !cardFileExists(root + profile + "/vyn.cfg", WholeWhen::EndsInLine))
        throw CardError(root + profile + " is not a profile (a folder with a vyn.cfg)");
    // Paths the user gave stay valid once the program's folder is current.
    char* absolute = realpath(".", nullptr);
    const std::string here = absolute ? std::string(absolute) + "/" : "";
    free(absolute);
    const std::string out = request.outPrefix.empty() || request.outPrefix[0] == '/' ? request.outPrefix
                                                                                     : here + request.outPrefix;
    const TemporaryFolder card("vyn-preview");
    // A game replacement staged on the card is put in place by VYN's start.
    if (pathExists(root + replacementNoteName))
        writeFileAtomically(card.path + replacementNoteName, "");
    copyProfile(root + profile + "/", card.path + profile + "/", true);
    for (const std::string& other : listFolder(root))
        if (other != profile && other.compare(0, 4, "vyn_") == 0 && isFolder(root + other))
            copyProfile(root + other + "/", card.path + other + "/", false);

    Session session(request.program);
    app.dataRoot = card.path;
    scanLanguages();
    selectLanguage("English");
    discoverProfiles();
    Profile* shown = nullptr;
    for (Profile& candidate : app.profiles)
        if (candidate.directory == profile)
            shown = &candidate;
    if (!shown)
        throw CardError(root + profile + "/vyn.cfg cannot be read");
    if (!request.language.empty())
        shown->language = request.language;
    if (!writeFileAtomically(card.path + "activevyn", profile))
        throw CardError("cannot write the temporary card");
    loadStartupProfile();
    loadFixedMedia();

    std::vector<std::string> written;
    frame();
    save(out + "-card", written);

    press(13);  // B: the record browser, at the first game
    frame();
    if (app.gameList.empty()) {
        if (!request.game.empty())
            throw CardError("profile " + profile + " has no game to show");
        return written;
    }
    int index = 0;
    if (!request.game.empty()) {
        while (index < int(app.gameList.size()) && app.gameList[size_t(index)] != request.game)
            ++index;
        if (index == int(app.gameList.size()))
            throw CardError("profile " + profile + " has no game " + quoted(request.game) +
                            " (a folder holding vyn.dat)");
    }
    for (int i = 0; i < index; ++i)
        press(11);  // R: the next game
    frame();
    if (request.item != 0) {
        const std::vector<RecordItem>& items = app.gameRecord.items;
        size_t position = 0;
        while (position < items.size() && items[position].number != request.item)
            ++position;
        if (position == items.size())
            throw CardError("game " + quoted(request.game) + " has no item " + std::to_string(request.item));
        if (position >= app.gameRecord.texts.size())
            throw CardError("the player cannot select item " + std::to_string(request.item) +
                            ": the cursor reaches only the first " +
                            std::to_string(app.gameRecord.texts.size()) +
                            " cells, one for each text record in the profile's language");
        app.gridColumn = int32_t(position % 10 + 1);
        app.gridRow = int32_t(position / 10 + 1);
    }
    frame();
    save(out + "-browser", written);
    return written;
}
