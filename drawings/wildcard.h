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
    const QString &pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QString m_folded;
};
