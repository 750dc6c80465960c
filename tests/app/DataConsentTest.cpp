// The consent window as a user meets it: a project from someone else, its
// ODBC connection refreshed in the assembled program on the suite's desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>

#include "AssembledProgram.h"
#include "app/ConsentWindow.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

// A SQLite database reached through the ODBC driver manager, its driver
// registered in lists of this test's own.
QString writeSource(const QDir& folder) {
  QFile(folder.filePath("odbcinst.ini")).remove();
  QFile lists(folder.filePath("odbcinst.ini"));
  EXPECT_TRUE(lists.open(QIODevice::WriteOnly));
  lists.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
  lists.close();
  QFile sources(folder.filePath("odbc.ini"));
  EXPECT_TRUE(sources.open(QIODevice::WriteOnly));
  sources.close();
  qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
  qputenv("ODBCINI", QFile::encodeName(folder.filePath("odbc.ini")));
  const QString path = folder.filePath("stock.db");
  Database db;
  db.open(path, Database::Mode::Create);
  db.execute(R"(CREATE TABLE "Parts" ("Code" TEXT))");
  db.execute(R"(INSERT INTO "Parts" VALUES ('A1'), ('B2'))");
  return path;
}

// A project as someone may send it: a label whose text shows {Code}, and a
// connection to `source` that runs `statement`.
void writeProject(const QString& path, const QString& source, const QString& statement, int autoRefresh) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  db.execute(R"(
    INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",
      "Label Shape", "Locked") VALUES (1, 5000, 2500, 0, '1', 1, 0);
    INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",
      "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",
      "Back Color", "Locked", "WordWrap") VALUES (1, 1, 100, 100, 2000, 400, 1, 0, '{Code}', 14, 'Arial', 0, 0,
      0, 0, 0, 16777215, 0, 1);
    INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1), (1, 2, 1, 1, 1);
    INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label');
  )");
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",
                "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names",
                "AutoRefresh") VALUES (3, ?, '', '', '', 3, ?, '', 0, ?))",
             {"DRIVER={SQLite3};Database=" + source, statement, autoRefresh});
}

// The rows the project holds, "" when it has none.
QString importedRows(test::AssembledProgram& program) {
  Database& db = program.project().db();
  if (!db.tableExists("DataSource")) return {};
  return db.scalar(R"(SELECT group_concat("Code", ',') FROM "DataSource")").toString();
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Nothing connects until the user allows exactly that connection and
// statement: Escape, Return (Don't Allow is the default) and closing the
// window leave the project without rows; Alt+A brings them, and is
// remembered; a changed statement asks again, also before Print Preview.
TEST(DataConsent, NothingConnectsUntilTheUserAllowsThatConnectionAndStatement) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  folder.mkpath("mail");
  const QString project = folder.filePath("mail/shared labels.tri");
  const QString first = "SELECT Code FROM Parts ORDER BY Code";
  writeProject(project, source, first, 0);

  MainWindow& frame = program.start(project);
  ASSERT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  ASSERT_TRUE(frame.refreshButton()->isVisible());

  int shown = 0;
  QString statementShown;
  QStringList detailsShown;
  std::function<void(ConsentWindow&)> answer;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++shown;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    ASSERT_EQ(QApplication::focusWidget(), window->dontAllowButton());
    statementShown = window->statementBox() ? window->statementBox()->toPlainText() : QString();
    detailsShown.clear();
    for (const QLabel* label : window->findChildren<QLabel*>()) detailsShown << label->text();
    answer(*window);
    EXPECT_FALSE(window->isVisible());
  };
  // A button's access letter presses it as a click does: shown pressed
  // for a moment first.
  auto keyToFocus = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [key, modifiers](ConsentWindow& window) {
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    };
  };
  // Closed as the window manager closes it (its Alt+F4).
  auto closeWindow = [](ConsentWindow& window) {
    QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+F4"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
  };
  struct Step {
    const char* what;
    std::function<void(ConsentWindow&)> answer;
    QString rows;
  };
  const Step steps[] = {
      {"Escape", keyToFocus(Qt::Key_Escape), ""},
      {"Return", keyToFocus(Qt::Key_Return), ""},
      {"closing the window", closeWindow, ""},
      {"Alt+A", keyToFocus(Qt::Key_A, Qt::AltModifier), "A1,B2"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    answer = step.answer;
    const int before = shown;
    click(frame.refreshButton());
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(importedRows(program), step.rows);
    EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  }
  // What the window named.
  EXPECT_EQ(statementShown, first);
  for (const QString& expected : {QString("Driver:"), QString("SQLite3"), QString("Database:"), source,
                                  QString("Password:"), QString("(none)")})
    EXPECT_TRUE(detailsShown.contains(expected)) << expected.toStdString();

  // Allowed once: the same connection and statement refresh without asking.
  click(frame.refreshButton());
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(importedRows(program), "A1,B2");

  // The project's statement changes: asked again.
  const QString second = "SELECT Code FROM Parts WHERE Code = 'B2'";
  program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = ?)", {second});
  answer = keyToFocus(Qt::Key_A, Qt::AltModifier);
  click(frame.refreshButton());
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(statementShown, second);
  EXPECT_EQ(importedRows(program), "B2");

  // Before Print Preview too: Don't Allow shows the labels of the rows the
  // project has.
  program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = ?, "AutoRefresh" = 1)",
                                 {QString("SELECT 'Z9' AS Code")});
  answer = keyToFocus(Qt::Key_Escape);
  click(frame.printPreviewButton());
  EXPECT_EQ(shown, 6);
  EXPECT_TRUE(frame.closePreviewButton()->isVisible());
  EXPECT_EQ(importedRows(program), "B2");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  click(frame.closePreviewButton());
  program.stop();
}

// A project naming a data source set up here, its statement opening with
// many lines of comments: the window names the user the data source keeps,
// says its password is stored with it, and opens with the statement's first
// line that runs at the top of its box.
TEST(DataConsent, TheWindowShowsTheDataSourcesLoginAndWhereTheStatementRuns) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  QFile(folder.filePath("odbcinst.ini")).remove();
  QFile(folder.filePath("odbc.ini")).remove();
  QFile drivers(folder.filePath("odbcinst.ini"));
  ASSERT_TRUE(drivers.open(QIODevice::WriteOnly));
  drivers.write("[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n");
  drivers.close();
  QFile sources(folder.filePath("odbc.ini"));
  ASSERT_TRUE(sources.open(QIODevice::WriteOnly));
  sources.write("[Shop]\nDriver=PostgreSQL\nServername=db.example\nPort=5432\nDatabase=labels\n"
                "Username=label_admin\nPassword=admin\n");
  sources.close();
  QString statement;
  for (int line = 1; line <= 40; ++line) statement += QString("-- a note on the labels, line %1\n").arg(line);
  statement += "SELECT \"Code\" FROM \"Parts\"";
  const QString project = folder.filePath("shop labels.tri");
  writeProject(project, source, statement, 0);
  {
    Database db;
    db.open(project, Database::Mode::ReadWrite);
    db.execute(R"(UPDATE "DBConnection" SET "Connection String" = 'DSN=Shop')");
  }

  MainWindow& frame = program.start(project);
  ASSERT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  int shown = 0;
  QStringList detailsShown;
  QString firstLineShown;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++shown;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    for (const QLabel* label : window->findChildren<QLabel*>()) detailsShown << label->text();
    QPlainTextEdit* box = window->statementBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), statement);
    firstLineShown = box->cursorForPosition(QPoint(2, 2)).block().text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };
  click(frame.refreshButton());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(firstLineShown, "SELECT \"Code\" FROM \"Parts\"");
  for (const QString& expected : {QString("Shop"), QString("db.example"), QString("User:"), QString("label_admin"),
                                  QString("Password:"), QString("stored with the data source")})
    EXPECT_TRUE(detailsShown.contains(expected)) << expected.toStdString();
  EXPECT_EQ(importedRows(program), "");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  program.stop();
}

}  // namespace
}  // namespace lorvane
