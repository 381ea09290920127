#include "drawings/nameorder.h"
#include "script/scriptwriter.h"
#include "testsupport/lists.h"
#include "testsupport/privatemounts.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fixed, so a failure comes back on every run; the log names the step.
constexpr quint32 Seed = 20261215;
constexpr int Steps = 10000;

const QStringList Masks = {u"*.dwg"_s, u"*.*"_s, u"*.acd"_s, u"a*"_s, u"*.DWG;*.txt"_s, QString()};
const QStringList ScriptNames = {u"CISTI.scr"_s, u"other.scr"_s, u"no extension"_s};

// Empty files of these names in folder; false when one can't be made.
bool createFiles(const QString &folder, const QStringList &names)
{
    return std::all_of(names.cbegin(), names.cend(),
                       [&folder](const QString &name) { return writeFile(folder + u'/' + name, QByteArray()); });
}

// What the drawing list must hold after each step, by the plain rules the
// buttons stand for, kept apart from the window's code: a wrong add, remove,
// sort or refill in the window shows as a difference from it.
class ReferenceList final
{
public:
    const QStringList &entries() const { return m_entries; }
    bool sorting() const { return m_sorting; }
    bool saveEnabled() const { return m_saveEnabled; }

    // "Vše ->" and "->": the paths go to the end, or, while sorting is on,
    // the whole list is in the one name order. Save comes back even when
    // nothing was added.
    void add(const QStringList &paths)
    {
        m_entries += paths;
        sortIfOn();
        m_saveEnabled = true;
    }
    // "<-": the selected row goes; none selected, nothing goes. Either way
    // Save comes back.
    void remove(int row)
    {
        if (row >= 0 && row < m_entries.size())
            m_entries.removeAt(row);
        m_saveEnabled = true;
    }
    // "Smaž vše"
    void clear()
    {
        m_entries.clear();
        m_saveEnabled = false;
    }
    // "Třídit" sorts; "Netřídit" leaves the order as it is.
    void toggleSorting()
    {
        m_sorting = !m_sorting;
        sortIfOn();
    }
    // A change of folder: the list becomes the new folder's drawings; Save
    // only if there are any.
    void refill(const QStringList &paths)
    {
        m_entries = paths;
        sortIfOn();
        m_saveEnabled = !m_entries.isEmpty();
    }

private:
    void sortIfOn()
    {
        // The plain twin of the window's sort: its one order, compared whole.
        if (m_sorting)
            m_order.sortPlain(m_entries);
    }

    NameOrder m_order;
    QStringList m_entries;
    bool m_sorting = false;
    bool m_saveEnabled = true;
};

} // namespace

class tst_LongSession final : public QObject
{
    Q_OBJECT

private slots:
    void randomUserActions();
};

void tst_LongSession::randomUserActions()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Two volumes: folders with drawings in several spellings, one without
    // any, one holding a name the script can't take, and a sub-folder.
    const QString one = tmp.filePath(u"one"_s);
    const QString two = tmp.filePath(u"two"_s);
    QVERIFY(createFiles(one + u"/a"_s, {u"a1.dwg"_s, u"A2.DWG"_s, u"\u010derven\u00fd.dwg"_s,
                                u"with space.dwg"_s, u"notes.txt"_s, u".hidden.dwg"_s}));
    QVERIFY(createFiles(one + u"/a/inner"_s, {u"i1.dwg"_s, u"i2.dwg"_s, u"plan.acd"_s}));
    QVERIFY(createFiles(one + u"/b"_s, {u"b1.dwg"_s, u"b2.dwg"_s, u"b3.dwg"_s, u"b4.dwg"_s,
                                u"chata.dwg"_s, u"hrad.dwg"_s, u"cesta.dwg"_s}));
    QVERIFY(createFiles(one + u"/c"_s, {u"readme.txt"_s}));
    QVERIFY(createFiles(one + u"/q"_s, {u"say \"hi\".dwg"_s, u"plain.dwg"_s}));
    QVERIFY(createFiles(two + u"/d"_s, {u"d1.dwg"_s, u"d2.dwg"_s}));
    const QString out = tmp.filePath(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    // A disk in memory where we may mount one: hundreds of saves, each
    // flushed to the disk, are slow on a real one.
    const bool inMemory = PrivateMounts::mountTmpfs(out, 64 * 1024 * 1024);

    WindowDriver driver(one + u"/a"_s, {one, two});
    QString answer;
    driver.setAnswer([&answer](const QString &, const QString &) { return answer; });

    QRandomGenerator random(Seed);
    ReferenceList reference;
    QMap<QString, QByteArray> written;
    QStringList log;
    int saves = 0;
    int refusals = 0;
    qsizetype longestSaved = 0;
    int sortedSaves = 0;
    int refills = 0;
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step < Steps; ++step) {
        const int action = random.bounded(100);
        const QString folderBefore = driver.browserFolder();
        QStringList boxes;
        QString what;
        bool saving = false;
        if (action < 14) {
            const QList<QTreeWidgetItem *> items = driver.folderItems();
            QTreeWidgetItem *item = items.at(random.bounded(int(items.size())));
            what = u"open folder "_s + item->text(0);
            boxes = driver.openFolder(item);
        } else if (action < 18) {
            const bool down = random.bounded(2) == 0;
            what = down ? u"next drive"_s : u"previous drive"_s;
            boxes = driver.stepDrive(down);
        } else if (action < 28) {
            const QString mask = Masks.at(random.bounded(int(Masks.size())));
            what = u"mask "_s + mask;
            boxes = driver.typeMask(mask);
        } else if (action < 42) {
            what = u"Vše ->"_s;
            reference.add(joined(folderBefore, driver.fileNames()));
            boxes = driver.addAll();
        } else if (action < 56) {
            QList<int> rows;
            QStringList names;
            const QStringList shown = driver.fileNames();
            for (int row = 0; row < shown.size(); ++row) {
                if (random.bounded(2) == 0) {
                    rows.append(row);
                    names.append(shown.at(row));
                }
            }
            what = u"-> %1 of %2 rows"_s.arg(rows.size()).arg(shown.size());
            driver.selectFileRows(rows);
            reference.add(joined(folderBefore, names));
            boxes = driver.addSelected();
        } else if (action < 68) {
            const int count = int(reference.entries().size());
            const int row = count == 0 ? -1 : int(random.bounded(count + 1)) - 1;
            what = u"<- row %1"_s.arg(row);
            driver.selectEntry(row);
            reference.remove(row);
            boxes = driver.removeSelected();
        } else if (action < 72) {
            what = u"Smaž vše"_s;
            reference.clear();
            boxes = driver.clearAll();
        } else if (action < 82) {
            what = u"sort button"_s;
            reference.toggleSorting();
            boxes = driver.toggleSorting();
        } else {
            const QString name = ScriptNames.at(random.bounded(int(ScriptNames.size())));
            answer = random.bounded(10) == 0 ? QString() : out + u'/' + name;
            what = u"save "_s + (answer.isEmpty() ? u"(cancelled)"_s : name);
            saving = true;
        }
        log.append(what);
        const QString context = log.mid(log.size() - 20).join(u'\n') + u"\n(step %1)"_s.arg(step);

        if (saving) {
            boxes = driver.save();
            if (!reference.saveEnabled() || answer.isEmpty()) {
                // A disabled button or a cancelled dialog writes nothing.
                QVERIFY2(boxes.isEmpty(), qPrintable(context));
            } else if (const auto refusal = firstScriptRefusal(reference.entries())) {
                ++refusals;
                // The session's only name the script refuses holds double quotes.
                QCOMPARE(boxes, QStringList{WindowDriver::box(
                                    u"Cesta výkresu „%1“ obsahuje řídicí znak nebo uvozovky a do skriptu "
                                    "ji nelze zapsat."_s.arg(refusal->path),
                                    u"Soubor: "_s + answer)});
                QVERIFY2(fileContent(answer) == written.value(answer), qPrintable(context));
            } else {
                ++saves;
                longestSaved = std::max(longestSaved, reference.entries().size());
                sortedSaves += reference.sorting() ? 1 : 0;
                QVERIFY2(boxes.isEmpty(), qPrintable(context + u'\n' + boxes.join(u'\n')));
                // The script holds the reference's paths, in its order.
                written.insert(answer, scriptOf(reference.entries()));
                QVERIFY2(fileContent(answer) == written.value(answer), qPrintable(context));
            }
            // No temporary file survives a save, done or failed.
            QCOMPARE(entriesOf(out), QStringList(written.keys()).replaceInStrings(out + u'/', QString()));
        } else {
            QVERIFY2(boxes.isEmpty(), qPrintable(context + u'\n' + boxes.join(u'\n')));
        }

        // Whatever the step, a change of folder refills the list.
        if (driver.browserFolder() != folderBefore) {
            ++refills;
            reference.refill(drawingsIn(driver.browserFolder()));
        }
        const QStringList shown = driver.entries();
        QVERIFY2(shown == reference.entries(),
                 qPrintable(context + u"\nthe window's list:\n  "_s + shown.join(u"\n  "_s)
                            + u"\nthe reference:\n  "_s + reference.entries().join(u"\n  "_s)));
        QVERIFY2(driver.saveEnabled() == reference.saveEnabled(), qPrintable(context));
        QVERIFY2(driver.sortCaption() == (reference.sorting() ? u"Netřídit"_s : u"Třídit"_s),
                 qPrintable(context));
    }
    if (inMemory)
        PrivateMounts::unmount(out);
    qInfo("%d steps in %lld ms: %d saves (%d sorted, up to %lld entries), %d refused, "
          "%d changes of folder, scripts on %s",
          Steps, clock.elapsed(), saves, sortedSaves, qlonglong(longestSaved), refusals, refills,
          inMemory ? "a disk in memory" : "the temporary folder's disk");
    // The run must have reached the paths it is there for.
    QVERIFY(saves > 100);
    QVERIFY(sortedSaves > 0);
    QVERIFY(longestSaved > 20);
    QVERIFY(refusals > 0);
    QVERIFY(refills > 100);
}

int main(int argc, char **argv)
{
    // Before the first thread starts, so the whole process shares it.
    PrivateMounts::enter();
    QApplication app(argc, argv);
    tst_LongSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_longsession.moc"
