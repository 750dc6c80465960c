/*
 * Reads the data folder from LORVANE_HOME, which the test main sets, and the executables folder
 * from the build definition, or else the working folder.
 */
#include "support/TestEnv.h"

#include <QDir>

namespace lorvane::test {

QString dataFolder() { return qEnvironmentVariable("LORVANE_HOME"); }

void resetDataFolder() {
  QDir dir(dataFolder());
  dir.removeRecursively();
  QDir().mkpath(dataFolder());
}

QString binFolder() {
#ifdef LORVANE_BIN_DIR
  return QStringLiteral(LORVANE_BIN_DIR);
#else
  return QDir::currentPath();
#endif
}

}  // namespace lorvane::test
