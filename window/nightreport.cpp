#include "window/nightreport.h"

#include "window/windowtexts.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString field(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString momentOf(qint64 milliseconds)
{
    return milliseconds > 0 ? QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)
                            : QString();
}

} // namespace

QByteArray nightReportBytes(const NightPlan &plan)
{
    QByteArray bytes = "\xEF\xBB\xBF";
    bytes += u"výkres;stav;proces;začátek;konec;sekundy;návratový kód;důvod\r\n"_s.toUtf8();
    for (const NightRecord &drawing : plan.drawings) {
        const bool timed = drawing.started > 0 && drawing.ended >= drawing.started;
        const bool coded = (drawing.state == NightRecord::State::NotSaved
                            || drawing.state == NightRecord::State::Crashed)
            && drawing.startError == 0;
        const QStringList fields = {
            field(QDir::toNativeSeparators(drawing.path)),
            field(WindowTexts::nightState(drawing.state)),
            drawing.worker > 0 ? QString::number(drawing.worker) : QString(),
            momentOf(drawing.started),
            momentOf(drawing.ended),
            timed ? QString::number(double(drawing.ended - drawing.started) / 1000, 'f', 1) : QString(),
            coded ? QString::number(drawing.exitCode) : QString(),
            field(WindowTexts::nightReason(drawing, plan.settings)),
        };
        bytes += (fields.join(u';') + u"\r\n"_s).toUtf8();
    }
    return bytes;
}
