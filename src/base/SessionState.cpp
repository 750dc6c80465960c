/*
 * Holds the project database pointer: null until setProjectDatabase stores one, which
 * ProjectDatabase returns.
 */
#include "base/SessionState.h"

namespace lorvane {

namespace {
Database* g_projectDatabase = nullptr;
}

Database* ProjectDatabase() { return g_projectDatabase; }
void setProjectDatabase(Database* db) { g_projectDatabase = db; }

}  // namespace lorvane
