#include "script/ioerror.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

IoErrorKind ioErrorKind(int osError)
{
    using Kind = IoErrorKind;
    switch (osError) {
#ifdef Q_OS_WIN
    // The run time's texts are keyed by the Win32 codes themselves: a missing
    // folder is ERROR_PATH_NOT_FOUND and so reads "Invalid filename", not
    // "File not found".
    case ERROR_FILE_NOT_FOUND: return Kind::NotFound;
    case ERROR_PATH_NOT_FOUND: return Kind::InvalidName;
    case ERROR_TOO_MANY_OPEN_FILES: return Kind::TooManyOpen;
    case ERROR_ACCESS_DENIED: return Kind::AccessDenied;
#else
    case ENOENT:
    case ENOTDIR:
        return Kind::NotFound;
    case ENAMETOOLONG:
    case EINVAL:
        return Kind::InvalidName;
    case EMFILE:
    case ENFILE:
        return Kind::TooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return Kind::AccessDenied;
#endif
    default:
        return Kind::Other;
    }
}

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
