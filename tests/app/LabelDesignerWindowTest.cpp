#include "app/LabelDesignerWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>

#include "DesignerFrameFixture.h"
#include "items/LabelSurface.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"

namespace lorvane {
namespace {

TEST(LabelDesignerWindow, ShowsTheProjectInTheMainWindow) {
  test::DesignerFrameFixture fixture;
  auto* designer = fixture.load();
  MainWindow& frame = fixture.frame();
  ASSERT_NE(designer, nullptr);
  // The designer's menus stand in the bar.
  QStringList titles;
  for (QAction* a : frame.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Tools", "&Help"}));
  EXPECT_EQ(frame.itemSelector()->currentText(), "Main Label");
  EXPECT_FALSE(frame.printPreviewButton()->isEnabled());

  // The insert buttons reach the designer; the selector follows.
  frame.addBarcodeButton()->click();
  EXPECT_EQ(frame.itemSelector()->currentText(), "Barcode  - 123456");
  EXPECT_TRUE(frame.printPreviewButton()->isEnabled());
  EXPECT_TRUE(frame.saveAsImageButton()->isEnabled());
  EXPECT_TRUE(frame.saveProjectButton()->isEnabled());
  EXPECT_TRUE(frame.windowTitle().endsWith(" *"));
  // Choosing the label in the selector selects it on the surface.
  frame.itemSelector()->setCurrentIndex(frame.itemSelector()->findText("Main Label"));
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  EXPECT_DOUBLE_EQ(frame.designer()->labelWidth(), designer->labelSurface()->realWidth());
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join("|").toStdString();
  frame.shutDown();
}

// The designer's items look field references up in the imported rows.
TEST(LabelDesignerWindow, ItemsShowTheLongestMarkedValueOfAField) {
  test::DesignerFrameFixture fixture;
  auto* designer = fixture.load();
  ASSERT_NE(designer, nullptr);
  Database& db = *fixture.project().database();
  db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "Print Label" INTEGER))");
  db.execute(R"(INSERT INTO "DataSource" VALUES (1, 'abc', 1), (2, 'abcdef', 0), (3, 'ab', 1))");
  EXPECT_EQ(firstRowValue(designer->fieldValues, "{Name}"), "abc");
  EXPECT_EQ(firstRowValue(designer->fieldValues, "plain"), "plain");
  fixture.frame().shutDown();
}

// File > Open on an empty ".tri": said to be no project, and the label in
// the designer stays as it was, with its working copy.
TEST(LabelDesignerWindow, OpeningAnEmptyFileKeepsTheLabelInTheDesigner) {
  test::DesignerFrameFixture fixture;
  auto* designer = fixture.load();
  ASSERT_NE(designer, nullptr);
  MainWindow& frame = fixture.frame();
  frame.addBarcodeButton()->click();
  const QString title = frame.windowTitle();
  QFile work(AppPaths::workFile());
  ASSERT_TRUE(work.open(QIODevice::ReadOnly));
  const QByteArray before = work.readAll();
  work.close();
  const QString empty = QDir(QFileInfo(AppPaths::workFile()).path()).filePath("empty.tri");
  QFile(empty).open(QIODevice::WriteOnly);
  fixture.recorder.messages.clear();
  fixture.recorder.answers.push_back(MessageAnswer::No);  // do not save first
  fixture.recorder.fileNames.push_back(empty);
  designer->action("openProjectAction")->trigger();
  EXPECT_EQ(fixture.recorder.texts(),
            (QStringList{"Do you Want to Save the Existing Project", "Invalid Project File"}));
  EXPECT_EQ(frame.designer() ? frame.designer()->widget() : nullptr, designer);
  EXPECT_EQ(frame.itemSelector()->findText("Barcode  - 123456") >= 0, true);
  EXPECT_EQ(frame.windowTitle(), title);
  ASSERT_TRUE(work.open(QIODevice::ReadOnly));
  EXPECT_EQ(work.readAll(), before);
  ASSERT_NE(fixture.project().database(), nullptr);
  frame.shutDown();
}

// The project's disk fills up while the user edits: the user is told the
// disk is full, and is not asked to report it as a fault of the program.
TEST(LabelDesignerWindow, AFullDiskDuringAnEditIsSaidAsSuch) {
  test::DesignerFrameFixture fixture;
  ASSERT_NE(fixture.load(), nullptr);
  MainWindow& frame = fixture.frame();
  QStringList reports;
  ErrorReporter errorReporter;
  QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                   [&](const ErrorReport& r) { reports << r.frameCaption; });
  // The database may grow no further: the same error as a full disk.
  Database* db = fixture.project().database();
  ASSERT_NE(db, nullptr);
  db->execute("PRAGMA max_page_count = " + db->scalar("PRAGMA page_count").toString());
  for (int i = 0; i < 200 && fixture.recorder.messages.empty() && reports.isEmpty(); ++i)
    frame.addTextButton()->click();
  EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
  ASSERT_FALSE(fixture.recorder.messages.empty());
  for (const QString& text : fixture.recorder.texts()) EXPECT_EQ(text, DiskFullText());
  frame.shutDown();
}

// A project whose items carry sizes no item can take (negative, not a
// number, endless) opens with at most one message, and no error report.
TEST(LabelDesignerWindow, BadSizesFromAProjectFileRaiseNoBurstOfBoxes) {
  test::DesignerFrameFixture fixture;
  auto* designer = fixture.load();
  ASSERT_NE(designer, nullptr);
  MainWindow& frame = fixture.frame();
  frame.addBarcodeButton()->click();
  frame.addTextButton()->click();
  const QString path = QDir(QFileInfo(AppPaths::workFile()).path()).filePath("bad.tri");
  fixture.recorder.fileNames.push_back(path);
  frame.saveProjectButton()->click();
  ASSERT_EQ(fixture.project().file(), path);
  frame.shutDown();
  closeProjectDatabase(fixture.project());
  {
    Database db;
    db.open(path, Database::Mode::ReadWrite);
    db.execute(R"(UPDATE "BarcodeProperties" SET "Width" = -5000, "Height" = 'nan', "Left" = 'inf')");
    db.execute(R"(UPDATE "TextProperties" SET "Width" = 'nan', "Height" = -1, "Top" = '-inf')");
  }
  ASSERT_NE(fixture.load(), nullptr);  // the last run's work
  QStringList reports;
  ErrorReporter errorReporter;
  QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                   [&](const ErrorReport& r) { reports << r.frameCaption; });
  fixture.recorder.messages.clear();
  fixture.recorder.answers.push_back(MessageAnswer::No);  // do not save the resumed work
  fixture.recorder.fileNames.push_back(path);
  fixture.frame().openProjectButton()->click();
  ASSERT_NE(fixture.frame().designer(), nullptr);
  fixture.recorder.messages.erase(fixture.recorder.messages.begin());  // the save question
  EXPECT_EQ(fixture.project().file(), path);
  EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
  EXPECT_LE(fixture.recorder.messages.size(), 1u) << fixture.recorder.texts().join("|").toStdString();
  fixture.frame().shutDown();
}

}  // namespace
}  // namespace lorvane
