// The catalogue of language files: the folder "./lang" listed once at start,
// each file's display name taken from its first "@lang" line.
//
// Language files are read as a stream of lines rather than whole, because
// the scan only needs the lines up to the name and a stray large file in the
// folder must not be loaded into memory to find that out.
#include "i18n/language_catalog.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "state/app_state.h"
#include "sdk/formats.h"

int openLanguageFile(const std::string& file)
{
    const std::string path = "lang/" + file;
    // Non-blocking, so that a named pipe left in the folder cannot stall the
    // start; only regular files hold texts (a subdirectory, a device or a
    // pipe counts as a file that cannot be read).
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads one block; 0 at the end of the file or on a read error.
static size_t readBlock(int fd, char* buffer, size_t size)
{
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

void forEachLanguageLine(int fd, const std::function<bool(const LangLine&)>& visit)
{
    std::string pending;  // bytes read but not yet cut into lines
    char block[16384];
    for (;;) {
        const size_t got = readBlock(fd, block, sizeof block);
        pending.append(block, got);
        const bool atEnd = got == 0;

        // Cut only the complete lines; the tail waits for its line feed,
        // except at the end of the file, where it is the last line.
        size_t cut = pending.size();
        if (!atEnd) {
            const size_t lastFeed = pending.rfind('\n');
            cut = lastFeed == std::string::npos ? 0 : lastFeed + 1;
        }
        const std::vector<std::string> lines = splitLines(pending.substr(0, cut));
        size_t consumed = 0;
        for (const std::string& line : lines) {
            if (!visit(parseLangLine(line)))
                return;
            consumed += line.size() + 1;
        }
        // Fewer bytes taken than cut: the splitter met an over-long line,
        // which ends the reading of the file.
        if (consumed < cut)
            return;
        if (atEnd)
            return;
        pending.erase(0, cut);
        // A tail this long without a line feed can only become an over-long
        // line: stop before reading any more of it.
        if (pending.size() > maxLineBytes)
            return;
    }
}

std::string readLanguageKey(const std::string& file, const std::string& keyWord)
{
    const int fd = openLanguageFile(file);
    if (fd < 0)
        return std::string();
    std::string result;
    forEachLanguageLine(fd, [&](const LangLine& line) {
        if (line.key.empty() || line.key[0] != '@' || line.key.compare(1, std::string::npos, keyWord) != 0)
            return true;
        result = line.value;
        return false;
    });
    close(fd);
    return result;
}

void scanLanguages()
{
    std::vector<LanguageEntry>& entries = app.languageCatalog.entries;
    entries.clear();
    app.languageCatalog.startupTable.clear();
    app.languageCatalog.startupTableRead = false;
    DIR* dir = opendir("./lang");
    if (!dir)
        return;
    while (const dirent* item = readdir(dir)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        LanguageEntry entry;
        entry.file = item->d_name;
        entry.name = readLanguageKey(entry.file, "lang");
        entries.push_back(std::move(entry));
    }
    closedir(dir);
}

int languageCount()
{
    return static_cast<int>(app.languageCatalog.entries.size());
}

std::string languageName(int index)
{
    if (index < 0 || index >= languageCount())
        return std::string();
    return app.languageCatalog.entries[index].name;
}
