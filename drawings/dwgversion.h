#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// The version tag a DWG file begins with: its first six bytes, "AC1032" for
// a drawing saved as AutoCAD 2018, down to "AC1.50" for the oldest. A file
// that doesn't begin with one is no drawing the CAD application opens.
class DwgVersion final
{
public:
    // The version head begins with, or none when its first six bytes are no
    // version tag: "AC10" and two digits, "AC1.50" or "AC2.10". A head
    // shorter than six bytes (an empty file) has none.
    static std::optional<DwgVersion> fromHead(QByteArrayView head);

    // The six bytes as text.
    QString tag() const;
    // The release the tag names ("2000", "2004", "2007", "2010", "2013",
    // "2018"), or empty for the older tags and those not listed here.
    QString release() const;
    // How reports name the version: "2018 (AC1032)", or the tag alone when
    // it names no listed release.
    QString text() const;

    friend bool operator==(const DwgVersion &, const DwgVersion &) = default;

private:
    explicit DwgVersion(QByteArrayView tag);

    std::array<char, 6> m_tag;
};
