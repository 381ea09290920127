#pragma once

#include "drawings/foldersearch.h"
#include "drawings/wildcard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The browser's one state: the volume root and the folder shown, the
// folder's contents, the mask and the files it picks; and the reading of
// folders, each on a thread of its own, so a folder that takes seconds to
// list on a file server never holds up the window.
//
// The views (folder list, file list, folder label, drive box) decide
// nothing: they ask (showStart, changeFolder, openFolder, openParent,
// reread, setMask) and show what folderShown() and filesShown() give them. A request is answered
// once its read is in: the browser then switches to the folder in one step,
// so the views always show one folder with its own contents. The newest
// request wins: a read that ends after a newer request was made is dropped,
// never shown. A read that can't be read whole gives empty lists and its
// error (readFolderContents).
class FolderBrowser final : public QObject
{
    Q_OBJECT

public:
    // How long a read may take before the window shows it is reading: the
    // usual local folder is in long before, and nothing flickers.
    static constexpr int BusyDelayMs = 300;

    explicit FolderBrowser(QObject *parent = nullptr);
    // Waits for no read: one still under way ends on its own thread, its
    // result dropped, and its thread then goes.
    ~FolderBrowser() override;

    // The root of the volume browsed and the folder shown, cleaned ('/'
    // separators); empty until the first folder is in. The folder lies in
    // the root.
    const QString &root() const { return m_root; }
    const QString &path() const { return m_folder; }
    // The folder shown as the views show it: native separators, a trailing
    // one only at a root.
    QString folder() const;
    // What the newest read of the folder shown found, and its error.
    const OsResult<FolderContents> &contents() const { return m_contents; }
    // The folder's visible files that the mask picks, in the file system's
    // order.
    const QStringList &files() const { return m_files; }

    // Whether a request is waiting for its read.
    bool isReading() const { return m_reading; }
    // Reads still running, dropped ones included.
    int readsUnderWay() const { return m_readsUnderWay; }

    // Shows the folder at path on the volume at root without counting as a
    // change of folder: the start folder. A path outside root is shown from
    // the top of its own file system.
    void showStart(const QString &root, const QString &path);
    // A change of folder: shown like the start folder, then folderChanged().
    void changeFolder(const QString &root, const QString &path);
    // A change to path on the volume shown; none if path is the folder shown.
    void openFolder(const QString &path);
    // A change to the folder above, none at the volume's root.
    void openParent();
    // The folder shown, read again as a change of folder.
    void reread();
    // Patterns separated by ';'. Another mask picks the files of the folder
    // shown at once (filesShown), then reads the folder again for its files
    // alone, to show what has changed there since: no change of folder, no
    // folderShown, so the folder list keeps the sub-folders it shows (one
    // gone since is reported when opened). While a read is under way, that
    // read's files are picked by the new mask instead.
    void setMask(const QString &mask);

signals:
    // The folder now shown (as folder() gives it) and what its read found.
    void folderShown(const QString &folder, const OsResult<FolderContents> &contents);
    // The files the mask picks (files()) of the folder shown: after each
    // folderShown, and on another mask.
    void filesShown(const QString &folder, const QStringList &files);
    // After folderShown, for a change of folder.
    void folderChanged(const QString &folder, const OsResult<FolderContents> &contents);
    // On when a request has waited BusyDelayMs for its read, off once the
    // newest read is in (before folderShown).
    void busyChanged(bool busy);

private:
    // What a read was asked for: to show a folder (a change of folder or
    // not), or the files of the folder shown.
    enum class Purpose { Show, Change, Files };
    struct Request
    {
        QString root;
        QString folder;
        Purpose purpose = Purpose::Show;
    };

    void request(const QString &root, const QString &path, Purpose purpose);
    void arrive(quint64 number, const Request &request, OsResult<FolderContents> contents);
    void setBusy(bool busy);
    QStringList picked(const QStringList &files) const;

    QString m_root;
    QString m_folder;
    OsResult<FolderContents> m_contents;
    QString m_mask = QStringLiteral("*.*");
    QList<Wildcard> m_patterns = {Wildcard(m_mask)};
    QStringList m_files;

    // Requests are numbered; only the newest one's read is shown.
    quint64 m_newest = 0;
    bool m_reading = false;
    bool m_busy = false;
    int m_readsUnderWay = 0;
    QTimer m_busyDelay;
};
