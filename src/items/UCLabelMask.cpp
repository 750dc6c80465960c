#include "items/UCLabelMask.h"

#include <QPainter>
#include <cmath>

#include "items/ItemControl.h"
#include "items/LabelFigure.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "shell/services/ErrorReporter.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("UCLabelMask");
}

UCLabelMask::UCLabelMask(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
}

void UCLabelMask::applyWindowRect(const QRectF& rect) {
  for (double v : {rect.left(), rect.top(), rect.width(), rect.height()}) {
    if (!std::isfinite(v)) throw AppError(errnum::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
  }
  if (rect.width() < 0 || rect.height() < 0)
    throw AppError(errnum::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
  const double tx = TwipsPerPixelX(*this);
  const double ty = TwipsPerPixelY(*this);
  for (double px : {rect.left() / tx, rect.top() / ty, rect.width() / tx, rect.height() / ty}) {
    if (std::fabs(px) > 1e9) throw AppError(6, QStringLiteral("Overflow"));
  }
  window_ = rect;
  setGeometry(TwipsToPixels(rect.left(), tx), TwipsToPixels(rect.top(), ty), TwipsToPixels(rect.width(), tx),
              TwipsToPixels(rect.height(), ty));
  update();
}

void UCLabelMask::setMyWidth(double value) {
  try {
    width_ = value;
    QRectF r = window_;
    r.setWidth(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyWidth"), kModule);
  }
}

void UCLabelMask::setMyHeight(double value) {
  try {
    height_ = value;
    QRectF r = window_;
    r.setHeight(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyHeight"), kModule);
  }
}

void UCLabelMask::setMyLeft(double value) {
  try {
    left_ = value;
    QRectF r = window_;
    r.moveLeft(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyLeft"), kModule);
  }
}

void UCLabelMask::setMyTop(double value) {
  try {
    top_ = value;
    QRectF r = window_;
    r.moveTop(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyTop"), kModule);
  }
}

void UCLabelMask::MyMove(double dLeft, double dTop, double dWidth, double dHeight) {
  try {
    applyWindowRect(QRectF(dLeft, dTop, dWidth, dHeight));
    left_ = dLeft;
    top_ = dTop;
    width_ = dWidth;
    height_ = dHeight;
  } catch (...) {
    ReportError(QStringLiteral("MyMove"), kModule);
  }
}

void UCLabelMask::setLabelShape(qint32 value) {
  try {
    labelShape_ = value;
    if (IsLabelFigure(value)) figure_ = value;
    update();
  } catch (...) {
    ReportError(QStringLiteral("LabelShape"), kModule);
  }
}

void UCLabelMask::Redraw() {
  try {
    update();
  } catch (...) {
    ReportError(QStringLiteral("Redraw"), kModule);
  }
}

void UCLabelMask::setBorderColor(qint32 value) {
  try {
    borderColor_ = value;
    update();
  } catch (...) {
    ReportError(QStringLiteral("BorderColor"), kModule);
  }
}

void UCLabelMask::paintEvent(QPaintEvent*) {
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
