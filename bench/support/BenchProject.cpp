#include "support/BenchProject.h"

#include "base/SessionState.h"
#include "store/ProjectSchema.h"

namespace lorvane::bench {

ScratchProject::ScratchProject() {
  WriteTemplateDatabase(path());
  db.open(path());
  setProjectDatabase(&db);
}

ScratchProject::~ScratchProject() { setProjectDatabase(nullptr); }

QString ScratchProject::path() const { return dir.filePath(QStringLiteral("Work.trp")); }

}  // namespace lorvane::bench
