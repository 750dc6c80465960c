#pragma once

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace lorvane::test {

// SQLite's ODBC driver registered in driver manager lists of the test's
// own in `folder` (odbcinst.ini, and an empty odbc.ini), which the driver
// manager then reads instead of the machine's.
inline void registerSqliteDriver(const QDir& folder) {
  QFile lists(folder.filePath("odbcinst.ini"));
  EXPECT_TRUE(lists.open(QIODevice::WriteOnly | QIODevice::Truncate));
  lists.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
  lists.close();
  QFile sources(folder.filePath("odbc.ini"));
  EXPECT_TRUE(sources.open(QIODevice::WriteOnly | QIODevice::Truncate));
  sources.close();
  qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
  qputenv("ODBCINI", QFile::encodeName(folder.filePath("odbc.ini")));
}

}  // namespace lorvane::test
