// A workbook whose formulas have no stored result, refreshed by each of the
// main window's commands that import: every one tells the user which
// values came in empty, as the connection dialog's status line does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AssembledProgram.h"
#include "datasource/DataImport.h"
#include "output/SaveAsImage.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// A project file whose barcode shows the "Code" column of the openpyxl
// workbook's sheet, imported again before each preview.
QString writeProjectFile(const QTemporaryDir& dir) {
  const QString book = dir.filePath("formulas.xlsx");
  EXPECT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/openpyxl-formulas.xlsx"), book));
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
  connection.TableSource = QStringLiteral("Data");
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

}  // namespace
}  // namespace lorvane
