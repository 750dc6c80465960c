// A running import stops from the keyboard as from the mouse: Escape, in
// the assembled program on the suite's desktop, wherever the window
// manager left the keyboard.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "AssembledProgram.h"
#include "app/ConsentWindow.h"
#include "platform/AppPaths.h"
#include "support/ProgressWindow.h"

namespace lorvane {
namespace {

// An SQLite database reached through the ODBC driver manager, its driver
// registered in lists of this test's own.
QString writeSource(const QDir& folder) {
  QFile lists(folder.filePath("odbcinst.ini"));
  EXPECT_TRUE(lists.open(QIODevice::WriteOnly | QIODevice::Truncate));
  lists.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
  lists.close();
  QFile sources(folder.filePath("odbc.ini"));
  EXPECT_TRUE(sources.open(QIODevice::WriteOnly | QIODevice::Truncate));
  sources.close();
  qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
  qputenv("ODBCINI", QFile::encodeName(folder.filePath("odbc.ini")));
  const QString path = folder.filePath("stock.db");
  Database db;
  db.open(path, Database::Mode::Create);
  db.execute(R"(CREATE TABLE "Parts" ("Code" TEXT))");
  db.execute(R"(INSERT INTO "Parts" VALUES ('A1'))");
  return path;
}

// A project reading `statement` from the database at `source`.
void writeProject(const QString& path, const QString& source, const QString& statement) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",
                "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names",
                "AutoRefresh") VALUES (3, ?, '', '', '', 3, ?, '', 0, 0))",
             {"DRIVER={SQLite3};Database=" + source, statement});
}

// What xdotool answers on the suite's desktop.
QByteArray xdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  process.waitForFinished(5000);
  return process.readAllStandardOutput().trimmed();
}

// A project's statement that never ends (the user allowed it), refreshed
// with Refresh Data: once the progress window shows, Escape pressed where
// the keyboard is stops the import as a click on the window does, whether
// the desktop left the keyboard with the main window (where it stays when
// the progress window shows) or the user gave it to the progress window.
// The import says it was cancelled and brings no rows, and the next
// refresh asks nothing and runs again. (An Escape that is lost leaves the
// import to a click after ten seconds, and the case fails.)
TEST(ImportStop, EscapeStopsARunningImportWhereverTheKeyboardIs) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  const QString project = folder.filePath("never ending.tri");
  writeProject(project, source,
               "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT max(n) AS Code FROM r");
  MainWindow& frame = program.start(project);
  int asked = 0;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++asked;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };

  struct Case {
    const char* where;
    std::function<QWidget*(ProgressPopup&)> keyboard;  // the window given the keyboard
  };
  const Case cases[] = {
      {"the main window", [&](ProgressPopup&) -> QWidget* { return &frame; }},
      {"the progress window", [](ProgressPopup& popup) -> QWidget* { return &popup; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    program.recorder.messages.clear();
    bool pressed = false;
    bool clicked = false;
    QElapsedTimer sincePressed;
    QByteArray keyboardAt;
    QByteArray keyboardWanted;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ProgressPopup* popup = test::progressWindow();
      if (!popup || !popup->isVisible()) return;
      if (pressed) {
        if (!clicked && sincePressed.hasExpired(10000)) {
          clicked = true;
          QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
        }
        return;
      }
      pressed = true;
      sincePressed.start();
      keyboardWanted = QByteArray::number(c.keyboard(*popup)->winId());
      xdotool({"windowactivate", "--sync", QString::fromLatin1(keyboardWanted)});
      keyboardAt = xdotool({"getwindowfocus", "-f"});
      xdotool({"key", "Escape"});
    });
    watch.start(20);
    QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(keyboardAt, keyboardWanted);
    EXPECT_EQ(test::progressWindow(), nullptr);
    EXPECT_EQ(program.recorder.texts(), QStringList{"Operation cancelled"});
    EXPECT_FALSE(program.project().db().tableExists("DataSource"));
  }
  EXPECT_EQ(asked, 1);
  program.stop();
}

}  // namespace
}  // namespace lorvane
