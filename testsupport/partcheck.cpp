#include "testsupport/partcheck.h"

#include "cli/clitexts.h"
#include "script/scriptreader.h"
#include "testsupport/testfiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

qint64 sizeOnDisk(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

// Whether part's paths appear in list in the same order, not necessarily
// side by side.
bool isInOrder(const QStringList &part, const QStringList &list)
{
    qsizetype at = 0;
    for (const QString &path : part) {
        at = list.indexOf(path, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

QString partsProblem(const QStringList &partFiles, const QStringList &list, bool balanced)
{
    QStringList together;
    QList<qint64> totals;
    qint64 largest = 0;
    for (const QString &path : list)
        largest = std::max(largest, sizeOnDisk(path));
    for (const QString &fileName : partFiles) {
        ScriptReader reader;
        if (!reader.read(fileContent(fileName)))
            return QStringLiteral("%1 is no complete script: %2").arg(fileName, CliTexts::scriptFault(reader.fault()));
        QStringList part;
        for (const QByteArray &path : reader.paths())
            part.append(QFile::decodeName(path));
        if (part.isEmpty())
            return QStringLiteral("%1 holds no drawing").arg(fileName);
        if (!isInOrder(part, list))
            return QStringLiteral("%1 changes the list's order: %2").arg(fileName, part.join(u", "));
        qint64 total = 0;
        for (const QString &path : std::as_const(part))
            total += sizeOnDisk(path);
        totals.append(total);
        together += part;
    }
    QStringList expected = list;
    std::sort(expected.begin(), expected.end());
    std::sort(together.begin(), together.end());
    if (together != expected) {
        return QStringLiteral("the parts hold %1 drawings, not the list's %2: %3")
            .arg(together.size())
            .arg(list.size())
            .arg(together.join(u", "));
    }
    if (balanced && !totals.isEmpty()) {
        const auto [lightest, heaviest] = std::minmax_element(totals.cbegin(), totals.cend());
        if (*heaviest - *lightest > largest) {
            return QStringLiteral("the parts' totals differ by %1 bytes, more than the largest drawing's %2")
                .arg(*heaviest - *lightest)
                .arg(largest);
        }
    }
    return QString();
}
