/*
 * Builds the program's file paths. Read-only files are looked up from a given folder through
 * shareFolder, which prefers the installed share folder when it holds the versioned template.
 * Written files go under the per-user data folder, which dataFolder creates on each call.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "InstallLayout.h"
#include "Version.h"

namespace lorvane {

namespace {
// Keeps a lone '/' so the root stays a path; "/a//" becomes "/a".
QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}
}  // namespace

QString AppPaths::programFolder() {
  // Without an application object the executable's folder cannot be asked for, so the working
  // folder is used instead.
  if (QCoreApplication::instance()) return withoutTrailingSlash(QCoreApplication::applicationDirPath());
  return withoutTrailingSlash(QDir::currentPath());
}

QString AppPaths::dataFolder() {
  QString folder = qEnvironmentVariable("LORVANE_HOME");
  if (folder.isEmpty()) {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    folder = base + "/" + kAppTitle;
  }
  // Separators become '/' before trimming, so a value written with backslashes is trimmed too.
  folder = withoutTrailingSlash(QDir::fromNativeSeparators(folder));
  QDir().mkpath(folder);
  return folder;
}

QString AppPaths::workFile() { return dataFolder() + "/Work.trp"; }
QString AppPaths::shareFolder(const QString& fromFolder) {
  const QString folder = withoutTrailingSlash(QDir::fromNativeSeparators(fromFolder));
  const QString installed = QDir::cleanPath(folder + "/" + kShareFromProgramFolder);
  // The template file decides: an installed share folder without it is not used.
  if (QFileInfo::exists(installed + "/Template" + kVersionString)) return installed;
  return folder;
}

QString AppPaths::templateFile(const QString& fromFolder) {
  return shareFolder(fromFolder) + "/Template" + kVersionString;
}
QString AppPaths::clipboardFile() { return dataFolder() + "/Clipboard" + kVersionString; }
QString AppPaths::tempFolder() { return dataFolder() + "/tmpFiles"; }
QString AppPaths::helpFilePath(const QString& fromFolder) { return shareFolder(fromFolder) + "/Help.html"; }
QString AppPaths::sequenceFile() { return dataFolder() + "/Sequence.txt"; }

}  // namespace lorvane
