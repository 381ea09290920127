#include "script/ioerror.h"

#include <cerrno>

IoErrorKind ioErrorKind(int osError)
{
    using Kind = IoErrorKind;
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
}
