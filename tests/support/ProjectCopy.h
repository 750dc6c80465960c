#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "base/SessionState.h"

namespace lorvane::test {

// A fresh working copy of the built template, open as the project database
// for the length of one test.
class ProjectCopy {
 public:
  ProjectCopy() {
    path = dir.filePath("Work.trp");
    QFile::copy(AppPaths::templateFile(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db.open(path);
    setProjectDatabase(&db);
  }
  ~ProjectCopy() { setProjectDatabase(nullptr); }
  ProjectCopy(const ProjectCopy&) = delete;
  ProjectCopy& operator=(const ProjectCopy&) = delete;

  QTemporaryDir dir;
  QString path;
  Database db;
};

}  // namespace lorvane::test
