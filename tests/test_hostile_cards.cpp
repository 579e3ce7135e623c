// The program on cards made to hurt it: links planted where it writes, huge
// and sparse files, named pipes, folders nested 20,000 deep, a full card, a
// read-only card, and what a cut write leaves behind. Each case failed
// before the program was mended for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "actions/discovery.h"
#include "actions/menu_actions.h"
#include "state/app_state.h"
#include "app/program.h"
#include "profiles/active_profile.h"
#include "profiles/profile_config.h"
#include "profiles/profile_list.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "records/removal.h"
#include "render/draw.h"
#include "render/prompts.h"
#include "screens/profile_editor.h"
#include "sdk/card_limits.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/vyn_sdk.h"
#include "tests/support/record_fixtures.h"

namespace {

bool isRegular(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file of size bytes that takes no room: everything after prefix is a hole.
void writeSparse(const std::string& path, const std::string& prefix, off_t size)
{
    writeFile(path, prefix);
    ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

long peakResidentKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every write on the card fails for want of room (the process may write no
// byte into any file), as on a full card; files and folders can still be
// created, renamed and removed, as on a FAT card with free entries left.
class FullCard {
public:
    FullCard()
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullCard()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, previous_);
    }

private:
    struct rlimit old_;
    sighandler_t previous_;
};

class HostileCardTest : public RecordTest {
protected:
    std::string G() const { return P() + "game/"; }

    // A game with one item, a title, texts and a picture.
    void makeFullGame(const std::string& name)
    {
        makeGame(name, summaryOf(1, 1, 10, 10, 5));
        RecordItem item;
        item.number = 1;
        item.points = 10;
        item.achieved = 1;
        writeFile(P() + name + "/vyn.dat", encodeRecordItems({item}));
        writeFile(P() + name + "/vyn.title", "title=" + name + "\r\n");
        writeBmp(P() + name + "/001", 24, 24);
        writeBmp(P() + name + "/vyn.icon", 24, 24);
    }

    // Start-up as the program does it, then the browser's loads for the
    // first game.
    void startAndBrowse()
    {
        writeFile(app.dataRoot + "activevyn", "vyn_p");
        app.profiles.clear();
        discoverProfiles();
        loadStartupProfile();
        buildGameList();
        loadGameSummary();
        loadGameItems();
        loadItemTexts();
    }
};

// ---- links ------------------------------------------------------------------

// A link planted at the name of a temporary file, or of a picture, leads out
// of the card; whatever the program writes there lands in a new file on the
// card, and the file the link points at stays as it was.
TEST_F(HostileCardTest, LinksPlantedWhereTheProgramWritesAreNeverWrittenThrough)
{
    makeFullGame("game");
    writeFile(P() + "update", "");
    TempDir outside;
    const std::string victim = outside.path() + "/victim";
    struct Case {
        std::string planted;  // where the link stands
        std::string written;  // the file the action writes
        std::function<void()> action;
    };
    const std::string root = app.dataRoot;
    const Case cases[] = {
        {P() + "vyn.cfg.new", P() + "vyn.cfg", [] {
             app.editedProfile = app.profiles[0];
             app.editedProfile.hair = "02";
             EXPECT_TRUE(saveEditedProfile());
         }},
        {P() + "vyn.alia.new", P() + "vyn.alia", [] { rebuildRecordSummary(); }},
        {P() + "vyn.ranking.new", P() + "vyn.ranking", [] { rebuildRecordSummary(); }},
        {root + "activevyn.new", root + "activevyn", [] { writeActiveProfile(); }},
        {root + "vyn_p.bmp.new", root + "vyn_p.bmp", [&] { EXPECT_TRUE(saveScreenPicture((root + "vyn_p.bmp").c_str())); }},
        {root + "vyn_p.bmp", root + "vyn_p.bmp", [&] { EXPECT_TRUE(saveScreenPicture((root + "vyn_p.bmp").c_str())); }},
        {G() + "vyn.dat.new", G() + "vyn.dat", [&] {
             VynGame* game = nullptr;
             ASSERT_EQ(vynOpenGame(root.c_str(), "vyn_p", "game", &game), VynOk);
             EXPECT_EQ(vynDefineItem(game, 2, 5, 0), VynOk);
             vynCloseGame(game);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        writeFile(victim, "precious");
        std::remove(c.planted.c_str());
        ASSERT_EQ(symlink(victim.c_str(), c.planted.c_str()), 0);
        c.action();
        EXPECT_EQ(readFile(victim), "precious") << "written through the link";
        EXPECT_TRUE(isRegular(c.written)) << "the file itself is not a new regular file";
        EXPECT_FALSE(fileExists(c.written + ".new") && c.written + ".new" != c.planted) << "a temporary stayed";
        std::remove(c.planted.c_str());
    }
}

// ---- huge and sparse files -------------------------------------------------

// Gigabyte files where a few bytes belong: the start and the browser read
// only what each format can use, and memory stays bounded.
TEST_F(HostileCardTest, HugeAndSparseFilesCostABoundedAmountOfMemory)
{
    makeFullGame("game");
    const off_t gib = off_t(1) << 30;
    writeSparse(P() + "vyn.cfg", "name=Pat\r\nlang=English\r\n", gib);
    writeSparse(P() + "vyn.ranking", "fav1=game\r\n", gib);
    writeSparse(P() + "vyn.alia", "", gib);
    writeSparse(G() + "vyn.summary", "", gib);
    writeSparse(G() + "vyn.title", "title=Big\r\n", 100 << 20);
    writeSparse(G() + "vyn.dat", "", 500 << 20);
    writeSparse(G() + "vyn.desc.English", "", 500 << 20);
    writeSparse(G() + "vyn.lang", "English", gib);
    writeSparse(G() + "002", "BM", gib);
    writeSparse(G() + "vyn.icon", "BM", gib);

    const long before = peakResidentKiB();
    startAndBrowse();
    const long grown = peakResidentKiB() - before;

    ASSERT_EQ(app.profiles.size(), 1u);
    EXPECT_EQ(app.profiles[0].name, "Pat");
    EXPECT_EQ(app.gameRecord.title, "Big");
    EXPECT_EQ(app.gameRecord.items.size(), maxShownItems);
    EXPECT_EQ(app.gameRecord.texts.size(), maxItemTextRecords);
    ASSERT_EQ(app.ranking.favourites.size(), 1u);
    EXPECT_EQ(app.ranking.favourites[0].game, "game");
    EXPECT_EQ(app.ranking.favouriteIcons[0], nullptr);
    EXPECT_EQ(app.gameRecord.icons[1], nullptr);
    EXPECT_LT(grown, 32 * 1024) << "KiB of resident memory for reading the card";
}

// ---- named pipes -----------------------------------------------------------

// A named pipe in place of any file the program reads is a missing file:
// nothing waits for a writer that never comes.
TEST_F(HostileCardTest, NamedPipesReadAsMissingFilesWithoutBlocking)
{
    makeFullGame("game");
    makeFullGame("other");
    const std::vector<std::string> pipes = {
        P() + "vyn.alia",    P() + "vyn.ranking", P() + "update/vyn.summary", G() + "vyn.summary",
        G() + "vyn.dat",     G() + "vyn.title",   G() + "vyn.desc.English",   G() + "vyn.lang",
        G() + "001",         G() + "vyn.icon",    P() + "other/vyn.icon",
    };
    for (const std::string& p : pipes) {
        std::remove(p.c_str());
        if (p.find("/update/") != std::string::npos)
            makeDir(P() + "update");
        ASSERT_EQ(mkfifo(p.c_str(), 0644), 0) << p;
    }
    writeFile(P() + "vyn.ranking.new", "");  // a cut leftover beside a pipe
    // Blocking here would hang the test: the alarm ends it instead.
    alarm(60);
    startAndBrowse();
    loadRanking();
    alarm(0);

    ASSERT_EQ(app.profiles.size(), 1u);
    EXPECT_TRUE(app.gameRecord.items.empty());
    EXPECT_TRUE(app.gameRecord.title.empty());
    EXPECT_EQ(app.gameRecord.icons[0], nullptr);

    // The profile's own active marker as a pipe.
    const std::string marker = app.dataRoot + "activevyn";
    std::remove(marker.c_str());
    ASSERT_EQ(mkfifo(marker.c_str(), 0644), 0);
    alarm(60);
    readActiveProfile();
    alarm(0);
}

// ---- depth -----------------------------------------------------------------

// A game folder holding folders nested 20,000 deep goes whole, with only a
// few files allowed open at once and no recursion to overflow the stack.
TEST_F(HostileCardTest, AGameNested20000DeepIsDeletedWithFewOpenFolders)
{
    makeFullGame("deep");
    makeFullGame("kept");
    int fd = open((P() + "deep").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
        if (i % 1000 == 0) {
            const int file = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            close(file);
        }
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0) << i;
    }
    close(fd);

    buildGameList();
    app.currentGame = -1;
    for (size_t i = 0; i < app.gameList.size(); ++i)
        if (app.gameList[i] == "deep")
            app.currentGame = int(i);
    ASSERT_GE(app.currentGame, 0);
    app.screenMode = RecordBrowser;
    struct rlimit old;
    getrlimit(RLIMIT_NOFILE, &old);
    struct rlimit few = old;
    few.rlim_cur = 32;
    setrlimit(RLIMIT_NOFILE, &few);
    app.menuState = RecordDeleteConfirm;
    app.menuCursor = 0;
    acceptMenuItem();
    setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(app.promptState, 0);
    EXPECT_FALSE(fileExists(P() + "deep"));
    EXPECT_FALSE(fileExists(P() + "deep")) << "the tree was not removed whole";
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn.removals")) << "the note of a removal under way stayed";
    EXPECT_EQ(app.gameList, std::vector<std::string>{"kept"});
}

// ---- a full card -----------------------------------------------------------

// On a full card nothing is lost and nothing pretends to be saved: the
// editor says so and stays open, the old files stay whole, the import keeps
// its marker so the totals are counted again later.
TEST_F(HostileCardTest, OnAFullCardSavesFailOpenlyAndOldFilesStayWhole)
{
    makeFullGame("game");
    const std::string config = readFile(P() + "vyn.cfg");
    const std::string picture = app.dataRoot + "vyn_p.bmp";
    writeFile(picture, "an old picture");
    writeFile(P() + "vyn.alia", std::string(16, '\x01'));
    writeFile(P() + "update", "");

    FullCard full;

    // A new profile.
    app.screenMode = ProfileEditor;
    app.editedProfile = Profile();
    app.editedProfile.name = "Newcomer";
    pushButton(14);
    profileEditorFrame();
    EXPECT_EQ(app.promptState, SaveFailed);
    EXPECT_EQ(app.screenMode, ProfileEditor) << "the editor closed as if it had saved";
    EXPECT_EQ(app.profiles.size(), 1u);
    EXPECT_TRUE(app.editedProfile.directory.empty());
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn_newcomer")) << "an empty profile folder stayed";

    // An edit of the existing one.
    app.promptState = 0;
    app.editedProfile = app.profiles[0];
    app.editedProfile.hair = "03";
    EXPECT_FALSE(saveEditedProfile());
    EXPECT_EQ(readFile(P() + "vyn.cfg"), config);
    EXPECT_NE(app.profiles[0].hair, "03");

    // The card picture.
    EXPECT_FALSE(saveScreenPicture(picture.c_str()));
    EXPECT_EQ(readFile(picture), "an old picture");
    EXPECT_FALSE(fileExists(picture + ".new"));

    // The import: the totals are right on screen, the old cache whole, and
    // the marker still asks for the recount.
    rebuildRecordSummary();
    EXPECT_EQ(app.profiles[0].pointsTotal, 10);
    EXPECT_EQ(readFile(P() + "vyn.alia"), std::string(16, '\x01'));
    EXPECT_TRUE(fileExists(P() + "update"));
}

// The picture item on a full card says that nothing was saved.
TEST_F(HostileCardTest, APictureTheCardRefusesIsReportedAsNotSaved)
{
    app.screenMode = ProfileSelect;
    app.menuState = ProfileMenu;
    app.menuCursor = 0;
    acceptMenuItem();
    {
        FullCard full;
        for (int frame = 0; frame < 4; ++frame)
            runFrame();
    }
    EXPECT_EQ(app.promptState, SaveFailed);
    EXPECT_FALSE(fileExists(app.dataRoot + "vyn_p.bmp"));
}

// A FAT card with no free cluster, in this process: no byte can be written
// into any file and no folder made (each needs a cluster: mkdir answers
// ENOSPC), while empty files can still be created in folders with a free
// entry left, and anything removed. False where a filter cannot be set (an
// emulator that keeps seccomp to itself).
bool becomeFullFatCard()
{
    struct sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
#ifdef __NR_mkdir
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdir, 2, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdirat, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_mkdirat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSPC & SECCOMP_RET_DATA)),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
        return false;
    struct rlimit none = {0, 0};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    signal(SIGXFSZ, SIG_IGN);
    return setrlimit(RLIMIT_FSIZE, &none) == 0;
}

// With no free cluster left, a game's records and then a whole profile can
// still be deleted: nothing of a deletion needs a new cluster (earlier, each
// first made a removal folder, and the card refused both deletions).
TEST_F(HostileCardTest, AFullCardCanBeEmptied)
{
    makeFullGame("game");
    makeFullGame("other");
    makeProfile(app.dataRoot, "vyn_q", "Quinn");
    discoverProfiles();
    loadDiscoveredProfiles();
    const int status = inChild([this] {
        if (!becomeFullFatCard())
            return 77;
        ChildChecks check;
        check(mkdir((app.dataRoot + "probe").c_str(), 0755) != 0 && errno == ENOSPC, "the card is not full");
        for (size_t i = 0; i < app.profiles.size(); ++i)
            if (app.profiles[i].directory == "vyn_p")
                app.currentProfile = int(i);
        buildGameList();
        app.currentGame = static_cast<int>(std::find(app.gameList.begin(), app.gameList.end(), "game") -
                                           app.gameList.begin());
        app.screenMode = RecordBrowser;
        app.menuState = RecordDeleteConfirm;
        app.menuCursor = 0;
        acceptMenuItem();
        check(app.promptState == 0, "game deletion: refused");
        check(!fileExists(P() + "game"), "game deletion: the game stayed");
        check(app.gameList == std::vector<std::string>{"other"}, "game deletion: the list still has the game");
        check(fileExists(P() + "other/vyn.dat"), "game deletion: the other game lost its files");

        app.screenMode = ProfileSelect;
        app.menuState = ProfileDeleteConfirm;
        app.menuCursor = 0;
        acceptMenuItem();
        check(app.promptState == 0, "profile deletion: refused");
        check(!fileExists(P()), "profile deletion: the profile stayed");
        check(app.profiles.size() == 1 && app.profiles[0].directory == "vyn_q", "profile deletion: the list");
        check(!fileExists(app.dataRoot + "vyn.removals"), "the note of a removal under way stayed");
        return check.failed;
    });
    if (status == 77)
        GTEST_SKIP() << "no seccomp filter here: the full card cannot be modelled";
    EXPECT_EQ(status, 0);
}

// A card that Linux remounts read-only during a session (as its FAT does on
// meeting a damaged allocation table): the first write that fails for it
// without a message of its own (here the recount at a change of player) is
// told once, with the message that nothing was saved; later ones are not
// told again. The card is a small file system of its own, mounted in a
// mount namespace of the child's.
TEST_F(HostileCardTest, ACardRemountedReadOnlyIsToldOnce)
{
    const int status = inChild([this] {
        const std::string card = root.path() + "/ro";
        if (!mountCardOfItsOwn(card, "4m"))
            return 77;
        ChildChecks check;
        app.dataRoot = card + "/";
        makeProfile(app.dataRoot, "vyn_a", "Ann");
        makeProfile(app.dataRoot, "vyn_b", "Bob");
        makeDir(app.dataRoot + "vyn_b/g");
        writeFile(app.dataRoot + "vyn_b/g/vyn.summary", encodeGameSummary(summaryOf(1, 2, 10, 20, 3)));
        writeFile(app.dataRoot + "vyn_b/g/vyn.dat", "");
        writeFile(app.dataRoot + "vyn_b/update", "");
        app.profiles.clear();
        discoverProfiles();
        loadDiscoveredProfiles();
        app.screenMode = ProfileSelect;
        app.promptState = 0;
        for (size_t i = 0; i < app.profiles.size(); ++i)
            if (app.profiles[i].directory == "vyn_a")
                app.currentProfile = int(i);
        runFrame();
        check(app.promptState == 0, "a message before anything failed");
        if (mount(nullptr, card.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        // To Bob, whose marker asks for a recount the card now refuses.
        for (int step = 0; step < 2 && app.profiles[app.currentProfile].directory != "vyn_b"; ++step) {
            pushButton(6);
            runFrame();
        }
        check(app.profiles[app.currentProfile].directory == "vyn_b", "Bob did not become current");
        runFrame();
        check(app.promptState == SaveFailed, "the refused recount was not told");
        check(app.profiles[app.currentProfile].pointsTotal == 10, "the totals on screen are not the games'");
        pushButton(13);
        runFrame();
        check(app.promptState == 0, "the message did not close");
        pushButton(6);
        runFrame();
        pushButton(6);
        runFrame();
        runFrame();
        check(app.promptState == 0, "told a second time");
        return check.failed;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace here: a card cannot be remounted read-only";
    EXPECT_EQ(status, 0);
}

// ---- a read-only card ------------------------------------------------------

// Runs body in a child process without the privileges that would let it
// write to a read-only folder; returns the number of failed checks.
int inUnprivilegedChild(const std::string& tree, const std::function<int()>& body)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            const std::string own = "chown -R 65534:65534 '" + tree + "'";
            if (std::system(own.c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// On a card that refuses every change, a deletion says that nothing was
// deleted and changes nothing: the profile stays current, its games stay.
TEST_F(HostileCardTest, OnAReadOnlyCardDeletionsAndSavesSayNothingChanged)
{
    makeFullGame("game");
    makeFullGame("other");
    makeProfile(app.dataRoot, "vyn_q", "Quinn");
    discoverProfiles();
    loadDiscoveredProfiles();
    const int failures = inUnprivilegedChild(root.path(), [this] {
        ChildChecks check;
        chmod((P() + "game").c_str(), 0555);
        chmod(P().c_str(), 0555);
        chmod(app.dataRoot.c_str(), 0555);
        for (size_t i = 0; i < app.profiles.size(); ++i)
            if (app.profiles[i].directory == "vyn_p")
                app.currentProfile = int(i);
        const int current = app.currentProfile;

        app.menuState = ProfileDeleteConfirm;
        app.menuCursor = 0;
        acceptMenuItem();
        check(app.promptState == DeleteFailed, "profile deletion: no message");
        check(app.currentProfile == current, "profile deletion: another player became current");
        check(app.profiles.size() == 2, "profile deletion: the list changed");
        check(fileExists(P() + "vyn.cfg"), "profile deletion: the profile lost its files");

        app.promptState = 0;
        buildGameList();
        app.screenMode = RecordBrowser;
        app.menuState = RecordDeleteConfirm;
        app.menuCursor = 0;
        const std::vector<std::string> games = app.gameList;
        acceptMenuItem();
        check(app.promptState == DeleteFailed, "game deletion: no message");
        check(app.gameList == games, "game deletion: the list changed");
        check(fileExists(P() + "game/vyn.dat") && fileExists(P() + "other/vyn.dat"), "game deletion: files went");

        app.promptState = 0;
        app.editedProfile = Profile();
        app.editedProfile.name = "Late";
        check(!saveEditedProfile(), "a new profile looked saved");
        check(app.profiles.size() == 2, "a new profile entered the list");
        chmod(app.dataRoot.c_str(), 0755);
        chmod(P().c_str(), 0755);
        chmod((P() + "game").c_str(), 0755);
        return check.failed;
    });
    EXPECT_EQ(failures, 0);
}

// ---- what a cut leaves -----------------------------------------------------

// A rename cut on a card whose rename is not atomic leaves the new file
// whole under its temporary name with the old one gone: the next read takes
// it up. One cut short while it was written is not taken.
TEST_F(HostileCardTest, AWholeTemporaryWhoseFileVanishedIsTakenUp)
{
    makeFullGame("game");
    ProfileTotals totals;
    totals.pointsTotal = 42;
    totals.maxPointsTotal = 50;
    struct Case {
        const char* leftover;
        bool whole;
    };
    const std::string alia = encodeProfileTotals(totals);
    for (const Case& c : {Case{"whole", true}, Case{"cut", false}, Case{"empty", false}}) {
        SCOPED_TRACE(c.leftover);
        std::remove((P() + "vyn.alia").c_str());
        std::remove((P() + "vyn.cfg").c_str());
        std::remove((G() + "vyn.dat").c_str());
        const bool empty = std::string(c.leftover) == "empty";
        writeFile(P() + "vyn.alia.new", c.whole ? alia : alia.substr(0, 9));
        writeFile(P() + "vyn.cfg.new", c.whole ? "name=Pat\r\nlang=English\r\n" : empty ? "" : "name=Pat\r\nlang=Eng");
        RecordItem item;
        item.number = 7;
        const std::string items = encodeRecordItems({item, item});
        writeFile(G() + "vyn.dat.new", c.whole ? items : items.substr(0, 20));

        app.profiles.clear();
        discoverProfiles();
        loadDiscoveredProfiles();
        ASSERT_EQ(app.profiles.size(), c.whole ? 1u : 0u);
        if (!c.whole)
            continue;
        EXPECT_EQ(app.profiles[0].pointsTotal, 42);
        app.currentProfile = 0;
        buildGameList();
        ASSERT_EQ(app.gameList, std::vector<std::string>{"game"});
        loadGameItems();
        EXPECT_EQ(app.gameRecord.items.size(), 2u);
    }
}

// What a cut deletion leaves goes at the next start, and is never listed
// meanwhile: a folder marked as being removed (with the note in the data
// root that sends the start looking), however far its removal got, and the
// removal folder earlier versions moved folders into. A mark without the
// note (no room was left for the note) still keeps a profile out of the
// list.
TEST_F(HostileCardTest, ALeftoverOfACutDeletionGoesAtTheNextStart)
{
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::vector<std::string> gone;
        std::vector<std::string> stays;
        std::vector<std::string> games;  // of vyn_p, after the start
    };
    const std::string mark = std::string("/") + removalMarkName;
    const std::string note = "vyn.removals";
    const std::vector<Case> cases = {
        {"an earlier version's removal folder",
         [&] {
             makeDir(app.dataRoot + "vyn.removing");
             makeDir(app.dataRoot + "vyn.removing/1");
             makeProfile(app.dataRoot + "vyn.removing/1", "vyn_gone", "Gone");
         },
         {"vyn.removing"}, {}, {"game", "other"}},
        {"a marked profile that still has its configuration and a game",
         [&] {
             makeProfile(app.dataRoot, "vyn_gone", "Gone");
             makeDir(app.dataRoot + "vyn_gone/g");
             writeFile(app.dataRoot + "vyn_gone/g/vyn.dat", "");
             writeFile(app.dataRoot + "vyn_gone" + mark, "");
             writeFile(app.dataRoot + note, "");
         },
         {"vyn_gone", note}, {}, {"game", "other"}},
        {"a marked profile without its configuration",
         [&] {
             makeDir(app.dataRoot + "vyn_gone");
             makeDir(app.dataRoot + "vyn_gone/g");
             writeFile(app.dataRoot + "vyn_gone" + mark, "");
             writeFile(app.dataRoot + note, "");
         },
         {"vyn_gone", note}, {}, {"game", "other"}},
        {"a marked game that still has its item file and summary",
         [&] {
             writeFile(P() + "game" + mark, "");
             writeFile(app.dataRoot + note, "");
         },
         {"vyn_p/game", note}, {"vyn_p/other/vyn.dat"}, {"other"}},
        {"a marked game with its folders half removed",
         [&] {
             makeDir(P() + "game/deeper");
             makeDir(P() + "game/deeper/still");
             writeFile(P() + "game/deeper/still/file", "x");
             removeCardFile(P() + "game/vyn.dat");
             writeFile(P() + "game" + mark, "");
             writeFile(app.dataRoot + note, "");
         },
         {"vyn_p/game", note}, {"vyn_p/other/vyn.dat"}, {"other"}},
        {"a marked profile and no note",
         [&] {
             makeProfile(app.dataRoot, "vyn_gone", "Gone");
             writeFile(app.dataRoot + "vyn_gone" + mark, "");
         },
         {}, {"vyn_gone/vyn.cfg"}, {"game", "other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(app.dataRoot);
        makeDir(app.dataRoot);
        makeProfile(app.dataRoot, "vyn_p", "Pat");
        makeFullGame("game");
        makeFullGame("other");
        c.leave();
        app.profiles.clear();
        discoverProfiles();
        loadDiscoveredProfiles();
        for (const std::string& path : c.gone)
            EXPECT_FALSE(fileExists(app.dataRoot + path)) << path;
        for (const std::string& path : c.stays)
            EXPECT_TRUE(fileExists(app.dataRoot + path)) << path;
        ASSERT_EQ(app.profiles.size(), 1u);
        EXPECT_EQ(app.profiles[0].directory, "vyn_p");
        app.currentProfile = 0;
        buildGameList();
        std::vector<std::string> games = app.gameList;
        std::sort(games.begin(), games.end());
        EXPECT_EQ(games, c.games);
    }
}

// ---- names -----------------------------------------------------------------

// A game folder whose name holds a line end counts in the totals but stays
// out of "vyn.ranking", whose lines it would split.
TEST_F(HostileCardTest, AGameNameWithALineEndStaysOutOfTheRanking)
{
    makeGame("split\nfav2=evil", summaryOf(1, 1, 10, 10, 99));
    makeGame("cr\rname", summaryOf(1, 1, 5, 5, 98));
    makeGame("plain", summaryOf(1, 1, 1, 1, 1));
    rebuildRecordSummary();
    EXPECT_EQ(app.profiles[0].pointsTotal, 16);
    EXPECT_EQ(readFile(P() + "vyn.ranking"), "fav1=plain\r\ncmp1=plain\r\n");
}

}  // namespace
