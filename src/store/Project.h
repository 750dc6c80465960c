#pragma once

#include <QObject>
#include <QString>

#include "platform/Database.h"
#include "platform/SafeFiles.h"

namespace lorvane {

// The open project: the connection to its working copy while one is open,
// the file it was opened from or saved to, and whether it was changed since.
// One is made at start-up and handed to whoever works on the project; tests
// make their own.
class Project : public QObject {
  Q_OBJECT

 public:
  explicit Project(QObject* parent = nullptr);
  ~Project() override;

  // The working copy's connection; null while no project is open.
  Database* database() const { return database_; }
  // The open connection; throws AppError when no project is open.
  Database& db() const;
  // The connection the project opens its working copy with.
  Database& connection() { return connection_; }
  // Makes `db` the project's connection (null: none); a test hands in its own.
  void setDatabase(Database* db);
  // Forgets and closes the connection, if one is open.
  void close();

  // The file the project was opened from or saved to; the working copy while
  // the project has no file of its own.
  const QString& file() const { return file_; }
  void setFile(const QString& file) { file_ = file; }
  // Whether the project was opened from or saved to a file of its own (not
  // only the working copy).
  bool hasFileOfItsOwn() const;
  // The project's file as it was on disk when the project was opened from
  // it or saved to it.
  void rememberFileOnDisk(const FileStamp& stamp);
  // True when that file is no longer as it was then: another program, or
  // another copy of this one, wrote it or put another file in its place.
  bool fileChangedOnDisk() const;

  // The project was changed since it was opened or saved.
  bool modified() const { return modified_; }
  void setModified(bool modified);

 signals:
  void modifiedChanged(bool modified);

 private:
  Database connection_;
  Database* database_ = nullptr;
  QString file_;
  // The file the stamp belongs to, and the stamp.
  QString stampedFile_;
  FileStamp fileStamp_;
  bool modified_ = false;
};

}  // namespace lorvane
