#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class DrawingListModel;
class TForm1;

// The real main window, worked through its controls the way a user does, on
// a single volume. Every action returns once the window has settled: models
// updated and the views laid out and painted.
class WindowRunner final
{
public:
    // Starts the window in the volume's root.
    explicit WindowRunner(const QString &volume);
    ~WindowRunner();

    // Opens a sub-folder of the folder shown, as Enter on its item does.
    void openSubFolder(const QString &name);
    // Goes back up to the volume's root.
    void openRoot();
    void click(const QString &buttonName);
    void selectEntry(int row);
    // Clicks "Ulož" and answers the dialog with fileName; false if the save
    // raised an error box.
    bool saveTo(const QString &fileName);

    QString browserFolder() const;
    int fileCount() const;
    const QStringList &entries() const;
    QString sortCaption() const;

private:
    void openItem(const QString &text);
    void settle();

    std::unique_ptr<TForm1> m_window;
    DrawingListModel *m_list = nullptr;
    QString m_volume;
    QString m_answer;
};
