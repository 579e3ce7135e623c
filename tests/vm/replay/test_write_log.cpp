// The write log's reader, the crash states' planner and the image builder,
// on made-up logs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "write_log.h"

namespace {

std::vector<uint8_t> sectors(size_t count, uint8_t fill) { return std::vector<uint8_t>(512 * count, fill); }

LogWrite write(uint64_t sector, size_t count, uint8_t fill) { return {sector, sectors(count, fill), 0}; }
const LogWrite flush{0, {}, kLogFlush};

WriteLog logOf(const std::vector<LogWrite>& writes) {
    WriteLog log;
    std::string error;
    EXPECT_TRUE(readWriteLog(makeWriteLog(writes), log, error)) << error;
    return log;
}

void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The layout laid out by hand, as Linux's log-writes.rst and
// dm-log-writes.c give it: header sector, then each entry's sector followed
// by its data; a mark's text inside its entry's sector, a discard without data.
TEST(WriteLog, ReadsTheLayoutOfDmLogWrites) {
    std::vector<uint8_t> b(512 * 7, 0);
    put64(b, 0, 0x6a736677736872ULL);
    put64(b, 8, 1);
    put64(b, 16, 4);
    b[24] = 0x00, b[25] = 0x02;  // 512
    put64(b, 512, 7), put64(b, 520, 2);  // a write of sectors 7 and 8
    std::fill(b.begin() + 1024, b.begin() + 2048, 0xAB);
    put64(b, 2048 + 16, kLogFlush);
    put64(b, 2560, 100), put64(b, 2568, 16), put64(b, 2576, kLogDiscard);
    put64(b, 3072 + 16, kLogMark), put64(b, 3072 + 24, 4);
    std::copy_n("path", 4, b.begin() + 3072 + 32);

    WriteLog log;
    std::string error;
    ASSERT_TRUE(readWriteLog(b, log, error)) << error;
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.sectorSize, 512u);
    EXPECT_EQ(log.entries[0].sector, 7u);
    EXPECT_EQ(log.entries[0].sectors, 2u);
    EXPECT_EQ(log.entries[0].dataAt, 1024u);
    EXPECT_EQ(log.bytes[log.entries[0].dataAt + 1023], 0xAB);
    EXPECT_TRUE(isDiskWrite(log.entries[0]));
    EXPECT_EQ(log.entries[1].flags, kLogFlush);
    EXPECT_FALSE(isDiskWrite(log.entries[1]));
    EXPECT_EQ(log.entries[2].sector, 100u);
    EXPECT_TRUE(isDiskWrite(log.entries[2]));
    EXPECT_EQ(log.entries[3].mark, "path");
    EXPECT_FALSE(isDiskWrite(log.entries[3]));
}

TEST(WriteLog, RefusesWhatIsNoWholeLog) {
    const std::vector<uint8_t> good = makeWriteLog({write(3, 2, 1), flush});
    struct Case {
        const char* what;
        size_t at;        // byte changed (or the length cut to, with cut)
        uint8_t value;
        bool cut;
        const char* says;
    } cases[] = {
        {"no header", 20, 0, true, "header"},
        {"wrong magic", 0, 0x00, false, "magic"},
        {"version 2", 8, 2, false, "version"},
        {"sector size 500", 24, 0xF4, false, "sector size"},
        {"more entries counted than there are", 16, 3, false, "past the log's end"},
        {"data cut short", 512 * 3, 0, true, "past the log's end"},
        {"unknown flag", 512 + 16, 0x40, false, "unknown flags"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.cut)
            bytes.resize(c.at);
        else
            bytes[c.at] = c.value;
        WriteLog log;
        std::string error;
        EXPECT_FALSE(readWriteLog(bytes, log, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

std::set<size_t> asSet(const CrashState& s) { return {s.entries.begin(), s.entries.end()}; }

// W0 W1 | W3 W4 W5 | W7, "|" a flush: the prefixes, then in each window
// the subsets that are not prefixes, each with every earlier window whole.
TEST(CrashStates, PrefixesAndEveryReorderingOfSmallWindows) {
    const WriteLog log = logOf({write(1, 1, 1), write(2, 1, 2), flush, write(3, 1, 3), write(4, 1, 4),
                                write(5, 1, 5), flush, write(6, 1, 6)});
    const std::vector<CrashState> states = planCrashStates(log, StatePlan());
    std::vector<std::string> names;
    for (const auto& s : states) names.push_back(s.name + " " + formatEntries(s.entries));
    const std::vector<std::string> want = {
        "prefix-0000 -", "prefix-0001 0", "prefix-0002 0-1", "prefix-0003 0-1,3",
        "prefix-0004 0-1,3-4", "prefix-0005 0-1,3-5", "prefix-0006 0-1,3-5,7",
        "window-00-01 1",
        "window-01-010 0-1,4", "window-01-001 0-1,5", "window-01-101 0-1,3,5", "window-01-011 0-1,4-5",
    };
    EXPECT_EQ(names, want);
}

// A sector written twice with the same bytes: leaving out either write
// leaves the same disk, which is checked once.
TEST(CrashStates, StatesThatLeaveTheSameBytesAreCheckedOnce) {
    const WriteLog log = logOf({write(1, 1, 7), write(2, 1, 2), write(1, 1, 7), flush});
    EXPECT_EQ(planAllCrashStates(log, StatePlan()).size(), 4u + 4);
    std::vector<std::string> names;
    for (const auto& s : planCrashStates(log, StatePlan())) names.push_back(s.name + " " + formatEntries(s.entries));
    const std::vector<std::string> want = {"prefix-0000 -", "prefix-0001 0", "prefix-0002 0-1", "window-00-010 1"};
    EXPECT_EQ(names, want);
}

TEST(CrashStates, FromLeavesEarlierEntriesInEveryState) {
    const WriteLog log = logOf({write(1, 1, 1), flush, write(3, 1, 3), write(4, 1, 4), flush});
    StatePlan plan;
    plan.from = 2;
    const std::vector<CrashState> states = planCrashStates(log, plan);
    ASSERT_EQ(states.size(), 4u);  // 3 prefixes and the second write alone
    for (const auto& s : states) EXPECT_TRUE(asSet(s).count(0)) << s.name;
    EXPECT_EQ(formatEntries(states.back().entries), "0,3");
}

TEST(CrashStates, LargeWindowsGetEachWriteAloneAndLeftOutAndASeededSample) {
    std::vector<LogWrite> writes;
    for (int i = 0; i < 20; ++i) writes.push_back(write(uint64_t(i), 1, uint8_t(i)));
    const WriteLog log = logOf(writes);
    StatePlan plan;
    plan.sample = 30;
    const std::vector<CrashState> states = planAllCrashStates(log, plan);
    // 21 prefixes, 19 alone and 19 left out (the first alone and the last
    // left out are prefixes), 30 drawn.
    EXPECT_EQ(states.size(), 21u + 19 + 19 + 30);
    std::set<std::vector<size_t>> distinct;
    for (const auto& s : states) EXPECT_TRUE(distinct.insert(s.entries).second) << s.name << " twice";

    auto sampled = [&](uint32_t seed) {
        plan.seed = seed;
        std::vector<std::vector<size_t>> out;
        for (const auto& s : planAllCrashStates(log, plan))
            if (s.name.find("sample") != std::string::npos) out.push_back(s.entries);
        return out;
    };
    EXPECT_EQ(sampled(1), sampled(1));
    EXPECT_NE(sampled(1), sampled(2));
}

TEST(CrashStates, EntryListsReadBackAndRefuseDisorder) {
    const std::vector<size_t> entries = {0, 1, 2, 5, 7, 8};
    EXPECT_EQ(formatEntries(entries), "0-2,5,7-8");
    std::vector<size_t> back;
    ASSERT_TRUE(parseEntries("0-2,5,7-8", back));
    EXPECT_EQ(back, entries);
    ASSERT_TRUE(parseEntries("-", back));
    EXPECT_TRUE(back.empty());
    for (const char* bad : {"", "3-1", "2,1", "1,,2", "a", "1-", "1;2", "99999999999999999999999"})
        EXPECT_FALSE(parseEntries(bad, back)) << bad;
}

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/vyn-write-log.XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

uint8_t byteAt(const std::string& path, off_t at) {
    uint8_t byte = 0xEE;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0 && pread(fd, &byte, 1, at) != 1) byte = 0xEE;
    if (fd >= 0) close(fd);
    return byte;
}

// The image of a state: the base copied with its holes, then the state's
// writes in log order (a later write to a sector wins; a discard zeroes).
TEST(CrashStates, BuildsTheImageOfAState) {
    TempDir dir;
    const std::string base = dir.path + "/base.img", out = dir.path + "/state.img";
    {
        std::vector<uint8_t> image(512 * 16, 0x11);
        std::ofstream(base, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
        ASSERT_EQ(truncate(base.c_str(), 64 * 1024 * 1024), 0);  // a hole after the first 16 sectors
    }
    LogWrite discard{8, sectors(2, 0), kLogDiscard};
    const WriteLog log = logOf({write(2, 2, 0xA1), write(3, 1, 0xA2), flush, write(5, 1, 0xB1), discard});
    std::string error;
    ASSERT_TRUE(copySparse(base, out, error)) << error;
    const int fd = open(out.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(applyEntries(log, {0, 1, 4}, fd, error)) << error;
    close(fd);

    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64 * 1024 * 1024);
    EXPECT_LT(st.st_blocks * 512, 1024 * 1024) << "the copy filled the base's hole";
    auto sectorFill = [&](off_t s) { return byteAt(out, s * 512 + 100); };
    EXPECT_EQ(sectorFill(1), 0x11);
    EXPECT_EQ(sectorFill(2), 0xA1);
    EXPECT_EQ(sectorFill(3), 0xA2);  // the later write to it
    EXPECT_EQ(sectorFill(5), 0x11);  // entry 3 left out
    EXPECT_EQ(sectorFill(8), 0x00);
    EXPECT_EQ(sectorFill(9), 0x00);
    EXPECT_EQ(sectorFill(10), 0x11);
    EXPECT_EQ(sectorFill(1000), 0x00);

    EXPECT_FALSE(applyEntries(log, {9}, -1, error));
    EXPECT_NE(error.find("no entry 9"), std::string::npos) << error;
}

}  // namespace
