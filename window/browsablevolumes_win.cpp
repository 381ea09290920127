#include "window/browsablevolumes.h"

#include "drawings/pathjoin.h"
#include "window/folderpaths.h"

#include <windows.h>

QList<MountedVolume> mountTable()
{
    // Letters and types only: the volume's name or figures would be asked of
    // the drive itself, and a mapped drive whose server is off keeps such a
    // question waiting.
    QList<MountedVolume> mounts;
    const DWORD letters = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!(letters & (1u << letter)))
            continue;
        const wchar_t root[] = {wchar_t(L'A' + letter), L':', L'\\', 0};
        QByteArray type;
        switch (::GetDriveTypeW(root)) {
        case DRIVE_FIXED: type = "fixed"; break;
        case DRIVE_REMOVABLE: type = "removable"; break;
        case DRIVE_REMOTE: type = "network"; break;
        case DRIVE_CDROM: type = "cdrom"; break;
        case DRIVE_RAMDISK: type = "ramdisk"; break;
        default: continue;  // no root folder, or a type Windows doesn't know
        }
        mounts.append({QString::fromWCharArray(root, 2) + u'/', type});
    }
    return mounts;
}

QString volumeRootOf(const QString &folder)
{
    // A drive or a share is named in the path itself; Windows has no mount
    // points inside them worth a drive box entry.
    const QString cleaned = cleanedFolder(folder);
    return cleaned.first(pathRootLength(cleaned));
}
