#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <compare>
#include <optional>

// The version tag a DWG file begins with: its first six bytes, "AC1032" for
// a drawing saved by AutoCAD 2018 or later, down to "MC0.0" for the oldest.
// Only the tags some release wrote count; their order is the order in which
// the releases came out, oldest first.
class DwgVersion final
{
public:
    // The version head begins with, or none when its first six bytes are no
    // tag a release wrote. The five-letter tags of the first releases
    // ("MC0.0", "AC1.2") count only with a NUL as their sixth byte, as those
    // releases wrote them: followed by anything else they are the start of
    // some text, not a tag. Tags of development builds ("AC1013", "AC1500")
    // and of releases still to come are none either. A head shorter than six
    // bytes has none.
    static std::optional<DwgVersion> fromHead(QByteArrayView head);
    // Whether head is what a save cut short leaves instead of a drawing:
    // nothing, fewer bytes than a tag, or a tag's place all zero bytes (the
    // file's length set, its content never written).
    static bool isDamagedHead(QByteArrayView head);

    // The newest version the release of that name writes, and so the newest
    // it opens: "2013" gives AC1027, and so does "2016", as every release
    // from 2013 to 2017 writes it. Takes the names release() gives before
    // 2000, in any letter case, "R11" and "R12" on their own, and every
    // release year from 2000 to 2027; none for any other text (a later year
    // may bring a format of its own).
    static std::optional<DwgVersion> ofRelease(QStringView name);
    // Every name ofRelease() takes as a user picks a release, each once,
    // oldest first: the releases before 2000 as release() names them, then
    // each year from 2000 to 2027.
    static QStringList releaseNames();

    // The tag as text, without the padding of the five-letter tags.
    QString tag() const;
    // The first release that wrote the tag: "R1.1" to "R14", then the years
    // "2000" to "2018". Releases after it wrote the same tag until the next
    // one changed it (2013 to 2017 all write AC1027).
    QString release() const;
    // Whether this is the newest tag known here: every release since
    // release() writes it, so a report says "2018 and later".
    bool isNewest() const;

    friend bool operator==(const DwgVersion &, const DwgVersion &) = default;
    // Older versions first.
    friend std::strong_ordering operator<=>(const DwgVersion &, const DwgVersion &) = default;

private:
    explicit DwgVersion(int index);

    // Into the table of tags, which is in the releases' order.
    int m_index = 0;
};
