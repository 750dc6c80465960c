/*
 * Turns file names stored in a project into paths on this system, and paths back into stored
 * names. Stored names relative to the project's folder are resolved against it, and paths below
 * that folder are stored relative to it. Full paths written on another system, with a drive or a
 * share, are recognised, so a file of the same name beside the project can stand in for them.
 * renamePictureFiles applies a mapping from the caller to every picture location in one write.
 */
#include "store/ProjectFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Database.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// A full path as another system writes it, with a drive ("C:\Labels\a.csv")
// or a share ("\\server\labels\a.csv"): projects made there name their
// files so.
bool isOtherSystemsFullPath(const QString& path) {
  if (path.startsWith(QLatin1String("\\\\"))) return true;
  // For example "C:\Labels" and "c:/x" pass, while "C:x" does not.
  return path.size() >= 3 && path[0].isLetter() && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

bool isFullPath(const QString& path) { return path.startsWith('/') || isOtherSystemsFullPath(path); }

// The name of the file a full path ends in.
QString fileNameOf(const QString& path) {
  qsizetype cut = path.lastIndexOf('/');
  // A backslash splits the path only for a drive or share path, since on this system it can be
  // part of a file name: "C:\Labels\a.csv" gives "a.csv".
  if (isOtherSystemsFullPath(path)) cut = std::max(cut, path.lastIndexOf('\\'));
  return path.mid(cut + 1);
}

// What follows `folder` in `path`, or "" when `path` does not lie below it.
QString partBelow(const QString& path, const QString& folder) {
  // The folder "/p" becomes "/p/", so "/pq/a" is not taken to lie below it.
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

}  // namespace

QString projectFolderOf(const QString& projectFile) { return QDir::cleanPath(QFileInfo(projectFile).absolutePath()); }

QString fullPathInProject(const QString& path, const QString& projectFile) {
  if (path.isEmpty() || isFullPath(path)) return path;
  return QDir::cleanPath(projectFolderOf(projectFile) + '/' + path);
}

QString fileNamedInProject(const QString& stored, const QString& projectFile) {
  if (!isFullPath(stored)) return fullPathInProject(stored, projectFile);
  // A local full path that exists is kept. Otherwise, the file's name is looked for beside the
  // project, and the stored path is returned if no file is there.
  if (!isOtherSystemsFullPath(stored) && QFileInfo::exists(stored)) return stored;
  const QString name = fileNameOf(stored);
  // A name of "." or ".." would point at a folder, not a file.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return stored;
  const QString beside = projectFolderOf(projectFile) + '/' + name;
  return QFileInfo(beside).isFile() ? beside : stored;
}

QString nameStoredInProject(const QString& path, const QString& projectFile) {
  // Only a local absolute path is made relative; anything else is stored as given.
  if (!path.startsWith('/')) return path;
  const QString folder = projectFolderOf(projectFile);
  QString below = partBelow(QDir::cleanPath(path), folder);
  if (below.isEmpty()) {
    // The same file reached through a link to the folder, or the other way.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (!realFolder.isEmpty() && !realPath.isEmpty()) below = partBelow(realPath, realFolder);
  }
  return below.isEmpty() ? path : below;
}

void renamePictureFiles(Database& db, const std::function<QString(const QString&)>& rename) {
  const QString table = db.tableName(table::kPictureProperties);
  if (table.isEmpty()) return;
  const QString quoted = Database::quoteIdentifier(table);
  // DISTINCT and the empty check mean rename is called once per location and never for an empty
  // one.
  const Recordset locations = db.query("SELECT DISTINCT \"Location\" FROM " + quoted + " WHERE \"Location\" <> ''");
  std::vector<std::pair<QString, QString>> renamed;
  for (int r = 0; r < locations.recordCount(); ++r) {
    const QString location = locations.at(r, 0).toString();
    const QString to = rename(location);
    if (to != location) renamed.emplace_back(location, to);
  }
  if (renamed.empty()) return;
  // All the updates run inside one WriteScope and are committed together after the last one.
  WriteScope step(db);
  for (const auto& [from, to] : renamed)
    db.execute("UPDATE " + quoted + " SET \"Location\" = ? WHERE \"Location\" = ?", {to, from});
  step.commit();
}

}  // namespace lorvane
