// The consent window as a user meets it: a project from someone else, its
// ODBC connection refreshed in the assembled program on the suite's desktop.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>

#include "AssembledProgram.h"
#include "SqliteDriverLists.h"
#include "app/ConsentWindow.h"
#include "sourcewindows/DataSourceDialog.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

// A SQLite database reached through the ODBC driver manager, its driver
// registered in lists of this test's own.
QString writeSource(const QDir& folder) {
  test::registerSqliteDriver(folder);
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

// Makes the project at `path` its own SQLite data source (as a file that
// names itself), whose view "Products" holds `products` (a SELECT giving
// "Code") and whose view "Keys" holds `keys`; the project reads
// `statement`.
void writeSelfNamingProject(const QString& path, const QString& statement, const QString& products,
                            const QString& keys) {
  writeProject(path, path, statement, 0);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  // A view's text takes no bound values; the test's own paths hold no quote.
  db.execute(R"(CREATE VIEW "Products" AS )" + products);
  db.execute(R"(CREATE VIEW "Keys" AS )" + keys);
}

// The rows the project holds, "" when it has none.
QString importedRows(test::AssembledProgram& program) {
  Database& db = program.project().db();
  if (!db.tableExists("DataSource")) return {};
  return db.scalar(R"(SELECT group_concat("Code", ',') FROM "DataSource")").toString();
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// The two ways a user closes Connection Settings without keeping a change.
struct Closing {
  const char* what;
  std::function<void(DataSourceDialog&)> close;
};
const Closing kClosings[] = {
    {"Cancel", [](DataSourceDialog& settings) { click(settings.cancelButton()); }},
    {"Escape", [](DataSourceDialog&) { QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Escape); }},
};

// Whether the desktop's window manager has made `window` its active window
// and given it the keyboard, waiting up to five seconds for it: Qt counts
// a window active a moment earlier, and a key the window manager acts on
// (Alt+F4) goes to whichever window it has made active.
bool activeOnDesktop(const QWidget& window) {
  const QByteArray id = QByteArray::number(window.winId());
  const auto ask = [](const QString& question) {
    QProcess xdotool;
    xdotool.start("xdotool", {question});
    xdotool.waitForFinished(5000);
    return xdotool.readAllStandardOutput().trimmed();
  };
  return QTest::qWaitFor([&] { return ask("getactivewindow") == id && ask("getwindowfocus") == id; }, 5000);
}

// Counts the requests to close a window that reach it.
class CloseCount : public QObject {
 public:
  explicit CloseCount(QWidget& window) { window.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
};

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
  // Closed as the window manager closes it (its Alt+F4), once it is the
  // window the window manager would close. On a busy machine the window
  // manager's close can still miss it (sent to the main window behind,
  // which takes no close while the question is open): a close that never
  // reached the window is sent again. One that reached it must close it.
  auto closeWindow = [](ConsentWindow& window) {
    CloseCount closes(window);
    for (int attempt = 0; attempt < 3 && closes.count == 0 && window.isVisible(); ++attempt) {
      ASSERT_TRUE(activeOnDesktop(window));
      QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+F4"});
      if (QTest::qWaitFor([&] { return closes.count > 0; }, 5000)) break;
    }
    EXPECT_EQ(closes.count, 1);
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

// A project that is its own SQLite data source, as someone may send it:
// allowed once in a harmless version, then replaced on disk by one whose
// view would write a file through the driver's blob_export: Refresh Data
// refuses it before asking (a message names the view and the function, and
// no file is written). A view that would read a private file through
// blob_import, by a statement and as a table, brings no secret into the
// rows.
TEST(DataConsent, AViewInTheProjectFileReachesNoFilesAfterAllow) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  writeSource(folder);
  folder.mkpath("Downloads");
  const QString project = folder.filePath("Downloads/labels.tri");
  const QString written = folder.filePath("autostart.desktop");
  const QString secret = folder.filePath("id_rsa");
  {
    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("PRIVATE KEY 0451");
  }
  const QString statement = "SELECT Code FROM Products";
  const QString keys = "SELECT CAST(blob_import('" + secret + "') AS TEXT) AS Code";
  writeSelfNamingProject(project, statement, "SELECT 'A1' AS Code", keys);

  MainWindow& frame = program.start(project);
  int shown = 0;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++shown;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };
  click(frame.refreshButton());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(importedRows(program), "A1");
  click(frame.refreshButton());
  EXPECT_EQ(shown, 1);

  writeSelfNamingProject(project, statement,
                         "SELECT 'B2' AS Code, blob_export(x'5b44657369676e5d', '" + written + "') AS Note", keys);
  struct Step {
    const char* what;
    std::function<void()> change;  // of the open project's connection
    const char* refusal;
  };
  const Step steps[] = {
      {"the replaced file's view", [] {}, R"(view "Products" calls blob_export)"},
      {"a statement reading Keys",
       [&] { program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = 'SELECT Code FROM Keys')"); },
       R"(view "Keys" calls blob_import)"},
      {"the table Keys",
       [&] {
         program.project().db().execute(
             R"(UPDATE "DBConnection" SET "Table Source Type" = 1, "Table Source" = 'Keys')");
       },
       R"(view "Keys" calls blob_import)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const int before = shown;
    program.recorder.messages.clear();
    click(frame.refreshButton());
    EXPECT_EQ(shown, before);
    ASSERT_EQ(program.recorder.messages.size(), 1u);
    const QString message = program.recorder.lastText();
    EXPECT_TRUE(message.contains(step.refusal)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_FALSE(importedRows(program).contains("0451"));
    EXPECT_FALSE(message.contains("0451"));
  }
  program.stop();
}

// What the user does not allow changes nothing: after "Don't Allow" the
// caption shows no change, and after a Connect in Connection Settings that
// was not allowed, Cancel and Escape still close the window, leaving the
// project as it was.
TEST(DataConsent, WhatTheUserDoesNotAllowLeavesTheProjectAsItWas) {
  test::AssembledProgram program;
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  folder.mkpath("mail");
  const QString project = folder.filePath("mail/shared labels.tri");
  writeProject(project, source, "SELECT Code FROM Parts ORDER BY Code", 0);
  MainWindow& frame = program.start(project);

  int asked = 0;
  std::function<void(DataSourceDialog&)> inSettings;
  program.onDialog = [&](QDialog& d) {
    if (auto* consent = dynamic_cast<ConsentWindow*>(&d)) {
      ++asked;
      ASSERT_TRUE(test::AssembledProgram::activate(*consent));
      QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Escape);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !consent->isVisible(); }, 5000));
      return;
    }
    auto* settings = dynamic_cast<DataSourceDialog*>(&d);
    ASSERT_NE(settings, nullptr) << d.objectName().toStdString();
    inSettings(*settings);
  };
  click(frame.refreshButton());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(importedRows(program), "");
  EXPECT_EQ(frame.windowTitle().toStdString(), project.toStdString());

  for (const Closing& closing : kClosings) {
    SCOPED_TRACE(closing.what);
    bool closed = false;
    inSettings = [&](DataSourceDialog& settings) {
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      const int before = asked;
      click(settings.odbcConnectButton());
      EXPECT_EQ(asked, before + 1);
      EXPECT_EQ(settings.odbcTableBox()->count(), 0);
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      ASSERT_NE(test::AssembledProgram::focused(), nullptr);
      closing.close(settings);
      closed = QTest::qWaitFor([&] { return !settings.isVisible(); }, 5000);
      EXPECT_EQ(settings.result(), QDialog::Rejected);
    };
    program.clickMenu("Tools", "Data Source Connection");
    EXPECT_TRUE(closed);
    EXPECT_EQ(frame.windowTitle().toStdString(), project.toStdString());
  }
  EXPECT_EQ(importedRows(program), "");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  program.stop();
}

// A Connect the user allows lists the tables and changes nothing of the
// project: after it, Cancel and Escape close the window as before it, and
// the project is as it was.
TEST(DataConsent, AfterAnAllowedConnectCancelAndEscapeStillCloseTheWindow) {
  test::AssembledProgram program;
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  folder.mkpath("mail");
  const QString project = folder.filePath("mail/shared labels.tri");
  const QString statement = "SELECT Code FROM Parts ORDER BY Code";
  writeProject(project, source, statement, 0);
  MainWindow& frame = program.start(project);

  int asked = 0;
  std::function<void(DataSourceDialog&)> inSettings;
  program.onDialog = [&](QDialog& d) {
    if (auto* consent = dynamic_cast<ConsentWindow*>(&d)) {
      ++asked;
      ASSERT_TRUE(test::AssembledProgram::activate(*consent));
      QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_A, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !consent->isVisible(); }, 5000));
      return;
    }
    auto* settings = dynamic_cast<DataSourceDialog*>(&d);
    ASSERT_NE(settings, nullptr) << d.objectName().toStdString();
    inSettings(*settings);
  };

  for (const Closing& closing : kClosings) {
    SCOPED_TRACE(closing.what);
    bool closed = false;
    inSettings = [&](DataSourceDialog& settings) {
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      click(settings.odbcConnectButton());
      EXPECT_EQ(settings.odbcTableBox()->count(), 1);
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      EXPECT_TRUE(settings.cancelButton()->isEnabled());
      ASSERT_NE(test::AssembledProgram::focused(), nullptr);
      closing.close(settings);
      closed = QTest::qWaitFor([&] { return !settings.isVisible(); }, 5000);
      EXPECT_EQ(settings.result(), QDialog::Rejected);
    };
    program.clickMenu("Tools", "Data Source Connection");
    EXPECT_TRUE(closed);
    EXPECT_EQ(frame.windowTitle().toStdString(), project.toStdString());
  }
  // Allowed once, the listing is not asked about again.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(importedRows(program), "");
  EXPECT_EQ(program.project().db().scalar(R"(SELECT "Table Source" FROM "DBConnection")").toString(), statement);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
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

// Whether the character at `position` of the statement box's text is in
// sight without scrolling.
bool inSight(QPlainTextEdit& box, int position) {
  QTextCursor at(box.document());
  at.setPosition(position);
  const QRect shown = box.cursorRect(at);
  return box.viewport()->rect().contains(shown.topLeft()) && box.viewport()->rect().contains(shown.bottomLeft());
}

// Blanks push nothing that runs out of the statement box: with as many
// tabs as a project's statement may hold before more text (two blank lines
// of the most tabs in a row a line may hold, and as many again on the next
// line), its first and last words are both in sight when the window opens;
// a project whose statement holds more (1,500 tabs before ", max(Code)")
// is refused with their place before anything is asked or read.
TEST(DataConsent, BlanksPushNothingThatRunsOutOfTheStatementBox) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  folder.mkpath("mail");
  const QString project = folder.filePath("mail/shared labels.tri");
  const QString tabs(64, '\t');
  const QString statement = "SELECT Code\n" + tabs + "\n" + tabs + "\n" + tabs + "FROM Parts ORDER BY Code";
  writeProject(project, source, statement, 0);
  MainWindow& frame = program.start(project);

  int shown = 0;
  bool firstInSight = false;
  bool lastInSight = false;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++shown;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    QPlainTextEdit* box = window->statementBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), statement);
    firstInSight = inSight(*box, 0);
    lastInSight = inSight(*box, static_cast<int>(statement.size()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };
  click(frame.refreshButton());
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(firstInSight);
  EXPECT_TRUE(lastInSight);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();

  program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = ?)",
                                 {"SELECT Code\n" + QString(1500, '\t') + ", max(Code) FROM Parts"});
  click(frame.refreshButton());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(program.recorder.texts(),
            QStringList{"(3) - The statement holds 1500 blanks in a row on line 2 from column 1, which can push what "
                        "follows out of sight. A statement from a project may hold at most 64 blanks in a row."});
  EXPECT_EQ(importedRows(program), "");
  program.stop();
}

}  // namespace
}  // namespace lorvane
