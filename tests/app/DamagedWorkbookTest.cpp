// A project whose labels print the rows of a LibreOffice workbook,
// refreshed from the main window after the workbook was damaged on its
// way: what the other readers refuse is refused with a message naming the
// part and the damage, and the rows imported before stay; what they read
// (other zip writers' records, a part listed twice) brings its rows.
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

const QString kSeeds = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/damaged-xlsx/");

// The damaged copies of `seed`, made into `folder`.
void makeDamagedCopies(const QString& seed, const QString& folder) {
  QProcess script;
  script.start(QStringLiteral("/usr/bin/python3"), {kSeeds + "make-mutants.py", folder, seed});
  ASSERT_TRUE(script.waitForFinished(120000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

// A project file whose barcode shows the code of each row of the sheet
// "Items" of `book`, imported once; it is refreshed on request only.
QString writeProjectFile(const QTemporaryDir& dir, const QString& book) {
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Workbook;
  connection.DataSource = book;
  connection.TableSource = QStringLiteral("Items");
  connection.FirstRowFieldNames = true;
  connection.AutoRefresh = 0;
  return test::writeImportedProjectFile(dir, "Items.tri", "Code", connection);
}

TEST(DamagedWorkbook, RefreshDataRefusesTheDamageAndKeepsTheRowsOrReadsWhatOthersRead) {
  QTemporaryDir dir;
  const QString seed = kSeeds + "libreoffice-items.xlsx";
  const QString book = dir.filePath("items.xlsx");
  ASSERT_TRUE(QFile::copy(seed, book));
  const QString damaged = dir.filePath("damaged");
  makeDamagedCopies(seed, damaged);

  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start(writeProjectFile(dir, book));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  Database& db = *program.project().database();
  const QString rows = R"(SELECT count(*) || ' ' || sum("Qty") || ' ' || max("Code") FROM "DataSource")";
  const QString imported = "60 1460 C060";
  ASSERT_EQ(db.scalar(rows).toString(), imported);
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));

  const QString sheet = "(3) - The workbook is damaged: xl/worksheets/sheet1.xml cannot be read (%1).";
  const struct {
    const char* kind;
    QString message;  // none when the copy is read
    QString rows;
  } cases[] = {
      // Cut after its 58th row, sizes and check sum those of what is left.
      {"sheet-cut-after-a-row", sheet.arg("it ends before its elements are closed"), imported},
      // Stored unpacked, a digit changed under the check sum of the old one.
      {"digit-changed-stored-old-crc", sheet.arg("its bytes do not match the check sum the archive holds for them"),
       imported},
      {"texts-one-fewer",
       "(3) - The workbook is damaged: its shared texts (xl/sharedStrings.xml) number 131 where it says they number "
       "132.",
       imported},
      {"two-sheets-one-part",
       "(3) - The workbook is damaged: the sheets 'Items' and 'Small' both point at xl/worksheets/sheet1.xml.",
       imported},
      {"number-beyond-double",
       "(3) - The workbook cannot be imported: the cell Items!D4 holds 1.8E+308, a number larger than any a cell can "
       "hold.",
       imported},
      // ZIP64 records in every entry; the sheet listed twice, the last
      // copy with Qty 99 where the first has 28, which other readers read.
      {"zip64-everywhere", {}, imported},
      {"two-entries-one-name-changed-last", {}, "60 1531 C060"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    recorder.messages.clear();
    ASSERT_TRUE(QFile::remove(book));
    ASSERT_TRUE(QFile::copy(QDir(damaged).filePath(QString("libreoffice-items--%1.xlsx").arg(c.kind)), book));
    QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(db.scalar(rows).toString(), c.rows);
  }
}

}  // namespace
}  // namespace lorvane
