/*
 * Stores per-user text settings in an INI file. Each call opens the file afresh through QSettings
 * and syncs after every change.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "Version.h"

namespace lorvane {

QString settingsFilePath() {
  QString home = qEnvironmentVariable("LORVANE_HOME");
  // With LORVANE_HOME the file sits directly in that folder. Otherwise it goes in a subfolder
  // named after the application under XDG_CONFIG_HOME, or under ~/.config when that is unset.
  if (!home.isEmpty()) return QDir::fromNativeSeparators(home) + "/" + kAppTitle + ".ini";
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + "/.config";
  return config + "/" + kAppTitle + "/" + kAppTitle + ".ini";
}

namespace {
// Section and key as the program names them; '/' would open a sub-group.
QString settingKey(const QString& section, const QString& key) {
  // Slashes in either part are replaced, so section "a/b" with key "c" becomes "a_b/c": always
  // exactly one group and one key.
  QString s = section, k = key;
  s.replace('/', '_');
  k.replace('/', '_');
  return s + "/" + k;
}
}  // namespace

QString readSetting(const QString& section, const QString& key, const QString& defaultValue) {
  QSettings settings(settingsFilePath(), QSettings::IniFormat);
  QVariant v = settings.value(settingKey(section, key));
  if (!v.isValid()) return defaultValue;
  return v.toString();
}

void writeSetting(const QString& section, const QString& key, const QString& value) {
  QSettings settings(settingsFilePath(), QSettings::IniFormat);
  settings.setValue(settingKey(section, key), value);
  settings.sync();
}

void removeSetting(const QString& section, const QString& key) {
  QSettings settings(settingsFilePath(), QSettings::IniFormat);
  settings.remove(settingKey(section, key));
  settings.sync();
}

}  // namespace lorvane
