#pragma once

#include <QSettings>
#include <QString>

// The CAD release the user runs the script in, as last chosen in the check's
// dialog, kept from one run of the program to the next in the user's
// settings. The check then finds the drawings saved by newer releases.
//
// Where the settings are a file (tarvolin.conf on Linux), only a regular
// file of a sane size there is read or written: a symbolic link in its
// place is neither followed nor replaced (its target would be overwritten),
// and a folder or a FIFO there is no place for the setting.

// The release kept, by the name the user chose ("2021", which opens what
// 2018 wrote: DwgVersion::ofRelease); empty when none was chosen, when what
// is kept names no release (changed by hand), or when the settings' place
// holds no regular file.
QString savedCadRelease();

// Why saveCadRelease did not keep the release.
enum class SettingFault {
    None,
    // A link, a folder or anything but a regular file where the settings go.
    NotAFile,
    // The settings could not be written (no permission, a full disk).
    NotWritten,
};

// Keeps the release of that name; empty forgets it.
SettingFault saveCadRelease(const QString &name);

// Where the settings are kept, for a message: a file's path, or the
// registry's key on Windows.
QString cadReleaseSettingPlace();

// The user's settings (tarvolin.conf), for every setting the window keeps.
QSettings userSettings();
// Whether their place may be read and written, as above.
bool settingsPlaceIsSound();
