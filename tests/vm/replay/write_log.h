// The log of a disk's writes that qemu's blklogwrites driver keeps (the
// format of Linux's dm-log-writes target), and the disk images a power cut
// could leave behind, built from it.
//
// A disk may keep the writes it has acknowledged in its cache, in any order,
// until a flush: a cut can leave every write before the last flush plus any
// subset of those after it. The states: every prefix of the writes in the
// order they were sent, and in each window between two flushes the subsets a
// device could still reorder (all of them for a small window, a seeded
// sample for a large one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Entry flags, as dm-log-writes and qemu write them.
constexpr uint64_t kLogFlush = 1u << 0;
constexpr uint64_t kLogFua = 1u << 1;
constexpr uint64_t kLogDiscard = 1u << 2;
constexpr uint64_t kLogMark = 1u << 3;
constexpr uint64_t kLogMetadata = 1u << 4;

constexpr uint64_t kWriteLogMagic = 0x6a736677736872ULL;
constexpr uint64_t kWriteLogVersion = 1;

struct LogEntry {
    uint64_t sector = 0;   // on the disk, in the log's sector size
    uint64_t sectors = 0;  // written (or discarded)
    uint64_t flags = 0;
    uint64_t dataAt = 0;   // where the written bytes start in the log
    std::string mark;      // a mark's text
};

struct WriteLog {
    uint32_t sectorSize = 512;
    uint64_t counted = 0;  // entries the log's first sector counts
    std::vector<LogEntry> entries;
    std::vector<uint8_t> bytes;  // the whole log
};

// Reads a log from its bytes. Entries past the count in its first sector
// are read as long as they are whole (qemu counts them at each flush only,
// by default): a log cut short keeps every whole entry.
bool readWriteLog(std::vector<uint8_t> bytes, WriteLog& log, std::string& error);
bool loadWriteLog(const std::string& path, WriteLog& log, std::string& error);

// A write that changes the disk: no mark, not empty (a flush may carry one).
bool isDiskWrite(const LogEntry& entry);

// A state a cut may leave: the entries (indices, ascending) that reached the
// disk, applied in log order.
struct CrashState {
    std::string name;
    std::vector<size_t> entries;
};

struct StatePlan {
    size_t from = 0;       // entries before it are on the disk in every state
    size_t allUpTo = 8;    // windows of at most this many writes: every subset
    size_t sample = 64;    // larger windows: this many random subsets
    uint32_t seed = 1;
};

// Every prefix from plan.from on, then each window's reorderings: for small
// windows every subset that is not a prefix; for larger ones each write
// alone, each write left out, and the sample. No set of writes twice.
std::vector<CrashState> planAllCrashStates(const WriteLog& log, const StatePlan& plan);
// The same, each disk image once: a state that leaves the very bytes of an
// earlier one is left out.
std::vector<CrashState> planCrashStates(const WriteLog& log, const StatePlan& plan);

// "0-41,43,45" and back.
std::string formatEntries(const std::vector<size_t>& entries);
bool parseEntries(const std::string& text, std::vector<size_t>& entries);

// Writes the entries' data (zeros for a discard) into the image open as fd.
bool applyEntries(const WriteLog& log, const std::vector<size_t>& entries, int fd, std::string& error);

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// Copies a file, keeping its holes (a card image is mostly empty).
bool copySparse(const std::string& from, const std::string& to, std::string& error);

// Builds a log (for fixtures): each write is a sector run of the data given.
struct LogWrite {
    uint64_t sector = 0;
    std::vector<uint8_t> data;  // whole sectors (a discard: only their count); none with a flush
    uint64_t flags = 0;
};
std::vector<uint8_t> makeWriteLog(const std::vector<LogWrite>& writes, uint32_t sectorSize = 512);
