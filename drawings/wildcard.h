#pragma once

#include <QString>
#include <QStringView>

// One file-name pattern with '*' (any run, also empty) and '?' (one
// character), matched case-insensitively on every platform: drawings copied
// from Windows are often named *.DWG. A pattern ending in ".*" also matches a
// name with no dot, so "*.*" means every name, as CAD users expect.
class Wildcard final
{
public:
    explicit Wildcard(const QString &pattern);

    bool matches(QStringView name) const;

private:
    // The pattern case folded once, as each name is folded while matching.
    QString m_folded;
    bool m_foldedHoldsSurrogates;
    // '*' and then plain characters: a match is a matching ending.
    bool m_endingOnly;
};
