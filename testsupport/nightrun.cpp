#include "testsupport/nightrun.h"

#include "script/scriptfile.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>

NightRun NightRun::create(const QString &folder)
{
    NightRun run;
    run.folder = QDir::toNativeSeparators(folder);
    run.script = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("CISTI.scr")));
    run.start = QDateTime(QDate(2026, 12, 15), QTime(22, 0));
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0));
    for (int number = 1; number <= 8; ++number)
        run.drawings.append(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("%1.dwg").arg(number, 2, 10, QChar(u'0')))));
    bool made = QDir().mkpath(folder);
    for (const QString &drawing : std::as_const(run.drawings))
        made = made && writeFile(drawing, "AC1032") && setModified(drawing, noon);
    made = made && saveScript(run.script, run.drawings).ok() && setModified(run.script, run.start);
    for (int number = 1; number <= 3; ++number)
        made = made && setModified(run.drawing(number), run.start.addSecs(40 * number));
    made = made && setModified(run.drawing(5), run.start.addSecs(200)) && QFile::remove(run.drawing(6));
    const QString lockFile = QDir(folder).filePath(QStringLiteral("07.dwl"));
    made = made && writeFile(lockFile, "jnovak\r\nPC-042\r\nTue Dec 15 17:32:11 2026\r\n")
        && setModified(lockFile, QDateTime(QDate(2026, 12, 15), QTime(17, 32, 11)));
    if (!made)
        run.script.clear();
    return run;
}
