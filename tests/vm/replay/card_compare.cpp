/*
 * Walks the cut card's files first and the old card's second, adding one line of fault text for
 * each file that fails. In the first pass a file that need not be judged is skipped early; the
 * others are compared whole, and only then record by record where the name allows it. The second
 * pass finds what the first cannot see, a file that is gone from the cut card. Nothing is kept
 * between calls, and the three folders are only read.
 */
#include "card_compare.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "write_log.h"

namespace fs = std::filesystem;

namespace {

// The regular files below ROOT, as paths relative to it, links not followed.
std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->symlink_status().type() == fs::file_type::regular)
            found.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory order is up to the file system. Sorting gives the fault lines the same order from
    // run to run, which a caller comparing the whole list needs.
    std::sort(found.begin(), found.end());
    return found;
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<std::string> load(const fs::path& root, const std::string& name) {
    const fs::path path = root / name;
    std::vector<uint8_t> bytes;
    if (!isFile(path) || !readWholeFile(path.string(), bytes)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// HERE is whole records of SIZE bytes, no more than WAS or WILL holds, each
// the one at its place in WAS or in WILL.
bool recordsOldOrNew(size_t size, const std::string& here, const std::string& was, const std::string& will) {
    if (here.size() % size != 0 || here.size() > std::max(was.size(), will.size())) return false;
    for (size_t at = 0; at < here.size(); at += size) {
        const std::string record = here.substr(at, size);
        // substr throws when its start is past the end, so the start is capped at the size and
        // gives an empty string instead. With 16-byte records, two in WAS and three in WILL, the
        // third starts at 32: WAS has nothing there and only WILL can match.
        if (record != was.substr(std::min(at, was.size()), size) && record != will.substr(std::min(at, will.size()), size))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> compareOldOrNew(const std::string& cut, const std::string& old, const std::string& next) {
    std::vector<std::string> faults;
    for (const std::string& name : filesBelow(cut)) {
        if (endsWith(name, ".new") || startsWith(name, "vyn.removing/") ||
            name.find("/vyn.removing/") != std::string::npos)
            continue;
        const fs::path relative(name);
        const size_t depth = size_t(std::count(name.begin(), name.end(), '/'));
        std::error_code error;
        if (startsWith(name, "vyn_") && depth >= 2 && !fs::is_directory(fs::path(old) / relative.parent_path(), error))
            continue;
        const auto here = load(cut, name), was = load(old, name), will = load(next, name);
        if (!was && !will) continue;
        // A file that could not be loaded from the cut card matches nothing from here on and ends
        // as a fault.
        if (here && ((was && *here == *was) || (will && *here == *will))) continue;
        const std::string leaf = relative.filename().string();
        if (here && depth >= 1) {
            const std::string before = was.value_or(""), after = will.value_or("");
            if (leaf == "vyn.dat" && recordsOldOrNew(16, *here, before, after)) continue;
            if (startsWith(leaf, "vyn.desc.") && recordsOldOrNew(128, *here, before, after)) continue;
            if (leaf == "vyn.summary") continue;
        }
        faults.push_back(name + " is neither the old nor the new one");
    }
    for (const std::string& name : filesBelow(old)) {
        if (isFile(fs::path(next) / name) && !isFile(fs::path(cut) / name)) faults.push_back(name + " is lost");
    }
    return faults;
}
