// The write log's reader, the crash states' planner and the image builder.
// Layout (Linux's Documentation/admin-guide/device-mapper/log-writes.rst and
// drivers/md/dm-log-writes.c; qemu's block/blklogwrites.c writes the same):
// sector 0 holds the header (magic, version, entry count as little-endian
// 64-bit words, then the 32-bit sector size); from sector 1 on each entry is
// one sector that begins with sector, count, flags and data length (64-bit
// little-endian words; a mark's text follows in the same sector), then, for
// a write that is no discard, the written sectors themselves.
#include "write_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace {

uint64_t le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLe64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

constexpr uint64_t kKnownFlags = kLogFlush | kLogFua | kLogDiscard | kLogMark | kLogMetadata;

// pwrite may take only part of the data, so the loop goes on from where it stopped, and it retries
// after a signal. A return of 0 counts as failure, since the loop would otherwise make no
// progress.
bool writeAll(int fd, const uint8_t* data, size_t size, uint64_t at) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
        at += uint64_t(n);
    }
    return true;
}

// Reads errno, so call it before close or anything else that may change it.
std::string sysError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// Takes BYTES by value and moves it into the log as the last step, so log.bytes is filled only on
// success. After a failure LOG may hold the entries read up to there and is not to be used.
bool readWriteLog(std::vector<uint8_t> bytes, WriteLog& log, std::string& error) {
    log = WriteLog();
    if (bytes.size() < 28) {
        error = "shorter than the log's header";
        return false;
    }
    if (le64(&bytes[0]) != kWriteLogMagic) {
        error = "not a write log (wrong magic number)";
        return false;
    }
    if (le64(&bytes[8]) != kWriteLogVersion) {
        error = "a write log of version " + std::to_string(le64(&bytes[8])) + ", not 1";
        return false;
    }
    log.counted = le64(&bytes[16]);
    log.sectorSize = le32(&bytes[24]);
    const uint32_t size = log.sectorSize;
    // A power of two has one bit set, so and-ing it with itself less one gives 0. 1536 is refused:
    // 1536 & 1535 is 1024. The lower bound also keeps 0 out of the division below.
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) {
        error = "sector size " + std::to_string(size) + " is not a power of two from 512 to 65536";
        return false;
    }
    uint64_t at = size;
    for (uint64_t i = 0; i < log.counted; ++i) {
        const std::string which = "entry " + std::to_string(i) + " of " + std::to_string(log.counted);
        if (at + size > bytes.size()) {
            error = which + " lies past the log's end";
            return false;
        }
        LogEntry entry;
        entry.sector = le64(&bytes[at]);
        entry.sectors = le64(&bytes[at + 8]);
        entry.flags = le64(&bytes[at + 16]);
        const uint64_t dataLength = le64(&bytes[at + 24]);
        if (entry.flags & ~kKnownFlags) {
            error = which + " has unknown flags " + std::to_string(entry.flags);
            return false;
        }
        if (entry.flags & kLogMark) {
            if (dataLength > size - 32) {
                error = which + ": a mark longer than its sector";
                return false;
            }
            entry.mark.assign(reinterpret_cast<const char*>(&bytes[at + 32]), size_t(dataLength));
            entry.mark.resize(strnlen(entry.mark.c_str(), entry.mark.size()));
            entry.sectors = 0;
            at += size;
        } else if (entry.flags & kLogDiscard) {
            at += size;
        } else {
            if (entry.sectors > (bytes.size() - at) / size) {
                error = which + ": its " + std::to_string(entry.sectors) + " sectors lie past the log's end";
                return false;
            }
            // An offset and not a pointer, so it still holds after BYTES is moved. An entry at 512
            // with two sectors has its data at 1024 and the next entry at 2048.
            entry.dataAt = at + size;
            at += size * (1 + entry.sectors);
        }
        log.entries.push_back(entry);
    }
    log.bytes = std::move(bytes);
    return true;
}

bool loadWriteLog(const std::string& path, WriteLog& log, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        error = sysError("cannot read " + path);
        return false;
    }
    if (!readWriteLog(std::move(bytes), log, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    bytes.resize(size_t(in.tellg()));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), long(bytes.size())));
}

// A flush without data has a count of 0 and writes nothing; a discard has a count and does change
// the disk. The planner, the hash and applyEntries all ask here, so they agree on which entries
// matter.
bool isDiskWrite(const LogEntry& entry) {
    return !(entry.flags & kLogMark) && entry.sectors > 0;
}

namespace {

// What a state leaves on the disk, as one number: each sector's last bytes.
uint64_t stateContents(const WriteLog& log, const std::vector<size_t>& entries) {
    // Later entries replace earlier ones, and the map's order makes the hash depend on what is
    // left, not on the order of writing. The pointers lead into log.bytes. The base image is not
    // known here: a sector written with the bytes it already had counts as different from one left
    // alone.
    std::map<uint64_t, const uint8_t*> last;  // nullptr: discarded
    for (size_t index : entries) {
        const LogEntry& entry = log.entries[index];
        if (!isDiskWrite(entry)) continue;
        for (uint64_t s = 0; s < entry.sectors; ++s)
            last[entry.sector + s] =
                (entry.flags & kLogDiscard) ? nullptr : &log.bytes[entry.dataAt + s * log.sectorSize];
    }
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    const std::vector<uint8_t> zeros(log.sectorSize, 0);
    for (const auto& sector : last) {
        // The sector's number goes in with its bytes, so the same data at another place gives
        // another hash. A discarded sector hashes as zeros, which is what applyEntries writes for
        // it.
        for (int i = 0; i < 8; ++i) mix(uint8_t(sector.first >> (8 * i)));
        const uint8_t* data = sector.second ? sector.second : zeros.data();
        for (uint32_t i = 0; i < log.sectorSize; ++i) mix(data[i]);
    }
    return hash;
}

}  // namespace

std::vector<CrashState> planCrashStates(const WriteLog& log, const StatePlan& plan) {
    std::vector<CrashState> states = planAllCrashStates(log, plan);
    // Writes of the same bytes again (the allocation table's sectors are
    // rewritten often) make many states alike: each is checked once.
    std::set<uint64_t> seen;
    std::vector<CrashState> distinct;
    // The first of several states alike stays. planAllCrashStates puts the prefixes first, so a
    // prefix keeps its name and the window state goes.
    for (CrashState& state : states)
        if (seen.insert(stateContents(log, state.entries)).second) distinct.push_back(std::move(state));
    return distinct;
}

std::vector<CrashState> planAllCrashStates(const WriteLog& log, const StatePlan& plan) {
    std::vector<size_t> base;
    // One empty window to begin with, so back() is always valid. Writes 0 and 1, a flush at 2,
    // writes 3 to 5, a flush at 6 and write 7 become {0,1}, {3,4,5} and {7}. A flush after an
    // empty window opens no other.
    std::vector<std::vector<size_t>> windows(1);
    for (size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& entry = log.entries[i];
        if (i < plan.from) {
            if (isDiskWrite(entry)) base.push_back(i);
            continue;
        }
        // A flush that carries data (a write sent with a flush first) makes
        // what came before it durable; its own data may still be cached.
        if ((entry.flags & kLogFlush) && !windows.back().empty()) windows.emplace_back();
        if (isDiskWrite(entry)) windows.back().push_back(i);
    }

    std::vector<CrashState> states;
    char name[64];
    // Every prefix, the first being the disk as the path found it.
    std::vector<size_t> prefix = base;
    // Counts the writes taken since plan.from, not the entries: with a flush at entry 2,
    // prefix-0003 ends with entry 3.
    size_t count = 0;
    std::snprintf(name, sizeof name, "prefix-%04zu", count);
    states.push_back({name, prefix});
    for (const auto& window : windows)
        for (size_t entry : window) {
            prefix.push_back(entry);
            std::snprintf(name, sizeof name, "prefix-%04zu", ++count);
            states.push_back({name, prefix});
        }

    // Each window's states start with every earlier window complete. This list holds those earlier
    // writes, and each round adds its own window at the end.
    std::vector<size_t> before = base;
    for (size_t w = 0; w < windows.size(); ++w) {
        const std::vector<size_t>& window = windows[w];
        const size_t n = window.size();
        std::set<std::vector<bool>> seen;
        // True when no write is in after the first that is left out: 110 is a prefix, 101 is not.
        // The empty and the full set are prefixes too, and all of these have been planned above.
        auto isPrefix = [](const std::vector<bool>& in) {
            const auto firstOut = std::find(in.begin(), in.end(), false);
            return std::find(firstOut, in.end(), true) == in.end();
        };
        auto add = [&](const std::vector<bool>& in, const std::string& label) {
            if (isPrefix(in) || !seen.insert(in).second) return;
            CrashState state{label, before};
            for (size_t i = 0; i < n; ++i)
                if (in[i]) state.entries.push_back(window[i]);
            states.push_back(std::move(state));
        };
        std::snprintf(name, sizeof name, "window-%02zu-", w);
        const std::string stem = name;
        if (n <= plan.allUpTo) {
            // Leaves out the empty and the full set. For n = 3 the masks run from 1 to 6; 1 and 3
            // are prefixes (100 and 110, the first write leftmost), which leaves 010, 001, 101 and
            // 011. The shift needs n below 64.
            for (uint64_t mask = 1; mask + 1 < (uint64_t(1) << n); ++mask) {
                std::vector<bool> in(n);
                std::string bits;
                for (size_t i = 0; i < n; ++i) {
                    in[i] = (mask >> i) & 1;
                    bits += in[i] ? '1' : '0';
                }
                add(in, stem + bits);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                std::vector<bool> alone(n, false), without(n, true);
                alone[i] = true;
                without[i] = false;
                std::snprintf(name, sizeof name, "alone-%03zu", i);
                add(alone, stem + name);
                std::snprintf(name, sizeof name, "without-%03zu", i);
                add(without, stem + name);
            }
            // The seed differs from window to window, and the generator's output is fixed by the
            // C++ standard, so the same seed plans the same states everywhere. The low bit of each
            // draw is used directly; a standard distribution may give other results in another
            // library.
            std::mt19937 draw(plan.seed * 7919u + uint32_t(w));
            size_t drawn = 0;
            // A draw that is a prefix or was seen before adds nothing, so the tries are capped. In
            // a window of two writes the one set that is no prefix, 01, is already taken above; a
            // sample of 30 then ends after 240 tries.
            for (size_t tries = 0; drawn < plan.sample && tries < plan.sample * 8; ++tries) {
                std::vector<bool> in(n);
                for (size_t i = 0; i < n; ++i) in[i] = draw() & 1;
                const size_t had = states.size();
                std::snprintf(name, sizeof name, "sample-%03zu", drawn);
                add(in, stem + name);
                if (states.size() > had) ++drawn;
            }
        }
        before.insert(before.end(), window.begin(), window.end());
    }
    return states;
}

// Expects ascending entries and joins neighbours: 0,1,2,5,7,8 becomes 0-2,5,7-8. The empty list is
// a dash, so a line of the plan keeps its second field and parseEntries can read it back.
std::string formatEntries(const std::vector<size_t>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size();) {
        size_t j = i;
        while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(entries[i]);
        if (j > i) out += '-' + std::to_string(entries[j]);
        i = j + 1;
    }
    return out.empty() ? "-" : out;
}

bool parseEntries(const std::string& text, std::vector<size_t>& entries) {
    entries.clear();
    if (text == "-") return true;
    size_t at = 0;
    auto number = [&](size_t& out) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        out = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (out > (SIZE_MAX - 9) / 10) return false;
            out = out * 10 + size_t(text[at++] - '0');
        }
        return true;
    };
    while (true) {
        size_t first = 0, last = 0;
        if (!number(first)) return false;
        last = first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            if (!number(last) || last < first) return false;
        }
        // Entries must rise strictly, as applyEntries writes them in list order and that has to be
        // the log's order. 2,1 and 1,1 are refused.
        if (!entries.empty() && first <= entries.back()) return false;
        for (size_t i = first; i <= last; ++i) entries.push_back(i);
        if (at == text.size()) return true;
        if (text[at++] != ',') return false;
    }
}

bool applyEntries(const WriteLog& log, const std::vector<size_t>& entries, int fd, std::string& error) {
    const std::vector<uint8_t> zeros(log.sectorSize, 0);
    for (size_t index : entries) {
        // Checked as each entry is reached, so the entries before a bad index have been written by
        // then.
        if (index >= log.entries.size()) {
            error = "no entry " + std::to_string(index) + " in the log";
            return false;
        }
        const LogEntry& entry = log.entries[index];
        if (!isDiskWrite(entry)) continue;
        const uint64_t at = entry.sector * log.sectorSize;
        bool ok = true;
        if (entry.flags & kLogDiscard) {
            for (uint64_t s = 0; ok && s < entry.sectors; ++s)
                ok = writeAll(fd, zeros.data(), zeros.size(), at + s * log.sectorSize);
        } else {
            ok = writeAll(fd, &log.bytes[entry.dataAt], size_t(entry.sectors * log.sectorSize), at);
        }
        if (!ok) {
            error = sysError("cannot write entry " + std::to_string(index));
            return false;
        }
    }
    return true;
}

bool copySparse(const std::string& from, const std::string& to, std::string& error) {
    const int in = open(from.c_str(), O_RDONLY);
    if (in < 0) {
        error = sysError("cannot open " + from);
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        error = sysError("cannot make " + to);
        close(in);
        return false;
    }
    const off_t size = lseek(in, 0, SEEK_END);
    // Setting the length first makes OUT one hole of full size; the loop then writes only the
    // base's data, and a hole at the end needs no write.
    bool ok = size >= 0 && ftruncate(out, size) == 0;
    std::vector<uint8_t> buffer(1 << 20);
    off_t at = 0;
    while (ok && at < size) {
        off_t data = lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // only a hole is left
            data = at;                  // no hole search here: copy it all
        }
        off_t hole = lseek(in, data, SEEK_HOLE);
        // Without a hole search the data is taken to reach the end; together with the fallback
        // above, the loop then copies everything in one round.
        if (hole < 0) hole = size;
        for (off_t p = data; ok && p < hole;) {
            const size_t want = size_t(std::min<off_t>(hole - p, off_t(buffer.size())));
            const ssize_t got = pread(in, buffer.data(), want, p);
            if (got <= 0) {
                ok = false;
                break;
            }
            ok = writeAll(out, buffer.data(), size_t(got), uint64_t(p));
            p += got;
        }
        at = hole;
    }
    if (!ok) error = sysError("cannot copy " + from + " to " + to);
    if (close(out) != 0 && ok) {
        error = sysError("cannot write " + to);
        ok = false;
    }
    close(in);
    return ok;
}

std::vector<uint8_t> makeWriteLog(const std::vector<LogWrite>& writes, uint32_t sectorSize) {
    std::vector<uint8_t> out(sectorSize, 0);
    putLe64(out, 0, kWriteLogMagic);
    putLe64(out, 8, kWriteLogVersion);
    putLe64(out, 16, writes.size());
    for (int i = 0; i < 4; ++i) out[24 + i] = uint8_t(sectorSize >> (8 * i));
    for (const LogWrite& write : writes) {
        const size_t at = out.size();
        // Rounded up: 700 bytes take (700 + 511) / 512 = 2 sectors, the rest staying zero. A
        // discard's data only gives its count and is not stored.
        const uint64_t sectors = (write.data.size() + sectorSize - 1) / sectorSize;
        const bool carriesData = !(write.flags & kLogDiscard);
        out.resize(at + sectorSize * (1 + (carriesData ? sectors : 0)), 0);
        putLe64(out, at, write.sector);
        putLe64(out, at + 8, sectors);
        putLe64(out, at + 16, write.flags);
        if (carriesData) std::copy(write.data.begin(), write.data.end(), out.begin() + long(at + sectorSize));
    }
    return out;
}
