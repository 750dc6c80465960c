#pragma once

#include <QString>

namespace lorvane {

// Per-user settings under the application title, addressed by section and
// key, stored as text in an INI file. Every write reaches the disk at once:
// the program may end without closing anything.
//
// The file is <config>/Lorvane/Lorvane.ini, or $LORVANE_HOME/Lorvane.ini when
// that variable is set (tests).
QString readSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void writeSetting(const QString& section, const QString& key, const QString& value);
void removeSetting(const QString& section, const QString& key);

// Full path of the settings file in use.
QString settingsFilePath();

}  // namespace lorvane
