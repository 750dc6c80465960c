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
#include "SqliteDriverLists.h"
#include "app/ConsentWindow.h"
#include "sourcewindows/DataSourceDialog.h"
#include "platform/AppPaths.h"
#include "support/ProgressWindow.h"

namespace lorvane {
namespace {

// An SQLite database reached through the ODBC driver manager, its driver
// registered in lists of this test's own.
QString writeSource(const QDir& folder) {
  test::registerSqliteDriver(folder);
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

// The desktop's windows from the bottom to the top, as the window manager
// stacks them.
QList<WId> stackedWindows() {
  QList<WId> ids;
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) {
    ADD_FAILURE() << "xprop (x11-utils) could not tell the windows' stacking order";
    return ids;
  }
  const QByteArray answer = xprop.readAllStandardOutput();
  for (const QByteArray& part : answer.mid(answer.indexOf('#') + 1).split(','))
    ids << part.trimmed().toULongLong(nullptr, 16);
  return ids;
}

// A project's statement that never ends (the user allowed it), refreshed
// with Refresh Data of the main window or of Connection Settings: once the
// progress window shows, Escape pressed where the keyboard is stops the
// import as a click on the window does: where the desktop left it (the
// window the import was started from, or the progress window), on the main
// window after a click on it or after it was made active, or on the
// progress window the user gave it to. The progress window stays above the
// main window the user clicked or made active. The import says it was
// cancelled and brings no rows, Connection Settings stays open, and the
// next refresh asks nothing and runs again. (An Escape that is lost leaves
// the import to a click after ten seconds, and the case fails.)
TEST(ImportStop, EscapeStopsARunningImportWhereverTheKeyboardIs) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  const QString source = writeSource(folder);
  const QString project = folder.filePath("never ending.tri");
  writeProject(project, source,
               "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT max(n) AS Code FROM r");
  MainWindow& frame = program.start(project);

  // Gives the keyboard to the window the import was started from, or to the
  // progress window, as the user does; the window it went to, or none when
  // it is left where the desktop put it (either of the two).
  using GiveKeyboard = std::function<QWidget*(QWidget& started, ProgressPopup& progress)>;
  const GiveKeyboard leave = [](QWidget&, ProgressPopup&) -> QWidget* { return nullptr; };
  const GiveKeyboard click = [](QWidget& started, ProgressPopup&) {
    const QPoint at = started.mapToGlobal(QPoint(started.width() / 4, started.height() - 20));
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    xdotool({"click", "1"});
    return &started;
  };
  const GiveKeyboard activate = [](QWidget& started, ProgressPopup&) {
    xdotool({"windowactivate", "--sync", QString::number(started.winId())});
    return &started;
  };
  const GiveKeyboard toProgress = [](QWidget&, ProgressPopup& progress) -> QWidget* {
    xdotool({"windowactivate", "--sync", QString::number(progress.winId())});
    return &progress;
  };

  // Refreshes from `started` with `refresh`, and once the progress window
  // shows, gives the keyboard away with `give` and presses Escape.
  auto refreshAndEscape = [&](QWidget& started, QAbstractButton& refresh, const GiveKeyboard& give) {
    enum { Importing, KeyboardGiven, Pressed, Clicked } step = Importing;
    QElapsedTimer sinceStep;
    QByteArray keyboardAt;
    QByteArray keyboardWanted;
    bool keyboardMoved = false;
    QList<QByteArray> keyboardLeft;  // where the desktop may have left it
    bool progressOnTop = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ProgressPopup* popup = test::progressWindow();
      if (!popup || !popup->isVisible()) return;
      switch (step) {
        case Importing:
          if (QWidget* given = give(started, *popup)) {
            keyboardWanted = QByteArray::number(given->winId());
          } else {
            keyboardMoved = true;
            keyboardLeft = {QByteArray::number(started.winId()), QByteArray::number(popup->winId())};
          }
          step = KeyboardGiven;
          sinceStep.start();
          return;
        case KeyboardGiven: {
          // Once the window manager has acted on what the user did: given
          // the keyboard away, and restacked the windows with it.
          if (!keyboardMoved) {
            keyboardAt = xdotool({"getwindowfocus", "-f"});
            keyboardMoved = keyboardAt == keyboardWanted;
            if (!keyboardMoved && !sinceStep.hasExpired(5000)) return;
            sinceStep.start();
          }
          const QList<WId> stacked = stackedWindows();
          progressOnTop = stacked.indexOf(popup->winId()) > stacked.indexOf(started.winId());
          if (!progressOnTop && !sinceStep.hasExpired(5000)) return;
          if (!keyboardLeft.isEmpty()) keyboardAt = xdotool({"getwindowfocus", "-f"});
          xdotool({"key", "Escape"});
          step = Pressed;
          sinceStep.start();
          return;
        }
        case Pressed:
          if (sinceStep.hasExpired(10000)) {
            step = Clicked;
            QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
          }
          return;
        case Clicked:
          return;
      }
    });
    watch.start(20);
    QTest::mouseClick(&refresh, Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(step, Pressed);
    EXPECT_TRUE(progressOnTop);
    if (keyboardLeft.isEmpty()) {
      EXPECT_EQ(keyboardAt, keyboardWanted);
    } else {
      EXPECT_TRUE(keyboardLeft.contains(keyboardAt)) << keyboardAt.toStdString();
    }
    EXPECT_EQ(test::progressWindow(), nullptr);
    EXPECT_FALSE(program.project().db().tableExists("DataSource"));
  };

  int asked = 0;
  std::function<void(DataSourceDialog&)> inSettings;
  program.onDialog = [&](QDialog& d) {
    if (auto* settings = dynamic_cast<DataSourceDialog*>(&d)) return inSettings(*settings);
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++asked;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };

  const std::pair<const char*, GiveKeyboard> fromMain[] = {
      {"main window, the keyboard left where the desktop put it", leave},
      {"main window, clicked", click},
      {"main window, made active", activate},
      {"main window, the progress window given the keyboard", toProgress},
  };
  for (const auto& [what, give] : fromMain) {
    SCOPED_TRACE(what);
    program.recorder.messages.clear();
    refreshAndEscape(frame, *frame.refreshButton(), give);
    EXPECT_EQ(program.recorder.texts(), QStringList{"Operation cancelled"});
  }
  EXPECT_EQ(asked, 1);

  const std::pair<const char*, GiveKeyboard> fromSettings[] = {
      {"Connection Settings, the keyboard left where the desktop put it", leave},
  };
  for (const auto& place : fromSettings) {
    SCOPED_TRACE(place.first);
    const auto& give = place.second;
    program.recorder.messages.clear();
    bool stillOpen = false;
    inSettings = [&](DataSourceDialog& settings) {
      // Modal, as the program shows it (the tests' prompt only shows it).
      settings.hide();
      settings.setWindowModality(Qt::ApplicationModal);
      settings.show();
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      refreshAndEscape(settings, *settings.refreshDataButton(), give);
      stillOpen = settings.isVisible();
      QTest::mouseClick(settings.cancelButton(), Qt::LeftButton);
    };
    program.clickMenu("Tools", "Data Source Connection");
    EXPECT_TRUE(stillOpen);
  }
  EXPECT_EQ(asked, 1);
  program.stop();
}

}  // namespace
}  // namespace lorvane
