#include "window/windowtexts.h"

#include "script/ioerror.h"
#include "script/listreader.h"
#include "script/visibletext.h"
#include "window/runoutcometexts.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

using Problem = DrawingCheck::Problem;

// An operating-system error as the end of a Czech sentence.
QString osErrorText(int osError)
{
    switch (ioErrorKind(osError)) {
    case IoErrorKind::NotFound: return u"soubor nebyl nalezen"_s;
    case IoErrorKind::InvalidName: return u"neplatný název souboru"_s;
    case IoErrorKind::TooManyOpen: return u"příliš mnoho otevřených souborů"_s;
    case IoErrorKind::AccessDenied: return u"přístup byl odepřen"_s;
    case IoErrorKind::Other: break;
    }
    return u"chyba vstupu/výstupu %1"_s.arg(osError);
}

// What the count line calls each kind.
QString kindCaption(Problem problem)
{
    switch (problem) {
    case Problem::NotInScript: return u"Nelze zapsat do skriptu"_s;
    case Problem::PathTooLong: return u"Příliš dlouhá cesta"_s;
    case Problem::Missing: return u"Chybí"_s;
    case Problem::NotAFile: return u"Není soubor"_s;
    case Problem::Unreadable: return u"Nelze číst"_s;
    case Problem::Damaged: return u"Poškozený"_s;
    case Problem::NotADrawing: return u"Není výkres"_s;
    case Problem::NewerThanCad: return u"Novější než CAD"_s;
    case Problem::InUse: return u"Otevřen jinde"_s;
    case Problem::ReadOnly: return u"Jen pro čtení"_s;
    case Problem::FolderReadOnly: return u"Složka jen pro čtení"_s;
    case Problem::ListedTwice: return u"Uveden vícekrát"_s;
    }
    return QString();
}

// Why a list file was refused. The list reader hands its reason on as
// English text today; listRefusalOf() takes that text apart, and only it
// changes once the reader gives this as data.
struct ListRefusal
{
    enum class Reason {
        NulByte,
        NotUtf8,
        // A script's path whose bytes are no file name.
        NotInFileNameEncoding,
        // A path the script would refuse (ScriptRefusal::Reason).
        BreaksTheCommand,
        NotInEncoding,
        ScriptOfAnotherShape,
        TooManyDrawings,
        LineTooLong,
        NotAbsolute,
        NotAbsoluteLeadingBlank,
        MixedEncodings,
        Unknown,
    };

    Reason reason = Reason::Unknown;
    // Counted from 1; 0 when the reason names no line.
    qsizetype line = 0;
};

// Whether why is a ScriptRefusal's own wording for reason, whatever path it names.
bool isScriptRefusal(const QString &why, ScriptRefusal::Reason reason)
{
    // A private-use character, which no wording escapes, stands for the path.
    const QChar marker(0xE000);
    const QString wording = ScriptRefusal{-1, QString(marker), reason};
    const qsizetype at = wording.indexOf(marker);
    return why.size() >= wording.size() - 1 && why.startsWith(wording.left(at))
        && why.endsWith(wording.mid(at + 1));
}

ListRefusal listRefusalOf(QString text)
{
    using Reason = ListRefusal::Reason;
    ListRefusal refusal;
    const QString anotherShape = u"a cleaning script of another shape: "_s;
    if (text.startsWith(anotherShape)) {
        refusal.reason = Reason::ScriptOfAnotherShape;
        text.remove(0, anotherShape.size());
    }
    static const QRegularExpression numbered(u"^line (\\d+): (.*)$"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = numbered.match(text);
    if (!match.hasMatch())
        return refusal;
    refusal.line = match.captured(1).toLongLong();
    if (refusal.reason != Reason::Unknown)
        return refusal;
    const QString why = match.captured(2);
    if (why.startsWith(u"a NUL byte"_s))
        refusal.reason = Reason::NulByte;
    else if (why.startsWith(u"not UTF-8 text"_s))
        refusal.reason = Reason::NotUtf8;
    else if (why == u"not an absolute path"_s)
        refusal.reason = Reason::NotAbsolute;
    else if (why == u"not an absolute path (it starts with a blank)"_s)
        refusal.reason = Reason::NotAbsoluteLeadingBlank;
    else if (why.endsWith(u"the list mixes two encodings"_s))
        refusal.reason = Reason::MixedEncodings;
    else if (why == u"the path is not in the file system's encoding"_s)
        refusal.reason = Reason::NotInFileNameEncoding;
    else if (why.startsWith(u"more than "_s) && why.endsWith(u" drawings"_s))
        refusal.reason = Reason::TooManyDrawings;
    else if (why.startsWith(u"longer than "_s) && why.endsWith(u" bytes"_s))
        refusal.reason = Reason::LineTooLong;
    else if (isScriptRefusal(why, ScriptRefusal::Reason::BreaksTheCommand))
        refusal.reason = Reason::BreaksTheCommand;
    else if (isScriptRefusal(why, ScriptRefusal::Reason::NotInEncoding))
        refusal.reason = Reason::NotInEncoding;
    return refusal;
}

QString listRefusalReason(const ListRefusal &refusal)
{
    using Reason = ListRefusal::Reason;
    switch (refusal.reason) {
    case Reason::NulByte: return u"řádek %1 obsahuje bajt NUL, jde o binární data"_s.arg(refusal.line);
    case Reason::NotUtf8: return u"řádek %1 není text v kódování UTF-8"_s.arg(refusal.line);
    case Reason::NotInFileNameEncoding:
        return u"cesta na řádku %1 není v kódování názvů souborů"_s.arg(refusal.line);
    case Reason::BreaksTheCommand:
        return u"cesta na řádku %1 obsahuje řídicí znak nebo uvozovky"_s.arg(refusal.line);
    case Reason::NotInEncoding:
        return u"cesta na řádku %1 obsahuje znaky, které do skriptu nelze zapsat beze změny"_s.arg(
            refusal.line);
    case Reason::ScriptOfAnotherShape:
        return refusal.line > 0 ? u"řádek %1 neodpovídá podobě skriptu, jakou program ukládá"_s.arg(refusal.line)
                                : u"nemá podobu skriptu, jakou program ukládá"_s;
    case Reason::TooManyDrawings:
        return u"na řádku %1 přesahuje seznam %2 výkresů"_s.arg(refusal.line).arg(ListReader::MaxDrawings);
    case Reason::LineTooLong:
        return u"řádek %1 je delší než %2 bajtů"_s.arg(refusal.line).arg(ListReader::MaxLineBytes);
    case Reason::NotAbsolute: return u"řádek %1 není absolutní cesta"_s.arg(refusal.line);
    case Reason::NotAbsoluteLeadingBlank:
        return u"řádek %1 není absolutní cesta (začíná mezerou)"_s.arg(refusal.line);
    case Reason::MixedEncodings:
        return u"řádek %1 je v UTF-8, dřívější řádky v jiném kódování"_s.arg(refusal.line);
    case Reason::Unknown: break;
    }
    return refusal.line > 0 ? u"chyba na řádku %1"_s.arg(refusal.line) : QString();
}

} // namespace

namespace WindowTexts {

QString windowTitle()
{
    return u"Tarvolin"_s;
}

QString addAllButton()
{
    return u"Vše ->"_s;
}

QString removeButton()
{
    return u"<-"_s;
}

QString addSelectedButton()
{
    return u"->"_s;
}

QString clearButton()
{
    return u"Smaž vše"_s;
}

QString saveButton()
{
    return u"Ulož"_s;
}

QString sortButton(bool sorted)
{
    return sorted ? u"Netřídit"_s : u"Třídit"_s;
}

QString exitButton()
{
    return u"Konec"_s;
}

QString programMenu()
{
    return u"&Program"_s;
}

QString exitAction()
{
    return u"&Konec"_s;
}

QString listMenu()
{
    return u"&Seznam"_s;
}

QString checkAction()
{
    return u"&Zkontrolovat výkresy…"_s;
}

QString subFoldersAction()
{
    return u"&Přidat výkresy z podsložek"_s;
}

QString loadListAction()
{
    return u"&Načíst seznam…"_s;
}

QString saveListAction()
{
    return u"&Uložit seznam…"_s;
}

QString saveSplitAction()
{
    return u"Uložit &rozdělený…"_s;
}

QString runOutcomeAction()
{
    return u"&Výsledek běhu…"_s;
}

QString listFileFilter()
{
    return u"Seznamy a skripty (*.txt *.scr);;Všechny soubory (*)"_s;
}

QString defaultListName()
{
    return u"seznam.txt"_s;
}

QString entryColumn()
{
    return u"Výkres"_s;
}

QString findingColumn()
{
    return u"Zjištění"_s;
}

QString versionColumn()
{
    return u"Verze"_s;
}

// Its kind first, so sorting the table by this column groups the kinds.
QString version(const DwgVersion &version)
{
    return (version.isNewest() ? u"%1 a novější (%2)"_s : u"%1 (%2)"_s).arg(version.release(), version.tag());
}

QString finding(const DrawingCheck &check, const DrawingCheck::Finding &finding, const QString &entry)
{
    switch (finding.problem) {
    case Problem::NotInScript:
        return u"název nelze zapsat do skriptu (uvozovky, řídicí znak nebo znak mimo kódovou stránku)"_s;
    case Problem::PathTooLong:
        return u"příliš dlouhá cesta (%1 znaků, CAD otevře jen kratší než %2)"_s.arg(entry.size()).arg(
            DrawingCheck::MaxCadPath);
    case Problem::Missing: return u"chybí"_s;
    case Problem::NotAFile: return u"není soubor (složka nebo zařízení)"_s;
    case Problem::Unreadable: return u"nelze číst: "_s + withFullStop(osErrorText(finding.osError));
    case Problem::Damaged: return u"poškozený (prázdný nebo bez hlavičky DWG)"_s;
    case Problem::NotADrawing: return u"není výkres DWG"_s;
    case Problem::NewerThanCad: return u"novější než CAD %1"_s.arg(check.cadRelease()->release());
    case Problem::InUse:
        return u"otevřen jinde (zámek %1)"_s.arg(QDir::toNativeSeparators(finding.lock.path))
            + lockDetailsText(finding.lock);
    case Problem::ReadOnly: return u"jen pro čtení"_s;
    case Problem::FolderReadOnly: return u"do složky nelze zapisovat (CAD ukládá vedle výkresu)"_s;
    case Problem::ListedTwice: return u"uveden vícekrát (poprvé na řádku %1)"_s.arg(finding.firstRow + 1);
    }
    return QString();
}

QString checkSummary(qsizetype checked, const QList<std::pair<DrawingCheck::Problem, qsizetype>> &kinds,
                     const QList<std::pair<DwgVersion, qsizetype>> &versions)
{
    QStringList counts;
    for (const auto &[problem, count] : kinds)
        counts.append(u"%1: %2"_s.arg(kindCaption(problem)).arg(count));
    QString text = u"Zkontrolováno výkresů: %1. "_s.arg(checked)
        + (counts.isEmpty() ? u"Nic nenalezeno."_s : counts.join(u" · "_s));
    QStringList found;
    for (const auto &[found_version, count] : versions)
        found.append(u"%1: %2"_s.arg(version(found_version)).arg(count));
    if (!found.isEmpty())
        text += u"\nVerze: "_s + found.join(u" · "_s);
    return text;
}

QString listEncodingNotice(const QString &fileName, const QString &encoding)
{
    return u"Seznam „%1“ není v UTF-8, načten jako %2."_s.arg(visibleText(fileName), encoding);
}

QString fileDetail(const QString &path)
{
    return u"Soubor: %1"_s.arg(visibleText(path));
}

QString scriptRefusal(const ScriptRefusal &refusal)
{
    switch (refusal.reason) {
    case ScriptRefusal::Reason::BreaksTheCommand:
        return u"Cesta výkresu „%1“ obsahuje řídicí znak nebo uvozovky a do skriptu ji nelze zapsat"_s.arg(
            visibleText(refusal.path));
    case ScriptRefusal::Reason::NotInEncoding:
        return u"Cesta výkresu „%1“ obsahuje znaky, které do skriptu nelze zapsat beze změny"_s.arg(
            visibleText(refusal.path));
    }
    return QString();
}

QString listUnreadable(int osError)
{
    return u"Seznam nelze načíst: %1"_s.arg(osErrorText(osError));
}

QString listRefusal(const QString &fileName, const QString &refusal)
{
    const QString text = u"Soubor „%1“ není seznam výkresů ani čisticí skript"_s.arg(visibleText(fileName));
    const QString reason = listRefusalReason(listRefusalOf(refusal));
    return reason.isEmpty() ? text : text + u": "_s + reason;
}

QString folderGone(const QString &folder)
{
    return u"Složka „%1“ už neexistuje"_s.arg(visibleText(folder));
}

QString folderUnreadable(const QString &folder, const QString &reason)
{
    return u"Složku „%1“ nelze přečíst: %2"_s.arg(visibleText(folder), reason);
}

QString readingFolder()
{
    return u"Načítám…"_s;
}

QString volumeGone(const QString &root)
{
    return u"Svazek %1 už není připojen"_s.arg(visibleText(root));
}

QString foldersSkipped(int count)
{
    return u"Některé složky nebylo možné přečíst (%1). Výkresy v nich do seznamu přidány nebyly."_s.arg(count);
}

} // namespace WindowTexts
