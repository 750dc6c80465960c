// What the user did is what Save writes: undo and redo, a new data source,
// and a project file another copy of the program changed meanwhile. Driven
// through the main window start-up makes, as a user drives it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "AssembledProgram.h"
#include "sourcewindows/DataSourceDialog.h"
#include "items/TextItem.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "support/DesignerItems.h"
#include "platform/SafeFiles.h"

namespace lorvane {
namespace {

// A key as a person types it: to the widget with the focus.
void type(QKeyCombination key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

std::string titleOf(const QWidget& window) { return window.windowTitle().toStdString(); }

// How many items of `kind` the current snapshot of the project file holds.
int itemsSaved(const QString& file, ItemKind kind) {
  Database saved;
  saved.open(file, Database::Mode::ReadOnly);
  return saved
      .scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND "Type" = ?)",
              {static_cast<qlonglong>(kindCode(kind))})
      .toInt();
}

// After a save, Undo and Redo mark the project changed like any edit, and
// Ctrl+S writes the label as they left it; so does a Delete that empties a
// label with a file of its own, also once the zoom rebuilt the designer.
TEST(SavedWork, UndoRedoAndEmptyingTheLabelAreSaved) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  const QString file = QDir(test::dataFolder()).filePath("undone.tri");
  program.recorder.fileNames = {file};
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(titleOf(frame), file.toStdString());
  ASSERT_EQ(itemsSaved(file, ItemKind::Text), 1);

  struct Step {
    QKeyCombination key;
    int textsSaved;
  };
  const Step steps[] = {{Qt::CTRL | Qt::Key_Z, 0}, {Qt::CTRL | Qt::Key_Y, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    type(step.key);
    EXPECT_EQ(titleOf(frame), (file + " *").toStdString());
    EXPECT_TRUE(frame.saveProjectButton()->isEnabled());
    type(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(titleOf(frame), file.toStdString());
    EXPECT_FALSE(frame.saveProjectButton()->isEnabled());
    EXPECT_EQ(itemsSaved(file, ItemKind::Text), step.textsSaved);
  }

  ASSERT_NE(test::designerItem<TextItem>(*program.designer(), 1), nullptr);
  QTest::mouseClick(test::designerItem<TextItem>(*program.designer(), 1), Qt::LeftButton);
  type(Qt::Key_Delete);
  ASSERT_EQ(frame.itemSelector()->count(), 2);
  QTest::mouseClick(frame.zoomInButton(), Qt::LeftButton);
  EXPECT_EQ(titleOf(frame), (file + " *").toStdString());
  type(Qt::CTRL | Qt::Key_S);
  EXPECT_EQ(itemsSaved(file, ItemKind::Text), 0);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('|').toStdString();
}

// The data source as the project file holds it: the file (relative to the
// project's folder when it lies there), the delimiter, and the imported
// codes in their order.
QString sourceSaved(const QString& file) {
  Database saved;
  saved.open(file, Database::Mode::ReadOnly);
  const QString connection =
      saved.scalar(R"(SELECT "Data Source" || '|' || "Delimiter" || '|' || "AutoRefresh" FROM "DBConnection")").toString();
  return connection + "|" + saved.scalar(R"(SELECT group_concat("Code", ' ') FROM "DataSource" ORDER BY "Count")").toString();
}

// A file, sheet, delimiter or statement picked in Connection Settings, and
// rows read again with Refresh Data, mark the project changed; Save writes
// the connection and the rows the working copy holds.
TEST(SavedWork, ADataSourceChangeIsSaved) {
  test::AssembledProgram program;
  const QString first = QDir(test::dataFolder()).filePath("first.csv");
  const QString second = QDir(test::dataFolder()).filePath("second.csv");
  writeFile(first, "Code,Name\nA1,Alpha\n");
  writeFile(second, "Code;Name\nB1;Beta\nB2;Bravo\n");
  MainWindow& frame = program.start();
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  const QString file = QDir(test::dataFolder()).filePath("data.tri");

  // Picks `source` with Browse and `delimiter`, then OK.
  const auto connect = [&](const QString& source, DataSourceDialog::Delimiter delimiter, bool autoRefresh) {
    program.onDialog = [&](QDialog& d) {
      auto& dialog = dynamic_cast<DataSourceDialog&>(d);
      program.recorder.fileNames = {source};
      QTest::mouseClick(dialog.browseTextFileButton(), Qt::LeftButton);
      QTest::mouseClick(dialog.delimiterButton(delimiter), Qt::LeftButton);
      if (!dialog.textFirstRowNamesBox()->isChecked()) QTest::mouseClick(dialog.textFirstRowNamesBox(), Qt::LeftButton);
      if (dialog.autoRefreshBox()->isChecked() != autoRefresh) QTest::mouseClick(dialog.autoRefreshBox(), Qt::LeftButton);
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    };
    program.clickMenu("Tools", "Data Source Connection");
    program.onDialog = nullptr;
  };
  connect(first, DataSourceDialog::Delimiter::Comma, true);
  program.recorder.fileNames = {file};
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(titleOf(frame), file.toStdString());
  EXPECT_EQ(sourceSaved(file), "first.csv|,|1|A1");

  connect(second, DataSourceDialog::Delimiter::Semicolon, false);
  EXPECT_EQ(titleOf(frame), (file + " *").toStdString());
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  EXPECT_EQ(titleOf(frame), file.toStdString());
  EXPECT_EQ(sourceSaved(file), "second.csv|;|0|B1 B2");

  // The source changed; Refresh Data on the toolbar reads it again.
  writeFile(second, "Code;Name\nB3;Charlie\n");
  // The button shows as the window comes back to the front.
  ASSERT_TRUE(test::AssembledProgram::activate(frame));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.refreshButton()->isVisible(); }, 5000));
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(titleOf(frame), (file + " *").toStdString());
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  EXPECT_EQ(sourceSaved(file), "second.csv|;|0|B3");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('|').toStdString();
}

// Another copy of the program, in a data folder of its own, opens `file`,
// pastes the item its clipboard file holds (a copy of `clipboard`) with
// Edit > Paste and saves, by the keys a user types; it ends once the file
// is written.
::testing::AssertionResult pasteAndSaveInAnotherCopy(const QString& file, const QString& clipboard) {
  QTemporaryDir home;
  QFile ini(home.filePath("Lorvane.ini"));
  if (!ini.open(QIODevice::WriteOnly) || ini.write("[Check]\nUpdates=1\n") < 0)
    return ::testing::AssertionFailure() << "no settings for the other copy";
  ini.close();
  if (!QFile::copy(clipboard, home.filePath(QFileInfo(clipboard).fileName())))
    return ::testing::AssertionFailure() << "no clipboard file for the other copy";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LORVANE_HOME", home.path());
  const FileStamp before = FileStamp::of(file);
  QProcess other;
  other.setProcessEnvironment(env);
  other.start(LORVANE_PROGRAM, {file});
  if (!other.waitForStarted()) return ::testing::AssertionFailure() << "the other copy did not start";
  // Its caption names the file once the project is open. The desktop makes
  // it the active window before it has the keyboard: the keys wait for that.
  QProcess keys;
  keys.start("xdotool", {"search", "--sync", "--all", "--onlyvisible", "--pid", QString::number(other.processId()), "--name",
                         QRegularExpression::escape(QFileInfo(file).fileName()), "windowactivate", "--sync",
                         "windowfocus", "--sync", "key", "--clearmodifiers", "--delay", "300", "alt+e", "p", "ctrl+s"});
  keys.waitForFinished(60000);
  const bool saved = QTest::qWaitFor([&] { return FileStamp::of(file) != before; }, 30000);
  other.kill();
  other.waitForFinished();
  if (!saved)
    return ::testing::AssertionFailure() << "the other copy did not save: " << keys.exitCode() << " "
                                         << keys.readAllStandardOutput().toStdString()
                                         << keys.readAllStandardError().toStdString()
                                         << other.readAllStandardError().toStdString();
  return ::testing::AssertionSuccess();
}

struct ChangedFileCase {
  const char* name;
  MessageAnswer answer;
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) { *os << c.name; }

class TwoCopiesOnOneFile : public ::testing::TestWithParam<ChangedFileCase> {};

// Two copies of the program on one project file: B opened it, A adds a text
// and saves, then B adds two and saves. B is asked first, and A's text is
// replaced only when B says so; another name keeps both, Cancel keeps A's.
TEST_P(TwoCopiesOnOneFile, SaveAsksBeforeReplacingTheOtherCopysWork) {
  test::AssembledProgram program;
  MainWindow& first = program.start();
  const QString shared = QDir(test::dataFolder()).filePath("shared.tri");
  QTest::mouseClick(first.addTextButton(), Qt::LeftButton);
  QTest::mouseClick(test::designerItem<TextItem>(*program.designer(), 1), Qt::LeftButton);
  type(Qt::CTRL | Qt::Key_C);  // the other copy pastes this text
  program.recorder.fileNames = {shared};
  QTest::mouseClick(first.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(itemsSaved(shared, ItemKind::Text), 1);
  program.stop();

  MainWindow& b = program.start(shared);
  ASSERT_TRUE(pasteAndSaveInAnotherCopy(shared, AppPaths::clipboardFile()));
  ASSERT_EQ(itemsSaved(shared, ItemKind::Text), 2);
  ASSERT_TRUE(test::AssembledProgram::activate(b));
  QTest::mouseClick(b.addTextButton(), Qt::LeftButton);
  QTest::mouseClick(b.addTextButton(), Qt::LeftButton);
  const QString other = QDir(test::dataFolder()).filePath("other.tri");
  program.recorder.answers = {GetParam().answer};
  program.recorder.fileNames = {other};
  QTest::mouseClick(b.saveProjectButton(), Qt::LeftButton);
  ASSERT_EQ(program.recorder.messages.size(), 1u);
  EXPECT_EQ(program.recorder.messages[0].text, ChangedOnDiskQuestion(shared));
  EXPECT_EQ(program.recorder.messages[0].buttons, MessageButtons::ReplaceSaveAsCancel);
  switch (GetParam().answer) {
    case MessageAnswer::Replace:
      EXPECT_EQ(itemsSaved(shared, ItemKind::Text), 3);
      EXPECT_EQ(titleOf(b), shared.toStdString());
      break;
    case MessageAnswer::SaveAs:
      EXPECT_EQ(itemsSaved(shared, ItemKind::Text), 2);
      EXPECT_EQ(itemsSaved(other, ItemKind::Text), 3);
      EXPECT_EQ(titleOf(b), other.toStdString());
      break;
    default:
      EXPECT_EQ(itemsSaved(shared, ItemKind::Text), 2);
      EXPECT_EQ(titleOf(b), (shared + " *").toStdString());
      break;
  }
  // What this copy wrote itself it replaces without asking; the file it
  // was told about it asks about again.
  QTest::mouseClick(b.addTextButton(), Qt::LeftButton);
  QTest::mouseClick(b.saveProjectButton(), Qt::LeftButton);
  EXPECT_EQ(program.recorder.messages.size(), GetParam().answer == MessageAnswer::Cancel ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(SavedWork, TwoCopiesOnOneFile,
                         ::testing::Values(ChangedFileCase{"Replace", MessageAnswer::Replace},
                                           ChangedFileCase{"SaveAs", MessageAnswer::SaveAs},
                                           ChangedFileCase{"Cancel", MessageAnswer::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
