#pragma once

#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>

class QStringListModel;

// The names of the ordinary files of one folder that match a mask, in
// ascending order. Hidden files, system files (devices, FIFOs, sockets) and
// folders are left out. The folder is read once per setFolder and once per
// change of mask, never on its own.
class FileListBox final : public QListView
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);

    const QString &folder() const { return m_folder; }
    // Re-reads, even when folder is the one shown: it may have changed on disk.
    void setFolder(const QString &folder);

    const QString &mask() const { return m_mask; }
    // Patterns separated by ';'. A mask equal to the present one reads nothing.
    void setMask(const QString &mask);

    QStringList names() const;
    // One flag per name, in the order of names().
    QList<bool> selectedFlags() const;

private:
    void readFolder();

    QStringListModel *m_model;
    QString m_folder;
    QString m_mask = QStringLiteral("*.*");
};
