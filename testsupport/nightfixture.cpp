#include "testsupport/nightfixture.h"

#include "testsupport/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>

QByteArray NightFixture::head(const StandinDrawing &drawing)
{
    QByteArray head = drawing.version + QByteArray(5, '\0');
    if (!drawing.marker.isEmpty())
        head += " STANDIN:" + drawing.marker + ' ';
    return head;
}

QByteArray NightFixture::lockFileContent(const QString &holder)
{
    // The time as the application writes it on an English Windows:
    // "Tue Dec 15 17:32:11 2026".
    const QString since = QLocale::c().toString(QDateTime::currentDateTime(), u"ddd MMM d HH:mm:ss yyyy");
    return holder.toUtf8() + "\r\nPC-042\r\n" + since.toLatin1() + "\r\n";
}

NightFixture NightFixture::create(const QString &folder, const QList<StandinDrawing> &drawings)
{
    NightFixture fixture;
    fixture.folder = QDir::toNativeSeparators(folder);
    const QDir dir(folder);
    bool made = QDir().mkpath(folder);
    for (const StandinDrawing &drawing : drawings) {
        const QString path = dir.filePath(drawing.name);
        fixture.drawings.append(QDir::toNativeSeparators(path));
        const QByteArray head = NightFixture::head(drawing);
        QFile file(path);
        made = made && writeFile(path, head) && file.resize(qMax(drawing.size, qint64(head.size())));
        if (!drawing.lockHolder.isEmpty()) {
            const QString lockFile = dir.filePath(QFileInfo(drawing.name).completeBaseName() + QStringLiteral(".dwl"));
            made = made && writeFile(lockFile, lockFileContent(drawing.lockHolder));
        }
    }
    if (!made)
        fixture.folder.clear();
    return fixture;
}
