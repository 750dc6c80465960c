/*
 * Draws a dotted outline in the shape of the label's figure and lets every click pass through to
 * what lies beneath. Each geometry setter snaps its value with NearestValidLength, keeps the twips
 * rectangle in window_ and sets the widget's pixel geometry through applyWindowRect. The shape and
 * colour setters only store their value and repaint.
 */
#include "items/UCLabelMask.h"

#include <QPainter>
#include <cmath>

#include "items/ItemControl.h"
#include "items/LabelFigure.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("UCLabelMask");
}

UCLabelMask::UCLabelMask(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Starts with no size, and paintEvent draws nothing until one is given.
  setGeometry(0, 0, 0, 0);
}

// Each part is snapped again, positions with false and sizes with true, then converted at this
// widget's own twips per pixel.
void UCLabelMask::applyWindowRect(const QRectF& given) {
  const QRectF rect(NearestValidLength(given.left(), false), NearestValidLength(given.top(), false),
                    NearestValidLength(given.width(), true), NearestValidLength(given.height(), true));
  const double tx = TwipsPerPixelX(*this);
  const double ty = TwipsPerPixelY(*this);
  window_ = rect;
  setGeometry(TwipsToPixels(rect.left(), tx), TwipsToPixels(rect.top(), ty), TwipsToPixels(rect.width(), tx),
              TwipsToPixels(rect.height(), ty));
  update();
}

void UCLabelMask::setMyWidth(double value) {
  try {
    value = NearestValidLength(value, true);
    width_ = value;
    // The other three parts come from window_, not from left_, top_ or height_.
    QRectF r = window_;
    r.setWidth(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyWidth"), kModule);
  }
}

void UCLabelMask::setMyHeight(double value) {
  try {
    value = NearestValidLength(value, true);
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
    value = NearestValidLength(value, false);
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
    value = NearestValidLength(value, false);
    top_ = value;
    QRectF r = window_;
    r.moveTop(value);
    applyWindowRect(r);
  } catch (...) {
    ReportError(QStringLiteral("MyTop"), kModule);
  }
}

// All four parts go through one applyWindowRect, so there is no in-between geometry; the fields
// are set after it.
void UCLabelMask::MyMove(double dLeft, double dTop, double dWidth, double dHeight) {
  try {
    dLeft = NearestValidLength(dLeft, false);
    dTop = NearestValidLength(dTop, false);
    dWidth = NearestValidLength(dWidth, true);
    dHeight = NearestValidLength(dHeight, true);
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
    // Only values IsLabelFigure accepts change the drawn figure; any other value is stored in
    // labelShape_ while the previous figure stays.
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
  // An empty widget has nothing to draw and returns before a painter is opened.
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
