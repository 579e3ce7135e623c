// The totals cache "vyn.alia" as start-up and every change of profile read
// it (loadProfileTotals).
#include <cstddef>
#include <cstdint>

#include <string>

#include "state/app_state.h"
#include "records/record_store.h"
#include "tests/fuzz/support.h"

// Gives the little-endian 32-bit value at position index, or 0 unless all four of its bytes are
// there: of 6 input bytes, index 0 is read, while index 1 needs 8 and gives 0.
static int32_t fieldOf(const uint8_t* data, size_t size, size_t index)
{
    const size_t at = index * 4;
    if (size < at + 4)
        return 0;
    return static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpProfileWithGame();
    const std::string path = fuzzProfileFolder() + "vyn.alia";
    writeBytes(path, data, size);

    Profile& p = app.profiles[0];
    // 99 shows up a total the loader leaves alone: it fails its check below unless the input holds
    // 99 there too.
    p.achievedTotal = p.itemTotal = p.pointsTotal = p.maxPointsTotal = 99;
    loadProfileTotals();
    FUZZ_CHECK(p.achievedTotal == fieldOf(data, size, 0));
    FUZZ_CHECK(p.itemTotal == fieldOf(data, size, 1));
    FUZZ_CHECK(p.pointsTotal == fieldOf(data, size, 2));
    FUZZ_CHECK(p.maxPointsTotal == fieldOf(data, size, 3));
    FUZZ_CHECK(p.name.empty() && p.directory == "vyn_fuzz");

    // With the file gone, the totals just loaded must drop to 0, not stay.
    removePath(path);
    loadProfileTotals();
    FUZZ_CHECK(p.achievedTotal == 0 && p.itemTotal == 0 && p.pointsTotal == 0 && p.maxPointsTotal == 0);
    return 0;
}
