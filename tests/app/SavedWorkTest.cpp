// What the user did is what Save writes: undo and redo, a new data source,
// and a project file another copy of the program changed meanwhile. Driven
// through the main window start-up makes, as a user drives it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "AssembledProgram.h"
#include "items/TextItem.h"
#include "platform/Database.h"

namespace lorvane {
namespace {

// A key as a person types it: to the widget with the focus.
void type(QKeyCombination key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

std::string titleOf(const QWidget& window) { return window.windowTitle().toStdString(); }

// How many items of `kind` the current snapshot of the project file holds.
int itemsSaved(const QString& file, ItemKind kind) {
  Database saved;
  saved.open(file, Database::Mode::ReadOnly);
  return saved
      .scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND "Type" = ?)", {static_cast<int>(kind)})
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

  ASSERT_NE(program.designer()->text(1), nullptr);
  QTest::mouseClick(program.designer()->text(1), Qt::LeftButton);
  type(Qt::Key_Delete);
  ASSERT_EQ(frame.itemSelector()->count(), 2);
  QTest::mouseClick(frame.zoomInButton(), Qt::LeftButton);
  EXPECT_EQ(titleOf(frame), (file + " *").toStdString());
  type(Qt::CTRL | Qt::Key_S);
  EXPECT_EQ(itemsSaved(file, ItemKind::Text), 0);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('|').toStdString();
}

}  // namespace
}  // namespace lorvane
