#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidgetItem;
class TForm1;

// Works the real main window the way a user does, through its controls by
// name: mouse clicks, keys on the folder list, typing into the mask box. The
// save dialog is answered by a function, and every error box a click raises
// is read and closed.
class WindowDriver final
{
public:
    // Answers the save dialog, given the folder and name it offered; an empty
    // result cancels.
    using Answer = std::function<QString(const QString &folder, const QString &name)>;

    // Starts the window in startFolder with volumeRoots as its drives.
    WindowDriver(const QString &startFolder, const QStringList &volumeRoots);
    ~WindowDriver();

    void setAnswer(Answer answer) { m_answer = std::move(answer); }

    // Clicks a button; returns "title|text" of each error box it raised.
    QStringList click(const QString &buttonName);
    QStringList save() { return click(QStringLiteral("btnUloz")); }
    // What the error box for text looks like.
    static QString box(const QString &text);

    QString browserFolder() const;
    // Every item of the folder list: the path down from the root, then the
    // sub-folders.
    QList<QTreeWidgetItem *> folderItems() const;
    // Opens an item of the folder list with Enter, as a change of folder.
    QStringList openFolder(QTreeWidgetItem *item);
    // Opens the item whose text is name, which must be unique.
    QStringList openFolder(const QString &name);
    // Moves to the next (or previous) drive with the keyboard.
    QStringList stepDrive(bool down);
    // Types mask into the mask box, replacing its text.
    QStringList typeMask(const QString &mask);

    QStringList fileNames() const;
    void selectFiles(const QList<int> &rows);
    QStringList entries() const;
    void selectEntry(int row);
    bool saveEnabled() const;
    QString sortCaption() const;

private:
    QStringList collectBoxes(const std::function<void()> &action);

    std::unique_ptr<TForm1> m_window;
    Answer m_answer;
};
