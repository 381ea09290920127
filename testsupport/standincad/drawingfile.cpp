#include "drawingfile.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace standin {

namespace {

constexpr std::size_t MarkerSearchLength = 64 * 1024;
constexpr std::string_view MarkerPrefix = "STANDIN:";

std::optional<Behaviour> behaviourNamed(std::string_view word)
{
    if (word == "HANG")
        return Behaviour::Hang;
    if (word == "HANG-CHILD")
        return Behaviour::HangChild;
    if (word == "CRASH")
        return Behaviour::Crash;
    if (word == "NOSAVE")
        return Behaviour::NoSave;
    if (word == "HALF")
        return Behaviour::Half;
    if (word == "SLOW")
        return Behaviour::Save;
    return std::nullopt;
}

bool isWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || c == '-';
}

std::optional<std::string> contentOf(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return content;
}

bool writeContent(const std::filesystem::path &path, std::string_view content, std::ios::openmode mode)
{
    std::ofstream file(path, std::ios::binary | mode);
    return file && file.write(content.data(), std::streamsize(content.size())) && file.flush();
}

} // namespace

std::optional<Marker> markerIn(std::string_view head)
{
    for (std::size_t at = head.find(MarkerPrefix); at != std::string_view::npos;
         at = head.find(MarkerPrefix, at + 1)) {
        std::size_t end = at + MarkerPrefix.size();
        while (end < head.size() && isWordCharacter(head[end]))
            ++end;
        const std::string_view word = head.substr(at + MarkerPrefix.size(), end - at - MarkerPrefix.size());
        const std::optional<Behaviour> behaviour = behaviourNamed(word);
        if (!behaviour)
            continue;
        Marker marker{*behaviour, 0};
        if (end < head.size() && head[end] == '=')
            std::from_chars(head.data() + end + 1, head.data() + head.size(), marker.msPerMiB);
        return marker;
    }
    return std::nullopt;
}

std::optional<Drawing> Drawing::open(const std::filesystem::path &path, std::uint64_t msPerMiB)
{
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!file || error)
        return std::nullopt;
    std::string head(MarkerSearchLength, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(file.gcount()));
    return Drawing{path, markerIn(head).value_or(Marker{Behaviour::Save, msPerMiB}), size};
}

std::uint64_t Drawing::saveDelayMicroseconds() const
{
    const std::uint64_t kib = (size + 1023) / 1024;
    return marker.msPerMiB * kib * 1000 / 1024;
}

std::filesystem::path backupOf(const std::filesystem::path &drawing)
{
    std::filesystem::path backup = drawing;
    return backup.replace_extension(".bak");
}

bool saveDrawing(const std::filesystem::path &path)
{
    const std::optional<std::string> content = contentOf(path);
    if (!content)
        return false;
    // The backup is a courtesy: a folder that refuses it still gets the save.
    writeContent(backupOf(path), *content, std::ios::trunc);
    return writeContent(path, *content, std::ios::in);
}

void saveHalf(const std::filesystem::path &path)
{
    const std::optional<std::string> content = contentOf(path);
    if (!content)
        return;
    writeContent(backupOf(path), *content, std::ios::trunc);
    writeContent(path, std::string_view(*content).substr(content->size() / 2), std::ios::trunc);
}

} // namespace standin
