#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "store/Project.h"

namespace lorvane::test {

// A fresh working copy of the built template, open as a project for the
// length of one test.
class ProjectCopy {
 public:
  ProjectCopy() {
    path = dir.filePath("Work.trp");
    QFile::copy(AppPaths::templateFile(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db.open(path);
    project.setDatabase(&db);
  }
  ProjectCopy(const ProjectCopy&) = delete;
  ProjectCopy& operator=(const ProjectCopy&) = delete;

  QTemporaryDir dir;
  QString path;
  Database db;
  // The open project, for what takes one; goes before its connection.
  Project project;
};

}  // namespace lorvane::test
