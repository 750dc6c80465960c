#include "store/StoreDatabase.h"

#include <gtest/gtest.h>

#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// A run keeps what it counted while the stamp stays: reads leave it, a write
// on the run's own connection and a commit by another connection change it.
TEST(DataStamp, ChangesWithEveryWriteToTheRowsAndWithNoRead) {
  test::ProjectCopy project;
  Database& db = project.db;
  db.execute("CREATE TABLE Here (x)");
  const DataStamp first = dataStampOf(db);
  db.scalar("SELECT COUNT(*) FROM Here");
  EXPECT_EQ(dataStampOf(db), first);

  db.execute("INSERT INTO Here VALUES (1)");
  const DataStamp written = dataStampOf(db);
  EXPECT_NE(written, first);

  Database other;
  other.open(project.path);
  other.execute("CREATE TABLE Beside (x)");
  EXPECT_NE(dataStampOf(db), written);

  // The same counters on another connection are another stamp.
  EXPECT_NE(dataStampOf(other).db, dataStampOf(db).db);
}

}  // namespace
}  // namespace lorvane
