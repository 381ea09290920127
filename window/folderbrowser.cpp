#include "window/folderbrowser.h"

#include "window/backgroundwork.h"
#include "window/busycursor.h"
#include "window/folderpaths.h"
#include "drawings/pathjoin.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

FolderBrowser::FolderBrowser(QObject *parent)
    : QObject(parent)
{
    // The usual folder is in long before: a coarse timer firing early would
    // flash the indication for nothing.
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setTimerType(Qt::PreciseTimer);
    m_busyDelay.setInterval(BusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] { setBusy(true); });
}

FolderBrowser::~FolderBrowser() = default;

QString FolderBrowser::folder() const
{
    return folderText(m_folder);
}

void FolderBrowser::showStart(const QString &root, const QString &path)
{
    request(root, path, Purpose::Show);
}

void FolderBrowser::changeFolder(const QString &root, const QString &path)
{
    request(root, path, Purpose::Change);
}

void FolderBrowser::openFolder(const QString &path)
{
    if (cleanedFolder(path) != m_folder)
        changeFolder(m_root, path);
}

void FolderBrowser::openParent()
{
    if (!m_folder.isEmpty() && m_folder != m_root)
        changeFolder(m_root, QFileInfo(m_folder).path());
}

void FolderBrowser::reread()
{
    if (!m_folder.isEmpty())
        changeFolder(m_root, m_folder);
}

void FolderBrowser::setMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    m_patterns.clear();
    for (const QString &part : m_mask.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            m_patterns.append(Wildcard(pattern));
    }
    if (m_folder.isEmpty())
        return;
    m_files = picked(m_contents.value().files);
    emit filesShown(folder(), m_files);
    // A read under way is newer than the folder shown, and will be picked
    // by this mask when it is in; reading the folder shown instead would
    // drop it.
    if (!m_reading)
        request(m_root, m_folder, Purpose::Files);
}

void FolderBrowser::request(const QString &root, const QString &path, Purpose purpose)
{
    Request wanted{cleanedFolder(root), cleanedFolder(path), purpose};
    // A folder outside the given volume is still shown, from the top of its
    // file system ("/" or its drive).
    if (!isInsideFolder(wanted.folder, wanted.root))
        wanted.root = wanted.folder.left(wanted.folder.indexOf(u'/') + 1);

    const quint64 number = ++m_newest;
    // A thread of its own for each read, not a pool: a read hung on a dead
    // server holds one thread and never the next request, nor the window's
    // end. A browser gone meanwhile takes the arrival with it.
    runThenCall(
        this, [folder = wanted.folder] { return readFolderContents(folder); },
        [this, number, wanted](OsResult<FolderContents> contents) { arrive(number, wanted, std::move(contents)); });
    ++m_readsUnderWay;
    if (!m_reading) {
        m_reading = true;
        m_busyDelay.start();
    }
}

void FolderBrowser::arrive(quint64 number, const Request &request, OsResult<FolderContents> contents)
{
    --m_readsUnderWay;
    if (number != m_newest)
        return;
    m_reading = false;
    m_busyDelay.stop();
    setBusy(false);

    m_root = request.root;
    m_folder = request.folder;
    m_contents = std::move(contents);
    m_files = picked(m_contents.value().files);
    {
        // The views refill on the window's thread: a folder of many
        // thousand names takes a moment there too.
        const BusyCursor busy;
        if (request.purpose != Purpose::Files)
            emit folderShown(folder(), m_contents);
        emit filesShown(folder(), m_files);
    }
    if (request.purpose == Purpose::Change)
        emit folderChanged(folder(), m_contents);
}

void FolderBrowser::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

QStringList FolderBrowser::picked(const QStringList &files) const
{
    QStringList picked;
    for (const QString &name : files) {
        if (std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                        [&name](const Wildcard &pattern) { return pattern.matches(name); }))
            picked.append(name);
    }
    return picked;
}
