// Small file helpers: see files.h.
#include "sdk/files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (bytes.size() < maxBytes) {
        size_t want = sizeof buffer;
        if (maxBytes - bytes.size() < want)
            want = maxBytes - bytes.size();
        const ssize_t got = read(fd, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, size_t(got));
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    return readFilePrefix(path, static_cast<size_t>(-1), bytes);
}

// An empty leftover is never taken: it is what a cut between creating the
// temporary and writing into it leaves, whatever the file was to hold.
static bool looksWhole(const std::string& bytes, WholeWhen whole)
{
    if (bytes.empty())
        return false;
    switch (whole) {
    case WholeWhen::Size16: return bytes.size() == 16;
    case WholeWhen::Size20: return bytes.size() == 20;
    case WholeWhen::Records16: return bytes.size() % 16 == 0;
    case WholeWhen::Records128: return bytes.size() % 128 == 0;
    case WholeWhen::EndsInLine: return bytes.back() == '\n';
    case WholeWhen::NotEmpty: return true;
    }
    return false;
}

bool readCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes)
{
    if (readFilePrefix(path, maxBytes, bytes))
        return true;
    if (pathExists(path))
        return false;
    // A leftover longer than the limit is not known to be whole: only one
    // read to its end is judged.
    std::string leftover;
    if (!readFilePrefix(path + ".new", maxBytes, leftover))
        return false;
    struct stat st;
    if (stat((path + ".new").c_str(), &st) != 0 || size_t(st.st_size) != leftover.size() ||
        !looksWhole(leftover, whole))
        return false;
    bytes.swap(leftover);
    return true;
}

bool cardFileExists(const std::string& path)
{
    return pathExists(path) || pathExists(path + ".new");
}

static bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
    // A leftover of a cut write (or anything planted there) goes first:
    // O_EXCL then refuses to reuse whatever stands at the name, and
    // O_NOFOLLOW refuses a link, so the bytes can only land in a new file.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return false;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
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
    close(fd);
    return names;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
