// What the card tool takes from the program beside it: the folder holding
// media/ and lang/, the languages VYN ships, and the font VYN draws with.
#include "tools/card/program_files.h"

#include <fcntl.h>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>

#include "i18n/language_catalog.h"

std::string programFolder()
{
    const char* env = std::getenv("VYN_PROGRAM_DIR");
    if (env && *env)
        return withTrailingSlash(env);
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    const std::string exe(path, size_t(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

InProgramFolder::InProgramFolder(const std::string& folder)
{
    previous = open(".", O_RDONLY | O_DIRECTORY);
    if (chdir(folder.c_str()) != 0)
        throw CardError("cannot use the program's folder " + folder);
}

InProgramFolder::~InProgramFolder()
{
    if (previous >= 0) {
        if (fchdir(previous) != 0) {
            // Nothing left to do: the tool ends right after.
        }
        close(previous);
    }
}

std::vector<std::string> shippedLanguages(const std::string& folder)
{
    InProgramFolder here(folder);
    scanLanguages();
    std::vector<std::string> names;
    for (int i = 0; i < languageCount(); ++i)
        if (!languageName(i).empty())
            names.push_back(languageName(i));
    return names;
}

TTF_Font* openSmallFont(const std::string& folder)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return nullptr;
    return TTF_OpenFont((folder + "media/pfcb.ttf").c_str(), 8);
}
