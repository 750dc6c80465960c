/*
 * Builds a scratch project by writing the template database as Work.trp, opening it, then
 * attaching it to the project.
 */
#include "support/BenchProject.h"

#include "store/ProjectSchema.h"

namespace lorvane::bench {

ScratchProject::ScratchProject() {
  WriteTemplateDatabase(path());
  db.open(path());
  project.setDatabase(&db);
}

QString ScratchProject::path() const { return dir.filePath(QStringLiteral("Work.trp")); }

}  // namespace lorvane::bench
