#include "processrecord.h"

#include <charconv>
#include <fstream>
#include <string>

namespace processrecord {

void recordProcess(const std::filesystem::path &folder, std::uint64_t pid)
{
    const std::optional<std::uint64_t> start = liveProcessStart(pid);
    if (!start)
        return;
    std::ofstream record(folder / std::to_string(pid), std::ios::binary | std::ios::trunc);
    record << *start;
}

std::optional<std::uint64_t> recordedProcessId(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    std::uint64_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return pid;
}

bool recordIsAlive(const std::filesystem::path &path)
{
    const std::optional<std::uint64_t> pid = recordedProcessId(path);
    if (!pid)
        return false;
    std::ifstream record(path, std::ios::binary);
    std::uint64_t recordedStart = 0;
    if (!(record >> recordedStart))
        return false;
    return liveProcessStart(*pid) == recordedStart;
}

} // namespace processrecord
