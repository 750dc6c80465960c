// A page of the run drawn straight onto a painter, as a printer gets it:
// each row's label in its slot, the slots before the first printing
// position and after the last row left blank.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/OutputFixture.h"
#include "drawing/LabelRenderer.h"
#include "drawing/SheetRenderer.h"

namespace lorvane {
namespace {

class SheetRendererTest : public test::OutputFixture {
 protected:
  // A 2 x 2 sheet of 2880 x 1440 twip labels, each a red text box bound to
  // the column Name, with the rows given.
  void design(const std::vector<QStringList>& rows, const QStringList& columns = {"Name"}) {
    label(2880, 1440);
    text(100, 100, 2000, 600, "{Name}", 1);
    dataSource(columns, rows);
    sheet(720, 720, 0, 0, 2, 2);
    layout.topMargin = layout.leftMargin = 720;
    layout.cols = layout.rows = 2;
    layout.labelWidth = 2880;
    layout.labelHeight = 1440;
    layout.copiesValue = "1";
  }

  // Page `page` drawn onto an A4 image at 96 dpi (15 twips a pixel); true
  // when it was drawn and not cancelled.
  bool draw(long page) {
    SheetRenderer renderer(project.project);
    renderer.setLayout(layout);
    image = test::WhiteImage(11906 / 15, 16838 / 15);
    QPainter painter(&image);
    const PrintTarget target{&painter, 15, 15, 0, 0};
    PageOutput output;
    output.printer = &target;
    SheetFeedback feedback;
    feedback.progress = [this](double done, double, const QString&) {
      labelsSoFar = static_cast<long>(done);
      return false;
    };
    feedback.notice = [this](const Failure& notice) {
      notices.push_back(notice);
      labelsWhenWarned = labelsSoFar;
    };
    renderer.setFeedback(std::move(feedback));
    const PageDrawn drawn = renderer.drawPage(page, output);
    labelsDrawn = renderer.pageCount().labels;
    failure = drawn.failure;
    return !drawn.cancelled && drawn.drawn;
  }

  // The pixels of slot `slot` on the page.
  QImage slot(long n) const {
    const QRectF twips = layout.slotRect(n);
    return image.copy(QRect(qRound(twips.left() / 15), qRound(twips.top() / 15), qRound(twips.width() / 15),
                            qRound(twips.height() / 15)));
  }

  SheetLayout layout;
  QImage image;
  long labelsDrawn = -1;
  // What the last page left for the window to show.
  std::optional<Failure> failure;
  std::vector<Failure> notices;
  // Labels drawn so far, and how many there were when the last notice came.
  long labelsSoFar = 0;
  long labelsWhenWarned = -1;
};

// The text box of a label: 100 twips in, 2000 x 600 twips.
const QRect kBoxInSlot(7, 7, 133, 40);

// The black text on the red box.
QRect textInk(const QImage& slot) {
  return test::InkBoundsWhere(slot, [](QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; });
}

void expectBoxAt(const QRect& red, const char* where) {
  SCOPED_TRACE(where);
  ASSERT_FALSE(red.isEmpty());
  EXPECT_LE(std::abs(red.left() - kBoxInSlot.left()), 2);
  EXPECT_LE(std::abs(red.top() - kBoxInSlot.top()), 2);
  EXPECT_LE(std::abs(red.width() - kBoxInSlot.width()), 2);
  EXPECT_LE(std::abs(red.height() - kBoxInSlot.height()), 2);
}

// Three rows on four slots: rows 1 to 3 fill slots 1 to 3 in order (the
// longer the value, the wider its text) and slot 4 stays blank.
TEST_F(SheetRendererTest, EachRowIsDrawnInItsSlotAndAnEmptySlotStaysBlank) {
  design({{"W"}, {"WWW"}, {"WWWWWW"}});
  ASSERT_TRUE(draw(1));
  EXPECT_EQ(labelsDrawn, 3);
  int lastWidth = 0;
  for (long n = 1; n <= 3; ++n) {
    const QImage s = slot(n);
    expectBoxAt(inkOf(s, test::kRed), ("slot " + std::to_string(n)).c_str());
    const QRect text = textInk(s);
    ASSERT_FALSE(text.isEmpty()) << n;
    EXPECT_TRUE(kBoxInSlot.adjusted(-2, -2, 2, 2).contains(text)) << n;
    EXPECT_GT(text.width(), lastWidth) << n;
    lastWidth = text.width();
  }
  EXPECT_TRUE(test::InkBounds(slot(4), Qt::white).isEmpty());
  // Nothing outside the slots: the margins stay white.
  EXPECT_TRUE(test::InkBounds(image.copy(0, 0, image.width(), 48), Qt::white).isEmpty());
  EXPECT_TRUE(test::InkBounds(image.copy(0, 0, 48, image.height()), Qt::white).isEmpty());
  EXPECT_TRUE(test::InkBounds(image.copy(0, 48 + 2 * 96 + 2, image.width(), 200), Qt::white).isEmpty());
  EXPECT_FALSE(failure) << failure->message.toStdString();
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// Printing from position 2: slot 1 stays blank and the rows move on by one.
TEST_F(SheetRendererTest, AStartLabelShiftsTheRowsByItsSlots) {
  design({{"W"}, {"WWW"}, {"WWWWWW"}});
  layout.startLabel = 2;
  ASSERT_TRUE(draw(1));
  EXPECT_EQ(labelsDrawn, 3);
  EXPECT_TRUE(test::InkBounds(slot(1), Qt::white).isEmpty());
  int lastWidth = 0;
  for (long n = 2; n <= 4; ++n) {
    const QImage s = slot(n);
    expectBoxAt(inkOf(s, test::kRed), ("slot " + std::to_string(n)).c_str());
    const QRect text = textInk(s);
    ASSERT_FALSE(text.isEmpty()) << n;
    EXPECT_GT(text.width(), lastWidth) << n;
    lastWidth = text.width();
  }
  EXPECT_FALSE(failure) << failure->message.toStdString();
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

// A design that takes data over an empty data source draws nothing and
// says why, for the window to show: the renderer itself shows nothing.
TEST_F(SheetRendererTest, AnEmptyDataSourceDrawsNothingAndSaysSo) {
  design({});
  EXPECT_FALSE(draw(1));
  ASSERT_TRUE(failure);
  EXPECT_FALSE(failure->report);
  EXPECT_EQ(failure->message, "There is no data in your data source");
  EXPECT_EQ(failure->icon, MessageIcon::Information);
  EXPECT_TRUE(test::InkBounds(image, Qt::white).isEmpty());
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// More than 100 000 000 labels from a copies column: the warning goes to
// the window as a notice before any label is drawn, and the page is drawn.
TEST_F(SheetRendererTest, AHugeRunWarnsAndGoesOn) {
  design({{"W", "200000000"}}, {"Name", "Qty"});
  layout.copiesType = 1;
  layout.copiesValue = "Qty";
  EXPECT_TRUE(draw(1));
  EXPECT_FALSE(failure);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FALSE(notices[0].report);
  EXPECT_EQ(notices[0].icon, MessageIcon::None);
  EXPECT_TRUE(notices[0].message.startsWith("The total number of labels is more than 100 000 000."));
  EXPECT_EQ(labelsWhenWarned, 0);
  EXPECT_EQ(labelsDrawn, 4);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

}  // namespace
}  // namespace lorvane
