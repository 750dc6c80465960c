#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

namespace lorvane {

class LabelDesigner;

// The canvas (designCanvas): background colour and grid, painted only
// where exposed, so thousands of grid lines cost nothing while items move.
// While a handle resize runs, the canvas holds the mouse and passes its moves
// and the release on to the pressed handle, which is hidden meanwhile.
class DesignCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit DesignCanvas(LabelDesigner& owner, QWidget* parent);
  // Moves and the release go to handle `index` until endHandleDrag().
  void beginHandleDrag(int index);
  void endHandleDrag();
  int draggedHandle() const { return draggedHandle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  LabelDesigner& owner_;
  int draggedHandle_ = 0;
};

// A see-through layer over the canvas that paints what the designer draws
// (dimension figure, outline of the label, drag outline). Mouse presses go
// through it to what lies below.
class PaintedLayer : public QWidget {
  Q_OBJECT
 public:
  PaintedLayer(QWidget* parent, std::function<void(class QPainter&)> paint);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(class QPainter&)> paint_;
};

// One of the nine handles around the selection. Resize handles are plain
// squares; the properties handle (9) is a small raised button with an arrow.
class HandleBox : public QWidget {
  Q_OBJECT
 public:
  HandleBox(int index, QWidget* parent);
  int index() const { return index_; }
  // Back colour, 0x00BBGGRR.
  long backColor() const { return back_; }
  void setBackColor(long colour);
  // Rectangle in zoomed twips on the canvas.
  QRectF twipsRect() const { return rect_; }
  void setTwipsRect(const QRectF& r, double twipsPerPixelX, double twipsPerPixelY);

 signals:
  void pressed(int index, int button);
  void moved(int index, int button);
  void released(int index, int button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int index_;
  long back_ = 0xC00000;
  QRectF rect_;
};

// An up-down spinner without a partner box: a whole-number value in a
// range, stepped by its two arrows. Setting the value from the program
// raises valueStepped just like a click does, when the value really changes.
class SpinButtons : public QWidget {
  Q_OBJECT
 public:
  explicit SpinButtons(QWidget* parent);
  long value() const { return value_; }
  void setValue(long v);
  void setRange(long lo, long hi) {
    min_ = lo;
    max_ = hi;
  }
  long step() const { return step_; }
  // One click on an arrow: up adds a step, down takes one away.
  void stepBy(int direction);
  // Whether an arrow is held down and repeating its step.
  bool repeating() const { return repeat_.isActive(); }

 signals:
  void valueStepped();
  void buttonReleased(int button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // +1 for the up arrow, -1 for the down arrow, at `pos`.
  int arrowAt(QPointF pos) const { return pos.y() < height() / 2.0 ? 1 : -1; }
  void repeatStep();

  // A held arrow steps again after a pause, then at a steady rate, while
  // the pointer stays on it.
  QTimer repeat_;
  int heldArrow_ = 0;
  bool overHeldArrow_ = false;
  long value_ = 0;
  long min_ = 0;
  long max_ = 1000000000;
  long step_ = 10;
};

}  // namespace lorvane
