/*
 * Keeps an item's rectangle in zoomed twips and turns it into the window's pixel geometry and back
 * into real twips. Every setter takes a value through NearestValidLength, stores it, and then
 * hands the whole rectangle to applyWindowRect, which sizes the window and calls windowResized
 * when the size changed. Real values are converted with the current zoom() on each read and write,
 * so they only agree while the zoom stays the same. Mouse events from the control and from relayed
 * inner elements are converted to twips and emitted as signals under guarded.
 */
#include "items/ItemWidget.h"

#include <algorithm>

#include <QMouseEvent>
#include <climits>
#include <cmath>

#include "platform/AppError.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

ItemWidget::ItemWidget(const QString& moduleName, QWidget* parent) : QWidget(parent), module_(moduleName) {
  // Moves with no button held reach the owner too.
  setMouseTracking(true);
  // The window starts empty, like window_ and the stored fields, so the first non-zero size
  // applied counts as a resize and runs windowResized.
  setGeometry(0, 0, 0, 0);
}

double ItemWidget::zoom() const {
  // With no view set, the item works at 100 %.
  const double z = view_ ? view_->zoomFactor() : 1.0;
  if (z == 0) throw AppError(11, QStringLiteral("Division by zero"));
  return z;
}

double ItemWidget::screenTwipsPerPixelX() const { return TwipsPerPixelX(*this); }
double ItemWidget::screenTwipsPerPixelY() const { return TwipsPerPixelY(*this); }

// Every side maps to one of the four stored fields; Height is returned after the switch so that
// every path returns.
double& ItemWidget::stored(Side side) {
  switch (side) {
    case Side::Left: return storedLeft_;
    case Side::Top: return storedTop_;
    case Side::Width: return storedWidth_;
    case Side::Height: break;
  }
  return storedHeight_;
}

double NearestValidLength(double twips, bool isSize) {
  // Twips; a screen or printer pixel is at least one twip, so this stays
  // within a window's coordinates.
  constexpr double kLimit = 1.0e9;
  if (std::isnan(twips)) return 0;
  if (isSize && twips < 0) return 0;
  return std::clamp(twips, -kLimit, kLimit);
}

double ItemWidget::realGet(double value, const char* name) const {
  // Dividing by the zoom turns stored zoomed twips back into real twips: 2160 stored at zoom 1.5
  // reads as 1440. The 0.0 is the result when zoom() throws.
  return guarded(QString::fromLatin1(name), module_, 0.0, [&] {
    return value / zoom();
  });
}

void ItemWidget::setReal(Side side, double value, const char* name) {
  guarded(QString::fromLatin1(name), module_, [&] {
    const bool isSize = side == Side::Width || side == Side::Height;
    // Real becomes zoomed here: 1440 real twips at zoom 1.5 are stored as 2160.
    double s = value * zoom();
    if (isSize) s = realSizeRule(s);
    s = NearestValidLength(s, isSize);
    // The value is stored before the window is touched, so a failure in applyWindowRect leaves the
    // new stored value in place.
    stored(side) = s;
    QRectF r = window_;
    switch (side) {
      case Side::Left: r.moveLeft(s); break;
      case Side::Top: r.moveTop(s); break;
      case Side::Width: r.setWidth(s); break;
      case Side::Height: r.setHeight(s); break;
    }
    applyWindowRect(r);
    // The hook runs only after both the field and the window hold the new size.
    if (isSize) realSizeSet();
  });
}

void ItemWidget::setZoomed(Side side, double value, const char* name) {
  guarded(QString::fromLatin1(name), module_, [&] {
    const bool isSize = side == Side::Width || side == Side::Height;
    // A size that is negative or not a number becomes 120 zoomed twips.
    if (isSize && !(value >= 0)) value = 120;
    value = NearestValidLength(value, isSize);
    stored(side) = value;
    QRectF r = window_;
    switch (side) {
      case Side::Left: r.moveLeft(value); break;
      case Side::Top: r.moveTop(value); break;
      case Side::Width: r.setWidth(value); break;
      case Side::Height: r.setHeight(value); break;
    }
    applyWindowRect(r);
    if (isSize) zoomedSizeSet();
  });
}

double ItemWidget::realWidth() const { return realGet(storedWidth_, "realWidth"); }
void ItemWidget::setRealWidth(double value) { setReal(Side::Width, value, "realWidth"); }
double ItemWidget::zoomedWidth() const { return storedWidth_; }
void ItemWidget::setZoomedWidth(double value) { setZoomed(Side::Width, value, "zoomedWidth"); }
double ItemWidget::realHeight() const { return realGet(storedHeight_, "realHeight"); }
void ItemWidget::setRealHeight(double value) { setReal(Side::Height, value, "realHeight"); }
double ItemWidget::zoomedHeight() const { return storedHeight_; }
void ItemWidget::setZoomedHeight(double value) { setZoomed(Side::Height, value, "zoomedHeight"); }
double ItemWidget::realLeft() const { return realGet(storedLeft_, "realLeft"); }
void ItemWidget::setRealLeft(double value) { setReal(Side::Left, value, "realLeft"); }
double ItemWidget::zoomedLeft() const { return storedLeft_; }
void ItemWidget::setZoomedLeft(double value) { setZoomed(Side::Left, value, "zoomedLeft"); }
double ItemWidget::realTop() const { return realGet(storedTop_, "realTop"); }
void ItemWidget::setRealTop(double value) { setReal(Side::Top, value, "realTop"); }
double ItemWidget::zoomedTop() const { return storedTop_; }
void ItemWidget::setZoomedTop(double value) { setZoomed(Side::Top, value, "zoomedTop"); }

ItemPlace ItemWidget::placeOn(const ItemWidget& label) const {
  // The offsets are relative to the label, so an item at real left 2000 on a label at real left
  // 500 gets left 1500.
  return {realLeft() - label.realLeft(), realTop() - label.realTop(), realWidth(), realHeight(), locked_};
}

void ItemWidget::setPlaceOn(const ItemWidget& label, const ItemPlace& place) {
  // Each value goes through this item's own setReal, so the current zoom and realSizeRule apply to
  // what is stored.
  setRealLeft(label.realLeft() + place.left);
  setRealTop(label.realTop() + place.top);
  setRealWidth(place.width);
  setRealHeight(place.height);
  locked_ = place.locked;
}

void ItemWidget::copyGeometryInto(ItemWidget& other) const {
  // Each value goes through the other item's setters, so the other item's zoom and size rule
  // decide what it stores.
  other.setRealWidth(realWidth());
  other.setRealHeight(realHeight());
  other.setRealTop(realTop());
  other.setRealLeft(realLeft());
  other.raise();
}

void ItemWidget::moveAndResize(double newLeft, double newTop, double newWidth, double newHeight) {
  guarded(QStringLiteral("moveAndResize"), module_, [&] {
    newLeft = NearestValidLength(newLeft, false);
    newTop = NearestValidLength(newTop, false);
    newWidth = NearestValidLength(newWidth, true);
    newHeight = NearestValidLength(newHeight, true);
    // Here the window is applied first and the fields are stored afterwards, so a failure while
    // applying leaves the old stored rectangle.
    applyWindowRect(QRectF(newLeft, newTop, newWidth, newHeight));
    storeRect(newLeft, newTop, newWidth, newHeight);
  });
}

void ItemWidget::storeRect(double left, double top, double width, double height) {
  storedLeft_ = left;
  storedTop_ = top;
  storedWidth_ = width;
  storedHeight_ = height;
}

void ItemWidget::applyWindowRect(const QRectF& given) {
  const QRectF rect(NearestValidLength(given.left(), false), NearestValidLength(given.top(), false),
                    NearestValidLength(given.width(), true), NearestValidLength(given.height(), true));
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  // The new size is compared with the rectangle applied last time, before window_ is overwritten.
  // A pure move therefore never runs the resize handling.
  const bool resized = rect.width() != window_.width() || rect.height() != window_.height();
  window_ = rect;
  setGeometry(TwipsToPixels(rect.left(), tx), TwipsToPixels(rect.top(), ty), TwipsToPixels(rect.width(), tx),
              TwipsToPixels(rect.height(), ty));
  if (!resized) return;
  // The resize handling has its own guarded call and its own name, so a failure there is reported
  // without undoing the geometry already set.
  guarded(QStringLiteral("resizeWindow"), module_, [&] {
    windowResized();
  });
}

void ItemWidget::setMoveRelay(MoveRelay relay, bool repaintContainer) {
  // Both values are read only by mouseMoveEvent.
  moveRelay_ = relay;
  repaintContainerOnMove_ = repaintContainer;
}

void ItemWidget::relayMouseFrom(QWidget* element, int events, const QString& elementName) {
  // A null element is ignored. Elements are held through QPointer, so one that is destroyed later
  // is skipped by eventFilter.
  if (!element) return;
  relays_.append({element, events, elementName});
  // The element keeps its own mouse handling; the event does not climb on
  // to this control, which would raise it a second time.
  element->setAttribute(Qt::WA_NoMousePropagation);
  // Tracking is switched on only when moves are relayed, so that moves with no button held reach
  // the filter.
  if (events & RelayMove) element->setMouseTracking(true);
  element->installEventFilter(this);
}

QPointF ItemWidget::toTwips(QPointF pixels) const {
  // Pixels are scaled by the screen's twips per pixel: 10 pixels at 15 twips per pixel give 150
  // twips.
  return {pixels.x() * screenTwipsPerPixelX(), pixels.y() * screenTwipsPerPixelY()};
}

void ItemWidget::raiseMouse(MouseKind kind, int button, int shift, QPointF posTwips, const QString& handler) {
  guarded(handler, module_, [&] {
    // The signals carry floats, so the twips are narrowed here.
    const float x = static_cast<float>(posTwips.x());
    const float y = static_cast<float>(posTwips.y());
    switch (kind) {
      case MouseKind::Down: emit mousePressed(button, shift, x, y); break;
      case MouseKind::Move: emit mouseMoved(button, shift, x, y); break;
      case MouseKind::Up: emit mouseReleased(button, shift, x, y); break;
    }
  });
}

void ItemWidget::raiseDblClick(const QString& handler) {
  guarded(handler, module_, [&] {
    emit doubleClicked();
  });
}

void ItemWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // button() is the single button that changed. The move handler uses buttons() instead, which is
  // every button held.
  raiseMouse(MouseKind::Down, mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()),
             toTwips(event->position()), QStringLiteral("relayMousePress"));
}

void ItemWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const int button = mouseButtonCode(event->buttons());
  // With LeftButtonOnly, a move is dropped unless the held state codes exactly as the left button;
  // a move with no button held is dropped too.
  if (moveRelay_ == MoveRelay::LeftButtonOnly && button != mouseButtonCode(Qt::LeftButton)) return;
  raiseMouse(MouseKind::Move, button, mouseShiftCode(event->modifiers()), toTwips(event->position()),
             QStringLiteral("relayMouseMove"));
  // The container is repainted after the owner has handled the move.
  if (repaintContainerOnMove_ && parentWidget()) parentWidget()->update();
}

void ItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  raiseMouse(MouseKind::Up, mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()),
             toTwips(event->position()), QStringLiteral("relayMouseRelease"));
}

void ItemWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  raiseDblClick(QStringLiteral("relayDoubleClick"));
}

bool ItemWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Events that are not mouse events go to the base filter unchanged.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QWidget::eventFilter(watched, event);
  for (const Relay& relay : std::as_const(relays_)) {
    if (relay.element != watched || !relay.element) continue;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is mapped from the element to this control, so the owner gets one coordinate
    // system whichever part was clicked.
    const QPointF inControl = relay.element->mapTo(this, mouse->position());
    const int shift = mouseShiftCode(mouse->modifiers());
    if (type == QEvent::MouseButtonPress && (relay.events & RelayDown)) {
      raiseMouse(MouseKind::Down, mouseButtonCode(mouse->button()), shift, toTwips(inControl),
                 relay.name + "MousePress");
    } else if (type == QEvent::MouseMove && (relay.events & RelayMove)) {
      raiseMouse(MouseKind::Move, mouseButtonCode(mouse->buttons()), shift, toTwips(inControl),
                 relay.name + "MouseMove");
    } else if (type == QEvent::MouseButtonRelease && (relay.events & RelayUp)) {
      raiseMouse(MouseKind::Up, mouseButtonCode(mouse->button()), shift, toTwips(inControl),
                 relay.name + "MouseRelease");
    } else if (type == QEvent::MouseButtonDblClick && (relay.events & RelayDblClick)) {
      raiseDblClick(relay.name + "DoubleClick");
    }
    // Only the first relay entry for the watched element is used, even when the event kind is not
    // among its relayed events.
    break;
  }
  // The element still handles the event itself (the help icon opens its text).
  return false;
}

}  // namespace lorvane
