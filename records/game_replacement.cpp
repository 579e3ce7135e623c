// Replacing a game's records whole: see game_replacement.h.
#include "records/game_replacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "records/removal.h"
#include "sdk/files.h"
#include "sdk/record_import.h"
#include "sdk/vyn_sdk.h"

namespace {

// The folder the tool's earlier versions built and kept games in (not a
// profile: no "vyn_" prefix, so nothing lists it).
const char* const legacyFolderName = "vyn.replacing/";

// "vyn.replace": a first line naming the form, then per file a line
// "<name> <size>" and its bytes, then a last line "end".
const char* const stagedHeader = "VYN replacement 1\n";
const char* const stagedEnd = "end\n";
// No file of the kit is larger than a picture.
constexpr size_t maxStagedFileBytes = VYN_MAX_PICTURE_BYTES;
// Files the kit writes into a game: 50 pictures, at most a few dozen others.
constexpr size_t maxStagedFiles = 128;

// A record file name a staged game may carry: the kit's, no temporary.
bool isStageableName(const std::string& name)
{
    return isKitRecordFile(name) && !isTemporaryName(name);
}

std::string encodeStaged(const std::vector<ReplacementFile>& files)
{
    std::string bytes = stagedHeader;
    for (const ReplacementFile& file : files)
        bytes += file.name + " " + std::to_string(file.bytes.size()) + "\n" + file.bytes;
    return bytes + stagedEnd;
}

// The files of a "vyn.replace"; false for anything not in its form (not
// written by stageGameReplacement), which is then never copied out.
bool decodeStaged(const std::string& bytes, std::vector<ReplacementFile>& files)
{
    files.clear();
    const std::string header = stagedHeader;
    if (bytes.compare(0, header.size(), header) != 0)
        return false;
    std::set<std::string> names;
    size_t at = header.size();
    while (bytes.compare(at, std::string::npos, stagedEnd) != 0) {
        const size_t lineEnd = bytes.find('\n', at);
        const size_t space = bytes.find(' ', at);
        if (lineEnd == std::string::npos || space == std::string::npos || space > lineEnd ||
            files.size() >= maxStagedFiles)
            return false;
        const std::string name = bytes.substr(at, space - at);
        const std::string sizeText = bytes.substr(space + 1, lineEnd - space - 1);
        if (!isStageableName(name) || !names.insert(name).second || sizeText.empty() || sizeText.size() > 7 ||
            sizeText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t size = std::strtoul(sizeText.c_str(), nullptr, 10);
        if (size > maxStagedFileBytes || size > bytes.size() - lineEnd - 1)
            return false;
        files.push_back({name, bytes.substr(lineEnd + 1, size)});
        at = lineEnd + 1 + size;
    }
    return true;
}

std::string replacementNote()
{
    return app.dataRoot + replacementNoteName;
}

// Writes bytes to path whole; a file that already holds them is left alone.
bool putFile(const std::string& path, const std::string& bytes)
{
    std::string there;
    if (isRealFile(path) && readFilePrefix(path, bytes.size() + 1, there) && there == bytes)
        return true;
    return writeFileAtomically(path, bytes);
}

// Makes the record files of the game in gameFolder those of files, in the
// order a game's own change takes (docs/record-format.md): the files the
// items use, then the summary and the items, then the record files files
// has not removed. The player's totals are counted again. True when done.
bool putGame(const std::string& profileFolder, const std::string& gameFolder, std::vector<ReplacementFile> files)
{
    if (!leaveUpdateMarker(profileFolder))
        return false;
    const auto rank = [](const std::string& name) { return name == "vyn.summary" ? 1 : name == "vyn.dat" ? 2 : 0; };
    std::stable_sort(files.begin(), files.end(), [&](const ReplacementFile& a, const ReplacementFile& b) {
        return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
    });
    std::set<std::string> names;
    for (const ReplacementFile& file : files) {
        if (!putFile(gameFolder + file.name, file.bytes))
            return false;
        names.insert(file.name);
    }
    for (const std::string& name : listFolder(gameFolder)) {
        std::string base = name;
        if (isTemporaryName(base))
            base.resize(base.size() - 4);
        if (isKitRecordFile(name) && !names.count(base) && isRealFile(gameFolder + name) &&
            !removeCardFile(gameFolder + name))
            return false;
    }
    return true;
}

// Copies the game staged in gameFolder out, and removes what was staged
// (a "vyn.replace" not in its form too: the old game stays). True when
// nothing of it is left.
bool finishStagedGame(const std::string& profileFolder, const std::string& gameFolder)
{
    const std::string staged = gameFolder + stagedReplacementName;
    std::string bytes;
    std::vector<ReplacementFile> files;
    if (isRealFile(staged)) {
        // One the card will not give back stays for the next try.
        if (!readFilePrefix(staged, maxStagedReplacementBytes + 1, bytes))
            return false;
        if (bytes.size() <= maxStagedReplacementBytes && decodeStaged(bytes, files) &&
            !putGame(profileFolder, gameFolder, files))
            return false;
    }
    // A cut while the file was staged leaves its temporary, never whole.
    for (const std::string& name : {staged, staged + ".new"})
        if (pathExists(name) && !removeTree(name))
            return false;
    return true;
}

// ---- what the tool's earlier versions left ----

// Copies a folder of a game's own into to, which the game lacks.
bool copyMissingFolder(const std::string& from, const std::string& to)
{
    if (!makeCardFolder(to, 0755) && !isFolder(to))
        return false;
    bool ok = true;
    for (const std::string& name : listFolder(from)) {
        std::string bytes;
        if (isRealFolder(from + name))
            ok = copyMissingFolder(from + name + "/", to + name + "/") && ok;
        else if (isRealFile(from + name))
            ok = readWholeFile(from + name, bytes) && putFile(to + name, bytes) && ok;
    }
    return ok;
}

// Puts a game an earlier version staged as a whole folder into place: its
// record files as above, and its own files and folders where the game
// lacks them (the ones in place are the game's latest).
bool putLegacyGame(const std::string& at, const std::string& profileFolder, const std::string& target)
{
    if (!makeCardFolder(target, 0755) && !isFolder(target))
        return false;
    std::vector<ReplacementFile> files;
    for (const std::string& name : listFolder(at)) {
        std::string bytes;
        if (isRealFolder(at + name)) {
            if (!isFolder(target + name) && !copyMissingFolder(at + name + "/", target + name + "/"))
                return false;
        } else if (!isRealFile(at + name) || isTemporaryName(name)) {
            continue;
        } else if (!readWholeFile(at + name, bytes)) {
            return false;
        } else if (isKitRecordFile(name)) {
            files.push_back({name, bytes});
        } else if (!pathExists(target + name) && !putFile(target + name, bytes)) {
            return false;
        }
    }
    return putGame(profileFolder, target, files);
}

// The earlier versions' "ready/<player>/<game>" (built whole) and
// "old/<player>/<game>" (the old game kept aside, which goes back when its
// place is empty with nothing ready: a cut lost the new one in its move).
bool finishLegacyReplacements()
{
    const std::string folder = app.dataRoot + legacyFolderName;
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0)
        return true;
    bool done = true;
    // Only a real folder of the tool's is walked: a link at that name is
    // removed as a link, never followed into games from elsewhere.
    for (const char* kind : {"ready/", "old/"}) {
        const std::string staging = folder + kind;
        for (const std::string& profile : S_ISDIR(st.st_mode) ? listFolder(staging) : std::vector<std::string>()) {
            const std::string profileFolder = app.dataRoot + profile + "/";
            if (!isRealFolder(staging + profile) || !isFolder(profileFolder) || isBeingRemoved(profileFolder))
                continue;
            for (const std::string& game : listFolder(staging + profile + "/")) {
                const std::string at = staging + profile + "/" + game + "/", target = profileFolder + game + "/";
                if (!isRealFolder(at) ||
                    (kind[0] == 'o' && (pathExists(target) || isFolder(folder + "ready/" + profile + "/" + game))))
                    continue;
                if (!putLegacyGame(at, profileFolder, target))
                    done = false;
            }
        }
    }
    // A game that could not be put in place stays for the next try.
    return done && removeTree(folder);
}

}  // namespace

// In a game's folder: the new game's record files, all in one.
const char* const stagedReplacementName = "vyn.replace";
// An empty file in the data root while a replacement is under way: the
// next start looks into the games only then, not at every start.
const char* const replacementNoteName = "vyn.replacements";
// So a file planted at the name is never read whole.
const size_t maxStagedReplacementBytes = maxStagedFiles * (maxStagedFileBytes + 64) + 64;

bool isKitRecordFile(std::string name)
{
    if (isTemporaryName(name))
        name.resize(name.size() - 4);
    if (name == "vyn.summary" || name == "vyn.title" || name == "vyn.lang" || name == "vyn.icon" ||
        name == "vyn.dat" || name.compare(0, 9, "vyn.desc.") == 0)
        return true;
    if (name.size() != 3 || name.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::atoi(name.c_str());
    return n >= 1 && n <= 50;
}

bool stageGameReplacement(const std::string& gameFolder, const std::vector<ReplacementFile>& files)
{
    std::vector<ReplacementFile> staged;
    for (const ReplacementFile& file : files)
        if (isStageableName(file.name) && file.bytes.size() <= maxStagedFileBytes)
            staged.push_back(file);
    if (staged.size() > maxStagedFiles)
        return false;
    // The note first, so that the next start looks for the staged game.
    return (pathExists(replacementNote()) || createEmptyCardFile(replacementNote())) &&
           writeFileAtomically(gameFolder + stagedReplacementName, encodeStaged(staged));
}

bool finishGameReplacements()
{
    // A game whose folder a cut deletion left is removed first: a game
    // replaced after that is a new one.
    finishRemovals();
    bool done = finishLegacyReplacements();
    if (!pathExists(replacementNote()))
        return done;
    for (const std::string& profile : listFolder(app.dataRoot)) {
        const std::string profileFolder = app.dataRoot + profile + "/";
        if (profile.compare(0, 4, "vyn_") != 0 || !isRealFolder(app.dataRoot + profile) ||
            isBeingRemoved(profileFolder))
            continue;
        for (const std::string& game : listFolder(profileFolder)) {
            const std::string gameFolder = profileFolder + game + "/";
            if (isRealFolder(profileFolder + game) && !isBeingRemoved(gameFolder) &&
                (pathExists(gameFolder + stagedReplacementName) ||
                 pathExists(gameFolder + stagedReplacementName + ".new")) &&
                !finishStagedGame(profileFolder, gameFolder))
                done = false;
        }
    }
    // A game that could not be copied out stays staged for the next try.
    if (done && !removeCardFile(replacementNote()))
        done = false;
    return done;
}
