// The profile configuration file "vyn.cfg": language, name and the ten
// avatar part numbers as key=value lines.
#include "profiles/profile_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "state/app_state.h"
#include "sdk/files.h"
#include "sdk/formats.h"
#include "sdk/card_limits.h"

static std::string configPath(const Profile& profile)
{
    return app.dataRoot + profile.directory + "/vyn.cfg";
}

// Field i of the file's key order: lang, name, then the parts in kind order.
static std::string& configField(Profile& profile, int index)
{
    if (index == 0)
        return profile.language;
    if (index == 1)
        return profile.name;
    return partField(profile, static_cast<AvatarPartKind>(index - 2));
}

static const std::string& configField(const Profile& profile, int index)
{
    return configField(const_cast<Profile&>(profile), index);
}

bool readProfileConfig(Profile& profile)
{
    const std::string path = configPath(profile);
    std::string bytes;
    // Only a regular file: a folder called vyn.cfg "opens" but holds no
    // configuration, so it does not make its parent a profile.
    if (!readCardTextFile(path, maxKeyValueFileBytes, WholeWhen::EndsInLine, bytes))
        return false;
    for (const std::string& raw : splitLines(bytes)) {
        std::string key, value;
        if (!parseKeyValueLine(untilZero(raw), key, value))
            continue;
        for (int i = 0; i < 12; ++i) {
            if (key == profileConfigKeys[i]) {
                configField(profile, i) = value;
                break;
            }
        }
    }
    return true;
}

bool writeProfileConfig(const Profile& profile)
{
    if (profile.directory.empty())
        return false;
    std::string values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = configField(profile, i);
    // The file is the player's only copy of their name and face, and the
    // console can lose power at any moment: a cut must leave the old file or
    // the new one, never a truncated one.
    return writeFileAtomically(configPath(profile), formatProfileConfig(values));
}

void settleConfigLeftover(const Profile& profile)
{
    if (profile.directory.empty())
        return;
    const std::string path = configPath(profile);
    const std::string leftover = path + ".new";
    struct stat st;
    // Only a plain file: anything else at that name was not left by a save.
    if (lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::string bytes;
    // With "vyn.cfg" missing, readCardFile takes the leftover exactly when
    // it is whole.
    if (!pathExists(path) && readCardTextFile(path, maxKeyValueFileBytes, WholeWhen::EndsInLine, bytes) &&
        moveOnCard(leftover, path))
        return;
    removeCardFile(leftover);
}
