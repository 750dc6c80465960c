/*
 * The design surface's widgets: a canvas that paints the grid and forwards presses through its
 * owner, see-through layers painted by a callback, the selection handles, and a spinner with no
 * text box. A handle resize starts with beginHandleDrag, which grabs the mouse so that every move
 * and the release reach the canvas and go on to the owner's dragHandle and releaseHandle with the
 * stored index. endHandleDrag must follow to drop the grab. HandleBox turns its own mouse events
 * into signals that carry its index. SpinButtons keeps a clamped value, and a QTimer repeats the
 * held arrow's step.
 */
#include "designer/SurfaceWidgets.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include "designer/LabelDesigner.h"
#include "items/ItemWidget.h"
#include "platform/Colours.h"
#include "platform/Twips.h"

namespace lorvane {

DesignCanvas::DesignCanvas(LabelDesigner& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setObjectName(QStringLiteral("designCanvas"));
  // Qt skips erasing before each paint, so paintGrid has to cover every exposed pixel or stale
  // pixels stay on screen.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  owner_.paintGrid(p, event->rect());
}

void DesignCanvas::beginHandleDrag(int index) {
  // A nonzero index marks the drag as running, and every later move and release is routed to this
  // handle until endHandleDrag.
  draggedHandle_ = index;
  grabMouse();
}

void DesignCanvas::endHandleDrag() {
  // The guard makes a repeated call harmless and keeps it from releasing a grab that was never
  // taken.
  if (!draggedHandle_) return;
  draggedHandle_ = 0;
  releaseMouse();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  // Outside a handle drag the canvas ignores moves.
  if (!draggedHandle_) return;
  // A release that never arrived (the pointer left the program meanwhile)
  // ends the resize as the release would have.
  if (!(event->buttons() & Qt::LeftButton)) {
    owner_.releaseHandle(draggedHandle_, 1);
    return;
  }
  // buttons() is used because a move event's button() is always Qt::NoButton.
  owner_.dragHandle(draggedHandle_, mouseButtonCode(event->buttons()));
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // On release, button() names the one button that changed.
  if (draggedHandle_) owner_.releaseHandle(draggedHandle_, mouseButtonCode(event->button()));
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  // Another button pressed during a handle resize belongs to the resize.
  if (draggedHandle_) return;
  const QPointF pos = event->position();
  // Canvas pixels become twips per axis; at 15 twips per pixel, a press at x = 40 arrives as 600.
  owner_.pressCanvas(mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()),
                                 pos.x() * TwipsPerPixelX(*this), pos.y() * TwipsPerPixelY(*this));
}

PaintedLayer::PaintedLayer(QWidget* parent, std::function<void(QPainter&)> paint)
    : QWidget(parent), paint_(std::move(paint)) {
  // Presses pass through to the canvas or the items beneath the layer.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // With no system background, whatever lies below shows through the unpainted parts.
  setAttribute(Qt::WA_NoSystemBackground);
}

void PaintedLayer::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The callback draws its whole figure, and the clip limits the actual painting to the exposed
  // part.
  p.setClipRect(event->rect());
  paint_(p);
}

HandleBox::HandleBox(int index, QWidget* parent) : QWidget(parent), index_(index) {
  setObjectName(QStringLiteral("selectionHandle"));
  setProperty("Index", index);
  hide();
}

void HandleBox::setBackColor(long colour) {
  // Setting the same colour again skips the repaint.
  if (back_ == colour) return;
  back_ = colour;
  update();
}

void HandleBox::setTwipsRect(const QRectF& r, double tx, double ty) {
  rect_ = r;
  // Each axis uses its own factor, and width and height are floored at one pixel so that a tiny
  // handle never collapses to nothing.
  setGeometry(TwipsToPixels(r.left(), tx), TwipsToPixels(r.top(), ty), std::max(1, TwipsToPixels(r.width(), tx)),
              std::max(1, TwipsToPixels(r.height(), ty)));
}

void HandleBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Frame and bevel are filled, not stroked: a stroked one-pixel line is
  // centred on its coordinate, which on a high-density screen puts the right
  // and bottom edges half a pixel inside the box.
  p.fillRect(rect(), Qt::black);
  // The inner fill, inset by one pixel on each side, leaves a black frame one pixel wide; back_ is
  // 0x00BBGGRR, so it is converted first.
  p.fillRect(rect().adjusted(1, 1, -1, -1), ColourFromBgr(static_cast<qint32>(back_)));
  // Only handle 9 gets the bevel and the arrow.
  if (index_ != 9) return;
  // A raised button with a small arrow pointing down-right.
  const int w = width(), h = height();
  // White top and left edges, with grey right and bottom edges below, give the raised look.
  p.fillRect(1, 1, w - 2, 1, Qt::white);
  p.fillRect(1, 1, 1, h - 2, Qt::white);
  const QColor shade(0x80, 0x80, 0x80);
  p.fillRect(w - 2, 2, 1, h - 3, shade);
  p.fillRect(2, h - 2, w - 3, 1, shade);
  const int cx = width() / 2, cy = height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygon({QPoint(cx - 3, cy - 1), QPoint(cx + 4, cy - 1), QPoint(cx, cy + 3)}));
}

void HandleBox::mousePressEvent(QMouseEvent* e) { emit pressed(index_, mouseButtonCode(e->button())); }
void HandleBox::mouseMoveEvent(QMouseEvent* e) { emit moved(index_, mouseButtonCode(e->buttons())); }
void HandleBox::mouseReleaseEvent(QMouseEvent* e) { emit released(index_, mouseButtonCode(e->button())); }

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent) {
  connect(&repeat_, &QTimer::timeout, this, [this] { repeatStep(); });
}

void SpinButtons::setValue(long v) {
  // Clamping comes first, which needs min_ <= max_. With a range of 0..100, setValue(150) stores
  // 100, and a second setValue(150) emits nothing because the value is unchanged.
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  emit valueStepped();
}

// With the default step of 10, value 95 and max 100, stepping up gives 105, which is clamped to
// 100.
void SpinButtons::stepBy(int direction) { setValue(value_ + direction * step_); }

void SpinButtons::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor ink = palette().buttonText().color();
  p.fillRect(rect(), ink);
  p.fillRect(rect().adjusted(1, 1, -1, -1), palette().button());
  const int h = height() / 2;
  // A divider one pixel high at half height splits the up half from the down half.
  p.fillRect(0, h, width(), 1, ink);
  p.setPen(ink);
  p.setBrush(palette().buttonText());
  const int cx = width() / 2;
  p.drawPolygon(QPolygon({QPoint(cx - 3, h - 3), QPoint(cx + 3, h - 3), QPoint(cx, h - 6)}));
  p.drawPolygon(QPolygon({QPoint(cx - 3, h + 3), QPoint(cx + 3, h + 3), QPoint(cx, h + 6)}));
}

void SpinButtons::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  heldArrow_ = arrowAt(e->position());
  overHeldArrow_ = true;
  // The first repeat waits for the style's auto-repeat threshold; repeatStep then switches the
  // interval to the steady rate.
  repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
  // The press steps once straight away, without waiting for the timer.
  stepBy(heldArrow_);
}

void SpinButtons::mouseMoveEvent(QMouseEvent* e) {
  if (!heldArrow_) return;
  // Leaving the widget or crossing to the other half pauses the stepping, but the timer keeps
  // running, so stepping resumes when the pointer comes back.
  overHeldArrow_ = rect().contains(e->position().toPoint()) && arrowAt(e->position()) == heldArrow_;
}

void SpinButtons::repeatStep() {
  repeat_.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
  if (overHeldArrow_) stepBy(heldArrow_);
}

void SpinButtons::mouseReleaseEvent(QMouseEvent* e) {
  // Only a press of the left button starts the repeat, but the release of every button is still
  // signalled.
  if (e->button() == Qt::LeftButton) {
    repeat_.stop();
    heldArrow_ = 0;
  }
  emit buttonReleased(mouseButtonCode(e->button()));
}

void SpinButtons::hideEvent(QHideEvent* e) {
  // Hiding mid-press stops the repeat, because the release may never reach a hidden widget.
  repeat_.stop();
  heldArrow_ = 0;
  QWidget::hideEvent(e);
}

}  // namespace lorvane
