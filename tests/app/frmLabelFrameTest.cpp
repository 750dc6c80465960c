/*
 * Tests of frmLabelFrame covering five areas: its component selector, the insert buttons, Refresh
 * Data, the caption of the New button, and where the preview's Close button and key buffer sit
 * after a resize. A FakeDesigner installed with installDesigner turns each designer call into one
 * string in the fixture's calls list, so the tests compare the exact calls and their order.
 * Whether Refresh Data shows depends on the DBConnection row of the database passed to
 * setProjectDatabase. The caption test depends on the command line given to the constructor. Each
 * test starts from a reset data folder and ends with no project database set.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include "FakeDesigner.h"
#include "platform/Database.h"
#include "app/ToolbarButton.h"
#include "app/frmLabelFrame.h"
#include "base/SessionState.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { test::resetDataFolder(); }
  // The refresh test points the project database at a Database that lives only for one loop pass,
  // so leaving it set here would leave a dangling pointer for the next test.
  void TearDown() override { setProjectDatabase(nullptr); }
  test::PromptRecorder recorder;
  QStringList calls;
};

TEST_F(FrameTest, SelectorIsSortedAndDrivesTheDesignerSelection) {
  frmLabelFrame frame;
  frame.installDesigner(std::make_unique<test::FakeDesigner>(&calls));
  frame.ClearComponentList();
  frame.AddComponentEntry("Text2", 2);
  frame.AddComponentEntry("Barcode1", 1);
  frame.AddComponentEntry("Picture1", 1);
  QComboBox* box = frame.cmbComponent();
  // Four items: an empty first item, then the three names in sorted order although they were added
  // as Text2, Barcode1, Picture1, so Text2 lands at index 3.
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(0), "");
  EXPECT_EQ(box->itemText(1), "Barcode1");
  EXPECT_EQ(box->itemText(3), "Text2");
  EXPECT_TRUE(calls.isEmpty());  // filling the list selects nothing

  box->setCurrentIndex(3);
  // Picking an entry sends one call carrying its name and the number 2 that AddComponentEntry was
  // given for it.
  EXPECT_EQ(calls, QStringList{"HighlightSelectedComponent Text2 2 1"});
  calls.clear();
  // Picking the empty first item clears the designer's selection with these three calls, in this
  // order.
  box->setCurrentIndex(0);
  EXPECT_EQ(calls, QStringList({"SetObjectToResizeToNothing", "HideHighlight", "LinesVisible 0"}));
}

TEST_F(FrameTest, InsertButtonsAskTheDesignerForTheirItem) {
  frmLabelFrame frame;
  // Clicking before any designer is installed must do nothing; the three calls expected below
  // prove this click recorded none and showed no message.
  frame.cmdInsertBarcode()->click();  // no designer yet: nothing happens
  frame.installDesigner(std::make_unique<test::FakeDesigner>(&calls));
  frame.cmdInsertBarcode()->click();
  frame.cmdInsertText()->click();
  frame.cmdInsertPicture()->click();
  EXPECT_EQ(calls, QStringList({"InsertObject Barcode", "InsertObject Text", "InsertObject Picture"}));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(FrameTest, RefreshDataIsOfferedForAConnectionWithoutAutomaticRefresh) {
  struct Case {
    const char* setup;
    bool shown;
  };
  // Only a DBConnection row whose AutoRefresh is 0 or NULL offers Refresh Data; no table, an empty
  // table or AutoRefresh 1 hide it.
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
    // n gives each case its own database file, so no case sees the tables of an earlier one.
    db.open(test::dataFolder() + QString("/conn%1.db").arg(n++), Database::Mode::Create);
    if (*c.setup) db.execute(c.setup);
    setProjectDatabase(&db);
    frmLabelFrame frame;
    // The button starts in the opposite state, so the check below proves that MDIForm_Activate set
    // it.
    frame.cmdRefresh()->setVisible(!c.shown);
    frame.MDIForm_Activate();
    // isVisibleTo(&frame) asks about visibility relative to the frame, which itself is never
    // shown.
    EXPECT_EQ(frame.cmdRefresh()->isVisibleTo(&frame), c.shown) << c.setup;
    setProjectDatabase(nullptr);
  }
}

TEST_F(FrameTest, KeepWorkingCopyModeRenamesTheNewButton) {
  struct Case {
    const char* commandLine;
    const char* caption;
  };
  // "-X" or "-x" on its own renames the button; an empty command line, or the switch followed by a
  // file name, keeps "New Project".
  const Case cases[] = {{"-X", "Change template"}, {"-x", "Change template"}, {"", "New Project"},
                        {"-X file.tri", "New Project"}};
  for (const Case& c : cases) {
    frmLabelFrame frame(c.commandLine);
    frame.MDIForm_Activate();
    EXPECT_EQ(ToolbarCaption(frame.cmdNewDocument()), c.caption) << c.commandLine;
  }
}

TEST_F(FrameTest, PreviewCloseButtonAndKeyBufferKeepToTheRightEdge) {
  frmLabelFrame frame;
  frame.resize(1200, 700);
  frame.MDIForm_Resize();
  // The Close button's right edge keeps 10 pixels inside the outer frame width, 1200 plus the
  // window border.
  EXPECT_EQ(frame.cmdClose()->x(), frame.frameGeometry().width() - frame.cmdClose()->width() - 10);
  frame.lblBuffer()->setText("12345");
  frame.resize(900, 700);
  frame.MDIForm_Resize();
  // With text in it, the buffer label ends 4 pixels inside the client width after the window
  // shrinks to 900.
  EXPECT_EQ(frame.lblBuffer()->x() + frame.lblBuffer()->width(), frame.width() - 4);
}

}  // namespace
}  // namespace lorvane
