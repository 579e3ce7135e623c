// `vyn-card profile`: a player made on a card for testing, exactly as VYN's
// profile editor saves a new one (its folder name, its "vyn.cfg"), and made
// the active profile, so that the game kit and VYN both start with it.
#include <algorithm>

#include "state/app_state.h"
#include "profiles/active_profile.h"
#include "profiles/profile_list.h"
#include "screens/profile_editor.h"
#include "tools/card/card.h"
#include "tools/card/program_files.h"

namespace {

// What the editor's keyboard types: letters, digits and blanks, at most 15.
constexpr size_t longestName = 15;

bool typable(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    });
}

}  // namespace

std::string makeTestProfile(const std::string& rootPath, const std::string& name, const std::string& language,
                            const std::string& program)
{
    const std::string root = withTrailingSlash(rootPath);
    if (!isFolder(root))
        throw CardError(rootPath + " is not a folder");
    if (name.empty() || name.size() > longestName || !typable(name) ||
        name.find_first_not_of(' ') == std::string::npos)
        throw CardError("the name " + quoted(name) + " is not one VYN's keyboard can type: 1 to 15 letters, digits "
                        "and blanks");
    if (!language.empty()) {
        const std::vector<std::string> languages = shippedLanguages(program);
        if (!languages.empty() && std::find(languages.begin(), languages.end(), language) == languages.end()) {
            std::string names;
            for (const std::string& l : languages)
                names += (names.empty() ? "" : ", ") + l;
            throw CardError("VYN has no language " + quoted(language) + " (names are exact, case included): " +
                            names);
        }
    }
    app.dataRoot = root;
    discoverProfiles();
    app.editedProfile = Profile{};
    app.editedProfile.base = "01";  // as the editor starts a new face
    app.editedProfile.name = name;
    app.editedProfile.language = language;
    if (!saveEditedProfile())
        throw CardError("cannot write the profile into " + root);
    writeActiveProfile();
    if (!pathExists(root + "activevyn"))
        throw CardError("cannot write " + root + "activevyn");
    return app.editedProfile.directory;
}
