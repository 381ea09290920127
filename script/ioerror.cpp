#include "script/ioerror.h"

#include <QtGlobal>

#include <cerrno>

namespace {

enum class Kind { NotFound, InvalidName, TooManyOpen, AccessDenied, Other };

Kind kindOf(int osError)
{
#ifdef Q_OS_WIN
    // Win32 error codes, which happen to be the run time's own numbering.
    switch (osError) {
    case 2: return Kind::NotFound;
    case 3: return Kind::InvalidName;
    case 4: return Kind::TooManyOpen;
    case 5: return Kind::AccessDenied;
    default: return Kind::Other;
    }
#else
    switch (osError) {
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
    default:
        return Kind::Other;
    }
#endif
}

} // namespace

QString ioErrorText(int osError)
{
    switch (kindOf(osError)) {
    case Kind::NotFound: return QStringLiteral("File not found");
    case Kind::InvalidName: return QStringLiteral("Invalid filename");
    case Kind::TooManyOpen: return QStringLiteral("Too many open files");
    case Kind::AccessDenied: return QStringLiteral("File access denied");
    case Kind::Other: break;
    }
    return QStringLiteral("I/O error %1").arg(osError);
}

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back() > u'.')
        return text + u'.';
    return text;
}
