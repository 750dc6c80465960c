/*
 * Drives the label designer through simulated pointer presses, drags, handle moves, size-box
 * typing, dialogs, menus and key presses, then checks the recorded history rows and the widgets.
 * Each test runs on a fresh DesignerTest fixture whose designer, history, view, frame and prompts
 * are shared by the fixture. InteractionTest adds a Pointer that the designer reads as its cursor
 * position, so a test sets pointer.at before each press or drag call. Moves and resizes are
 * checked in twips: the newest row of a properties table (highest ID) holds what the last recorded
 * change wrote.
 */
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextStream>
#include <memory>

#include "DesignerFixture.h"
#include "FakeDialog.h"
#include "designer/SurfaceWidgets.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "support/DesignerItems.h"
#include "support/TestEnv.h"

namespace lorvane::test {
namespace {

// The pointer in screen pixels (15 twips each here), moved by the tests.
struct Pointer {
  QPoint at;
};

// Fixture for pointer-driven tests: the designer asks cursorPos for the cursor, which returns the
// test's Pointer, so press, drag and release see the positions the test assigned.
struct InteractionTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    // The lambda captures this, so later changes to pointer.at are seen on every call without
    // setting the callback again.
    designer->cursorPos = [this] { return pointer.at; };
  }
  // Reads Left from the row with the highest ID in the given table, which is the row the most
  // recent recorded change wrote.
  double storedLeft(const char* table) {
    return value(QString("SELECT Left FROM %1 ORDER BY ID DESC LIMIT 1").arg(table)).toDouble();
  }
  Pointer pointer;
};

TEST_F(InteractionTest, DragStartsOnTheFifthMoveAndRecordsOnRelease) {
  designer->insertItem(ItemKind::Text);  // left 892.5, top 200 on a 3000 x 1000 label
  // Snapshot count before the gestures, so a click that moves nothing can be shown to add no
  // history entry.
  const int snapshots = static_cast<int>(descriptions().size());
  pointer.at = {100, 100};
  designer->pressItem(1, 0, 0);
  pointer.at = {110, 100};
  // Four drag steps stay under the start threshold; the outline stays hidden and the release
  // counts as a click.
  for (int i = 0; i < 4; ++i) designer->dragItem(1);
  EXPECT_FALSE(designer->outlineVisible());
  designer->releaseItem(1);  // a click: nothing recorded, nothing moved
  EXPECT_EQ(descriptions().size(), snapshots);

  pointer.at = {100, 100};
  designer->pressItem(1, 0, 0);
  pointer.at = {110, 100};
  // The fifth drag step starts the drag: the outline appears, the selection handles hide and the
  // position box shows while the item follows the pointer.
  for (int i = 0; i < 5; ++i) designer->dragItem(1);
  EXPECT_TRUE(designer->outlineVisible());
  EXPECT_FALSE(designer->selectionHandle(1)->isVisibleTo(designer->designCanvas()));
  EXPECT_TRUE(designer->xPositionBox()->isVisibleTo(designer->designCanvas()));
  EXPECT_EQ(test::designerItem<TextItem>(*designer, 1)->zoomedLeft(), 1610);  // 1460 + 10 pixels
  designer->releaseItem(1);
  EXPECT_EQ(descriptions().last(), "Move Text");
  // The zoomed left of 1610 minus the label's 567-twip offset on the canvas is stored as 1043,
  // relative to the label's corner.
  EXPECT_EQ(storedLeft("TextProperties"), 1043);
  EXPECT_FALSE(designer->outlineVisible());

  // The item stops at the label's edges.
  struct Case {
    QPoint to;
    double left, top;
  } cases[] = {{{-1000, 100}, 0, 200}, {{1000, 100}, 3000 - 1215, 200}, {{100, 1000}, 1043, 1000 - 360}};
  for (const Case& c : cases) {
    pointer.at = {100, 100};
    designer->pressItem(1, 0, 0);
    pointer.at = c.to;
    for (int i = 0; i < 5; ++i) designer->dragItem(1);
    designer->releaseItem(1);
    EXPECT_EQ(storedLeft("TextProperties"), c.left) << c.to.x();
    EXPECT_EQ(value("SELECT Top FROM TextProperties ORDER BY ID DESC LIMIT 1").toDouble(), c.top) << c.to.y();
    // Undo puts the item back where it was, and reselecting it makes the next case start from the
    // same place and selection.
    designer->undoChange();
    designer->selectFromItemSelector("Text", 1, false);
  }
}

TEST_F(InteractionTest, LockedItemsAndOtherButtonsDoNotDrag) {
  designer->insertItem(ItemKind::Barcode);
  designer->toggleItemLock();
  const int snapshots = static_cast<int>(descriptions().size());
  // Button 1 presses a locked item and button 2 is another button; neither may start a drag.
  for (int button : {1, 2}) {
    pointer.at = {0, 0};
    designer->pressItem(button, 0, 0);
    // The edit menu is hidden after each press, before the drag steps are sent.
    designer->editMenu()->hide();
    pointer.at = {50, 50};
    for (int i = 0; i < 8; ++i) designer->dragItem(button);
    designer->releaseItem(button);
  }
  // Handles 1 to 8 of a locked item do nothing either.
  designer->pressHandle(5, 1);
  designer->dragHandle(5, 1);
  designer->releaseHandle(5, 1);
  // Neither the item drags nor handle 5 recorded anything, and no outline was left showing.
  EXPECT_EQ(descriptions().size(), snapshots);
  EXPECT_FALSE(designer->outlineVisible());
}

TEST_F(InteractionTest, LabelHandlesOnlyGrowRightAndDownAndKeepItsItems) {
  designer->insertItem(ItemKind::Text);  // right edge 2107.5, bottom 560 from the label's corner
  designer->selectLabel();
  designer->showSelectionInItemSelector();
  pointer.at = {0, 0};
  // Handle 1 moves no edge of the label.
  designer->pressHandle(1, 1);
  // A -20 pixel move is -300 twips on each axis; handle 1 changes no edge, yet the release still
  // records a "Resize Label" step with the width unchanged.
  pointer.at = {-20, -20};
  designer->dragHandle(1, 1);
  designer->releaseHandle(1, 1);
  EXPECT_EQ(descriptions().last(), "Resize Label");
  EXPECT_EQ(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 3000);

  // Handle 5 shrinks it, but never below its items.
  pointer.at = {0, 0};
  designer->pressHandle(5, 1);
  // -150 x -60 pixels is -2250 x -900 twips, so the live width is 3000 - 2250 = 750 while the
  // handle is held.
  pointer.at = {-150, -60};
  designer->dragHandle(5, 1);
  EXPECT_EQ(designer->labelSurface()->zoomedWidth(), 750);  // followed live
  designer->releaseHandle(5, 1);
  // On release the label is widened again to hold its text: right edge 892.5 + 1215 = 2107.5
  // stored as 2107, and bottom 200 + 360 = 560.
  EXPECT_EQ(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 2107);
  EXPECT_EQ(value("SELECT Height FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 560);

  // Growing stops 1460 twips inside the canvas's right edge.
  pointer.at = {0, 0};
  designer->pressHandle(6, 1);
  pointer.at = {20000, 0};
  designer->dragHandle(6, 1);
  designer->releaseHandle(6, 1);
  // A 20000-pixel drag is clamped, giving a width of 100000 - 1460 - 567 = 97973 twips.
  EXPECT_EQ(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 100000 - 1460 - 567);

  // Below 40 twips the last accepted rectangle stays.
  designer->insertItem(ItemKind::Picture);
  pointer.at = {0, 0};
  designer->pressHandle(5, 1);
  pointer.at = {-33, 0};  // 510 - 495 = 15 twips wide: refused
  designer->dragHandle(5, 1);
  designer->releaseHandle(5, 1);
  // The refused drag leaves the picture at its inserted width of 510, but a "Resize Picture" step
  // is still recorded.
  EXPECT_EQ(value("SELECT Width FROM PictureProperties ORDER BY ID DESC LIMIT 1").toDouble(), 510);
  EXPECT_EQ(descriptions().last(), "Resize Picture");
}

TEST_F(InteractionTest, SizeBoxesShowTheSelectionInTheDisplayUnit) {
  // At 56.7 twips per millimetre, 3000 twips is 52.91 mm; the spinner holds the same value in
  // thousandths, 52910.
  EXPECT_EQ(designer->widthEdit()->text(), "52.91 mm");
  EXPECT_EQ(designer->widthSpinner()->value(), 52910);
  EXPECT_EQ(designer->heightEdit()->text(), "17.64 mm");
  EXPECT_EQ(designer->labelSurface()->realWidth(), 3000);  // showing the size does not change it

  // At 1440 twips per inch, 3000 twips is 2.083 in, shown as "2.08 in" with the spinner at 2083.
  view.setUnit("in", 1440);
  designer->showSelectionDetails();
  EXPECT_EQ(designer->widthEdit()->text(), "2.08 in");
  EXPECT_EQ(designer->widthSpinner()->value(), 2083);
  view.setUnit("mm", 56.7);
  designer->showSelectionDetails();

  // One click on the up arrow: 0.010 unit more at once, recorded on release.
  designer->widthSpinner()->stepBy(1);
  EXPECT_EQ(designer->widthEdit()->text(), "52.92 mm");
  EXPECT_NEAR(designer->labelSurface()->realWidth(), 3000.564, 1e-9);
  designer->releaseSizeSpinner(LabelDesigner::Axis::Horizontal, 1);
  EXPECT_EQ(descriptions().last(), "Resize Label");
  EXPECT_NEAR(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 3000.564, 1e-9);
}

TEST_F(InteractionTest, TypedSizesAreReadByTheirLeadingNumber) {
  // Traced at 56.7 twips per mm: "0" gives the 0.12 mm minimum (6.804 twips), "abc" gives the
  // same, "-25" and "25,5" both give 25 mm (1417.5), and "30 mm" gives 1701.
  struct Case {
    const char* typed;
    double width;
    const char* shown;
  } cases[] = {
      {"0", 6.804, "0.12 mm"}, {"abc", 6.804, "0.12 mm"}, {"-25", 1417.5, "25.00 mm"},
      {"25,5", 1417.5, "25.00 mm"}, {"30 mm", 1701, "30.00 mm"}, {"30", 1701, "30.00 mm"},
  };
  for (const Case& c : cases) {
    const int before = static_cast<int>(descriptions().size());
    designer->widthEdit()->setText(c.typed);
    designer->handleSizeBoxKey(LabelDesigner::Axis::Horizontal, Qt::Key_Return);
    EXPECT_NEAR(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), c.width, 1e-9)
        << c.typed;
    EXPECT_EQ(designer->widthEdit()->text(), c.shown) << c.typed;
    // Enter records a step also when the number did not change.
    EXPECT_EQ(descriptions().size(), before + 1) << c.typed;
  }
  // A size beyond what the spinner holds changes nothing.
  const int before = static_cast<int>(descriptions().size());
  // 9999999 mm is above the spinner's range, so Enter records no step.
  designer->widthEdit()->setText("9999999");
  designer->handleSizeBoxKey(LabelDesigner::Axis::Horizontal, Qt::Key_Return);
  EXPECT_EQ(descriptions().size(), before);
}

TEST_F(InteractionTest, TypedItemSizeStopsAtTheLabelEdge) {
  designer->insertItem(ItemKind::Text);  // 2107.5 twips of room to the label's right edge
  designer->widthEdit()->setText("100");
  designer->handleSizeBoxKey(LabelDesigner::Axis::Horizontal, Qt::Key_Return);
  // 100 mm is 5670 twips, more than the 3000 - 892.5 = 2107.5 twips from the text's left to the
  // label's right edge, so the width stops there.
  EXPECT_NEAR(value("SELECT Width FROM TextProperties ORDER BY ID DESC LIMIT 1").toDouble(), 2107.5, 0.05);
  designer->heightEdit()->setText("100");
  designer->handleSizeBoxKey(LabelDesigner::Axis::Vertical, Qt::Key_Return);
  // The height is cut the same way: 1000 - 200 = 800 twips below the text's top.
  EXPECT_NEAR(value("SELECT Height FROM TextProperties ORDER BY ID DESC LIMIT 1").toDouble(), 800, 0.05);
  // A locked item's boxes take no typing.
  designer->toggleItemLock();
  const int before = static_cast<int>(descriptions().size());
  designer->widthEdit()->setText("10");
  // After the lock, Enter in the width box adds no history entry.
  designer->handleSizeBoxKey(LabelDesigner::Axis::Horizontal, Qt::Key_Return);
  EXPECT_EQ(descriptions().size(), before);
}

TEST_F(InteractionTest, LabelRecordedNoSmallerThanItsItems) {
  designer->insertItem(ItemKind::Text);
  designer->selectLabel();
  designer->showSelectionInItemSelector();
  designer->widthEdit()->setText("10");
  // 10 mm is 567 twips, but the label must still hold its text, whose right edge is 2107.5, stored
  // as 2107.
  designer->handleSizeBoxKey(LabelDesigner::Axis::Horizontal, Qt::Key_Return);
  EXPECT_EQ(value("SELECT Width FROM LabelProperties ORDER BY ID DESC LIMIT 1").toDouble(), 2107);
  // The box shows the recorded width back: 2107 / 56.7 = 37.16 mm.
  EXPECT_EQ(designer->widthEdit()->text(), "37.16 mm");
}

TEST_F(InteractionTest, PropertyCycleEditsThePreviewCopy) {
  // The designer frees each dialog after one showing: keep what it saw.
  QList<DesignerDialog> shown;
  int loads = 0;
  // Every dialog request builds a new FakeDialog; the kind goes into shown and each load hook call
  // bumps loads, since the dialog itself is gone after one showing.
  designer->dialogs.create = [&](DesignerDialog which, QWidget*) {
    auto d = std::make_unique<FakeDialog>();
    d->onLoad = [&loads] { ++loads; };
    shown << which;
    return std::unique_ptr<QDialog>(std::move(d));
  };
  // A fixed screen size in twips, used when the dialog is placed near the selection.
  designer->screenTwips = [] { return QSizeF(20000, 15000); };
  designer->insertItem(ItemKind::Text);
  // The dialog edits this hidden preview copy of the text item, not the item on the canvas.
  TextItem* preview = static_cast<TextItem*>(designer->itemPreview(ItemKind::Text));

  // Cancel: the item and the history stay as they were.
  prompts.onDialog = [&](QDialog& d) {
    EXPECT_EQ(preview->Caption(), "New Text");
    preview->setValueTexts("Changed", "Changed");
    d.hide();
  };
  const int before = static_cast<int>(descriptions().size());
  // Hiding the dialog counts as a cancel: the preview's change is dropped, and the copy stays
  // hidden while the original stays visible.
  designer->showProperties();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(preview->Tag(), "1");
  EXPECT_EQ(test::designerItem<TextItem>(*designer, 1)->Caption(), "New Text");
  EXPECT_EQ(descriptions().size(), before);
  EXPECT_FALSE(preview->isVisibleTo(designer->designCanvas()));
  EXPECT_TRUE(test::designerItem<TextItem>(*designer, 1)->isVisibleTo(designer->designCanvas()));

  // OK: copied back and recorded.
  prompts.onDialog = [&](QDialog& d) {
    preview->setValueTexts("Changed", "Changed");
    d.done(QDialog::Accepted);
  };
  designer->showProperties();
  EXPECT_EQ(descriptions().last(), "Text Properties");
  EXPECT_EQ(value("SELECT \"Display Value\" FROM TextProperties ORDER BY ID DESC LIMIT 1").toString(), "Changed");

  // Handle 9 opens it too, with any button; the label's dialog records nothing here.
  designer->selectLabel();
  designer->showSelectionInItemSelector();
  prompts.onDialog = [](QDialog& d) {
    d.done(QDialog::Accepted);
  };
  const int afterText = static_cast<int>(descriptions().size());
  // Button 2 on handle 9 opens the selection's dialog, here the label's.
  designer->pressHandle(9, 2);
  EXPECT_EQ(shown.back(), DesignerDialog::LabelProperties);
  EXPECT_EQ(loads, 2);  // the label's dialog has no loadItemSettings
  EXPECT_EQ(descriptions().size(), afterText);
  // Placed next to the handle, inside the screen's margins.
  const QPointF at = designer->lastDialogPlace();
  // The dialog is placed 60 twips right of handle 9; its top is the handle's top plus 60 plus
  // 1500.
  EXPECT_DOUBLE_EQ(at.x(), designer->selectionHandle(9)->twipsRect().left() + 60);
  EXPECT_DOUBLE_EQ(at.y(), 1500 + designer->selectionHandle(9)->twipsRect().top() + 60);

  designer->clearSelection();
  const auto dialogs = shown.size();
  // With nothing selected, showProperties creates no dialog, so shown does not grow.
  designer->showProperties();
  EXPECT_EQ(shown.size(), dialogs);
}

TEST_F(InteractionTest, DialogNearTheScreenEdgeIsPulledInside) {
  designer->dialogs.create = [](DesignerDialog, QWidget*) {
    auto d = std::make_unique<FakeDialog>();
    return std::unique_ptr<QDialog>(std::move(d));
  };
  prompts.onDialog = [](QDialog& d) { d.hide(); };
  const double handleLeft = designer->selectionHandle(9)->twipsRect().left();
  const double handleTop = designer->selectionHandle(9)->twipsRect().top();
  // A 400 x 300 pixel dialog is 6000 x 4500 twips at 15 twips per pixel.
  const double dw = 400 * 15, dh = 300 * 15;
  // Right edge: 200 twips inside. Bottom too: 800 above it and 150 further right.
  designer->screenTwips = [&] { return QSizeF(handleLeft + 60 + dw + 100, 100000); };
  designer->showProperties();
  // The unclamped right edge would leave only 100 twips of screen, so x becomes screen width -
  // 6000 - 200.
  EXPECT_DOUBLE_EQ(designer->lastDialogPlace().x(), handleLeft + 60 + dw + 100 - dw - 200);
  designer->screenTwips = [&] { return QSizeF(handleLeft + 60 + dw + 100, 1500 + handleTop + 60 + dh); };
  designer->showProperties();
  // When the bottom is also too close, y moves 800 twips above the unclamped place and x moves 150
  // twips further right.
  EXPECT_DOUBLE_EQ(designer->lastDialogPlace().x(), handleLeft + 60 + dw + 100 - dw - 200 + 150);
  EXPECT_DOUBLE_EQ(designer->lastDialogPlace().y(), 1500 + handleTop + 60 - 800);
}

TEST_F(InteractionTest, ResetSizeCutsAnItemTooBigForTheLabel) {
  designer->insertItem(ItemKind::Text);
  TextItem* t = test::designerItem<TextItem>(*designer, 1);
  t->setValueTexts("A rather long line of text for this label", "A rather long line of text for this label");
  // Records the longer caption as a properties step; -999 keeps the stored lock.
  designer->recordItemChange(t, -999, "Text Properties");
  designer->selectFromItemSelector("Text", 1, false);
  designer->resetItemSize();
  EXPECT_EQ(descriptions().last(), "Set to Minimum Size");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.lastText(), "Could not set to Minimum Size, try to increase the label size.");
  const Recordset rs = db().query("SELECT Left, Width FROM TextProperties ORDER BY ID DESC LIMIT 1");
  EXPECT_EQ(rs.at(0, "Left").toDouble(), 892.5);  // its left stays
  // The text's minimum width does not fit, so its width is cut to the label edge: 3000 - 892.5 =
  // 2107.5 twips.
  EXPECT_NEAR(rs.at(0, "Width").toDouble(), 3000 - 892.5, 1e-9);

  // One that fits: recorded without a message.
  t = test::designerItem<TextItem>(*designer, 1);
  t->setValueTexts("Hi", "Hi");
  designer->recordItemChange(t, -999, "Text Properties");
  // "Hi" fits: the step is recorded and the message count stays at one.
  designer->resetItemSize();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(descriptions().last(), "Set to Minimum Size");
}

TEST_F(InteractionTest, UnitEntriesRelayTheCanvas) {
  // Switching to inches lays the canvas out again: the grid line count, size box text and checked
  // menu entry all follow the unit.
  designer->useInches();
  EXPECT_EQ(view.unitName(), "in");
  EXPECT_EQ(designer->gridLineCount(), 695);
  EXPECT_EQ(designer->widthEdit()->text(), "2.08 in");
  EXPECT_TRUE(designer->action("inchesAction")->isChecked());
  designer->useMillimetres();
  EXPECT_EQ(designer->gridLineCount(), 882);
  EXPECT_TRUE(designer->action("millimetresAction")->isChecked());
  EXPECT_FALSE(designer->action("inchesAction")->isChecked());
}

TEST_F(InteractionTest, MenusCarryTheirCaptionsAndForwardFileCommands) {
  QStringList file;
  // Menu 0 is the File menu; separators are written as "-" so that their places are compared too.
  for (QAction* a : designer->menus()[0]->actions())
    file << (a->isSeparator() ? QString("-") : a->text());
  // Captions with their access letters marked.
  EXPECT_EQ(file, (QStringList{"&New..", "&Open..", "&Save", "Save &As..", "-", "Page Set&up", "Print Pre&view", "-",
                               "E&xit"}));
  auto visibleHelpEntries = [](const LabelDesigner& window) {
    QStringList help;
    // Only visible actions count, since menu 3 hides the help entry when the help page is absent.
    for (QAction* a : window.menus()[3]->actions())
      if (a->isVisible()) help << (a->isSeparator() ? QString("-") : a->text());
    return help;
  };
  // The build has the help page beside the program.
  EXPECT_EQ(visibleHelpEntries(*designer), (QStringList{"&Help", "&Tutorial", "-", "&About Lorvane"}));
  // Without it, only the tutorial and the about box.
  LabelDesigner withoutHelp(history, view, &frame, ItemControlServices{});
  withoutHelp.setProgramFolder(test::dataFolder());
  EXPECT_EQ(visibleHelpEntries(withoutHelp), (QStringList{"&Tutorial", "-", "&About Lorvane"}));
  // The four file actions are not handled by the designer; each passes its command to the frame.
  for (const char* name : {"newProjectAction", "openProjectAction", "saveAction", "saveAsAction"})
    designer->action(name)->trigger();
  EXPECT_EQ(frame.commands, (QStringList{"New", "Open", "Save", "SaveAs"}));
}

TEST_F(InteractionTest, PageSetupRelaysTheCanvasOnlyWhenConfirmed) {
  int made = 0;
  designer->dialogs.create = [&](DesignerDialog, QWidget*) {
    ++made;
    auto d = std::make_unique<FakeDialog>();
    return std::unique_ptr<QDialog>(std::move(d));
  };
  // The unit changes without a relayout, so the grid keeps its millimetre count of 882 until a
  // confirmed page setup.
  view.setUnit("in", 1440);
  prompts.onDialog = [](QDialog& d) { d.hide(); };
  designer->showPageSetup();
  EXPECT_EQ(designer->gridLineCount(), 882);  // cancelled: not laid out again
  prompts.onDialog = [](QDialog& d) {
    d.done(QDialog::Accepted);
  };
  designer->showPageSetup();
  EXPECT_EQ(designer->gridLineCount(), 695);
  EXPECT_EQ(made, 2);
}

TEST_F(InteractionTest, KeysReachScanToPrintBeforeTheFocusedBox) {
  QString typed;
  // The interceptor sees every key before the focused box; returning true for "7" takes that key
  // so the box never gets it.
  designer->keyInterceptor = [&typed](const QString& key) {
    typed += key;
    return key == "7";  // this one is taken
  };
  designer->show();
  designer->activateWindow();
  designer->widthEdit()->setFocus();
  // Lets the window activation and focus change take effect before the focus widget is read.
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, designer->widthEdit());
  designer->widthEdit()->clear();
  for (const char* k : {"4", "7"}) {
    // Each event goes straight to the focused line edit, with the text the key produces.
    QKeyEvent press(QEvent::KeyPress, k[0], Qt::NoModifier, QString(k));
    QApplication::sendEvent(focus, &press);
  }
  EXPECT_EQ(typed, "47");
  EXPECT_EQ(designer->widthEdit()->text(), "4");
  designer->hide();
}

}  // namespace
}  // namespace lorvane::test
