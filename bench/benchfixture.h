#pragma once

#include <QString>
#include <QTemporaryDir>

// A volume in a temporary folder: "big" holds the given number of entries
// matching *.dwg (names of 20 to 60 bytes, some with Czech letters, some
// ending in upper-case .DWG; sparse files of 20 kB to 20 MB) and as many
// other files; "empty" holds nothing.
// Everything is removed again on destruction.
class BenchFixture final
{
public:
    explicit BenchFixture(int drawings);
    ~BenchFixture();

    BenchFixture(const BenchFixture &) = delete;
    BenchFixture &operator=(const BenchFixture &) = delete;

    bool isValid() const { return m_valid; }
    int drawings() const { return m_drawings; }
    QString root() const { return m_dir.path(); }
    QString bigFolder() const { return m_dir.filePath(QStringLiteral("big")); }
    // Seconds it took to create, to tell set-up time from measured time.
    double creationSeconds() const { return m_creationSeconds; }

private:
    QTemporaryDir m_dir;
    int m_drawings;
    bool m_valid = false;
    double m_creationSeconds = 0;
};
