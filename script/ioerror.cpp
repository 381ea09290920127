#include "script/ioerror.h"

QString ioErrorText(int osError)
{
    switch (ioErrorKind(osError)) {
    case IoErrorKind::NotFound: return QStringLiteral("File not found");
    case IoErrorKind::InvalidName: return QStringLiteral("Invalid filename");
    case IoErrorKind::TooManyOpen: return QStringLiteral("Too many open files");
    case IoErrorKind::AccessDenied: return QStringLiteral("File access denied");
    case IoErrorKind::Other: break;
    }
    return QStringLiteral("I/O error %1").arg(osError);
}

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back() > u'.')
        return text + u'.';
    return text;
}
