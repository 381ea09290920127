#include "drawings/dwgversion.h"

#include <QLatin1String>

#include <algorithm>

namespace {

constexpr qsizetype TagSize = 6;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Release
{
    const char *tag;
    const char *year;
};

// Each release shares its tag with the two or three that followed it (2013
// to 2017 all save AC1027), so a tag names the first of them.
constexpr std::array<Release, 6> Releases = {{
    {"AC1015", "2000"},
    {"AC1018", "2004"},
    {"AC1021", "2007"},
    {"AC1024", "2010"},
    {"AC1027", "2013"},
    {"AC1032", "2018"},
}};

} // namespace

DwgVersion::DwgVersion(QByteArrayView tag)
{
    std::copy_n(tag.data(), TagSize, m_tag.begin());
}

std::optional<DwgVersion> DwgVersion::fromHead(QByteArrayView head)
{
    if (head.size() < TagSize)
        return std::nullopt;
    const QByteArrayView tag = head.first(TagSize);
    const bool numbered = tag.startsWith("AC10") && isDigit(tag[4]) && isDigit(tag[5]);
    if (!numbered && tag != "AC1.50" && tag != "AC2.10")
        return std::nullopt;
    return DwgVersion(tag);
}

QString DwgVersion::tag() const
{
    return QLatin1String(m_tag.data(), TagSize).toString();
}

QString DwgVersion::release() const
{
    const QByteArrayView tag(m_tag.data(), TagSize);
    for (const Release &release : Releases) {
        if (tag == release.tag)
            return QLatin1String(release.year).toString();
    }
    return QString();
}

QString DwgVersion::text() const
{
    const QString year = release();
    return year.isEmpty() ? tag() : QStringLiteral("%1 (%2)").arg(year, tag());
}
