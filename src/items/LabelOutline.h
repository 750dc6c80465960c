#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <QtGlobal>

#include "store/DesignValues.h"

namespace lorvane {

// The dotted outline of a label's figure, laid over the label (and, in the
// preview, over each label position). It knows nothing of the zoom: every
// length is plain twips of its container, applied as given. It draws only
// the outline and lets every click through to what lies beneath.
class LabelOutline : public QWidget {
  Q_OBJECT

 public:
  explicit LabelOutline(QWidget* parent = nullptr);

  double realWidth() const { return width_; }
  void setRealWidth(double value);
  double realHeight() const { return height_; }
  void setRealHeight(double value);
  double realLeft() const { return left_; }
  void setRealLeft(double value);
  double realTop() const { return top_; }
  void setRealTop(double value);
  // Moves and sizes the outline, then stores the four values.
  void moveAndResize(double newLeft, double newTop, double newWidth, double newHeight);
  // 1 rounded rectangle, 2 rectangle, 3 circle, 4 oval; any other code is
  // stored and leaves the outline as it was.
  qint32 LabelShape() const { return labelShape_; }
  void setLabelShape(LabelShapeKind value);
  void redraw();
  // &H00BBGGRR; grey (&H00808080) until written.
  qint32 BorderColor() const { return borderColor_; }
  void setBorderColor(qint32 value);

  qint32 figure() const { return figure_; }
  // The rectangle last applied to the window, twips.
  QRectF windowRect() const { return window_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyWindowRect(const QRectF& rect);
  // Stores one of the four values as the nearest length the outline can
  // take, and moves that edge of the window (or sizes it) to match.
  void setEdge(const QString& procedure, double value, bool isSize, double& stored, void (QRectF::*moveEdge)(qreal));

  double left_ = 0;
  double top_ = 0;
  double width_ = 0;
  double height_ = 0;
  qint32 labelShape_ = 0;
  qint32 figure_ = 1;
  qint32 borderColor_ = 0x00808080;
  QRectF window_;
};

}  // namespace lorvane
