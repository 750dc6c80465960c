// A project whose labels print the orders of an Access database, refreshed
// from the main window after the database was damaged: the user is told
// which table cannot be read in full, or that the list of tables cannot
// name one, and the rows imported before stay.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "AssembledProgram.h"
#include "ImportedProjectFile.h"

namespace lorvane {
namespace {

// The damaged copies of the sample database, made into `folder`.
void makeDamagedCopies(const QString& sample, const QString& folder) {
  QProcess script;
  script.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/damaged/make-damaged-pages.py"), folder, sample});
  ASSERT_TRUE(script.waitForFinished(60000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

// A project file beside `database`, whose barcode shows the order number
// of each row of the table "Orders", imported once; it is refreshed on
// request only.
QString writeProjectFile(const QTemporaryDir& dir, const QString& database) {
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Access;
  connection.DataSource = database;
  connection.TableSourceType = TableSourceKind::Table;
  connection.TableSource = QStringLiteral("Orders");
  connection.AutoRefresh = 0;
  return test::writeImportedProjectFile(dir, "Orders.tri", "OrderID", connection);
}

TEST(DamagedAccess, RefreshDataTellsWhichTableCannotBeReadAndKeepsTheRows) {
  QTemporaryDir dir;
  const QString sample = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/nwind.mdb");
  const QString database = dir.filePath("orders.mdb");
  ASSERT_TRUE(QFile::copy(sample, database));
  const QString damaged = dir.filePath("damaged");
  makeDamagedCopies(sample, damaged);

  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start(writeProjectFile(dir, database));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  Database& db = *program.project().database();
  const QString rows = R"(SELECT count(*) || ' ' || min("OrderID") || ' ' || max("OrderID") FROM "DataSource")";
  const QString imported = "830 10248 11077";
  ASSERT_EQ(db.scalar(rows).toString(), imported);
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));

  // One page of the orders is lost to zeros.
  ASSERT_TRUE(QFile::remove(database));
  ASSERT_TRUE(QFile::copy(QDir(damaged).filePath("zeroed-page.mdb"), database));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(),
            QStringList{"(3) - The Access database " + database +
                        " is damaged: page 506, which the table \"Orders\" lists among its pages, holds none of its "
                        "rows. Access's Compact and Repair Database command may mend it."});
  EXPECT_EQ(db.scalar(rows).toString(), imported);

  // The definition counts one row more than the pages hold.
  recorder.messages.clear();
  ASSERT_TRUE(QFile::remove(database));
  ASSERT_TRUE(QFile::copy(QDir(damaged).filePath("row-count.mdb"), database));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(),
            QStringList{"(3) - The Access database " + database +
                        " is damaged: only 830 of the 831 rows of the table \"Orders\" can be read. Access's Compact "
                        "and Repair Database command may mend it."});
  EXPECT_EQ(db.scalar(rows).toString(), imported);

  // A record of the orders says it holds one column fewer than it does.
  recorder.messages.clear();
  ASSERT_TRUE(QFile::remove(database));
  ASSERT_TRUE(QFile::copy(QDir(damaged).filePath("record-columns-fewer.mdb"), database));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(),
            QStringList{"(3) - The Access database " + database +
                        " is damaged: a record of the table \"Orders\" on page 506 cannot be read: the number of "
                        "columns it says it holds (13) does not fit the table. Access's Compact and Repair Database "
                        "command may mend it."});
  EXPECT_EQ(db.scalar(rows).toString(), imported);

  // The list of tables lost the name of another table's entry.
  recorder.messages.clear();
  ASSERT_TRUE(QFile::remove(database));
  ASSERT_TRUE(QFile::copy(QDir(damaged).filePath("catalog-name-lost.mdb"), database));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(),
            QStringList{"(3) - The Access database " + database +
                        " is damaged: its list of tables cannot name one of them (the entry on page 22). Access's "
                        "Compact and Repair Database command may mend it."});
  EXPECT_EQ(db.scalar(rows).toString(), imported);
}

}  // namespace
}  // namespace lorvane
