#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>

class QLineEdit;
class QWidget;

namespace lorvane {

class ItemWidget;
class SelectionHandles;
class ViewSettings;

// Moving an item with the mouse and resizing the selection by a handle.
// While the button is held, a drag outline (painted by the designer's top
// layer) shows where the item goes and two read-outs beside it give its
// position; the caller records the change when the drag ends. Places are
// zoomed twips on the canvas.
class ItemDrag : public QObject {
  Q_OBJECT
 public:
  // What the drag works on: the label (items stay on it), the handles, the
  // canvas, the layer that paints the outline and the two position read-outs.
  struct Surface {
    ItemWidget& label;
    SelectionHandles& handles;
    QWidget& canvas;
    QWidget& topLayer;
    QLineEdit& xReadout;
    QLineEdit& yReadout;
    // Where the mouse pointer is on the screen, pixels; read at every step.
    std::function<QPoint()> pointer;
    // The canvas's side, zoomed twips, as laid out: the label's far edges
    // stay well inside it.
    std::function<double()> canvasSide;
    // The zoom and the unit the read-outs give the position in.
    const ViewSettings& view;
  };
  explicit ItemDrag(Surface surface, QObject* parent = nullptr);

  // Moving: a press on the item, then moves with the left button held. The
  // outline shows from the fifth move on.
  void pressItem(ItemWidget& item, int button);
  // True when the item followed the pointer.
  bool moveItem(ItemWidget& item, int button);
  // True when a move ends here: the item stands at the outline's place.
  bool releaseItem(ItemWidget& item, int button);

  // Resizing: true when a press on a resize handle starts a resize.
  bool pressHandle(ItemWidget& item, int handle, int button);
  // True when the pointer's move resized the item.
  bool moveHandle(ItemWidget& item, int handle, int button);
  // True when the resize ends here: the item takes the outline's place and
  // size, the label at least `labelContent` (what its items need).
  bool releaseHandle(ItemWidget& item, int handle, int button, QSizeF labelContent);

  QRectF outline() const { return outline_; }
  bool outlineVisible() const { return outlineVisible_; }
  void setOutlineVisible(bool visible);

 signals:
  // A move or resize has begun: the size boxes only show the size now.
  void started();

 private:
  // The pointer's place on the screen in twips.
  QPointF pointerTwips() const;
  // Moves the outline (to left, or top, when above 0) and the read-outs
  // beside the item; "move" also shows the read-outs.
  void moveOutline(const QString& mode, ItemWidget& item, long left, long top);
  void placeOutline(const QRectF& r);
  // Hides the outline and the read-outs.
  void endOutline();
  void enforceMinimumSize(ItemWidget& item, QSizeF labelContent);

  ItemWidget& label_;
  SelectionHandles& handles_;
  QWidget& canvas_;
  QWidget& topLayer_;
  QLineEdit& xReadout_;
  QLineEdit& yReadout_;
  std::function<QPoint()> pointer_;
  std::function<double()> canvasSide_;
  const ViewSettings& view_;

  QRectF outline_;
  bool outlineVisible_ = false;
  // Item move.
  long dragStartLeft_ = 0, dragStartTop_ = 0, dragStartMouseX_ = 0, dragStartMouseY_ = 0;
  bool itemPressed_ = false;
  int moveCount_ = 0;
  bool dragging_ = false;
  // Handle resize.
  long handleStartLeft_ = 0, handleStartTop_ = 0, handleStartMouseX_ = 0, handleStartMouseY_ = 0;
  int handleMode_ = 0;
};

}  // namespace lorvane
