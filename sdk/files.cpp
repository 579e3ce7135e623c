// Small file helpers: see files.h. The card-file rules themselves are the
// game kit's (sdk/card_files.h); this is their C++ face.
#include "sdk/files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "sdk/card_files.h"

// Reads, writes, lists and classifies files on the card, turning C++ strings into calls on the
// kit's C functions and their results back into strings, bools or a CardFileView. Plain reads meet
// in readThroughKit, which holds the kit's buffer only for the length of the call; text reads then
// pass through dropCutLine. A view makes the same kit read and adds stat, lstat and readlink
// queries to tell what lies at the name. Changes to the card go straight to the kit, while
// listings and type tests ask the system directly. No state is kept between calls, so an answer
// describes only the moment it was asked for.
static_assert(int(WholeWhen::Size16) == VYN_WHOLE_SIZE_16 && int(WholeWhen::Size20) == VYN_WHOLE_SIZE_20 &&
                  int(WholeWhen::Records16) == VYN_WHOLE_RECORDS_16 &&
                  int(WholeWhen::Records128) == VYN_WHOLE_RECORDS_128 &&
                  int(WholeWhen::EndsInLine) == VYN_WHOLE_ENDS_IN_LINE &&
                  int(WholeWhen::NotEmpty) == VYN_WHOLE_NOT_EMPTY,
              "WholeWhen names the kit's rules");

// The kit's read, into a string: true for a file read whole or up to the limit.
static bool readThroughKit(const std::string& path, size_t maxBytes, int whole, std::string& bytes)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    const int state = vynCardRead(path.c_str(), maxBytes, whole, &data, &size);
    // A file cut at the limit counts as a success too, so callers of the plain reads cannot tell
    // it from a file that ended there.
    const bool read = state == VYN_FILE_READ || state == VYN_FILE_CUT;
    if (read && size > 0)
        bytes.assign(reinterpret_cast<const char*>(data), size);
    else
        bytes.clear();
    // The buffer comes from the kit and is ours to release whatever the state; free takes the null
    // it starts with.
    std::free(data);
    return read;
}

bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes)
{
    return readThroughKit(path, maxBytes, VYN_WHOLE_NONE, bytes);
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    // The cast gives the largest size_t, a limit no file reaches.
    return readFilePrefix(path, static_cast<size_t>(-1), bytes);
}

bool readCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes)
{
    // The enum goes over as a bare number, which is right only while the static_assert above
    // holds.
    return readThroughKit(path, maxBytes, int(whole), bytes);
}

// Of text read to one byte past maxBytes, what a line reader takes.
static void dropCutLine(std::string& bytes, size_t maxBytes)
{
    // With a limit of 8, the nine bytes "ab\ncdefgh" have 'h' at index 8, so the last feed before
    // it, at 2, gives keep = 3 and leaves "ab\n". Had index 8 been a feed, all 8 bytes would stay.
    // A single line longer than the limit leaves nothing.
    if (bytes.size() > maxBytes) {
        // A line whose line feed is the byte past the limit is whole.
        size_t keep = maxBytes;
        if (bytes[maxBytes] != '\n') {
            // For a limit of zero, maxBytes - 1 would wrap round and search the whole string,
            // hence the separate case.
            const size_t lastFeed = maxBytes == 0 ? std::string::npos : bytes.rfind('\n', maxBytes - 1);
            keep = lastFeed == std::string::npos ? 0 : lastFeed + 1;
        }
        bytes.resize(keep);
    }
}

bool readCardTextFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes)
{
    // One byte more than the limit tells a file that ends at the limit from
    // one that goes on.
    if (!readCardFile(path, maxBytes + 1, whole, bytes))
        return false;
    // Text within the limit passes unchanged, even when its last line has no line feed.
    dropCutLine(bytes, maxBytes);
    return true;
}

static CardFileView viewThroughKit(const std::string& path, size_t maxBytes, int whole, bool textLines)
{
    CardFileView view;
    char target[4096];
    // readlink writes no ending zero, so the returned length alone says how much of target is
    // valid. It fails for anything but a link, and link then stays empty.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0)
        view.link.assign(target, size_t(length));

    struct stat st;
    const bool there = stat(path.c_str(), &st) == 0;
    const std::string leftoverPath = path + ".new";
    struct stat leftover;
    // lstat counts a link at the leftover's name even when it leads nowhere; only the size query
    // below follows it.
    const bool hasLeftover = lstat(leftoverPath.c_str(), &leftover) == 0;
    // The size of what a reader opens: a link's target.
    if (hasLeftover && stat(leftoverPath.c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode))
        view.leftoverSize = (unsigned long long)leftover.st_size;

    unsigned char* data = nullptr;
    size_t size = 0;
    const size_t limit = textLines ? maxBytes + 1 : maxBytes;
    const int state = vynCardRead(path.c_str(), limit, whole, &data, &size);
    if (data && size > 0)
        view.bytes.assign(reinterpret_cast<const char*>(data), size);
    std::free(data);
    view.found = vynCardFileExists(path.c_str(), whole) != 0;
    // A file exactly one byte past the limit is read whole at limit + 1, so the kit reports no
    // cut, yet it goes on past what the reader takes. This must be tested before dropCutLine
    // shortens the bytes.
    if (textLines && state == VYN_FILE_READ && view.bytes.size() > maxBytes)
        view.beyondLimit = true;
    if (textLines)
        dropCutLine(view.bytes, maxBytes);
    view.beyondLimit = view.beyondLimit || state == VYN_FILE_CUT;

    if (there) {
        view.size = (unsigned long long)st.st_size;
        if (S_ISDIR(st.st_mode))
            view.entry = CardEntry::Folder;
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            view.entry = CardEntry::Device;
        else if (!S_ISREG(st.st_mode))
            view.entry = CardEntry::Pipe;
        else
            view.entry = state == VYN_FILE_READ || state == VYN_FILE_CUT ? CardEntry::File : CardEntry::Unreadable;
        // st_size has no use as a file length for folders, pipes and devices, so it is shown as
        // zero.
        if (!S_ISREG(st.st_mode))
            view.size = 0;
        if (hasLeftover)
            view.leftover = LeftoverState::Superseded;
    } else if (state == VYN_FILE_READ || state == VYN_FILE_CUT) {
        // stat found nothing at the name, yet the kit delivered a file: the bytes can only be the
        // leftover's.
        view.entry = CardEntry::FromLeftover;
        view.size = view.leftoverSize;
        view.leftover = LeftoverState::Read;
    } else {
        view.entry = CardEntry::Missing;
        if (hasLeftover)
            view.leftover = LeftoverState::Partial;
    }
    // Bytes and limit mean something only where a file was read; found and link are kept for the
    // other kinds.
    if (view.entry != CardEntry::File && view.entry != CardEntry::FromLeftover) {
        view.bytes.clear();
        view.beyondLimit = false;
    }
    return view;
}

CardFileView viewCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, bool textLines)
{
    return viewThroughKit(path, maxBytes, int(whole), textLines);
}

CardFileView viewPlainFile(const std::string& path, size_t maxBytes)
{
    CardFileView view = viewThroughKit(path, maxBytes, VYN_WHOLE_NONE, false);
    // Without the leftover rule a leftover is only ever a cut's.
    if (view.leftover == LeftoverState::Superseded || view.leftover == LeftoverState::Partial)
        view.leftover = LeftoverState::Partial;
    return view;
}

bool cardFileExists(const std::string& path, WholeWhen whole)
{
    return vynCardFileExists(path.c_str(), int(whole)) != 0;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    return vynCardWrite(path.c_str(), bytes.data(), bytes.size()) == VynOk;
}

// Nothing runs here after the kit's call that could change errno, so the caller sees it as the kit
// left it. Keep it so in the wrappers below that return the same way.
bool makeCardFolder(const std::string& path, unsigned mode)
{
    return vynCardMakeFolder(path.c_str(), mode) == 0;
}

bool moveOnCard(const std::string& from, const std::string& to)
{
    return vynCardMove(from.c_str(), to.c_str()) == 0;
}

bool syncWholeCard(int fd)
{
    return vynCardSyncWhole(fd) == 0;
}

bool removeCardFile(const std::string& path)
{
    return vynCardRemove(path.c_str()) == 0;
}

bool removeCardFolder(const std::string& path)
{
    return vynCardRemoveFolder(path.c_str()) == 0;
}

bool createEmptyCardFile(const std::string& path)
{
    return vynCardCreateEmpty(path.c_str()) == 0;
}

bool cardRefusesWrites(const std::string& path, int error)
{
    // These two errors settle the matter alone. Any other error is checked against the mount's
    // present flags, and a failed statvfs counts as no refusal.
    if (error == EROFS || error == EIO)
        return true;
    struct statvfs fs;
    return statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

bool isBeingRemoved(const std::string& folder)
{
    struct stat st;
    // The name is appended as it is, so a folder without its trailing slash would be looked up
    // wrongly. lstat lets any entry of that name count, a dangling link included.
    return lstat((folder + removalMarkName).c_str(), &st) == 0;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listOpenFolder(int folderFd)
{
    std::vector<std::string> names;
    // A fresh open of the folder: a duplicate of folderFd would share the
    // position of an earlier listing and read nothing the second time.
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        // fdopendir takes over listFd only when it succeeds; after a failure it must be closed
        // here, while otherwise closedir does it.
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::vector<std::string> listFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::vector<std::string> names = listOpenFolder(fd);
    // The listing used a descriptor of its own, so this one is still open.
    close(fd);
    return names;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isTemporaryName(const std::string& name)
{
    // The length test keeps size() - 4 from wrapping on short names; ".new" alone also counts.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".new") == 0;
}

bool isRealFolder(const std::string& path)
{
    struct stat st;
    // lstat looks at the entry itself, where isFolder follows a link to its target.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRealFile(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
