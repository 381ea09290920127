#include "measuredrun.h"

#include <QByteArray>
#include <QList>
#include <QProcess>

MeasuredRun runMeasured(const QString &program, const QStringList &arguments,
                        const QProcessEnvironment &environment, const QString &errorFile)
{
    QProcess measure;
    measure.setProcessEnvironment(environment);
    if (errorFile.isEmpty())
        measure.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        measure.setStandardErrorFile(errorFile);
    measure.start(QStringLiteral(TARVOLIN_MEASURE_PATH), QStringList{program} + arguments);
    if (!measure.waitForFinished(-1) || measure.exitStatus() != QProcess::NormalExit
        || measure.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = measure.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return {};
    return {fields.at(0).toInt(), fields.at(1).toDouble(), fields.at(2).toLongLong(), fields.at(3).toDouble()};
}
