#include "testsupport/problemnames.h"

QString nameOf(DrawingCheck::Problem problem)
{
    using Problem = DrawingCheck::Problem;
    switch (problem) {
    case Problem::NotInScript: return QStringLiteral("not in script");
    case Problem::PathTooLong: return QStringLiteral("path too long");
    case Problem::Missing: return QStringLiteral("missing");
    case Problem::NotAFile: return QStringLiteral("not a file");
    case Problem::Unreadable: return QStringLiteral("unreadable");
    case Problem::Damaged: return QStringLiteral("damaged");
    case Problem::NotADrawing: return QStringLiteral("not a drawing");
    case Problem::NewerThanCad: return QStringLiteral("newer than CAD");
    case Problem::InUse: return QStringLiteral("in use");
    case Problem::ReadOnly: return QStringLiteral("read-only");
    case Problem::FolderReadOnly: return QStringLiteral("folder read-only");
    case Problem::ListedTwice: return QStringLiteral("listed twice");
    }
    return QStringLiteral("?");
}
