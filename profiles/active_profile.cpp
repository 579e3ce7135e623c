// The small file in the data root that remembers whose card was showing
// when the program was last left: the next run opens on that player again,
// speaking the player's language.
#include "profiles/active_profile.h"

#include "state/app_state.h"
#include "i18n/string_table.h"
#include "sdk/files.h"
#include "sdk/formats.h"

std::string activeProfilePath()
{
    return app.dataRoot + "/activevyn";
}

void writeActiveProfile()
{
    const Profile* profile = currentProfilePtr();
    if (!profile)
        return;
    // Replaced whole, so a cut at shutdown keeps the previous marker rather
    // than an empty one.
    writeFileAtomically(activeProfilePath(), profile->directory);
}

void readActiveProfile()
{
    const std::string path = activeProfilePath();
    std::string bytes;
    if (!readCardFile(path, maxLineBytes, WholeWhen::NotEmpty, bytes))
        return;
    const std::string line = markerLine(bytes);
    for (size_t i = 0; i < app.profiles.size(); ++i) {
        if (app.profiles[i].directory == line) {
            app.currentProfile = static_cast<int>(i);
            selectLanguage(app.profiles[i].language);
            return;
        }
    }
}
