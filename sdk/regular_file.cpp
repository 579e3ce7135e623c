// See regular_file.h.
#include "sdk/regular_file.h"

#include <sys/stat.h>

// A path stat cannot resolve, such as a dangling link, gives false.
bool isRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
