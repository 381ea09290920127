#include "window/checkfindingsmodel.h"

#include "script/ioerror.h"
#include "window/runoutcometexts.h"

#include <QDir>

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using Problem = DrawingCheck::Problem;

constexpr std::array<Problem, 7> Problems = {Problem::Missing, Problem::NotAFile, Problem::Unreadable,
                                             Problem::NotADrawing, Problem::InUse, Problem::ReadOnly,
                                             Problem::ListedTwice};

// What the count line calls each kind.
QString kindCaption(Problem problem)
{
    switch (problem) {
    case Problem::Missing: return u"Chybí"_s;
    case Problem::NotAFile: return u"Není soubor"_s;
    case Problem::Unreadable: return u"Nelze číst"_s;
    case Problem::NotADrawing: return u"Není výkres"_s;
    case Problem::InUse: return u"Otevřen jinde"_s;
    case Problem::ReadOnly: return u"Jen pro čtení"_s;
    case Problem::ListedTwice: return u"Uveden vícekrát"_s;
    }
    return QString();
}

// A finding in the table: its kind first, so sorting by it groups the kinds.
QString findingText(const DrawingCheck::Finding &finding)
{
    switch (finding.problem) {
    case Problem::Missing: return u"chybí"_s;
    case Problem::NotAFile: return u"není soubor (složka nebo zařízení)"_s;
    case Problem::Unreadable: return u"nelze číst: "_s + withFullStop(ioErrorText(finding.osError));
    case Problem::NotADrawing: return u"není výkres DWG"_s;
    case Problem::InUse:
        return u"otevřen jinde (zámek %1)"_s.arg(QDir::toNativeSeparators(finding.lock.path))
            + lockDetailsText(finding.lock);
    case Problem::ReadOnly: return u"jen pro čtení"_s;
    case Problem::ListedTwice: return u"uveden vícekrát (poprvé na řádku %1)"_s.arg(finding.firstRow + 1);
    }
    return QString();
}

} // namespace

CheckFindingsModel::CheckFindingsModel(QStringList entries, DrawingCheck check, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entries(std::move(entries))
    , m_check(std::move(check))
{
}

int CheckFindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_check.findings().size());
}

int CheckFindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckFindingsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DrawingCheck::Finding &finding = m_check.findings().at(index.row());
    switch (index.column()) {
    case EntryColumn: return m_entries.value(finding.row);
    case FindingColumn: return findingText(finding);
    case VersionColumn: {
        const std::optional<DwgVersion> version = m_check.versions().value(finding.row);
        return version ? version->text() : QString();
    }
    }
    return {};
}

QVariant CheckFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case EntryColumn: return u"Výkres"_s;
    case FindingColumn: return u"Zjištění"_s;
    case VersionColumn: return u"Verze"_s;
    }
    return {};
}

QString CheckFindingsModel::summary() const
{
    std::map<Problem, int> kinds;
    for (const DrawingCheck::Finding &finding : m_check.findings())
        ++kinds[finding.problem];
    QStringList counts;
    for (const Problem problem : Problems) {
        if (kinds.count(problem))
            counts.append(u"%1: %2"_s.arg(kindCaption(problem)).arg(kinds.at(problem)));
    }
    QString text = u"Zkontrolováno výkresů: %1. "_s.arg(m_entries.size())
        + (counts.isEmpty() ? u"Nic nenalezeno."_s : counts.join(u" · "_s));

    QStringList versions;
    for (const auto &[version, count] : m_check.versionCounts())
        versions.append(u"%1: %2"_s.arg(version.text()).arg(count));
    if (!versions.isEmpty())
        text += u"\nVerze: "_s + versions.join(u" · "_s);
    return text;
}
