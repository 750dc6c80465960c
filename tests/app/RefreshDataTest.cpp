// The main window's "Refresh Data" button over sources that cannot be
// imported: the message is shown and the rows imported before stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include "AssembledProgram.h"
#include "DesignerFrameFixture.h"
#include "datasource/engine/DataImport.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "support/ProgressWindow.h"

namespace lorvane {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A press and release of the left button in the middle of the button.
void click(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST(RefreshData, AFailedImportKeepsThePreviousRows) {
  test::DesignerFrameFixture fixture;
  test::PromptRecorder& recorder = fixture.recorder;
  writeSetting("PageSetup", "DontShow", "1");
  ASSERT_NE(fixture.load(), nullptr);
  MainWindow& frame = fixture.frame();
  Database& db = fixture.project().db();

  const QString path = test::dataFolder() + "/names.csv";
  writeFile(path, "Name\nAda\nGrace\n");
  DBConnectionRow row;
  row.DataSource = path;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  row.AutoRefresh = 0;
  writeConnection(db, row);
  frame.show();
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  click(frame.refreshButton());
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QString rows = R"(SELECT group_concat("Name" || ':' || "Remove", ',') FROM "DataSource")";
  ASSERT_EQ(db.scalar(rows).toString(), "Ada:0,Grace:0");

  QByteArray wide;
  for (int i = 1; i <= 2000; ++i) wide += (i > 1 ? ",c" : "c") + QByteArray::number(i);
  const QString tooWide = "The data source has 2000 columns, but a project can take at most 1997 columns. Leave out "
                          "the columns that the labels do not need and try again.";
  struct Case {
    const char* what;
    QByteArray content;
    QStringList boxes;
  };
  const Case cases[] = {
      {"empty file", "", {"There are no data in the text file " + path}},
      {"too many columns", wide + "\n1", {"(3) - " + tooWide}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    writeFile(path, c.content);
    click(frame.refreshButton());
    EXPECT_EQ(recorder.texts(), c.boxes);
    EXPECT_EQ(db.scalar(rows).toString(), "Ada:0,Grace:0");
  }
  frame.shutDown();
}

// Another program still writes the text file while Refresh Data reads it:
// the rows are not taken (the last may be half a row), the message names
// the last line read, and the rows imported before stay.
TEST(RefreshData, ATextFileWrittenWhileItIsReadIsNotTaken) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start();
  test::PromptRecorder& recorder = program.recorder;
  Database& db = *program.project().database();
  const QString path = test::dataFolder() + "/names.csv";
  writeFile(path, "Name\nAda\nGrace\n");
  DBConnectionRow row;
  row.DataSource = path;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  row.AutoRefresh = 0;
  writeConnection(db, row);
  frame.updateProjectButtons();
  ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  const QString names = R"(SELECT group_concat("Name", ',') FROM "DataSource")";
  ASSERT_EQ(db.scalar(names).toString(), "Ada,Grace");

  // Far more rows than any machine imports before the progress window
  // shows; once it shows, the writer adds the start of one more.
  writeFile(path, "Name\n" + QByteArray("Row\n").repeated(5000000));
  bool written = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const ProgressPopup* popup = test::progressWindow();
    if (written || !popup || !popup->isVisible()) return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Ro");
    written = true;
  });
  watch.start(20);
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  watch.stop();
  ASSERT_TRUE(written);
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - The text file " + path +
                                          " changed while it was read: another program may still be writing it, and "
                                          "line 5000001, the last one read, may be cut short. Import it again once "
                                          "the file is complete."});
  EXPECT_EQ(db.scalar(names).toString(), "Ada,Grace");
}

// A project whose connection is of a kind this version does not know (a
// later version's number, or a value damaged in the file), opened with
// File > Open: Refresh Data says so and the rows the project holds stay.
TEST(RefreshData, AConnectionOfAKindThisVersionDoesNotKnowKeepsTheRows) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start();
  test::PromptRecorder& recorder = program.recorder;
  const QString path = test::dataFolder() + "/names.csv";
  writeFile(path, "Name\nAda\nGrace\n");
  DBConnectionRow row;
  row.DataSource = path;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  row.AutoRefresh = 0;
  writeConnection(*program.project().database(), row);
  frame.updateProjectButtons();
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  const QString saved = test::dataFolder() + "/names.tri";
  recorder.fileNames = {saved};
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(frame.windowTitle(), saved);
  ASSERT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();

  const QString names = R"(SELECT group_concat("Name", ',') FROM "DataSource")";
  const QString refused = "(3) - The project's data source is of a kind this version of Lorvane does not know (its "
                          "\"Connection Type\" is %1): a later version wrote it, or the project file is damaged. The "
                          "rows imported before were kept; choose the data source again in Connection Settings to "
                          "import new ones.";
  const struct {
    QVariant stored;
    QString named;
  } cases[] = {{kConnectionKinds, QString::number(kConnectionKinds)},  // the number after the last kind's
               {-1, "-1"},
               {2.5, "not a number"},
               {"text", "not a number"},
               {QVariant(), "not a number"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    const QString mutant = test::dataFolder() + "/mutant.tri";
    QFile::remove(mutant);
    ASSERT_TRUE(QFile::copy(saved, mutant));
    {
      Database db;
      db.open(mutant, Database::Mode::ReadWrite);
      db.execute(R"(UPDATE "DBConnection" SET "Connection Type" = ?)", {c.stored});
    }
    recorder.fileNames = {mutant};
    recorder.messages.clear();
    program.clickMenu("File", "openProjectAction");
    ASSERT_EQ(frame.windowTitle(), mutant);
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
    ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
    QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{refused.arg(c.named)});
    EXPECT_EQ(program.project().database()->scalar(names).toString(), "Ada,Grace");
  }
}

}  // namespace
}  // namespace lorvane
