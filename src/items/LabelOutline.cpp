#include "items/LabelOutline.h"

#include <QPainter>
#include <cmath>

#include "items/ItemWidget.h"
#include "items/LabelFigure.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelOutline");
}

LabelOutline::LabelOutline(QWidget* parent) : QWidget(parent) {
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
  update();
}

void LabelOutline::setRealWidth(double value) {
  guarded(QStringLiteral("realWidth"), kModule, [&] {
    value = NearestValidLength(value, true);
    width_ = value;
    QRectF r = window_;
    r.setWidth(value);
    applyWindowRect(r);
  });
}

void LabelOutline::setRealHeight(double value) {
  guarded(QStringLiteral("realHeight"), kModule, [&] {
    value = NearestValidLength(value, true);
    height_ = value;
    QRectF r = window_;
    r.setHeight(value);
    applyWindowRect(r);
  });
}

void LabelOutline::setRealLeft(double value) {
  guarded(QStringLiteral("realLeft"), kModule, [&] {
    value = NearestValidLength(value, false);
    left_ = value;
    QRectF r = window_;
    r.moveLeft(value);
    applyWindowRect(r);
  });
}

void LabelOutline::setRealTop(double value) {
  guarded(QStringLiteral("realTop"), kModule, [&] {
    value = NearestValidLength(value, false);
    top_ = value;
    QRectF r = window_;
    r.moveTop(value);
    applyWindowRect(r);
  });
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

void LabelOutline::setLabelShape(qint32 value) {
  guarded(QStringLiteral("LabelShape"), kModule, [&] {
    labelShape_ = value;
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
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  QPen pen(ColorFromBgr(borderColor_));
  pen.setWidth(1);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The same figure the label fills, stroked one pixel inside its edge.
  painter.drawPath(LabelFigurePath(figure_, QRectF(0, 0, width() - 1, height() - 1)));
}

}  // namespace lorvane
