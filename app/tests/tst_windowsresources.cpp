#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// What Windows reads from each program before it runs it: the version
// resource Explorer's properties and the Task Manager show, and the
// manifest that makes the window sharp at every scale, lets paths pass 260
// characters and gives Windows' own dialogs their current look.
class tst_WindowsResources final : public QObject
{
    Q_OBJECT

private slots:
    void versionResource_data();
    void versionResource();
    void manifest_data();
    void manifest();
};

namespace {

QString programPath(const QString &name)
{
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

void addPrograms()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("description");
    QTest::newRow("tarvolin") << u"tarvolin.exe"_s << u"040504b0"_s
                              << u"Tarvolin: skript CAD, který vyčistí celou sadu výkresů"_s;
    QTest::newRow("tarvolin-script") << u"tarvolin-script.exe"_s << u"040904b0"_s
                                     << u"Tarvolin command line: writes a CAD script that cleans a whole set of drawings"_s;
}

} // namespace

void tst_WindowsResources::versionResource_data()
{
    addPrograms();
}

void tst_WindowsResources::versionResource()
{
    QFETCH(QString, program);
    QFETCH(QString, translation);
    QFETCH(QString, description);

    const std::wstring path = programPath(program).toStdWString();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    QVERIFY2(size > 0, "no version resource");
    QByteArray info(int(size), '\0');
    QVERIFY(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(::VerQueryValueW(info.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    const QString fixedVersion = u"%1.%2.%3"_s.arg(HIWORD(fixed->dwProductVersionMS))
                                     .arg(LOWORD(fixed->dwProductVersionMS))
                                     .arg(HIWORD(fixed->dwProductVersionLS));
    QCOMPARE(fixedVersion, QStringLiteral(TARVOLIN_VERSION));

    const auto value = [&](const QString &name) {
        const std::wstring key = (u"\\StringFileInfo\\"_s + translation + u'\\' + name).toStdWString();
        wchar_t *text = nullptr;
        UINT characters = 0;
        if (!::VerQueryValueW(info.constData(), key.c_str(), reinterpret_cast<void **>(&text), &characters))
            return QString();
        return QString::fromWCharArray(text);
    };
    QCOMPARE(value(u"ProductName"_s), u"Tarvolin"_s);
    QCOMPARE(value(u"ProductVersion"_s), QStringLiteral(TARVOLIN_VERSION));
    QCOMPARE(value(u"FileVersion"_s), QStringLiteral(TARVOLIN_VERSION));
    QCOMPARE(value(u"CompanyName"_s), u"Tarvolin developers"_s);
    QCOMPARE(value(u"FileDescription"_s), description);
    QCOMPARE(value(u"OriginalFilename"_s), program);
}

void tst_WindowsResources::manifest_data()
{
    addPrograms();
}

void tst_WindowsResources::manifest()
{
    QFETCH(QString, program);

    const std::wstring path = programPath(program).toStdWString();
    const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr,
                                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module != nullptr);
    const auto unload = qScopeGuard([module] { ::FreeLibrary(module); });
    // The one Windows takes for a program's own: number 1.
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    QVERIFY2(found != nullptr, "no manifest");
    const HGLOBAL loaded = ::LoadResource(module, found);
    const QString manifest = QString::fromUtf8(static_cast<const char *>(::LockResource(loaded)),
                                               qsizetype(::SizeofResource(module, found)));
    for (const QString &setting :
         {u"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>"_s,
          u"<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"_s,
          u"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"_s,
          u"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""_s,
          u"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"_s}) {
        QVERIFY2(manifest.contains(setting), qPrintable(setting));
    }
    // The scripts' and lists' code page stays the system's.
    QVERIFY(!manifest.contains(u"activeCodePage"_s));
}

QTEST_GUILESS_MAIN(tst_WindowsResources)
#include "tst_windowsresources.moc"
