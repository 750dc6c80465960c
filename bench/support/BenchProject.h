#pragma once

#include <QString>
#include <QTemporaryDir>

#include "platform/Database.h"
#include "store/Project.h"

namespace lorvane::bench {

// A new project made from the template as "Work.trp" in a temporary folder
// of its own: open, and the program's project until it goes.
class ScratchProject {
 public:
  ScratchProject();
  ScratchProject(const ScratchProject&) = delete;
  ScratchProject& operator=(const ScratchProject&) = delete;

  QString path() const;

  QTemporaryDir dir;
  Database db;
  Project project;
};

}  // namespace lorvane::bench
