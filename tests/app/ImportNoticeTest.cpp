// What the main window's commands that import tell of the rows: a
// workbook whose formulas have no stored result, and a text file read as
// Windows-1252, are told as the connection dialog's status line tells
// them.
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

// A project file whose barcode shows the "Code" column of `connection`,
// imported again before each preview.
QString writeProjectFile(const QTemporaryDir& dir, DBConnectionRow connection) {
  test::ProjectCopy copy;
  Database& db = copy.db;
  copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                        .sourceType = 1,
                        .value = "{Code}",
                        .showText = true,
                        .fullScaling = true});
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

// The openpyxl workbook's sheet.
QString writeProjectFile(const QTemporaryDir& dir) {
  const QString book = dir.filePath("formulas.xlsx");
  EXPECT_TRUE(QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/openpyxl-formulas.xlsx"), book));
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Workbook;
  connection.DataSource = book;
  connection.TableSource = QStringLiteral("Data");
  return writeProjectFile(dir, connection);
}

// A text file of `content`, fields split at ';'.
QString writeTextProjectFile(const QTemporaryDir& dir, const QByteArray& content) {
  const QString text = dir.filePath("codes.csv");
  QFile file(text);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  DBConnectionRow connection;
  connection.DataSource = text;
  connection.Delimiter = QStringLiteral(";");
  return writeProjectFile(dir, connection);
}

void acceptResolution(QDialog& d) {
  if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
}

TEST(ImportNotice, EveryCommandThatImportsSaysWhichValuesCameInEmpty) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = acceptResolution;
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


// A file in Windows-1252 with one line in UTF-8 (which reads as two
// characters a letter there): Print Preview and Refresh Data say how it
// was read, as the connection dialog does.
TEST(ImportNotice, PrintPreviewAndRefreshDataSayATextFileWasReadAsWindows1252) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  program.onDialog = acceptResolution;
  MainWindow& frame = program.start(
      writeTextProjectFile(dir, "Code;Name\r\nA1;Caf\xE9 cr\xE8me\r\nB2;Gr\xC3\xBC\xC3\x9F" "e\r\nC3;na\xEFve\r\n"));
  test::PromptRecorder& recorder = program.recorder;
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QStringList notice = {"The file is not UTF-8 and was read as Windows-1252."};

  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  ASSERT_TRUE(frame.previewMode().active());
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);

  recorder.messages.clear();
  program.project().database()->execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 0)");
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(recorder.texts(), notice);
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT group_concat("Name", '|') FROM "DataSource")").toString(),
            QString::fromUtf8("Caf\u00e9 cr\u00e8me|Gr\u00c3\u00bc\u00c3\u0178e|na\u00efve"));
}

}  // namespace
}  // namespace lorvane
