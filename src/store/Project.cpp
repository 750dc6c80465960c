#include "store/Project.h"

#include "platform/AppError.h"

namespace lorvane {

Project::Project(QObject* parent) : QObject(parent) {}

Project::~Project() {
  if (database_ == &connection_) close();
  else setDatabase(nullptr);
}

Database& Project::db() const {
  if (!database_ || !database_->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
  return *database_;
}

void Project::setDatabase(Database* db) { database_ = db; }

void Project::close() {
  Database* db = database_;
  if (!db) return;
  setDatabase(nullptr);
  db->close();
}

void Project::setModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified);
}

}  // namespace lorvane
