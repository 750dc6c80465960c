/*
 * Exercises the ItemWidget base through two small subclasses. Positions and sizes are stored as
 * zoomed twips, and real values are derived by dividing by the zoom in force when they are read.
 * Bad inputs are clamped without reports. ZoomScope sets a zoom, and the items added to it follow
 * that zoom. ReportCatcher collects the reports raised meanwhile, so a test can require none or an
 * exact list. The MouseRelay fixture connects the four mouse signals to a list, so each test can
 * compare, in order, what the item raised, with its button and shift codes and its twips
 * coordinates.
 */
#include "items/ItemWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "ReportCatcher.h"

namespace lorvane {
namespace {

using test::ReportCatcher;
using test::ZoomScope;

// The smallest kind: counts its resize handling.
class PlainItem : public ItemWidget {
 public:
  // The name given to the base is the prefix of this item's reports, as in "PlainItem.realWidth
  // #11" below.
  explicit PlainItem(QWidget* parent = nullptr) : ItemWidget(QStringLiteral("PlainItem"), parent) {}
  // The base requires a kind; no test in this file checks which one is returned.
  ItemKind kind() const override { return ItemKind::Picture; }
  void copyToClipboard() override {}
  void setBorderShown(bool) override {}
  // These counters are read by the tests: runs of the resize handling, of the real-size hook and
  // of the zoomed-size hook.
  int resizes = 0;
  int realSets = 0;
  int zoomedSets = 0;
  // The window's size in twips when the resize handling ran.
  QSizeF sizeSeen;

  using ItemWidget::relayMouseFrom;
  using ItemWidget::setMoveRelay;

 protected:
  void windowResized() override {
    ++resizes;
    // The size is taken inside the hook, so a test can see that moveAndResize had stored both new
    // sizes before the hook ran.
    sizeSeen = windowRect().size();
  }
  void realSizeSet() override { ++realSets; }
  void zoomedSizeSet() override { ++zoomedSets; }
};

// A kind that keeps a minimum on its real-twips sizes, as the barcode does.
class MinimumItem : public PlainItem {
 protected:
  // Negative zoomed sizes become 120. NaN also fails the comparison and gives 120, while 0 and
  // above pass unchanged.
  double realSizeRule(double zoomed) const override { return zoomed >= 0 ? zoomed : 120; }
};

TEST(ItemWidget, NewControlIsEmpty) {
  PlainItem item;
  EXPECT_EQ(item.zoomedWidth(), 0);
  EXPECT_EQ(item.zoomedHeight(), 0);
  EXPECT_EQ(item.realLeft(), 0);
  EXPECT_FALSE(item.Locked());
  EXPECT_EQ(item.ID(), 0);
  EXPECT_EQ(item.Order(), 0);
}

TEST(ItemWidget, RealTwipsAreStoredZoomedAtEveryZoom) {
  struct Case {
    double zoom, real, zoomed;
    int pixels;  // on a 15-twips-per-pixel screen
  } cases[] = {
      {1, 1000, 1000, 67}, {2, 1000, 2000, 133}, {2.5, 600, 1500, 100}, {10, 15.3, 153, 10}, {1.5, 50, 75, 5},
  };
  // Pixels are zoomed twips over 15, rounded: 1000/15 = 66.7 gives 67, 2000/15 = 133.3 gives 133,
  // 153/15 = 10.2 gives 10, and 75/15 = 5.
  for (const Case& c : cases) {
    ZoomScope zoom(c.zoom);
    PlainItem item;
    zoom.add(item);
    // The pixel column assumes this 15-twips-per-pixel screen, so the test stops if the screen
    // differs.
    ASSERT_DOUBLE_EQ(item.screenTwipsPerPixelX(), 15.0);
    item.setRealWidth(c.real);
    item.setRealHeight(c.real);
    item.setRealLeft(c.real);
    item.setRealTop(c.real);
    SCOPED_TRACE(c.zoom);
    EXPECT_DOUBLE_EQ(item.zoomedWidth(), c.zoomed);
    EXPECT_DOUBLE_EQ(item.zoomedHeight(), c.zoomed);
    EXPECT_DOUBLE_EQ(item.zoomedLeft(), c.zoomed);
    EXPECT_DOUBLE_EQ(item.zoomedTop(), c.zoomed);
    EXPECT_DOUBLE_EQ(item.realWidth(), c.real);
    EXPECT_DOUBLE_EQ(item.realTop(), c.real);
    EXPECT_EQ(item.geometry(), QRect(c.pixels, c.pixels, c.pixels, c.pixels));
    EXPECT_EQ(item.windowRect(), QRectF(c.zoomed, c.zoomed, c.zoomed, c.zoomed));
  }
}

// Only zoomed values are stored, so after the zoom goes from 1 to 2 the reads give 1000 / 2 = 500
// and 300 / 2 = 150.
TEST(ItemWidget, RealValuesFollowTheZoomInForceWhenRead) {
  ZoomScope zoom(1);
  PlainItem item;
  zoom.add(item);
  item.setRealWidth(1000);
  item.setRealLeft(300);
  zoom.view.setZoomFactor(2);
  EXPECT_DOUBLE_EQ(item.realWidth(), 500);
  EXPECT_DOUBLE_EQ(item.realLeft(), 150);
  EXPECT_DOUBLE_EQ(item.zoomedWidth(), 1000);
  // Nothing moved by itself.
  EXPECT_EQ(item.windowRect(), QRectF(300, 0, 1000, 0));
}

TEST(ItemWidget, ZoomedSizesBelowZeroBecome120) {
  ZoomScope zoom(2);
  ReportCatcher reports;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At zoom 2 each bad zoomed size is stored as 120, which reads back as 120 / 2 = 60 real twips.
  // Exactly 0 is kept, as checked below.
  for (double bad : {-5.0, -0.001, nan}) {
    PlainItem item;
    zoom.add(item);
    item.setZoomedWidth(bad);
    item.setZoomedHeight(bad);
    EXPECT_EQ(item.zoomedWidth(), 120);
    EXPECT_EQ(item.zoomedHeight(), 120);
    EXPECT_EQ(item.realWidth(), 60);
    EXPECT_EQ(item.windowRect().size(), QSizeF(120, 120));
  }
  PlainItem item;
  zoom.add(item);
  item.setZoomedWidth(0);
  EXPECT_EQ(item.zoomedWidth(), 0);
  // Items may lie left of and above the container's origin.
  item.setZoomedLeft(-300);
  item.setZoomedTop(-45);
  EXPECT_EQ(item.zoomedLeft(), -300);
  // A zoomed top of -45 over zoom 2 gives -22.5 real; in pixels, -300/15 = -20 and -45/15 = -3.
  EXPECT_EQ(item.realTop(), -22.5);
  EXPECT_EQ(item.geometry().topLeft(), QPoint(-20, -3));
  EXPECT_TRUE(reports.reports.isEmpty());
}

// Values no window can take (from a damaged project file, say) are read as
// the nearest one it can, without a report.
TEST(ItemWidget, BadRealValuesBecomeTheNearestValidOneQuietly) {
  ZoomScope zoom(2);
  ReportCatcher reports;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double given, size, position;
  } cases[] = {
      {-1, 0, -2}, {nan, 0, 0}, {inf, 1.0e9, 1.0e9}, {-inf, 0, -1.0e9}, {1e300, 1.0e9, 1.0e9},
  };
  // Sizes floor at 0 and positions keep their sign, so a real -1 gives width 0 but left -1 × 2 =
  // -2. NaN gives 0 for both. The infinities and 1e300 stop at ±1e9 zoomed, whatever the zoom.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    PlainItem item;
    zoom.add(item);
    item.setRealWidth(500);
    item.setRealWidth(c.given);
    item.setRealLeft(c.given);
    EXPECT_EQ(item.zoomedWidth(), c.size);
    EXPECT_EQ(item.windowRect().width(), c.size);
    EXPECT_EQ(item.zoomedLeft(), c.position);
    // Only the two setRealWidth calls count here; setRealLeft runs no real-size hook.
    EXPECT_EQ(item.realSets, 2);
  }
  EXPECT_TRUE(reports.reports.isEmpty()) << reports.reports.join(", ").toStdString();
}

TEST(ItemWidget, KindsMayKeepAMinimumOnRealSizes) {
  ZoomScope zoom(2);
  ReportCatcher reports;
  MinimumItem item;
  zoom.add(item);
  // The kind's rule replaces the base's floor, so -1 and NaN become 120 zoomed, and realWidth
  // reads 120 / 2 = 60.
  item.setRealWidth(-1);
  item.setRealHeight(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(item.zoomedWidth(), 120);  // not multiplied by the zoom
  EXPECT_EQ(item.zoomedHeight(), 120);
  EXPECT_EQ(item.realWidth(), 60);
  item.setRealLeft(-1);
  EXPECT_EQ(item.zoomedLeft(), -2);  // positions keep their sign
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST(ItemWidget, SizeHooksRunAfterTheirOwnSetters) {
  PlainItem item;
  item.setRealWidth(100);
  item.setRealHeight(100);
  item.setRealLeft(100);
  item.setZoomedWidth(200);
  item.setZoomedTop(50);
  // The real hook runs after the width and height setters but not after the left setter. The
  // zoomed hook runs after the width setter but not after the top setter.
  EXPECT_EQ(item.realSets, 2);
  EXPECT_EQ(item.zoomedSets, 1);
}

TEST(ItemWidget, ResizeHandlingRunsOnSizeChangesOnly) {
  PlainItem item;
  item.setRealWidth(300);
  // The width starts at 0, so the first width counts; the moves and the same width set again do
  // not.
  EXPECT_EQ(item.resizes, 1);
  item.setRealLeft(600);
  item.setZoomedTop(90);
  item.setRealWidth(300);
  EXPECT_EQ(item.resizes, 1);
  // Changing the height from 0 to 450 counts once more, and the hook already sees 300 × 450.
  item.moveAndResize(0, 0, 300, 450);
  EXPECT_EQ(item.resizes, 2);
  EXPECT_EQ(item.sizeSeen, QSizeF(300, 450));
}

TEST(ItemWidget, MyMoveStoresWhatItIsGiven) {
  ZoomScope zoom(3);
  ReportCatcher reports;
  PlainItem item;
  zoom.add(item);
  item.moveAndResize(-150, 30, 3000, 1500);
  EXPECT_EQ(item.zoomedLeft(), -150);
  EXPECT_EQ(item.zoomedTop(), 30);
  EXPECT_EQ(item.zoomedWidth(), 3000);
  // At zoom 3, 1500 / 3 = 500 real. In pixels, -150/15 = -10, 30/15 = 2, 3000/15 = 200 and 1500/15
  // = 100.
  EXPECT_EQ(item.realHeight(), 500);
  EXPECT_EQ(item.geometry(), QRect(-10, 2, 200, 100));
  // A width below 0 or not a number is taken as 0, quietly.
  item.moveAndResize(0, std::numeric_limits<double>::quiet_NaN(), -10, 100);
  EXPECT_TRUE(reports.reports.isEmpty()) << reports.reports.join(", ").toStdString();
  EXPECT_EQ(item.zoomedWidth(), 0);
  // A NaN top is taken as 0 as well.
  EXPECT_EQ(item.zoomedTop(), 0);
  EXPECT_EQ(item.windowRect(), QRectF(0, 0, 0, 100));
}

TEST(ItemWidget, ZeroZoomIsReportedNotDividedBy) {
  ReportCatcher reports;
  PlainItem item;
  item.setZoomedWidth(300);
  {
    ZoomScope zoom(0);
    zoom.add(item);
    // With zoom 0 the read gives 0 and a report naming the method, rather than a division by zero.
    // The report list is checked after the scope has closed.
    EXPECT_EQ(item.realWidth(), 0);
  }
  EXPECT_EQ(reports.reports, QStringList{"PlainItem.realWidth #11"});
}

// Sends a mouse event at a position in twips of `target` (15 per pixel).
void sendMouse(QWidget* target, QEvent::Type type, QPointF twips, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Twips become pixels local to the target, and the global point is derived from that local
  // point.
  const QPointF local(twips.x() / 15.0, twips.y() / 15.0);
  QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

// Each Raised holds one signal the item raised. The defaulted comparison lets whole lists be
// compared.
struct Raised {
  QString kind;
  int button = 0, shift = 0;
  float x = 0, y = 0;
  bool operator==(const Raised&) const = default;
};

class MouseRelay : public ::testing::Test {
 protected:
  void SetUp() override {
    container.resize(400, 400);
    item = new PlainItem(&container);
    // 3000 × 1500 twips is 200 × 100 pixels, inside the 400 × 400 container that owns the item.
    item->moveAndResize(0, 0, 3000, 1500);
    QObject::connect(item, &ItemWidget::mousePressed,
                     [this](int b, int s, float x, float y) { raised.append({"Down", b, s, x, y}); });
    QObject::connect(item, &ItemWidget::mouseMoved,
                     [this](int b, int s, float x, float y) { raised.append({"Move", b, s, x, y}); });
    QObject::connect(item, &ItemWidget::mouseReleased,
                     [this](int b, int s, float x, float y) { raised.append({"Up", b, s, x, y}); });
    // The double-click signal carries no arguments, so only its kind is recorded.
    QObject::connect(item, &ItemWidget::doubleClicked, [this] { raised.append({"DblClick"}); });
  }
  QWidget container;
  PlainItem* item = nullptr;
  QList<Raised> raised;
};

TEST_F(MouseRelay, ControlEventsCarryButtonShiftAndTwips) {
  sendMouse(item, QEvent::MouseButtonPress, {150, 300}, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  sendMouse(item, QEvent::MouseMove, {165, 315}, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
            Qt::ControlModifier | Qt::AltModifier);
  sendMouse(item, QEvent::MouseButtonRelease, {180, 330}, Qt::MiddleButton, Qt::NoButton);
  sendMouse(item, QEvent::MouseButtonDblClick, {180, 330}, Qt::LeftButton, Qt::LeftButton);
  // Buttons map as left 1, right 2 and middle 4. A move reports the buttons held, so left with
  // right gives 3, while a press or release reports the button that changed. Shift gives 1, and
  // Ctrl with Alt gives 6. Coordinates come back in the twips that were sent.
  const QList<Raised> expected = {
      {"Down", 2, 1, 150, 300}, {"Move", 3, 6, 165, 315}, {"Up", 4, 0, 180, 330}, {"DblClick"}};
  EXPECT_EQ(raised, expected);
}

TEST_F(MouseRelay, LeftButtonOnlyMovesFilterEveryOtherState) {
  // From here on, only moves with the left button alone held are raised. Moves with no button, the
  // right button alone, or left with right are all dropped.
  item->setMoveRelay(PlainItem::MoveRelay::LeftButtonOnly, true);
  sendMouse(item, QEvent::MouseMove, {15, 15}, Qt::NoButton, Qt::NoButton);
  sendMouse(item, QEvent::MouseMove, {15, 15}, Qt::NoButton, Qt::RightButton);
  sendMouse(item, QEvent::MouseMove, {15, 15}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_TRUE(raised.isEmpty());
  sendMouse(item, QEvent::MouseMove, {30, 45}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(raised, (QList<Raised>{{"Move", 1, 0, 30, 45}}));
}

TEST_F(MouseRelay, InnerElementsAddTheirPlaceToTheCoordinates) {
  // An overlay over the whole control with a caption at (300, 0) inside it,
  // and an icon at (15, 15) that passes on its presses only.
  auto* overlay = new QWidget(item);
  overlay->setGeometry(0, 0, 200, 100);
  auto* caption = new QWidget(overlay);
  caption->setGeometry(20, 0, 100, 20);
  auto* icon = new QWidget(item);
  icon->setGeometry(1, 1, 18, 18);
  // Each registered child relays its events with its own place added. The caption sits 20 pixels
  // (300 twips) into the overlay, the overlay sits at the item's origin, and the icon sits 1 pixel
  // (15 twips) in.
  item->relayMouseFrom(overlay, PlainItem::RelayAll, "errorPanel");
  item->relayMouseFrom(caption, PlainItem::RelayAll, "errorLabel");
  item->relayMouseFrom(icon, PlainItem::RelayDown, "helpIcon");

  sendMouse(caption, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(caption, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::RightButton);
  sendMouse(overlay, QEvent::MouseButtonRelease, {45, 60}, Qt::LeftButton, Qt::NoButton);
  // The icon's press becomes (30, 45). Its move and release are not relayed, because the icon was
  // registered for presses only.
  sendMouse(icon, QEvent::MouseButtonPress, {15, 30}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(icon, QEvent::MouseMove, {15, 30}, Qt::NoButton, Qt::LeftButton);
  sendMouse(icon, QEvent::MouseButtonRelease, {15, 30}, Qt::LeftButton, Qt::NoButton);
  sendMouse(caption, QEvent::MouseButtonDblClick, {10, 20}, Qt::LeftButton, Qt::LeftButton);
  const QList<Raised> expected = {
      {"Down", 1, 0, 310, 20}, {"Move", 2, 0, 330, 30}, {"Up", 1, 0, 45, 60}, {"Down", 1, 0, 30, 45}, {"DblClick"}};
  EXPECT_EQ(raised, expected);
}

TEST_F(MouseRelay, AFailingOwnerIsReportedUnderTheHandlersName) {
  ReportCatcher reports;
  // This second handler throws. The relay catches the exception and reports it under the relay's
  // own name, so the send below returns normally.
  QObject::connect(item, &ItemWidget::mousePressed, [](int, int, float, float) { throw std::runtime_error("owner"); });
  sendMouse(item, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(reports.reports, QStringList{"PlainItem.relayMousePress #5"});
}

}  // namespace
}  // namespace lorvane
