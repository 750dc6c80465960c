// The designer in the main window driven as a person drives it: presses,
// moves and releases enter through the main window, so Qt itself decides
// which widget gets each one (the widget under the pointer, or the one that
// holds the press), and keys go to the widget with the focus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "DesignerFrameFixture.h"
#include "designer/SurfaceWidgets.h"
#include "items/LabelSurface.h"
#include "support/DesignerItems.h"
#include "items/TextItem.h"

namespace lorvane {
namespace {

// The pointer over the main window, in the window's own pixels.
class Pointer {
 public:
  explicit Pointer(QWidget& window) : window_(window) {}
  QPoint centreOf(const QWidget* w) const { return w->mapTo(&window_, w->rect().center()); }
  void press(QPoint p) {
    at_ = p;
    QTest::mousePress(handle(), Qt::LeftButton, {}, at_);
  }
  // One pixel at a time, as a hand moves a mouse.
  void moveTo(QPoint p) {
    while (at_ != p) {
      at_ += QPoint((p.x() > at_.x()) - (p.x() < at_.x()), (p.y() > at_.y()) - (p.y() < at_.y()));
      QTest::mouseMove(handle(), at_);
    }
  }
  void release() { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at_); }
  void click(QPoint p) {
    press(p);
    release();
  }

 private:
  QWindow* handle() { return window_.windowHandle(); }
  QWidget& window_;
  QPoint at_;
};

class DesignerMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    designer = fixture.load();
    ASSERT_NE(designer, nullptr);
    frame().resize(1100, 800);
    frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    frame().addTextButton()->click();  // 1215 x 360 twips, selected with its handles
    ASSERT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, 1));
  }
  MainWindow& frame() { return fixture.frame(); }
  Database& db() { return fixture.project().db(); }
  QStringList descriptions() {
    QStringList out;
    const Recordset rs = db().query(R"(SELECT "Group" FROM "Group" ORDER BY "ID")");
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.at(r, "Group").toString();
    return out;
  }
  // The text item's size as the current snapshot stores it, twips.
  QSizeF storedSize() {
    const Recordset rs = db().query(
        R"(SELECT "Width", "Height" FROM "TextProperties" WHERE "ID" = )"
        R"((SELECT "ID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 2))");
    return rs.recordCount() ? QSizeF(rs.at(0, "Width").toDouble(), rs.at(0, "Height").toDouble()) : QSizeF();
  }
  bool handlesShown() {
    for (int i = 1; i <= 9; ++i)
      if (!designer->selectionHandle(i)->isVisible()) return false;
    return true;
  }

  test::DesignerFrameFixture fixture;
  LabelDesigner* designer = nullptr;
};

TEST_F(DesignerMouseTest, DraggingAHandleResizesRecordsOnceAndKeepsTheSize) {
  Pointer pointer(frame());
  const double pixel = 1440.0 / designer->designCanvas()->logicalDpiX();
  struct Case {
    int handle;
    QPoint by;  // pixels
    double width, height;
  } cases[] = {
      {6, {40, 0}, 1215 + 40 * pixel, 360},
      {4, {0, 12}, 1215 + 40 * pixel, 360 + 12 * pixel},
      {1, {-10, -6}, 1215 + 50 * pixel, 360 + 18 * pixel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    const QStringList before = descriptions();
    const QPoint start = pointer.centreOf(designer->selectionHandle(c.handle));
    pointer.press(start);
    pointer.moveTo(start + c.by);
    EXPECT_TRUE(designer->outlineVisible());
    pointer.release();

    EXPECT_EQ(descriptions().join('|').toStdString(), (before + QStringList{"Resize Text"}).join('|').toStdString());
    EXPECT_NEAR(storedSize().width(), c.width, pixel);
    EXPECT_NEAR(storedSize().height(), c.height, pixel);
    // What is shown after the release is what was recorded.
    EXPECT_DOUBLE_EQ(test::designerItem<TextItem>(*designer, 1)->realWidth(), storedSize().width());
    EXPECT_DOUBLE_EQ(test::designerItem<TextItem>(*designer, 1)->realHeight(), storedSize().height());
    EXPECT_FALSE(designer->outlineVisible());
    EXPECT_TRUE(handlesShown());
    EXPECT_TRUE(designer->widthEdit()->isEnabled());
    EXPECT_TRUE(designer->widthSpinner()->isVisible());
  }
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join("|").toStdString();
}

TEST_F(DesignerMouseTest, DraggingAnItemMovesItAndRecordsOnce) {
  Pointer pointer(frame());
  const double pixel = 1440.0 / designer->designCanvas()->logicalDpiX();
  auto storedPlace = [this] {
    const Recordset rs = db().query(
        R"(SELECT "Left", "Top" FROM "TextProperties" WHERE "ID" = )"
        R"((SELECT "ID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 2))");
    return QPointF(rs.at(0, "Left").toDouble(), rs.at(0, "Top").toDouble());
  };
  const QPointF before = storedPlace();
  const int snapshots = static_cast<int>(descriptions().size());
  const QPoint start = pointer.centreOf(test::designerItem<TextItem>(*designer, 1));
  pointer.press(start);
  pointer.moveTo(start + QPoint(30, 10));
  pointer.release();
  EXPECT_EQ(descriptions().size(), snapshots + 1);
  EXPECT_EQ(descriptions().last(), "Move Text");
  EXPECT_NEAR(storedPlace().x() - before.x(), 30 * pixel, 1);
  EXPECT_NEAR(storedPlace().y() - before.y(), 10 * pixel, 1);
  EXPECT_TRUE(handlesShown());
  EXPECT_TRUE(designer->widthEdit()->isEnabled());
}

TEST_F(DesignerMouseTest, ClicksChangeTheSelectionWhichSaysSoOncePerChange) {
  Pointer pointer(frame());
  std::vector<ItemWidget*> changes;
  QObject::connect(&designer->selection(), &Selection::changed, [&](ItemWidget* item) { changes.push_back(item); });
  auto lastChange = [&] { return changes.back(); };
  const QWidget* label = designer->labelSurface();
  const QPoint labelCorner = label->mapTo(&frame(), QPoint(label->width() - 6, label->height() - 6));

  pointer.click(labelCorner);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(lastChange(), designer->labelSurface());
  EXPECT_TRUE(handlesShown());
  pointer.click(pointer.centreOf(test::designerItem<TextItem>(*designer, 1)));
  pointer.click(pointer.centreOf(test::designerItem<TextItem>(*designer, 1)));  // the same item again changes nothing
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(lastChange(), test::designerItem<TextItem>(*designer, 1));
  EXPECT_EQ(frame().itemSelector()->currentText().left(4), "Text");

  // The canvas beside the label empties the selection; handles, dimension
  // lines and size boxes go with it.
  pointer.click(label->mapTo(&frame(), QPoint(label->width() + 30, label->height() / 2)));
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(lastChange(), nullptr);
  EXPECT_EQ(designer->selection().item(), nullptr);
  EXPECT_FALSE(designer->selectionHandle(1)->isVisible());
  EXPECT_FALSE(designer->selectionHandle(9)->isVisible());
  EXPECT_FALSE(designer->dimensionsVisible());
  EXPECT_FALSE(designer->widthEdit()->isVisible());
  EXPECT_FALSE(designer->heightSpinner()->isVisible());
  EXPECT_LE(frame().itemSelector()->currentIndex(), 0);

  pointer.click(pointer.centreOf(test::designerItem<TextItem>(*designer, 1)));
  EXPECT_EQ(changes.size(), 4);
  EXPECT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, 1));
  EXPECT_TRUE(handlesShown());
}

TEST_F(DesignerMouseTest, KeysTypedIntoASizeBoxAfterAResizeSetTheSize) {
  Pointer pointer(frame());
  const QPoint start = pointer.centreOf(designer->selectionHandle(5));
  pointer.press(start);
  pointer.moveTo(start + QPoint(20, 8));
  pointer.release();
  const QString bufferBefore = frame().scanBufferLabel()->text();

  struct Case {
    QLineEdit* box;
    const char* typed;
    QSizeF size;  // twips
  } cases[] = {
      {designer->widthEdit(), "30", {30 * 56.7, 0}},
      {designer->heightEdit(), "12.5", {30 * 56.7, 12.5 * 56.7}},
      {designer->widthEdit(), "55.55", {55.55 * 56.7, 12.5 * 56.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int snapshots = static_cast<int>(descriptions().size());
    pointer.click(pointer.centreOf(c.box));
    ASSERT_EQ(QApplication::focusWidget(), c.box);
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    EXPECT_EQ(c.box->text(), c.typed);  // the click selected all, typing replaced it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(descriptions().size(), snapshots + 1);
    EXPECT_EQ(descriptions().last(), "Resize Text");
    EXPECT_NEAR(storedSize().width(), c.size.width(), 0.5);
    if (c.size.height() > 0) {
      EXPECT_NEAR(storedSize().height(), c.size.height(), 0.5);
    }
    EXPECT_EQ(QApplication::focusWidget(), c.box);
    // The whole size shows: with the cursor at its end, as Enter leaves it,
    // the text starts where it does with the cursor at its start.
    EXPECT_EQ(c.box->text(), QString::number(QString(c.typed).toDouble(), 'f', 2) + " mm");
    auto cursorX = [&](qsizetype at) {
      c.box->setCursorPosition(static_cast<int>(at));
      c.box->repaint();  // the box scrolls its text as it paints
      return c.box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int end = cursorX(c.box->text().size());
    EXPECT_NEAR(end - cursorX(0), QFontMetricsF(c.box->font()).horizontalAdvance(c.box->text()), 1.5);
  }
  // None of it went to the scan buffer, and Enter started no print run.
  EXPECT_EQ(frame().scanBufferLabel()->text(), bufferBefore);
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join("|").toStdString();
}

// Whatever changes the selection or its size, both boxes show the size the
// selected item has: after typing, clicks on other items, undo, redo and
// paste, all done with the mouse and the keys.
TEST_F(DesignerMouseTest, SizeBoxesShowTheSelectionsSizeAfterUndoRedoPasteAndSelection) {
  Pointer pointer(frame());
  // Keys go where the desktop sends them: the window the window manager
  // has made active, to its widget with the focus.
  auto typeKey = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000))
        << "no widget has the keyboard focus";
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  auto mm = [](double twips) { return QString::number(twips / 56.7, 'f', 2) + " mm"; };
  auto expectShown = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_NE(designer->selection().item(), nullptr);
    EXPECT_EQ(designer->widthEdit()->text().toStdString(), mm(designer->selection().item()->realWidth()).toStdString());
    EXPECT_EQ(designer->heightEdit()->text().toStdString(), mm(designer->selection().item()->realHeight()).toStdString());
  };
  TextItem* item = test::designerItem<TextItem>(*designer, 1);
  const double startWidth = item->realWidth();
  expectShown("inserted");

  pointer.click(pointer.centreOf(designer->widthEdit()));
  QTest::keyClicks(QApplication::focusWidget(), "30");
  typeKey(Qt::Key_Return);
  ASSERT_NEAR(test::designerItem<TextItem>(*designer, 1)->realWidth(), 30 * 56.7, 0.5);
  expectShown("typed");

  // The label's empty lower right corner selects the label.
  const QWidget* label = designer->labelSurface();
  pointer.click(label->mapTo(&frame(), QPoint(label->width() - 6, label->height() - 6)));
  ASSERT_EQ(designer->selection().item(), designer->labelSurface());
  expectShown("label selected");
  pointer.click(pointer.centreOf(test::designerItem<TextItem>(*designer, 1)));
  ASSERT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, 1));
  expectShown("item selected again");

  typeKey(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NEAR(test::designerItem<TextItem>(*designer, 1)->realWidth(), startWidth, 0.5);
  expectShown("undo");
  typeKey(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_NEAR(test::designerItem<TextItem>(*designer, 1)->realWidth(), 30 * 56.7, 0.5);
  expectShown("redo");
  typeKey(Qt::Key_Z, Qt::ControlModifier);
  expectShown("undo once more");

  // An inserted barcode taken back: the label is selected again.
  frame().addBarcodeButton()->click();
  expectShown("barcode inserted");
  typeKey(Qt::Key_Z, Qt::ControlModifier);
  expectShown("barcode insert undone");

  // The label resized by typing, then the resize taken back.
  pointer.click(label->mapTo(&frame(), QPoint(label->width() - 6, label->height() - 6)));
  ASSERT_EQ(designer->selection().item(), designer->labelSurface());
  const double labelWidth = designer->labelSurface()->realWidth();
  pointer.click(pointer.centreOf(designer->widthEdit()));
  QTest::keyClicks(QApplication::focusWidget(), "90");
  typeKey(Qt::Key_Return);
  expectShown("label typed");
  pointer.click(label->mapTo(&frame(), QPoint(label->width() - 6, label->height() - 6)));
  typeKey(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NEAR(designer->labelSurface()->realWidth(), labelWidth, 0.5);
  expectShown("label resize undone");

  pointer.click(pointer.centreOf(test::designerItem<TextItem>(*designer, 1)));
  ASSERT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, 1));
  typeKey(Qt::Key_C, Qt::ControlModifier);
  typeKey(Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(test::designerItem<TextItem>(*designer, 2), nullptr);
  EXPECT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, 2));
  expectShown("pasted");
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join("|").toStdString();
}

// An edit draws again only the items it changed; every item still ends in
// its place in the drawing order, an item brought back by Undo included.
TEST_F(DesignerMouseTest, EditsAndUndoKeepEveryItemInItsPlaceInTheDrawingOrder) {
  // Three texts on one spot, each new one on top.
  frame().addTextButton()->click();
  frame().addTextButton()->click();
  auto stack = [this] {
    QList<int> order;
    for (QObject* child : designer->designCanvas()->children())
      for (int i = 1; i <= 3; ++i)
        if (TextItem* text = test::designerItem<TextItem>(*designer, i); child == text && text->isVisible()) order << i;
    return order;
  };
  auto choose = [this](int text) {
    QComboBox* list = frame().itemSelector();
    list->setCurrentIndex(list->findData(text));
    ASSERT_EQ(designer->selection().item(), test::designerItem<TextItem>(*designer, text));
  };
  // Keys go where the desktop sends them: the window the window manager
  // has made active, to its widget with the focus.
  auto typeKey = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000))
        << "no widget has the keyboard focus";
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  ASSERT_EQ(stack(), (QList<int>{1, 2, 3}));

  struct Step {
    const char* what;
    int chosen;  // 0: none
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QList<int> stack;
  };
  const Step steps[] = {
      {"middle deleted", 2, Qt::Key_Delete, Qt::NoModifier, {1, 3}},
      {"deletion undone", 0, Qt::Key_Z, Qt::ControlModifier, {1, 2, 3}},
      {"first to the front", 1, Qt::Key_J, Qt::ControlModifier, {2, 3, 1}},
      {"that undone", 0, Qt::Key_Z, Qt::ControlModifier, {1, 2, 3}},
      {"and redone", 0, Qt::Key_Y, Qt::ControlModifier, {2, 3, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.chosen) choose(step.chosen);
    typeKey(step.key, step.modifiers);
    EXPECT_EQ(stack(), step.stack);
  }
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join("|").toStdString();
}

TEST_F(DesignerMouseTest, HoldingASpinnerArrowRepeatsItsStepsAndRecordsOnceAtTheRelease) {
  Pointer pointer(frame());
  SpinButtons* spin = designer->widthSpinner();
  const long start = spin->value();
  const int snapshots = static_cast<int>(descriptions().size());
  // The upper half of the spinner is its up arrow.
  const QPoint up = spin->mapTo(&frame(), QPoint(spin->width() / 2, spin->height() / 4));
  pointer.press(up);
  EXPECT_EQ(spin->value(), start + 10);  // the press itself is one step
  // Three more steps come by themselves while the arrow stays pressed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spin->value() >= start + 40; }, 5000));
  EXPECT_TRUE(spin->repeating());
  EXPECT_EQ(descriptions().size(), snapshots);  // nothing recorded while held
  pointer.release();
  const long reached = spin->value();
  EXPECT_EQ(descriptions().size(), snapshots + 1);
  EXPECT_EQ(descriptions().last(), "Resize Text");
  // Every step was applied: the item and the record have the spinner's size.
  EXPECT_NEAR(storedSize().width(), reached / 1000.0 * 56.7, 0.5);
  EXPECT_EQ(designer->widthEdit()->text(), QString::number(reached / 1000.0, 'f', 2) + " mm");
  EXPECT_FALSE(spin->repeating());  // released, it steps no more
}

}  // namespace
}  // namespace lorvane
