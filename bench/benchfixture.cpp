#include "benchfixture.h"

#include <QFile>

#include <array>
#include <chrono>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// UTF-8 stems; the Czech ones take two bytes per accented letter.
constexpr std::array<const char *, 8> Stems = {
    "výkres", "půdorys", "řez", "pohled", "Detail", "schéma", "ZÁKLADY", "střecha",
};
constexpr std::array<const char *, 4> OtherSuffixes = {".txt", ".bak", ".dxf", ".pdf"};

// A unique name of 20 to 60 bytes, spread evenly over that range.
std::string nameFor(int index, const char *suffix)
{
    std::string name = Stems[size_t(index) % Stems.size()];
    name += '-';
    name += std::to_string(index);
    const size_t length = 20 + size_t(index) * 7919 % 41;
    const size_t stem = length - std::char_traits<char>::length(suffix);
    while (name.size() < stem)
        name += char('a' + name.size() % 26);
    return name + suffix;
}

// Sizes of 20 kB to 20 MB, spread over that range, so a split has sizes
// to share out; sparse, so they take no disk space.
off_t drawingSize(int index)
{
    return 20'000 + off_t(index) * 104'729 % 20'000'000;
}

bool touch(int folder, const std::string &name, off_t size = 0)
{
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool sized = fd >= 0 && (size == 0 || ::ftruncate(fd, size) == 0);
    return fd >= 0 && ::close(fd) == 0 && sized;
}

// Removing two million files through QDir::removeRecursively takes far
// longer than unlinking them from one open folder.
void removeAll(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (DIR *dir = ::opendir(encoded.constData())) {
        const int fd = ::dirfd(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlinkat(fd, name.c_str(), 0);
        }
        ::closedir(dir);
    }
    ::rmdir(encoded.constData());
}

} // namespace

BenchFixture::BenchFixture(int drawings)
    : m_drawings(drawings)
{
    if (!m_dir.isValid())
        return;
    const auto start = std::chrono::steady_clock::now();
    const QByteArray big = QFile::encodeName(bigFolder());
    const QByteArray empty = QFile::encodeName(m_dir.filePath(QStringLiteral("empty")));
    if (::mkdir(big.constData(), 0755) != 0 || ::mkdir(empty.constData(), 0755) != 0)
        return;
    const int folder = ::open(big.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    bool created = true;
    for (int i = 0; i < drawings && created; ++i) {
        created = touch(folder, nameFor(i, i % 5 == 4 ? ".DWG" : ".dwg"), drawingSize(i))
            && touch(folder, nameFor(i, OtherSuffixes[size_t(i) % OtherSuffixes.size()]));
    }
    ::close(folder);
    m_valid = created;
    m_creationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BenchFixture::~BenchFixture()
{
    removeAll(bigFolder());
}
