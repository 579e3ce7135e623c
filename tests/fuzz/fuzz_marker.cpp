// The active-profile marker as start-up reads it (readActiveProfile): the
// first line of the file names the profile folder to make current.
#include <cstddef>
#include <cstdint>

#include <string>

#include "state/app_state.h"
#include "profiles/active_profile.h"
#include "sdk/formats.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpProfileWithGame();
    const std::string bytes = inputBytes(data, size);
    writeBytes(activeProfilePath(), data, size);

    const size_t feed = bytes.find('\n');
    std::string line = bytes.substr(0, feed);
    if (line.size() > maxLineBytes)
        line.resize(maxLineBytes);

    // Three profiles; the marker's line is the middle one's folder name only
    // when it is what the bytes say.
    const char* const names[3] = {"vyn_first", "vyn_fuzz", "vyn_last"};
    app.profiles.resize(3);
    for (int i = 0; i < 3; ++i)
        app.profiles[i].directory = names[i];
    app.currentProfile = 2;
    readActiveProfile();
    int expected = 2;
    for (int i = 0; i < 3; ++i) {
        if (line == names[i]) {
            expected = i;
            break;
        }
    }
    FUZZ_CHECK(app.currentProfile == expected);

    // A profile named by whatever the line holds is found.
    app.profiles[1].directory = line;
    app.currentProfile = 0;
    readActiveProfile();
    FUZZ_CHECK(app.currentProfile == (line == names[0] ? 0 : 1));

    removePath(activeProfilePath());
    app.currentProfile = 2;
    readActiveProfile();
    FUZZ_CHECK(app.currentProfile == 2);
    return 0;
}
