/*
 * Tests the main window's toolbar buttons and item selector against a fake designer that appends
 * one string to calls for each request it gets, so each test checks behaviour by comparing those
 * strings. Every test builds its MainWindow over the fixture's shared Project. SetUp resets the
 * data folder first, so database files from one test never reach the next.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include "FakeDesigner.h"
#include "platform/Database.h"
#include "app/ToolbarButton.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "store/Project.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::resetDataFolder(); }
  test::PromptRecorder recorder;
  Project project;
  QStringList calls;
};

TEST_F(MainWindowTest, SelectorIsSortedAndDrivesTheDesignerSelection) {
  MainWindow frame(project);
  frame.installDesigner(std::make_unique<test::FakeDesigner>(&calls));
  // After clearing, the selector holds one blank entry at index 0, so three names give a count of
  // four. The names come back sorted by text, not in the order they were added.
  frame.clearItemSelector();
  frame.addItemSelectorEntry("Text2", 2);
  frame.addItemSelectorEntry("Barcode1", 1);
  frame.addItemSelectorEntry("Picture1", 1);
  QComboBox* box = frame.itemSelector();
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(0), "");
  EXPECT_EQ(box->itemText(1), "Barcode1");
  EXPECT_EQ(box->itemText(3), "Text2");
  EXPECT_TRUE(calls.isEmpty());  // filling the list selects nothing

  // Index 3 is Text2. The call string carries the entry's name and the number it was added with.
  box->setCurrentIndex(3);
  EXPECT_EQ(calls, QStringList{"selectFromItemSelector Text2 2 1"});
  calls.clear();
  // Choosing the blank entry clears the selection instead of selecting an item.
  box->setCurrentIndex(0);
  EXPECT_EQ(calls, QStringList({"clearSelection", "hideSelectionHandles", "showDimensionLines 0"}));
}

TEST_F(MainWindowTest, InsertButtonsAskTheDesignerForTheirItem) {
  MainWindow frame(project);
  frame.addBarcodeButton()->click();  // no designer yet: nothing happens
  frame.installDesigner(std::make_unique<test::FakeDesigner>(&calls));
  frame.addBarcodeButton()->click();
  frame.addTextButton()->click();
  frame.addPictureButton()->click();
  EXPECT_EQ(calls, QStringList({"insertItem Barcode", "insertItem Text", "insertItem Picture"}));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(MainWindowTest, RefreshDataIsOfferedForAConnectionWithoutAutomaticRefresh) {
  struct Case {
    const char* setup;
    bool shown;
  };
  // Empty setup leaves no DBConnection table. The button shows only for a row whose AutoRefresh is
  // 0 or NULL; an empty table or AutoRefresh 1 hides it.
  const Case cases[] = {
      {"", false},
      {"CREATE TABLE DBConnection (ID INTEGER, AutoRefresh INTEGER)", false},
      {"CREATE TABLE DBConnection (ID INTEGER, AutoRefresh INTEGER); INSERT INTO DBConnection VALUES (1, 0)", true},
      {"CREATE TABLE DBConnection (ID INTEGER, AutoRefresh INTEGER); INSERT INTO DBConnection VALUES (1, 1)", false},
      {"CREATE TABLE DBConnection (ID INTEGER, AutoRefresh INTEGER); INSERT INTO DBConnection VALUES (1, NULL)",
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    Database db;
    // Each case opens its own file (conn0.db, conn1.db, ...), so tables from one case don't carry
    // into the next.
    db.open(test::dataFolder() + QString("/conn%1.db").arg(n++), Database::Mode::Create);
    if (*c.setup) db.execute(c.setup);
    project.setDatabase(&db);
    MainWindow frame(project);
    // Visibility starts as the opposite of the expected result, so the check passes only if
    // updateProjectButtons changes it.
    frame.refreshButton()->setVisible(!c.shown);
    frame.updateProjectButtons();
    EXPECT_EQ(frame.refreshButton()->isVisibleTo(&frame), c.shown) << c.setup;
    // The project is detached before db is destroyed at the end of this loop pass.
    project.setDatabase(nullptr);
  }
}

TEST_F(MainWindowTest, KeepWorkingCopyModeRenamesTheNewButton) {
  struct Case {
    QStringList arguments;
    const char* caption;
  };
  // -X or -x switches to keep-working-copy mode, with or without a file, and the New button reads
  // "Change template".
  const Case cases[] = {{{"-X"}, "Change template"},
                        {{"-x"}, "Change template"},
                        {{}, "New Project"},
                        {{"-X", "file.tri"}, "Change template"},
                        {{"file.tri"}, "New Project"}};
  for (const Case& c : cases) {
    // The program name goes first, as in argv.
    const CommandLine line = parseCommandLine(QStringList{"lorvane"} + c.arguments);
    MainWindow frame(project, line.project, line.keepWorkingCopy);
    frame.updateProjectButtons();
    EXPECT_EQ(toolbarCaption(frame.newProjectButton()), c.caption) << c.arguments.join(' ').toStdString();
  }
}

TEST_F(MainWindowTest, PreviewCloseButtonAndKeyBufferKeepToTheRightEdge) {
  MainWindow frame(project);
  frame.resize(1200, 700);
  frame.placeRightAlignedControls();
  // The gap of 10 is measured from the frame geometry's width, which includes the window frame.
  EXPECT_EQ(frame.closePreviewButton()->x(), frame.frameGeometry().width() - frame.closePreviewButton()->width() - 10);
  // The text is set before the second layout, so the label's width already fits it. It must then
  // end 4 pixels inside the window's width.
  frame.scanBufferLabel()->setText("12345");
  frame.resize(900, 700);
  frame.placeRightAlignedControls();
  EXPECT_EQ(frame.scanBufferLabel()->x() + frame.scanBufferLabel()->width(), frame.width() - 4);
}

}  // namespace
}  // namespace lorvane
