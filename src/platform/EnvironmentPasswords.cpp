/*
 * Unsets each variable named; unsetting one that is not set changes nothing.
 */
#include "platform/EnvironmentPasswords.h"

#include <QtGlobal>

namespace lorvane {

void removeEnvironmentPasswords() {
  for (const char* name : {"PGPASSWORD", "PGSERVICE", "MYSQL_PWD"}) qunsetenv(name);
}

}  // namespace lorvane
