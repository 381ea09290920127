#include "script/ioerror.h"

#include <windows.h>

IoErrorKind ioErrorKind(int osError)
{
    using Kind = IoErrorKind;
    // The run time's texts are keyed by the Win32 codes themselves: a missing
    // folder is ERROR_PATH_NOT_FOUND and so reads "Invalid filename", not
    // "File not found".
    switch (osError) {
    case ERROR_FILE_NOT_FOUND: return Kind::NotFound;
    case ERROR_PATH_NOT_FOUND: return Kind::InvalidName;
    case ERROR_TOO_MANY_OPEN_FILES: return Kind::TooManyOpen;
    case ERROR_ACCESS_DENIED: return Kind::AccessDenied;
    default: return Kind::Other;
    }
}
