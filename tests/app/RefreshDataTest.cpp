// The main window's "Refresh Data" button over sources that cannot be
// imported: the message is shown and the rows imported before stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include "DesignerFrameFixture.h"
#include "datasource/DataImport.h"
#include "platform/Database.h"
#include "platform/Settings.h"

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

}  // namespace
}  // namespace lorvane
