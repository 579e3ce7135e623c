// vyn-crash-states: reads the write log qemu kept of the console double's
// card and builds the card images a power cut could have left.
//
//   list LOG                       the entries, "INDEX FLAGS SECTOR COUNT [MARK]"
//                                  a line after a line of totals
//   plan LOG [options]             the crash states, "NAME ENTRIES" a line
//   build BASE LOG OUT ENTRIES     OUT: BASE with those entries written
//   compare CUT OLD NEW            each file of the data folder CUT the old or
//                                  the new one (a line for each that is not;
//                                  status 1)
//   from-images OLD NEW FILE OUT --data-first|--data-last
//                                  a log of the sectors that differ between
//                                  two images (a fixture): those holding
//                                  FILE's bytes in one window, the others
//                                  one window each, in sector order
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "card_compare.h"
#include "write_log.h"

namespace {

// Returns the exit status, so that a command can report and leave in one statement. The text goes
// to stderr, apart from the commands' own output on stdout.
int fail(const std::string& why) {
    std::cerr << "vyn-crash-states: " << why << "\n";
    return 1;
}

// "write", or the flags joined by "+" ("flush+fua"): one word a field.
std::string flagWords(uint64_t flags) {
    std::string out;
    const std::pair<uint64_t, const char*> words[] = {
        {kLogFlush, "flush"}, {kLogFua, "fua"}, {kLogDiscard, "discard"}, {kLogMark, "mark"}, {kLogMetadata, "metadata"}};
    // The order of the table decides the order of the words: kLogFua and kLogFlush together give
    // flush+fua.
    for (const auto& word : words)
        if (flags & word.first) out += std::string(out.empty() ? "" : "+") + word.second;
    return out.empty() ? "write" : out;
}

int list(const std::string& path) {
    WriteLog log;
    std::string error;
    if (!loadWriteLog(path, log, error)) return fail(error);
    std::cout << "entries " << log.entries.size() << " sector-size " << log.sectorSize << "\n";
    for (size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& e = log.entries[i];
        std::cout << i << " " << flagWords(e.flags) << " " << e.sector << " " << e.sectors;
        // A mark's text may hold spaces, so it comes last, where it cannot shift the other fields.
        if (!e.mark.empty()) std::cout << " " << e.mark;
        std::cout << "\n";
    }
    return 0;
}

int plan(const std::string& path, const StatePlan& options) {
    WriteLog log;
    std::string error;
    if (!loadWriteLog(path, log, error)) return fail(error);
    // FROM equal to the number of entries passes: every write then belongs to the base, and
    // prefix-0000 is the one state planned.
    if (options.from > log.entries.size())
        return fail("--from " + std::to_string(options.from) + " is past the log's " +
                    std::to_string(log.entries.size()) + " entries");
    for (const CrashState& state : planCrashStates(log, options))
        std::cout << state.name << " " << formatEntries(state.entries) << "\n";
    return 0;
}

int build(const std::string& base, const std::string& path, const std::string& out, const std::string& list) {
    WriteLog log;
    std::string error;
    std::vector<size_t> entries;
    // The list is parsed and the log loaded before copySparse truncates OUT, so a mistyped list or
    // an unreadable log leaves an existing image alone. An index past the log's end shows only in
    // applyEntries, when OUT is already a copy of the base.
    if (!parseEntries(list, entries)) return fail("'" + list + "' is no list of entries such as 0-41,43");
    if (!loadWriteLog(path, log, error)) return fail(error);
    if (!copySparse(base, out, error)) return fail(error);
    const int fd = open(out.c_str(), O_WRONLY);
    if (fd < 0) return fail("cannot open " + out + ": " + std::strerror(errno));
    const bool ok = applyEntries(log, entries, fd, error);
    // A failed close can be the first sign of a lost write. When applyEntries has failed already,
    // its message is the one reported.
    if (close(fd) != 0 && ok) return fail("cannot write " + out + ": " + std::strerror(errno));
    return ok ? 0 : fail(out + ": " + error);
}

int compare(const std::string& cut, const std::string& old, const std::string& next) {
    const std::vector<std::string> faults = compareOldOrNew(cut, old, next);
    for (const std::string& fault : faults) std::cout << "    " << fault << "\n";
    return faults.empty() ? 0 : 1;
}

int fromImages(const std::string& oldPath, const std::string& newPath, const std::string& filePath,
               const std::string& out, bool dataFirst) {
    std::vector<uint8_t> before, after, file;
    if (!readWholeFile(oldPath, before) || !readWholeFile(newPath, after) || !readWholeFile(filePath, file))
        return fail("cannot read " + oldPath + ", " + newPath + " or " + filePath);
    const size_t sector = 512;
    // Whole sectors, and as many in both, let the loop below compare 512 bytes at a time without
    // running past either image.
    if (before.size() != after.size() || before.size() % sector != 0)
        return fail("the two images differ in size or are not whole sectors");
    // A sector counts as the file's by its content, not by its place on the card. The file's last
    // piece is compared only as far as the file goes: of 700 bytes, the second piece is 188 long
    // and the rest of that sector may hold anything.
    auto holdsFileBytes = [&](const uint8_t* s) {
        for (size_t at = 0; at < file.size(); at += sector) {
            const size_t n = std::min(sector, file.size() - at);
            if (std::memcmp(s, &file[at], n) == 0) return true;
        }
        return false;
    };
    std::vector<LogWrite> data, other;
    for (size_t at = 0; at < before.size(); at += sector) {
        if (std::memcmp(&before[at], &after[at], sector) == 0) continue;
        // The log numbers sectors, not bytes: a difference at byte 4096 becomes sector 8. The
        // bytes are the new image's.
        LogWrite write{at / sector, std::vector<uint8_t>(after.begin() + long(at), after.begin() + long(at + sector)), 0};
        (holdsFileBytes(&after[at]) ? data : other).push_back(write);
    }
    // Without such a sector the two orders would differ in nothing but the place of a flush. An
    // empty file ends here too, as it has no pieces to match.
    if (data.empty()) return fail("no changed sector holds " + filePath + "'s bytes");
    const LogWrite flush{0, {}, kLogFlush};
    std::vector<LogWrite> writes;
    // One flush after all the file's sectors puts them in one window, so the planner may reorder
    // or drop them among themselves.
    auto addData = [&] {
        writes.insert(writes.end(), data.begin(), data.end());
        writes.push_back(flush);
    };
    if (dataFirst) addData();
    // A flush after each keeps these in sector order, since a window of one write has nothing to
    // reorder. Three sectors of the file and two others make, data first, eight entries: three
    // writes and a flush, then twice a write and a flush.
    for (const LogWrite& write : other) {
        writes.push_back(write);
        writes.push_back(flush);
    }
    if (!dataFirst) addData();
    const std::vector<uint8_t> bytes = makeWriteLog(writes);
    std::ofstream sink(out, std::ios::binary);
    sink.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    // Closing pushes out the buffered bytes, so the test of the stream below also sees a disk that
    // filled up at the end.
    sink.close();
    if (!sink) return fail("cannot write " + out);
    std::cout << data.size() << " sectors of the file, " << other.size() << " others\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vyn-crash-states: the card images a power cut could leave, from qemu's write log."};
    app.require_subcommand(1);
    // Several subcommands fill the same variables; that works because exactly one subcommand is
    // accepted in a run.
    std::string logPath, base, out, entries, oldPath, newPath, filePath;

    CLI::App* listCommand = app.add_subcommand("list", "print the log's entries");
    listCommand->add_option("log", logPath, "the write log")->required();

    StatePlan options;
    CLI::App* planCommand = app.add_subcommand("plan", "print the crash states, NAME ENTRIES a line");
    planCommand->add_option("log", logPath, "the write log")->required();
    planCommand->add_option("--from", options.from, "entries before this one are on the card in every state");
    // A window of n writes has 2 to the power n subsets, so the limit of 20 already allows 1048576
    // for one window.
    planCommand->add_option("--all-up-to", options.allUpTo, "windows of at most this many writes: every subset")
        ->check(CLI::Range(0, 20));
    planCommand->add_option("--sample", options.sample, "larger windows: this many random subsets");
    planCommand->add_option("--seed", options.seed, "the sample's seed");

    CLI::App* buildCommand = app.add_subcommand("build", "write the image of one crash state");
    buildCommand->add_option("base", base, "the card before the log's first entry")->required();
    buildCommand->add_option("log", logPath, "the write log")->required();
    buildCommand->add_option("out", out, "the image to write")->required();
    buildCommand->add_option("entries", entries, "the entries on the card, e.g. 0-41,43")->required();

    std::string cutPath;
    CLI::App* compareCommand = app.add_subcommand("compare", "each file of a cut card the old or the new one");
    compareCommand->add_option("cut", cutPath, "the data folder read out of the cut card")->required();
    compareCommand->add_option("old", oldPath, "the data folder before the path")->required();
    compareCommand->add_option("new", newPath, "the data folder after the path")->required();

    bool dataFirst = false, dataLast = false;
    CLI::App* fromCommand = app.add_subcommand("from-images", "a made-up log of two images' differences");
    fromCommand->add_option("old", oldPath, "the image before")->required();
    fromCommand->add_option("new", newPath, "the image after")->required();
    fromCommand->add_option("file", filePath, "the bytes of the file written between them")->required();
    fromCommand->add_option("out", out, "the log to write")->required();
    auto* first = fromCommand->add_flag("--data-first", dataFirst, "the file's sectors before the others");
    auto* last = fromCommand->add_flag("--data-last", dataLast, "the file's sectors after the others");
    first->excludes(last);

    CLI11_PARSE(app, argc, argv);
    if (*listCommand) return list(logPath);
    if (*planCommand) return plan(logPath, options);
    if (*buildCommand) return build(base, logPath, out, entries);
    if (*compareCommand) return compare(cutPath, oldPath, newPath);
    // The other four commands have returned by now, so this is from-images. CLI11 has refused both
    // flags together; a call with neither is caught here.
    if (!dataFirst && !dataLast) return fail("from-images wants --data-first or --data-last");
    return fromImages(oldPath, newPath, filePath, out, dataFirst);
}
