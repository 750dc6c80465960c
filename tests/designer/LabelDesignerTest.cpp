/*
 * Checks the label designer's model: the first label it writes, default item placement, and how
 * undo, redo and every edit turn into History rows and snapshot groups. Each recorded change
 * writes a new properties row and a new group; the current group's rows are bookmarked. Other
 * tests rebuild the surface from hand-made History and properties rows, follow edits recorded
 * straight through the shared history, and check the edit menu, stacking order, copy and paste,
 * canvas hit testing, zoom and item extents. Positions are stored in twips from the label's
 * corner, which lies 567 twips into the canvas, so on-canvas values are offset by 567.
 */
#include <QLineEdit>

#include "DesignerFixture.h"
#include "designer/SurfaceWidgets.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/Settings.h"
#include "support/DesignerItems.h"
#include "store/ItemRecordStore.h"

namespace lorvane::test {
namespace {

TEST_F(DesignerTest, EmptyHistoryGetsTheFirstLabel) {
  // The fixture starts with an empty history, so showing the designer writes exactly one label row
  // with these defaults and one "Add Label" snapshot.
  const Recordset rs = db().query("SELECT * FROM LabelProperties");
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.at(0, "Width").toDouble(), 3000);
  EXPECT_EQ(rs.at(0, "Height").toDouble(), 1000);
  EXPECT_EQ(rs.at(0, "Print Unit QTY Type").toInt(), 0);
  EXPECT_EQ(rs.at(0, "Print Unit QTY Value").toString(), "1");
  EXPECT_EQ(rs.at(0, "Label Shape").toInt(), 1);
  EXPECT_EQ(rs.at(0, "Locked").toInt(), 0);
  EXPECT_EQ(descriptions(), QStringList{"Add Label"});
  // The frame's item list starts with a blank entry for "nothing selected", then the label; index
  // 1 selects the label.
  EXPECT_EQ(frame.entries(), (QStringList{"", "Main Label"}));
  EXPECT_EQ(frame.list.currentIndex(), 1);
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  EXPECT_EQ(designer->selectionKind(), "Label");
  EXPECT_FALSE(frame.outputEnabled);
  EXPECT_FALSE(enabled("printPreviewAction"));
  EXPECT_EQ(designer->labelSurface()->realLeft(), 567);
  EXPECT_EQ(designer->labelSurface()->realWidth(), 3000);
  EXPECT_FALSE(project.project.modified());
  // The dotted outline lies on the label with its shape.
  EXPECT_EQ(designer->labelOutline()->windowRect(), designer->labelSurface()->windowRect());
  EXPECT_EQ(designer->labelOutline()->LabelShape(), 1);
  // Resizing the surface moves the dotted outline with it, so the two window rectangles stay
  // equal.
  designer->labelSurface()->setRealWidth(2000);
  EXPECT_EQ(designer->labelOutline()->windowRect(), designer->labelSurface()->windowRect());
  designer->reloadItems();
  // A second showing of the same project writes no second label.
  designer->resetDesigner();
  EXPECT_EQ(count("SELECT COUNT(*) FROM LabelProperties"), 1);
}

TEST_F(DesignerTest, FirstLabelSizeComesFromTheSettings) {
  struct Case {
    const char* width;
    double expected;
  } cases[] = {{"2500.5", 2500}, {"2501.5", 2502}, {"1800mm", 1800}, {"abc", 0}, {"12,5", 12}};
  for (const Case& c : cases) {
    writeSetting("Label", "DefaultWidth", c.width);
    // Emptying History and the group table makes each reset write a new first label from the
    // setting.
    db().execute("DELETE FROM History");
    db().execute("DELETE FROM \"Group\"");
    designer->resetDesigner();
    // Old label rows are not deleted, so the newest width is checked; the query's first row is
    // used.
    EXPECT_EQ(value("SELECT Width FROM LabelProperties").toDouble(), c.expected) << c.width;
    EXPECT_EQ(count("SELECT COUNT(*) FROM LabelProperties"), 1);
  }
  removeSetting("Label", "DefaultWidth");
}

TEST_F(DesignerTest, InsertedItemsGetTheirDefaultsFittedToTheLabel) {
  struct Case {
    ItemKind which;
    const char* kind;
    double labelWidth;
    double left, top, width, height;
    const char* entry;
  } cases[] = {
      {ItemKind::Barcode, "Barcode", 3000, 150, 0, 2700, 1000, "Barcode  - 123456"},
      {ItemKind::Text, "Text", 3000, 892.5, 200, 1215, 360, "Text  - New Text"},
      {ItemKind::Picture, "Picture", 3000, 1245, 200, 510, 510, "Picture  - Blank"},
      {ItemKind::Barcode, "Barcode", 2000, 0, 0, 2000, 1000, "Barcode  - 123456"},
      {ItemKind::Text, "Text", 2000, 392.5, 200, 1215, 360, "Text  - New Text"},
      {ItemKind::Barcode, "Barcode", 2700, 0, 0, 2700, 1000, "Barcode  - 123456"},
  };
  for (const Case& c : cases) {
    // Only the surface is resized here; the insert reads the width from it.
    designer->labelSurface()->setRealWidth(c.labelWidth);
    designer->insertItem(c.which);
    const QString table = QString("%1Properties").arg(c.kind);
    const Recordset rs = db().query(QString("SELECT * FROM %1 ORDER BY ID DESC LIMIT 1").arg(table));
    ASSERT_EQ(rs.recordCount(), 1) << c.kind;
    EXPECT_EQ(rs.at(0, "Left").toDouble(), c.left) << c.kind << c.labelWidth;
    EXPECT_EQ(rs.at(0, "Top").toDouble(), c.top) << c.kind;
    EXPECT_EQ(rs.at(0, "Width").toDouble(), c.width) << c.kind;
    EXPECT_EQ(rs.at(0, "Height").toDouble(), c.height) << c.kind;
    EXPECT_EQ(descriptions().last(), QString("Insert ") + c.kind);
    EXPECT_EQ(designer->selectionKind(), c.kind);
    // The list entry is the kind, two spaces, a dash and the item's caption or value.
    EXPECT_EQ(frame.list.currentText(), c.entry);
  }
  // Each kind counts its own elements; element 0 is never an item.
  EXPECT_EQ(designer->itemUpperBound(ItemKind::Barcode), 3);
  EXPECT_EQ(designer->itemUpperBound(ItemKind::Text), 2);
  EXPECT_EQ(designer->itemUpperBound(ItemKind::Picture), 1);
  // The first barcode row keeps the defaults written on insert for its type, rows and text
  // display.
  const Recordset bar = db().query("SELECT * FROM BarcodeProperties WHERE \"Index\" = 1");
  EXPECT_EQ(bar.at(0, "Bar code Type").toInt(), 10);
  EXPECT_EQ(bar.at(0, "Rows").toInt(), 13);
  EXPECT_EQ(bar.at(0, "Show Text").toInt(), 1);
  EXPECT_TRUE(frame.outputEnabled);
  EXPECT_TRUE(enabled("printPreviewAction"));
  EXPECT_TRUE(project.project.modified());
}

TEST_F(DesignerTest, TextDefaultsComeFromTheSettingsAndBadOnesStopTheInsert) {
  writeSetting("Default Text", "FontType", "Courier New");
  writeSetting("Default Text", "FontBold", "True");
  // The font settings are read as text: "True" becomes Bold 1 and "10" the font size.
  writeSetting("Default Text", "FontSize", "10");
  designer->insertItem(ItemKind::Text);
  const Recordset rs = db().query("SELECT * FROM TextProperties");
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.at(0, "Font Type").toString(), "Courier New");
  EXPECT_EQ(rs.at(0, "Bold").toInt(), 1);
  EXPECT_EQ(rs.at(0, "Font Size").toDouble(), 10);

  writeSetting("Default Text", "FontSize", "big");
  // A size that is not a number stops the second insert before any row is written, and a message
  // is shown.
  designer->insertItem(ItemKind::Text);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TextProperties"), 1);
  ASSERT_FALSE(prompts.messages.empty());
  for (const char* key : {"FontType", "FontBold", "FontSize"}) removeSetting("Default Text", key);
}

TEST_F(DesignerTest, UndoAndRedoMoveBetweenSnapshots) {
  // Every row of the current snapshot is marked, and no other row.
  auto onlyCurrentMarked = [this](int group) {
    // Counts rows whose Bookmark flag disagrees with membership in the group; zero means exactly
    // that group's rows are bookmarked.
    return count(QString("SELECT COUNT(*) FROM History WHERE (Bookmark <> 0) <> (\"Group\" = %1)").arg(group)) == 0;
  };
  EXPECT_EQ(caption("undoAction"), "Can't Undo");
  EXPECT_FALSE(enabled("undoAction"));
  designer->insertItem(ItemKind::Barcode);
  EXPECT_EQ(caption("undoAction"), "Undo \"Insert Barcode\"");
  EXPECT_EQ(caption("redoAction"), "Can't Redo");

  // Undo moves the bookmark from group 2 back to group 1, unloads the barcode and selects the
  // label.
  designer->undoChange();
  EXPECT_EQ(currentGroup(), 1);
  EXPECT_TRUE(onlyCurrentMarked(1));
  EXPECT_FALSE(designer->itemLoaded(ItemKind::Barcode, 1));
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  EXPECT_EQ(frame.list.currentText(), "Main Label");
  EXPECT_EQ(caption("undoAction"), "Can't Undo");
  EXPECT_EQ(caption("redoAction"), "Redo \"Insert Barcode\"");
  EXPECT_TRUE(enabled("redoAction"));
  // At group 1 the undo has no earlier snapshot, so it returns without a prompt.
  designer->undoChange();  // nothing left to undo: no message, no change
  EXPECT_EQ(currentGroup(), 1);
  EXPECT_TRUE(prompts.messages.empty());

  designer->redoChange();
  EXPECT_EQ(currentGroup(), 2);
  EXPECT_TRUE(onlyCurrentMarked(2));
  EXPECT_TRUE(designer->itemLoaded(ItemKind::Barcode, 1));

  // A new edit after an undo drops the redo tail.
  designer->undoChange();
  project.project.setModified(false);
  // Inserting while group 2 is the redo tail drops it: its barcode properties row goes, and the
  // redo caption resets.
  designer->insertItem(ItemKind::Text);
  EXPECT_EQ(descriptions(), (QStringList{"Add Label", "Insert Text"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM BarcodeProperties"), 0);
  EXPECT_EQ(caption("redoAction"), "Can't Redo");
}

TEST_F(DesignerTest, LockRecordsOneSnapshotEachWay) {
  designer->insertItem(ItemKind::Text);
  designer->toggleItemLock();
  designer->toggleItemLock();
  // mid(2) skips "Add Label" and "Insert Text"; each toggle records its own step.
  EXPECT_EQ(descriptions().mid(2), (QStringList{"Lock Text", "Release Text"}));
  EXPECT_EQ(count("SELECT Locked FROM TextProperties ORDER BY ID DESC LIMIT 1"), 0);
  // OFFSET 1 reads the row before the newest, written by the lock step.
  EXPECT_EQ(count("SELECT Locked FROM TextProperties ORDER BY ID DESC LIMIT 1 OFFSET 1"), 1);
  EXPECT_FALSE(designer->selection().item()->Locked());

  // The label can be locked as well; -999 keeps the stored lock.
  designer->selectLabel();
  designer->toggleItemLock();
  EXPECT_EQ(descriptions().last(), "Lock Label");
  // -999 keeps the label's stored lock, so the new row still has Locked = 1.
  designer->recordItemChange(designer->labelSurface(), -999, "Apply Properties");
  EXPECT_EQ(count("SELECT Locked FROM LabelProperties ORDER BY ID DESC LIMIT 1"), 1);
  EXPECT_TRUE(designer->labelSurface()->Locked());
  // Unchanged updates still record one row and one snapshot each.
  const long rows = count("SELECT COUNT(*) FROM LabelProperties");
  designer->recordItemChange(designer->labelSurface(), 0, "Apply Properties");
  designer->recordItemChange(designer->labelSurface(), 0, "Apply Properties");
  // Each call writes a new row even when nothing changed, so two calls add two rows.
  EXPECT_EQ(count("SELECT COUNT(*) FROM LabelProperties"), rows + 2);
}

TEST_F(DesignerTest, UpdateWritesTheControlsIntoANewRow) {
  designer->insertItem(ItemKind::Barcode);
  auto* bar = test::designerItem<BarcodeItem>(*designer, 1);
  ASSERT_NE(bar, nullptr);
  // On-canvas left is 567 + 300; the row stores 300, measured from the label's corner.
  bar->setRealLeft(567 + 300);
  bar->setOrientation(BarcodeOrientation::Degrees90);
  bar->setValueTexts("A,B", "A,B");
  designer->recordItemChange(bar, -999, "Barcode Properties");
  const Recordset rs = db().query("SELECT * FROM BarcodeProperties ORDER BY ID DESC LIMIT 1");
  EXPECT_EQ(rs.at(0, "Left").toDouble(), 300);
  // The 90-degree orientation is stored as 900.
  EXPECT_EQ(rs.at(0, "Orientation").toInt(), 900);
  EXPECT_EQ(rs.at(0, "Display Value").toString(), "A,B");
  // Rows was not written by this update, so it reads as Null instead of the inserted 13.
  EXPECT_TRUE(rs.at(0, "Rows").isNull());  // not written: the column's default
  EXPECT_EQ(count("SELECT COUNT(*) FROM BarcodeProperties"), 2);
  // The control now carries the AutoID of its entry in the new snapshot.
  EXPECT_EQ(test::designerItem<BarcodeItem>(*designer, 1)->ID(),
            count("SELECT AutoID FROM History WHERE Bookmark <> 0 AND Type = 1"));

  // A control whose entry is gone writes nothing.
  bar->setID(99999);
  // No History entry has AutoID 99999, so no properties row is written and a message reports it.
  designer->recordItemChange(bar, -999, "Move Barcode");
  EXPECT_EQ(count("SELECT COUNT(*) FROM BarcodeProperties"), 2);
  EXPECT_FALSE(prompts.messages.empty());  // reported
}

TEST_F(DesignerTest, SurfaceBuildReadsTheCurrentSnapshot) {
  // A text with Nulls in its later columns, a picture with a path, a barcode
  // row whose property record is missing, and two equal orders.
  const long labelRow = count("SELECT ID FROM History");
  (void)labelRow;
  // Text row 50 has Null decimal places, ShowOnlyDecimalPlaces and WordWrap, which the build reads
  // as empty text and zeros.
  db().execute("INSERT INTO TextProperties (ID, \"Index\", Left, Top, Width, Height, \"Source Type\", Alignment, "
               "\"Display Value\", \"Font Size\", \"Font Type\", Bold, Italic, Strikethrough, Underline, \"Fore Color\", "
               "\"Back Color\", Locked, \"Decimal Places\", ShowOnlyDecimalPlaces, WordWrap) VALUES "
               "(50, 2, 10, 20, 1000, 300, 0, 0, 'Hello', 12, 'Arial', 0, 0, 0, 0, 0, 16777215, 1, NULL, NULL, NULL)");
  // The three locations show how the list entry takes only the file name, after a backslash, a
  // drive colon or nothing.
  db().execute("INSERT INTO PictureProperties (ID, \"Index\", Left, Top, Width, Height, Location, Locked) VALUES "
               "(60, 1, 0, 0, 500, 500, 'C:\\pics\\logo.bmp', 0), (61, 2, 0, 0, 500, 500, 'D:photo.jpg', 0), "
               "(62, 3, 0, 0, 500, 500, 'plain.gif', 0)");
  db().execute("UPDATE History SET Bookmark = 0");
  // Copies the group 1 rows into a bookmarked group 2, which becomes the snapshot the build reads.
  db().execute("INSERT INTO History (\"Group\", Type, ID, \"Order\", Bookmark) SELECT 2, Type, ID, \"Order\", 1 "
               "FROM History");
  // Types: 2 text, 3 picture, 1 barcode. The barcode entry points at properties row 777, which
  // does not exist, and the type 9 row has no known kind.
  db().execute("INSERT INTO History (\"Group\", Type, ID, \"Order\", Bookmark) VALUES (2, 2, 50, 5, 1), "
               "(2, 3, 60, 5, 1), (2, 3, 61, 6, 1), (2, 3, 62, 7, 1), (2, 1, 777, 8, 1), (2, 9, 1, 9, 1)");
  db().execute("INSERT INTO \"Group\" VALUES (2, 'Test')");
  // The result is 2, the bookmarked group.
  EXPECT_EQ(designer->reloadItems(), 2);
  EXPECT_EQ(frame.entries(), (QStringList{"", "Main Label", "Picture  - logo.bmp", "Picture  - photo.jpg",
                                          "Picture  - plain.gif", "Text  - Hello"}));
  TextItem* t = test::designerItem<TextItem>(*designer, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->decimalPlaces(), "");
  EXPECT_EQ(t->wordWrap(), 0);
  EXPECT_EQ(t->partShown(), 0);
  EXPECT_TRUE(t->Locked());
  // The stored left of 10 plus the label's 567 gives 577 on the canvas.
  EXPECT_EQ(t->realLeft(), 577);
  EXPECT_EQ(t->Tag(), "2");
  // The barcode with no properties row is skipped and the rest of the build goes on.
  EXPECT_FALSE(designer->itemLoaded(ItemKind::Barcode, 777));
  // Equal orders: the later entry lies in front.
  const QObjectList kids = designer->designCanvas()->children();
  // Text 50 and picture 60 both have order 5; the picture's entry comes later, so it lies in front
  // and after the text among the canvas's children.
  EXPECT_LT(kids.indexOf(t), kids.indexOf(test::designerItem<PictureItem>(*designer, 1)));
  EXPECT_TRUE(frame.outputEnabled);

  // No bookmarked row: only the blank entry, result 0, Dirty left alone.
  project.project.setModified(true);
  // With no bookmarked row the build finds no snapshot: the list keeps only the blank entry and
  // output is disabled.
  db().execute("UPDATE History SET Bookmark = 0");
  EXPECT_EQ(designer->reloadItems(), 0);
  EXPECT_EQ(frame.entries(), QStringList{""});
  EXPECT_TRUE(project.project.modified());
  EXPECT_FALSE(frame.outputEnabled);
}

TEST_F(DesignerTest, NullInAStoredColumnStopsTheBuild) {
  designer->insertItem(ItemKind::Picture);
  // A Null in the picture's Location makes the whole build return 0.
  db().execute("UPDATE PictureProperties SET Location = NULL");
  EXPECT_EQ(designer->reloadItems(), 0);
}

TEST_F(DesignerTest, EditMenuFollowsTheSelection) {
  designer->insertItem(ItemKind::Text);
  EXPECT_EQ(caption("resetSizeAction"), "Set to Minimum Size");
  for (const char* name : {"cutAction", "copyAction", "deleteAction", "resetSizeAction", "bringToFrontAction", "sendToBackAction",
                           "propertiesAction", "lockItemAction"})
    EXPECT_TRUE(enabled(name)) << name;
  // Paste stays disabled while no copy has been made.
  EXPECT_FALSE(enabled("pasteAction"));  // no clipboard file

  // Selecting "Main Label" in the frame's list selects the label surface; the label cannot be cut,
  // deleted, resized to minimum or restacked.
  frame.list.setCurrentIndex(1);  // "Main Label"
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  for (const char* name : {"cutAction", "deleteAction", "resetSizeAction", "bringToFrontAction", "sendToBackAction"})
    EXPECT_FALSE(enabled(name)) << name;
  for (const char* name : {"copyAction", "propertiesAction", "lockItemAction"}) EXPECT_TRUE(enabled(name)) << name;
  EXPECT_EQ(caption("resetSizeAction"), "Set to Minimum Size");

  // Nothing selected: the item entries go grey, Undo keeps its state.
  frame.list.setCurrentIndex(0);
  EXPECT_EQ(designer->selection().item(), nullptr);
  // Prepares the menu again for the empty selection; Undo's caption still names the last step.
  designer->prepareEditMenu();
  for (const char* name : {"cutAction", "copyAction", "deleteAction", "propertiesAction", "lockItemAction"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_EQ(caption("undoAction"), "Undo \"Insert Text\"");
  EXPECT_FALSE(designer->selectionHandle(1)->isVisibleTo(designer->designCanvas()));
  EXPECT_FALSE(designer->dimensionsVisible());
}

TEST_F(DesignerTest, StackingOrderCommands) {
  designer->insertItem(ItemKind::Barcode);
  designer->insertItem(ItemKind::Text);
  designer->selectFromItemSelector("Barcode", 1, false);
  designer->bringToFront();
  // A second bring-to-front still records a step and moves the order up again.
  designer->bringToFront();  // already in front: still one above the top
  EXPECT_EQ(descriptions().mid(3), (QStringList{"Bring to Front", "Bring to Front"}));
  // The barcode's order in the current snapshot ends at 5 after the two raises.
  EXPECT_EQ(count("SELECT \"Order\" FROM History WHERE Bookmark <> 0 AND Type = 1"), 5);
  const QObjectList kids = designer->designCanvas()->children();
  EXPECT_GT(kids.indexOf(test::designerItem<BarcodeItem>(*designer, 1)),
            kids.indexOf(test::designerItem<TextItem>(*designer, 1)));

  designer->sendToBack();
  designer->sendToBack();
  // Two sends to back leave the barcode's order at -1.
  EXPECT_EQ(count("SELECT \"Order\" FROM History WHERE Bookmark <> 0 AND Type = 1"), -1);
  // The label still lies behind every item.
  const QObjectList after = designer->designCanvas()->children();
  // Sending to back still keeps the barcode in front of the label surface among the canvas's
  // children.
  EXPECT_LT(after.indexOf(designer->labelSurface()), after.indexOf(test::designerItem<BarcodeItem>(*designer, 1)));

  designer->clearSelection();
  const long snapshots = descriptions().size();
  // With no selection, the stacking and delete commands record nothing.
  designer->bringToFront();
  designer->deleteSelection();
  EXPECT_EQ(descriptions().size(), snapshots);
}

TEST_F(DesignerTest, DeleteAndCutRemoveTheItemAndSelectTheLabel) {
  designer->insertItem(ItemKind::Picture);
  designer->insertItem(ItemKind::Text);
  designer->deleteSelection();
  EXPECT_EQ(descriptions().last(), "Delete Text");
  EXPECT_FALSE(designer->itemLoaded(ItemKind::Text, 1));
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  designer->selectFromItemSelector("Picture", 1, false);
  designer->cutSelection();
  EXPECT_EQ(descriptions().last(), "Cut Picture");
  EXPECT_EQ(frame.entries(), (QStringList{"", "Main Label"}));
  // The label itself is never removed.
  designer->deleteSelection();
  // With the label selected, delete records no step, and only the label's History row stays
  // bookmarked.
  EXPECT_EQ(descriptions().last(), "Cut Picture");
  EXPECT_EQ(count("SELECT COUNT(*) FROM History WHERE Bookmark <> 0"), 1);
}

TEST_F(DesignerTest, SurfaceFollowsEditsRecordedByOthersThroughTheHistory) {
  // An edit recorded through the history the designer was given, not by the
  // designer itself, still reaches the surface.
  designer->insertItem(ItemKind::Text);
  // Type 4 is the label's entry in the bookmarked snapshot.
  const long labelEntry = count("SELECT AutoID FROM History WHERE Bookmark <> 0 AND Type = 4");
  LabelValues label = designer->labelSurface()->values();
  label.width = 4321;
  label.shape = LabelShapeKind::Circle;
  // Recorded through the shared history, not the designer; the surface still takes the new width
  // and the circle shape, stored as 3.
  ASSERT_TRUE(history.recordChange(labelEntry, ItemKind::Label, recordRow(label), "Resize Label"));
  EXPECT_DOUBLE_EQ(designer->labelSurface()->realWidth(), 4321);
  EXPECT_EQ(designer->labelSurface()->LabelShape(), 3);
  EXPECT_EQ(caption("undoAction"), "Undo \"Resize Label\"");

  // A removal leaves the surface together with the selection, and Undo
  // brings the item back.
  const long textEntry = test::designerItem<TextItem>(*designer, 1)->ID();
  designer->selectFromItemSelector("Text", 1, false);
  // Removing the selected text's entry through the history unloads it and moves the selection to
  // the label.
  ASSERT_TRUE(history.recordRemoval(textEntry, "Delete Text"));
  EXPECT_FALSE(designer->itemLoaded(ItemKind::Text, 1));
  EXPECT_EQ(designer->selection().item(), designer->labelSurface());
  // Undo through the history reloads the text and its list entry.
  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(designer->itemLoaded(ItemKind::Text, 1));
  EXPECT_EQ(frame.entries(), (QStringList{"", "Main Label", "Text  - New Text"}));
}

TEST_F(DesignerTest, CopyOffersPasteAndPasteAddsTheItem) {
  designer->insertItem(ItemKind::Picture);
  EXPECT_FALSE(enabled("pasteAction"));
  EXPECT_EQ(caption("pasteAction"), "Paste");
  const int snapshots = static_cast<int>(descriptions().size());
  // Copy writes the clipboard file and enables Paste, whose caption names the copied kind, but
  // adds no history step.
  designer->copySelection();
  EXPECT_EQ(descriptions().size(), snapshots);  // Copy records nothing
  EXPECT_TRUE(enabled("pasteAction"));
  EXPECT_EQ(caption("pasteAction"), "Paste \"Picture\"");
  // The pasted picture is the second picture and becomes the selection.
  designer->pasteItem();
  EXPECT_EQ(descriptions().last(), "Paste Picture");
  EXPECT_TRUE(designer->itemLoaded(ItemKind::Picture, 2));
  EXPECT_EQ(designer->selection().item(), test::designerItem<PictureItem>(*designer, 2));

  // Copy with nothing selected only refreshes the menu: the file is still there.
  designer->clearSelection();
  // With nothing selected, Copy is disabled, but Paste stays on because the clipboard file is
  // still there.
  designer->copySelection();
  EXPECT_FALSE(enabled("copyAction"));
  EXPECT_TRUE(enabled("pasteAction"));
  EXPECT_EQ(descriptions().last(), "Paste Picture");
}

TEST_F(DesignerTest, PressOnTheCanvasSelectsTheLabelUpToItsEdge) {
  const double right = 567 + 3000, bottom = 567 + 1000;
  struct Case {
    double x, y;
    bool label;
  } cases[] = {{567, 567, true}, {right, bottom, true}, {right + 1, 800, false}, {800, 566, false}, {1000, 900, true}};
  for (const Case& c : cases) {
    designer->pressCanvas(1, 0, c.x, c.y);
    EXPECT_EQ(designer->selection().item() == designer->labelSurface(), c.label) << c.x << "," << c.y;
    EXPECT_EQ(designer->selectionHandle(1)->isVisibleTo(designer->designCanvas()), c.label);
  }
  designer->pressCanvas(1, 0, 600, 600);
  // Handle 1 stands one handle up and left of the label's corner.
  EXPECT_EQ(designer->selectionHandle(1)->twipsRect(), QRectF(467, 467, 100, 100));
  EXPECT_EQ(designer->selectionHandle(9)->twipsRect(), QRectF(567 + 3000 + 100, 567 + 1000 + 100, 195, 150));
  EXPECT_EQ(designer->selectionHandle(1)->backColor(), 0xC00000);
  EXPECT_TRUE(designer->dimensionsVisible());
}

TEST_F(DesignerTest, HandlesFollowZoomAndLock) {
  // At zoom 1.5 the handles and grid step scale: 100 becomes 150, 195 x 150 becomes 292.5 x 225,
  // and the step is 113.4 x 1.5.
  view.setZoomFactor(1.5);
  designer->relayout();
  designer->reloadItems();
  EXPECT_EQ(designer->selectionHandle(3)->twipsRect().size(), QSizeF(150, 150));
  EXPECT_EQ(designer->selectionHandle(9)->twipsRect().size(), QSizeF(292.5, 225));
  EXPECT_NEAR(designer->gridStep(), 113.4 * 1.5, 1e-9);
  designer->insertItem(ItemKind::Text);
  designer->toggleItemLock();
  // Locking changes the handle colours: the corner handles turn white and handle 9 turns grey.
  EXPECT_EQ(designer->selectionHandle(1)->backColor(), 0xFFFFFF);
  EXPECT_EQ(designer->selectionHandle(9)->backColor(), 0xC8D0D4);
  // Locked: read-only boxes, no spinners.
  EXPECT_FALSE(designer->widthSpinner()->isVisibleTo(designer->designCanvas()));
  EXPECT_FALSE(designer->widthEdit()->isEnabled());
}

TEST_F(DesignerTest, ZoomRebuildsAtTheNewScaleAndKeepsStoredLengths) {
  designer->insertItem(ItemKind::Text);  // 892.5, 200 from the label's corner
  view.setZoomFactor(2);
  designer->relayout();
  designer->reloadItems();
  designer->showSelectionDetails();
  TextItem* t = test::designerItem<TextItem>(*designer, 1);
  // Zoom 2 doubles canvas positions: (567 + 892.5) x 2 = 2919 and 1215 x 2 = 2430, while the grid
  // line count stays 882.
  EXPECT_EQ(t->zoomedLeft(), (567 + 892.5) * 2);
  EXPECT_EQ(t->zoomedWidth(), 1215 * 2);
  EXPECT_EQ(designer->labelSurface()->zoomedLeft(), 567 * 2);
  EXPECT_EQ(designer->gridLineCount(), 882);
  EXPECT_NEAR(designer->gridStep(), 226.8, 1e-9);
  // The dimension lines stand 300 twips off at every zoom.
  EXPECT_EQ(designer->dimensionLines()[1].x1(), t->zoomedLeft() + t->zoomedWidth() + 300);
  // The size boxes show the real size.
  EXPECT_EQ(designer->widthEdit()->text(), "21.43 mm");
  // A drag at this zoom stores real twips.
  designer->cursorPos = [] { return QPoint(0, 0); };
  designer->pressItem(1, 0, 0);
  // 20 pixels x 15 = 300 zoomed twips, half of that real, so the stored left is 892.5 + 150 =
  // 1042.5.
  designer->cursorPos = [] { return QPoint(20, 0); };  // 300 zoomed twips = 150 real
  for (int i = 0; i < 5; ++i) designer->dragItem(1);
  designer->releaseItem(1);
  EXPECT_EQ(value("SELECT Left FROM TextProperties ORDER BY ID DESC LIMIT 1").toDouble(), 1042.5);
  EXPECT_EQ(descriptions().last(), "Move Text");
}

TEST_F(DesignerTest, ExtentsAreMeasuredFromTheLabel) {
  // With no items both extents are -567, measured from the label's corner.
  EXPECT_EQ(designer->itemsBottom(), -567);
  EXPECT_EQ(designer->itemsRight(), -567);
  designer->insertItem(ItemKind::Text);  // 892.5, 200, 1215 x 360
  EXPECT_EQ(designer->itemsRight(), 2107);  // 2674.5 rounds to even
  // Bottom is 200 + 360 = 560 from the label's top.
  EXPECT_EQ(designer->itemsBottom(), 560);
  // The hidden preview copies never count.
  static_cast<TextItem*>(designer->itemPreview(ItemKind::Text))->setRealLeft(90000);
  EXPECT_EQ(designer->itemsRight(), 2107);  // 2674.5 rounds to even
}

}  // namespace
}  // namespace lorvane::test
