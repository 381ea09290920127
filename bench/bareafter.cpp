// tarvolin-bare-after SCRIPT: what `tarvolin-script --after SCRIPT` does,
// done bare in plain C++ with no Qt, as its baseline. A process of its own,
// as the command is: both are timed from start to exit. The same system
// calls: one read of the script, its stat for the run's start, one stat per
// drawing, and each folder read once for the names that end in a lock file's
// suffix in any letter case (matched to the drawings in ASCII letter case
// only). Prints "saved N of M, K in use" and exits with 0, or 1 on any
// failure.

#include "barelocks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long long milliseconds(const struct stat &status)
{
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: tarvolin-bare-after SCRIPT\n", stderr);
        return 1;
    }
    struct stat scriptStatus;
    const int scriptFd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (scriptFd < 0 || ::fstat(scriptFd, &scriptStatus) != 0)
        return 1;
    std::string script(static_cast<size_t>(scriptStatus.st_size), '\0');
    size_t got = 0;
    while (got < script.size()) {
        const ssize_t n = ::read(scriptFd, script.data() + got, script.size() - got);
        if (n <= 0)
            return 1;
        got += size_t(n);
    }
    ::close(scriptFd);
    const long long earliestSave = milliseconds(scriptStatus) - 2000;

    long long drawings = 0;
    long long saved = 0;
    long long inUse = 0;
    std::string folder;
    std::vector<std::string> locks;
    std::string path;
    std::string lock;
    // Each drawing is the quoted line after an "_open" line.
    static constexpr std::string_view Open = "_open\r\n\"";
    for (size_t at = script.find(Open); at != std::string::npos; at = script.find(Open, at)) {
        at += Open.size();
        const size_t end = script.find('"', at);
        if (end == std::string::npos)
            return 1;
        path.assign(script, at, end - at);
        at = end;
        ++drawings;
        struct stat status;
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const size_t nameStart = path.rfind('/') + 1;
        if (std::string_view(path).substr(0, nameStart) != folder) {
            folder.assign(path, 0, nameStart);
            locks = bareLockNames(folder.empty() ? std::string(".") : folder);
        }
        bool locked = false;
        const size_t dot = path.rfind('.');
        const size_t stem = dot == std::string::npos || dot < nameStart ? path.size() : dot;
        for (const char *suffix : {".dwl", ".dwl2"}) {
            lock.assign(path, nameStart, stem - nameStart);
            lock += suffix;
            for (const std::string &name : locks)
                locked = locked || ::strcasecmp(name.c_str(), lock.c_str()) == 0;
        }
        if (milliseconds(status) >= earliestSave)
            ++saved;
        else if (locked)
            ++inUse;
    }
    std::printf("saved %lld of %lld, %lld in use\n", saved, drawings, inUse);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
