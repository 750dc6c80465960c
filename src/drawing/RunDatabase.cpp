/*
 * Hands a drawing run its project's database, throwing AppError 91 when the project is null or has
 * no database.
 */
#include "drawing/RunDatabase.h"

#include "platform/AppError.h"
#include "store/Project.h"

namespace lorvane {

Database& runDatabase(Project* project) {
  Database* db = project ? project->database() : nullptr;
  if (!db) throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
  return *db;
}

Database& runDatabase(Project& project) { return runDatabase(&project); }

}  // namespace lorvane
