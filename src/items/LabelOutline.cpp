/*
 * Draws the dotted outline of a label figure over the label in plain container twips, with no
 * zoom. Each setter clamps its value through NearestValidLength, stores it in its field and moves
 * or sizes the window through applyWindowRect, which repaints it. The shape code decides which
 * figure paintEvent strokes.
 */
#include "items/LabelOutline.h"

#include <QPainter>
#include <cmath>

#include "items/ItemWidget.h"
#include "drawing/LabelFigure.h"
#include "platform/AppError.h"
#include "platform/Colours.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelOutline");
}

LabelOutline::LabelOutline(QWidget* parent) : QWidget(parent) {
  // The outline never takes mouse input, so clicks reach the widgets beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
}

void LabelOutline::applyWindowRect(const QRectF& given) {
  const QRectF rect(NearestValidLength(given.left(), false), NearestValidLength(given.top(), false),
                    NearestValidLength(given.width(), true), NearestValidLength(given.height(), true));
  const double tx = TwipsPerPixelX(*this);
  const double ty = TwipsPerPixelY(*this);
  window_ = rect;
  setGeometry(TwipsToPixels(rect.left(), tx), TwipsToPixels(rect.top(), ty), TwipsToPixels(rect.width(), tx),
              TwipsToPixels(rect.height(), ty));
  // The outline is redrawn on every apply, including plain moves, because there is no resize hook.
  update();
}

void LabelOutline::setEdge(const QString& procedure, double value, bool isSize, double& stored,
                           void (QRectF::*moveEdge)(qreal)) {
  guarded(procedure, kModule, [&] {
    value = NearestValidLength(value, isSize);
    stored = value;
    QRectF r = window_;
    (r.*moveEdge)(value);
    applyWindowRect(r);
  });
}

void LabelOutline::setRealWidth(double value) {
  setEdge(QStringLiteral("realWidth"), value, true, width_, &QRectF::setWidth);
}

void LabelOutline::setRealHeight(double value) {
  setEdge(QStringLiteral("realHeight"), value, true, height_, &QRectF::setHeight);
}

void LabelOutline::setRealLeft(double value) {
  setEdge(QStringLiteral("realLeft"), value, false, left_, &QRectF::moveLeft);
}

void LabelOutline::setRealTop(double value) {
  setEdge(QStringLiteral("realTop"), value, false, top_, &QRectF::moveTop);
}

void LabelOutline::moveAndResize(double newLeft, double newTop, double newWidth, double newHeight) {
  guarded(QStringLiteral("moveAndResize"), kModule, [&] {
    newLeft = NearestValidLength(newLeft, false);
    newTop = NearestValidLength(newTop, false);
    newWidth = NearestValidLength(newWidth, true);
    newHeight = NearestValidLength(newHeight, true);
    applyWindowRect(QRectF(newLeft, newTop, newWidth, newHeight));
    left_ = newLeft;
    top_ = newTop;
    width_ = newWidth;
    height_ = newHeight;
  });
}

void LabelOutline::setLabelShape(LabelShapeKind shape) {
  guarded(QStringLiteral("LabelShape"), kModule, [&] {
    const qint32 value = static_cast<qint32>(shape);
    labelShape_ = value;
    // labelShape_ keeps any code, but only a code IsLabelFigure accepts changes the figure that is
    // drawn.
    if (IsLabelFigure(value)) figure_ = value;
    update();
  });
}

void LabelOutline::redraw() {
  guarded(QStringLiteral("redraw"), kModule, [&] {
    update();
  });
}

void LabelOutline::setBorderColor(qint32 value) {
  guarded(QStringLiteral("BorderColor"), kModule, [&] {
    borderColor_ = value;
    update();
  });
}

void LabelOutline::paintEvent(QPaintEvent*) {
  // A zero-sized window paints nothing.
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  // ColourFromBgr reads the stored value in &H00BBGGRR order.
  QPen pen(ColourFromBgr(borderColor_));
  pen.setWidth(1);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The same figure the label fills, stroked one pixel inside its edge.
  painter.drawPath(LabelFigurePath(figure_, QRectF(0, 0, width() - 1, height() - 1)));
}

}  // namespace lorvane
