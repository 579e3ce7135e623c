// "vyn.cfg" as profile discovery reads it (readProfileConfig), and the
// editor's save of what was read (writeProfileConfig) read back again.
#include <cstddef>
#include <cstdint>

#include <string>

#include "state/app_state.h"
#include "profiles/profile_config.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

static const std::string& field(const Profile& p, int index)
{
    if (index == 0)
        return p.language;
    if (index == 1)
        return p.name;
    return partField(p, static_cast<AvatarPartKind>(index - 2));
}

// A value the reader hands out: no zero byte, no line feed, no trailing byte
// of value 32 or less, and short enough to have come from one line.
static bool plausibleValue(const std::string& value)
{
    return value.find('\0') == std::string::npos && value.find('\n') == std::string::npos &&
           (value.empty() || static_cast<unsigned char>(value.back()) > 32) && value.size() < maxLineBytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpProfileWithGame();
    const std::string path = fuzzProfileFolder() + "vyn.cfg";
    writeBytes(path, data, size);

    Profile read;
    read.directory = "vyn_fuzz";
    FUZZ_CHECK(readProfileConfig(read));
    FUZZ_CHECK(read.directory == "vyn_fuzz");
    // Each field holds the value of the last line with its key.
    std::string expected[12];
    for (const KeyValueLine& line : parseKeyValueText(inputBytes(data, size))) {
        for (int i = 0; i < 12; ++i) {
            if (line.key == profileConfigKeys[i])
                expected[i] = line.value;
        }
    }
    bool fitsOneLine = true;
    for (int i = 0; i < 12; ++i) {
        FUZZ_CHECK(field(read, i) == expected[i]);
        FUZZ_CHECK(plausibleValue(field(read, i)));
        // key, "=", value and the CR of the line end
        if (std::string(profileConfigKeys[i]).size() + 1 + field(read, i).size() + 1 > maxLineBytes)
            fitsOneLine = false;
    }

    // Saved and read back, every field comes back as it was, as long as each
    // line of the saved file still fits the line limit.
    writeProfileConfig(read);
    Profile again;
    again.directory = "vyn_fuzz";
    FUZZ_CHECK(readProfileConfig(again));
    if (fitsOneLine) {
        for (int i = 0; i < 12; ++i)
            FUZZ_CHECK(field(again, i) == field(read, i));
    }

    // Not a file: no profile.
    removePath(path);
    Profile missing;
    missing.directory = "vyn_fuzz";
    missing.name = "kept";
    FUZZ_CHECK(!readProfileConfig(missing));
    FUZZ_CHECK(missing.name == "kept");
    return 0;
}
