// A workbook whose formulas have no stored result, refreshed by each of the
// main window's commands that import: every one tells the user which
// values came in empty, as the connection dialog's status line does. And
// .xls workbooks of other producers refreshed with Refresh Data: every row
// comes in, and formulas stored unworked are told of.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AssembledProgram.h"
#include "DialogInput.h"
#include "datasource/DataImport.h"
#include "output/SaveAsImage.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// A project file whose barcode shows the "Code" column of a copy of the
// producer's workbook `name`, its rows from `sheet`, imported again before
// each preview.
QString writeProjectFile(const QTemporaryDir& dir, const QString& name = "openpyxl-formulas.xlsx",
                         const QString& sheet = "Data") {
  const QString book = dir.filePath(name);
  EXPECT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/") + name, book));
  test::ProjectCopy copy;
  Database& db = copy.db;
  copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                        .sourceType = 1,
                        .value = "{Code}",
                        .showText = true,
                        .fullScaling = true});
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Workbook;
  connection.DataSource = book;
  connection.TableSource = sheet;
  connection.FirstRowFieldNames = true;
  connection.AutoRefresh = 1;
  writeConnection(db, connection);
  const ImportOutcome imported = importRows(&db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_TRUE(imported.imported()) << imported.reason.toStdString();
  copy.project.setDatabase(nullptr);
  db.close();
  const QString path = dir.filePath("Labels.tri");
  EXPECT_TRUE(QFile::copy(copy.path, path));
  return path;
}

TEST(ImportNotice, EveryCommandThatImportsSaysWhichValuesCameInEmpty) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = [](QDialog& d) {
    if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
  };
  MainWindow& frame = program.start(writeProjectFile(dir));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QStringList notice = {
      "6 formula cells have no result stored in the workbook; they were imported empty. The first is Data!C2."};

  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  ASSERT_TRUE(frame.previewMode().active());
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);

  recorder.messages.clear();
  const QString images = dir.filePath("images");
  ASSERT_TRUE(QDir().mkpath(images));
  recorder.fileNames.push_back(images + "/label.png");
  QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(QDir(images).entryList({"label*.PNG"}, QDir::Files).size(), 3);

  // Refresh Data shows while the rows are refreshed on request only.
  recorder.messages.clear();
  program.project().database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 3);
}

// LibreOffice's True/False cells, a byte longer than their fields, and its
// error cells; then the same project's source changed to a workbook whose
// formulas Spreadsheet::WriteExcel stored as 0, to be worked out when it
// opens.
TEST(ImportNotice, RefreshDataReadsEachProducersXls) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  MainWindow& frame = program.start(writeProjectFile(dir, "libreoffice-flags.xls", "Flags"));
  test::PromptRecorder& recorder = program.recorder;
  Project& project = program.project();
  project.database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  project.database()->execute(R"(DELETE FROM "DataSource")");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));

  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  EXPECT_EQ(test::importedRows(project), (QStringList{"1|A1|True|#DIV/0!|first", "2|B2|False|#N/A|",
                                                      "3|C3|True|#VALUE!|third", "4|D4|False|#DIV/0!|last"}));

  ASSERT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/writeexcel-formulas.xls"),
                          dir.filePath("writeexcel-formulas.xls")));
  project.database()->execute(R"(UPDATE "DBConnection" SET "Data Source" = ?, "Table Source" = 'Data')",
                              {dir.filePath("writeexcel-formulas.xls")});
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), QStringList{"6 formula cells have no result stored in the workbook; they were imported "
                                          "empty. The first is Data!C2."});
  EXPECT_EQ(test::importedRows(project), (QStringList{"A1|4|||first", "B2|0|||", "C3|7|||last"}));
}

}  // namespace
}  // namespace lorvane
