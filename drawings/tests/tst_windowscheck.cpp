#include "drawings/drawingcheck.h"
#include "testsupport/problemnames.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#include <sddl.h>

using namespace Qt::StringLiterals;

namespace {

using Problem = DrawingCheck::Problem;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QStringList described(const DrawingCheck &check)
{
    QStringList problems;
    for (const DrawingCheck::Finding &finding : check.findings())
        problems.append(nameOf(finding.problem));
    return problems;
}

// Sets the folder's access list from its SDDL text.
bool setAccess(const QString &folder, const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl), SDDL_REVISION_1, &descriptor,
                                                                  nullptr))
        return false;
    const bool set = ::SetFileSecurityW(wide(QDir::toNativeSeparators(folder)), DACL_SECURITY_INFORMATION,
                                        descriptor);
    ::LocalFree(descriptor);
    return set;
}

const QByteArray Drawing = QByteArray("AC1027") + QByteArray(100, '\x01');

} // namespace

// The check's Windows half: names the script's code page can't hold, paths
// too long for the CAD application, and folders whose access list refuses
// new files.
class tst_WindowsCheck final : public QObject
{
    Q_OBJECT

private slots:
    void eachEntryOnItsOwn_data();
    void eachEntryOnItsOwn();
    void folderRefusingNewFiles();
    void folderListedOnce();
};

void tst_WindowsCheck::eachEntryOnItsOwn_data()
{
    QTest::addColumn<QString>("name");
    // The whole path's length, its name padded to it; 0 leaves name as it is.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QString>("tag");

    QTest::newRow("a drawing") << u"a.dwg"_s << 0 << Drawing << QStringList() << u"AC1027"_s;
    QTest::newRow("empty") << u"a.dwg"_s << 0 << QByteArray() << QStringList{u"damaged"_s} << QString();
    QTest::newRow("zero bytes") << u"a.dwg"_s << 0 << QByteArray(512, '\0') << QStringList{u"damaged"_s}
                                << QString();
    QTest::newRow("text") << u"a.dwg"_s << 0 << QByteArray("some text") << QStringList{u"not a drawing"_s}
                          << QString();
    QTest::newRow("R1.2's tag") << u"a.dwg"_s << 0 << QByteArray("AC1.2\0\x01\x01", 8) << QStringList()
                                << u"AC1.2"_s;
    // Windows-1250 has no "日": the script would name "?.dwg".
    QTest::newRow("name outside the code page")
        << u"日.dwg"_s << 0 << Drawing << QStringList{u"not in script"_s} << u"AC1027"_s;
    QTest::newRow("Czech name") << u"výkres č. 1.dwg"_s << 0 << Drawing << QStringList() << u"AC1027"_s;
    QTest::newRow("path of 259 characters") << u"x.dwg"_s << 259 << Drawing << QStringList() << u"AC1027"_s;
    QTest::newRow("path of 260 characters")
        << u"x.dwg"_s << 260 << Drawing << QStringList{u"path too long"_s} << u"AC1027"_s;
    QTest::newRow("path of 300 characters")
        << u"x.dwg"_s << 300 << Drawing << QStringList{u"path too long"_s} << u"AC1027"_s;
}

void tst_WindowsCheck::eachEntryOnItsOwn()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, findings);
    QFETCH(QString, tag);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = QDir::toNativeSeparators(dir.path()) + u'\\';
    // A name of more than 255 characters no file system takes.
    if (length > 255)
        path += QString(100, u'f') + u'\\';
    if (length > 0)
        name.prepend(QString(length - path.size() - name.size(), u'x'));
    path += name;
    QVERIFY(length == 0 || path.size() == length);
    QVERIFY(writeFile(path, content));

    const DrawingCheck check = DrawingCheck::run({path});
    QCOMPARE(described(check), findings);
    QCOMPARE(check.versions().first() ? check.versions().first()->tag() : QString(), tag);
}

void tst_WindowsCheck::folderRefusingNewFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString open = QDir::toNativeSeparators(dir.filePath(u"open"_s));
    const QString attribute = QDir::toNativeSeparators(dir.filePath(u"attribute"_s));
    const QString denied = QDir::toNativeSeparators(dir.filePath(u"denied"_s));
    for (const QString &folder : {open, attribute, denied})
        QVERIFY(writeFile(folder + u"\\a.dwg"_s, Drawing));
    // A folder's read-only attribute stops no save (Explorer uses it to mark
    // customised folders).
    QVERIFY(::SetFileAttributesW(wide(attribute), FILE_ATTRIBUTE_READONLY));
    // Everyone may do anything there but add a file.
    QVERIFY(setAccess(denied, u"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)"_s));
    const auto restore = qScopeGuard([&] {
        setAccess(denied, u"D:(A;OICI;FA;;;WD)"_s);
        ::SetFileAttributesW(wide(attribute), FILE_ATTRIBUTE_NORMAL);
    });

    const DrawingCheck check = DrawingCheck::run({open + u"\\a.dwg"_s, attribute + u"\\a.dwg"_s});
    QCOMPARE(described(check), QStringList());

    const QString probe = denied + u"\\probe.tmp"_s;
    const HANDLE created = ::CreateFileW(wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
        ::CloseHandle(created);
        ::DeleteFileW(wide(probe));
        QSKIP("this system doesn't hold folders to their access lists (Wine)");
    }
    QCOMPARE(described(DrawingCheck::run({denied + u"\\a.dwg"_s})), QStringList{u"folder read-only"_s});
}

// Each folder is listed once for its drawings and their lock files; the
// drawings it lists are looked at through a handle, the others by path.
void tst_WindowsCheck::folderListedOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir::toNativeSeparators(dir.path()) + u'\\';
    QVERIFY(writeFile(folder + u"Plan.dwg"_s, Drawing));
    QVERIFY(writeFile(folder + u"PLAN.DWL"_s, "jnovak\r\nPC-042\r\n"));
    QVERIFY(writeFile(folder + u"text.dwg"_s, "some text"));
    QVERIFY(writeFile(folder + u"ro.dwg"_s, Drawing));
    QVERIFY(::SetFileAttributesW(wide(folder + u"ro.dwg"_s), FILE_ATTRIBUTE_READONLY));
    const auto restore = qScopeGuard([&] { ::SetFileAttributesW(wide(folder + u"ro.dwg"_s), FILE_ATTRIBUTE_NORMAL); });
    QVERIFY(QDir(folder).mkdir(u"x.dwg"_s));

    // Windows takes a name in any letter case, and either separator.
    const DrawingCheck check = DrawingCheck::run({folder + u"plan.DWG"_s, folder + u"text.dwg"_s, folder + u"ro.dwg"_s,
                                                  folder + u"x.dwg"_s, folder + u"gone.dwg"_s,
                                                  QDir::fromNativeSeparators(folder) + u"PLAN.dwg"_s});
    QCOMPARE(described(check), (QStringList{u"in use"_s, u"not a drawing"_s, u"read-only"_s, u"not a file"_s,
                                            u"missing"_s, u"in use"_s, u"listed twice"_s}));
    // The lock file as the folder spells it.
    const DrawingLock &lock = check.findings().first().lock;
    QCOMPARE(lock.path, folder + u"PLAN.DWL"_s);
    QCOMPARE(lock.holder.machine, u"PC-042"_s);
    QCOMPARE(check.findings().at(6).firstRow, 0);
    QCOMPARE(check.versions().first()->tag(), u"AC1027"_s);
}

QTEST_GUILESS_MAIN(tst_WindowsCheck)
#include "tst_windowscheck.moc"
