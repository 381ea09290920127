#include "barelocks.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

bool hasLockSuffix(const char *name)
{
    const size_t length = std::strlen(name);
    return (length >= 4 && ::strcasecmp(name + length - 4, ".dwl") == 0)
        || (length >= 5 && ::strcasecmp(name + length - 5, ".dwl2") == 0);
}

} // namespace

std::vector<std::string> bareLockNames(const std::string &folder)
{
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (hasLockSuffix(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}
