/*
 * Implements Project: it holds the Database connection in use, the project's file with a stamp of
 * that file on disk, and the modified flag, whose changes it signals. The connection is either the
 * project's own member or one set from outside.
 */
#include "store/Project.h"

#include <QDir>
#include <QFileInfo>

#include "platform/AppPaths.h"

namespace lorvane {

Project::Project(QObject* parent) : QObject(parent) {}

Project::~Project() {
  // Only the project's own connection is closed here; one handed in through setDatabase is only
  // forgotten.
  if (database_ == &connection_) close();
  else setDatabase(nullptr);
}

Database& Project::db() const {
  return requireOpen(database_);
}

void Project::setDatabase(Database* db) { database_ = db; }

void Project::close() {
  Database* db = database_;
  if (!db) return;
  // The pointer is cleared first, so database() is already null while the connection closes.
  setDatabase(nullptr);
  db->close();
}

bool Project::hasFileOfItsOwn() const {
  if (file_.isEmpty()) return false;
  const auto clean = [](const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
  // Cleaned absolute paths compare equal even when one is written relative or with "..".
  return clean(file_) != clean(AppPaths::workFile());
}

void Project::rememberFileOnDisk(const FileStamp& stamp) {
  stampedFile_ = file_;
  fileStamp_ = stamp;
}

bool Project::fileChangedOnDisk() const {
  // No check is made when the stamp belongs to another file or the file did not exist when
  // stamped.
  if (!hasFileOfItsOwn() || stampedFile_ != file_ || !fileStamp_.exists) return false;
  const FileStamp now = FileStamp::of(file_);
  // A file gone since is saved again under its name without a question.
  return now.exists && now != fileStamp_;
}

void Project::setModified(bool modified) {
  // An unchanged value emits nothing.
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified);
}

}  // namespace lorvane
