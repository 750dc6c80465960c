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
  try {
    value = NearestValidLength(value, true);
    width_ = value;
    QRectF r = window_;
    r.setWidth(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("realWidth"), kModule);
  }
}

void LabelOutline::setRealHeight(double value) {
  try {
    value = NearestValidLength(value, true);
    height_ = value;
    QRectF r = window_;
    r.setHeight(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("realHeight"), kModule);
  }
}

void LabelOutline::setRealLeft(double value) {
  try {
    value = NearestValidLength(value, false);
    left_ = value;
    QRectF r = window_;
    r.moveLeft(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("realLeft"), kModule);
  }
}

void LabelOutline::setRealTop(double value) {
  try {
    value = NearestValidLength(value, false);
    top_ = value;
    QRectF r = window_;
    r.moveTop(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("realTop"), kModule);
  }
}

void LabelOutline::moveAndResize(double newLeft, double newTop, double newWidth, double newHeight) {
  try {
    newLeft = NearestValidLength(newLeft, false);
    newTop = NearestValidLength(newTop, false);
    newWidth = NearestValidLength(newWidth, true);
    newHeight = NearestValidLength(newHeight, true);
    applyWindowRect(QRectF(newLeft, newTop, newWidth, newHeight));
    left_ = newLeft;
    top_ = newTop;
    width_ = newWidth;
    height_ = newHeight;
  } catch (...) {
    ReportError(QStringLiteral("moveAndResize"), kModule);
  }
}

void LabelOutline::setLabelShape(qint32 value) {
  try {
    labelShape_ = value;
    if (IsLabelFigure(value)) figure_ = value;
    update();
  } catch (...) {
    ReportError(QStringLiteral("LabelShape"), kModule);
  }
}

void LabelOutline::Redraw() {
  try {
    update();
  } catch (...) {
    ReportError(QStringLiteral("Redraw"), kModule);
  }
}

void LabelOutline::setBorderColor(qint32 value) {
  try {
    borderColor_ = value;
    update();
  } catch (...) {
    ReportError(QStringLiteral("BorderColor"), kModule);
  }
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
