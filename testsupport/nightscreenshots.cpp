// tarvolin-night-screenshots FOLDER CAD MID.png END.png: photographs the
// night's dialog on a fixed folder of drawings, run by CAD (a copy of the
// stand-in CAD program) through the real window: once mid-night, once at its end. For
// tools/screenshot.sh, which gives it a realistic folder and home.
#include "testsupport/controls.h"
#include "testsupport/nightfixture.h"
#include "testsupport/processcount.h"
#include "testsupport/windowdriver.h"
#include "window/nightrundialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MiB = 1024 * 1024;

bool fail(const char *what)
{
    std::fprintf(stderr, "tarvolin-night-screenshots: %s\n", what);
    return false;
}

bool photograph(const QString &folder, const QString &cad, const QString &middle, const QString &end)
{
    const QList<StandinDrawing> drawings = {
        {u"Situace.dwg"_s, "SLOW=300", 4 * MiB},
        {u"Půdorys 1.NP.dwg"_s, "SLOW=300", 9 * MiB},
        {u"Půdorys 2.NP.dwg"_s, "SLOW=300", 8 * MiB},
        {u"Základy.dwg"_s, "CRASH", 3 * MiB},
        {u"Řez A-A.dwg"_s, "SLOW=300", 5 * MiB},
        {u"Řez B-B.dwg"_s, "NOSAVE", 5 * MiB},
        {u"Pohled severní.dwg"_s, "SLOW=300", 6 * MiB},
        {u"Pohled jižní.dwg"_s, "SLOW=300", 6 * MiB},
        {u"Krov.dwg"_s, "HANG", 2 * MiB},
        {u"Detail schodiště.dwg"_s, "SLOW=300", 3 * MiB},
    };
    const NightFixture fixture = NightFixture::create(folder, drawings);
    if (fixture.drawings.isEmpty())
        return fail("the folder of drawings could not be written");
    WindowDriver driver(QDir::fromNativeSeparators(fixture.folder), QStringList{u"/"_s});
    driver.addAll();
    driver.nightRun();
    NightRunDialog *dialog = driver.nightDialog();
    dialog->findChild<QLineEdit *>(Controls::Night::Program)->setText(QDir::toNativeSeparators(cad));
    dialog->findChild<QSpinBox *>(Controls::Night::Workers)->setValue(3);
    dialog->findChild<QSpinBox *>(Controls::Night::Stall)->setValue(4);
    driver.clickInNight(Controls::Night::Start);
    if (!QTest::qWaitFor([&driver] {
            int done = 0;
            for (const QString &row : driver.nightRows())
                done += !row.section(u'|', 1, 1).isEmpty() && row.section(u'|', 1, 1) != u"čeká"_s
                    && row.section(u'|', 1, 1) != u"běží"_s;
            return done >= 4;
        }, 60'000))
        return fail("the night never got half-way");
    QTest::qWait(300);
    if (!dialog->grab().save(middle))
        return fail("the picture mid-night could not be saved");
    if (!driver.waitForNightEnd(120'000))
        return fail("the night never ended");
    QTest::qWait(300);
    if (!dialog->grab().save(end))
        return fail("the picture at the end could not be saved");
    endStandinProcesses();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: tarvolin-night-screenshots FOLDER CAD MID.png END.png\n");
        return 2;
    }
    return photograph(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4)) ? 0 : 1;
}
