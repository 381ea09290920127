#include "drawings/dwgversion.h"

#include <QLatin1String>

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype TagSize = 6;

struct Tag
{
    // The six bytes a file of this version begins with.
    const char *head;
    const char *release;
};

// Every tag a release wrote, in the order the releases came out. Releases
// after each kept writing its tag until the next change (R11 and R12 share
// AC1009; 2013 to 2017 write AC1027). R2.22 wrote two tags, the older one
// first. Development builds wrote tags of their own between these (AC1013,
// AC1500, ...): no user's drawing carries them.
constexpr std::array<Tag, 21> Tags = {{
    {"MC0.0\0", "R1.1"},
    {"AC1.2\0", "R1.2"},
    {"AC1.40", "R1.4"},
    {"AC1.50", "R2.0"},
    {"AC2.10", "R2.1"},
    {"AC2.21", "R2.21"},
    {"AC2.22", "R2.22"},
    {"AC1001", "R2.22"},
    {"AC1002", "R2.5"},
    {"AC1003", "R2.6"},
    {"AC1004", "R9"},
    {"AC1006", "R10"},
    {"AC1009", "R11/R12"},
    {"AC1012", "R13"},
    {"AC1014", "R14"},
    {"AC1015", "2000"},
    {"AC1018", "2004"},
    {"AC1021", "2007"},
    {"AC1024", "2010"},
    {"AC1027", "2013"},
    {"AC1032", "2018"},
}};

QByteArrayView headOf(const Tag &tag)
{
    return QByteArrayView(tag.head, TagSize);
}

// Since 2000 the releases are named by their year, one a year; each writes
// the newest tag a release up to its year brought. The newest year known
// here: a later release may bring a format of its own, which no guess here
// should claim it opens.
constexpr int FirstReleaseYear = 2000;
constexpr int LatestReleaseYear = 2027;

// The year release names, or 0 for the names before 2000.
int yearOf(QLatin1StringView release)
{
    bool isYear = false;
    const int year = release.toInt(&isYear);
    return isYear ? year : 0;
}

} // namespace

DwgVersion::DwgVersion(int index)
    : m_index(index)
{
}

std::optional<DwgVersion> DwgVersion::fromHead(QByteArrayView head)
{
    if (head.size() < TagSize)
        return std::nullopt;
    const QByteArrayView tag = head.first(TagSize);
    const auto known = std::find_if(Tags.cbegin(), Tags.cend(), [tag](const Tag &t) { return headOf(t) == tag; });
    if (known == Tags.cend())
        return std::nullopt;
    return DwgVersion(int(known - Tags.cbegin()));
}

bool DwgVersion::isDamagedHead(QByteArrayView head)
{
    if (head.size() < TagSize)
        return true;
    const QByteArrayView tag = head.first(TagSize);
    return std::all_of(tag.cbegin(), tag.cend(), [](char c) { return c == '\0'; });
}

std::optional<DwgVersion> DwgVersion::ofRelease(QStringView name)
{
    // Releases that share a tag share a name ("R11/R12"), and either half
    // names them.
    const auto names = [name](QLatin1StringView release) {
        const auto same = [name](QLatin1StringView text) { return name.compare(text, Qt::CaseInsensitive) == 0; };
        const qsizetype slash = release.indexOf(u'/');
        return same(release) || (slash >= 0 && (same(release.first(slash)) || same(release.sliced(slash + 1))));
    };
    for (int index = int(Tags.size()) - 1; index >= 0; --index) {
        const QLatin1StringView release(Tags.at(size_t(index)).release);
        if (yearOf(release) == 0 && names(release))
            return DwgVersion(index);
    }
    // Only the four digits of a year: " 2018" or "+2018" is no name.
    if (name.size() != 4 || !std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int year = name.toInt();
    if (year < FirstReleaseYear || year > LatestReleaseYear)
        return std::nullopt;
    for (int index = int(Tags.size()) - 1; index >= 0; --index) {
        const int written = yearOf(QLatin1StringView(Tags.at(size_t(index)).release));
        if (written != 0 && written <= year)
            return DwgVersion(index);
    }
    return std::nullopt;
}

QStringList DwgVersion::releaseNames()
{
    QStringList names;
    for (const Tag &tag : Tags) {
        const QLatin1StringView release(tag.release);
        if (yearOf(release) != 0)
            break;
        if (names.isEmpty() || names.constLast() != release)
            names.append(release.toString());
    }
    for (int year = FirstReleaseYear; year <= LatestReleaseYear; ++year)
        names.append(QString::number(year));
    return names;
}

QString DwgVersion::tag() const
{
    const QByteArrayView head = headOf(Tags.at(size_t(m_index)));
    return QLatin1StringView(head.first(head.indexOf('\0') < 0 ? TagSize : head.indexOf('\0'))).toString();
}

QString DwgVersion::release() const
{
    return QLatin1StringView(Tags.at(size_t(m_index)).release).toString();
}

bool DwgVersion::isNewest() const
{
    return m_index == int(Tags.size()) - 1;
}
