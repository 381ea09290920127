#include "processrecord.h"

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace processrecord {

std::uint64_t currentProcessId()
{
    return std::uint64_t(getpid());
}

std::optional<std::uint64_t> liveProcessStart(std::uint64_t pid)
{
    // /proc/PID/stat: "PID (COMM) STATE PPID ...", the start time its 22nd
    // field; COMM may hold blanks and parentheses, so the fields are counted
    // from the last ')'.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const std::size_t commEnd = line.rfind(')');
    if (commEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(commEnd + 1));
    std::string state;
    fields >> state;
    if (state.empty() || state == "Z" || state == "X")
        return std::nullopt;
    std::string field;
    for (int number = 4; number < 22 && fields >> field; ++number) {
    }
    std::uint64_t start = 0;
    if (!(fields >> start))
        return std::nullopt;
    return start;
}

} // namespace processrecord
