#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "base/MouseCodes.h"
#include "store/DesignValues.h"
#include "store/ItemKind.h"

class QMouseEvent;

namespace lorvane {

class ViewSettings;

// What every control on a label shares: barcode, text and picture items and
// the label surface itself.
//
// The item keeps its rectangle in zoomed twips (real twips times the zoom in
// force when it was set). Real twips are always worked out from the current
// zoom of its view, so after a zoom change the owner sets the geometry again before
// it reads real values. The window's pixel rectangle is derived from the
// stored twips with the screen's own resolution, never the other way round.
//
// Each member reports its own failures through ReportError with the member's
// name and the kind's module name ("TextItem", ...) and then returns its
// default; a setter that fails after storing keeps the stored value.
//
// Mouse events reach the owner as signals, X and Y in zoomed twips from the
// control's top-left corner. Inner elements lying on the control relay their
// events with their coordinates translated into the control's
// (relayMouseFrom).
// The nearest length a window can take: a size is never below 0, a value
// that is not a number counts as 0, and nothing lies beyond what a window's
// pixel coordinates hold. Bad values in a project file are read this way,
// quietly.
double NearestValidLength(double twips, bool isSize);

class ItemWidget : public QWidget {
  Q_OBJECT

 public:
  // Which moves of the control itself reach the owner.
  enum class MoveRelay { AnyButton, LeftButtonOnly };
  // Events an inner element passes on to the owner.
  enum RelayEvent { RelayDown = 1, RelayMove = 2, RelayUp = 4, RelayDblClick = 8, RelayAll = 15 };

  explicit ItemWidget(const QString& moduleName, QWidget* parent = nullptr);

  // Geometry in real twips (100 % zoom).
  double realWidth() const;
  void setRealWidth(double value);
  double zoomedWidth() const;
  void setZoomedWidth(double value);
  double realHeight() const;
  void setRealHeight(double value);
  double zoomedHeight() const;
  void setZoomedHeight(double value);
  double realLeft() const;
  void setRealLeft(double value);
  double zoomedLeft() const;
  void setZoomedLeft(double value);
  double realTop() const;
  void setRealTop(double value);
  double zoomedTop() const;
  void setZoomedTop(double value);

  // Moves and sizes the item in one step, zoomed twips; no size is corrected.
  virtual void moveAndResize(double newLeft, double newTop, double newWidth, double newHeight);

  // Where the item sits on `label` (real twips from the label's top-left
  // corner) and whether it is locked; setPlaceOn puts it there.
  ItemPlace placeOn(const ItemWidget& label) const;
  void setPlaceOn(const ItemWidget& label, const ItemPlace& place);
  // Gives `other` this item's size and position (width, height, top, left,
  // in that order) and brings it to the front: how a preview copy of an item
  // is laid over it, and how it is copied back.
  void copyGeometryInto(ItemWidget& other) const;

  // Stored for the designer only; the item never reads them for its own work.
  bool Locked() const { return locked_; }
  void setLocked(bool value) { locked_ = value; }
  qint32 ID() const { return id_; }
  void setID(qint32 value) { id_ = value; }
  qint32 Order() const { return order_; }
  void setOrder(qint32 value) { order_ = value; }

  // Owner's bookkeeping, never read by the item: the element index in the
  // owner's array of items of this kind (the record's "Index"; -1 outside
  // any array) and the tag (the snapshot number the designer shows).
  int arrayIndex() const { return arrayIndex_; }
  void setArrayIndex(int index) { arrayIndex_ = index; }
  QString Tag() const { return tag_; }
  void setTag(const QString& value) { tag_ = value; }

  // Which kind of item the control shows.
  virtual ItemKind kind() const = 0;

  // Sets the item to its natural or minimum size; the label has none.
  virtual void resetSize() {}
  // Puts a picture of the item on the system clipboard.
  virtual void copyToClipboard() = 0;
  // Shows or hides the item's border on the design surface.
  virtual void setBorderShown(bool showBorder) = 0;

  // The rectangle last applied to the window, zoomed twips on the container.
  QRectF windowRect() const { return window_; }
  // Twips per pixel of the screen the control is shown on.
  double screenTwipsPerPixelX() const;
  double screenTwipsPerPixelY() const;
  const QString& moduleName() const { return module_; }
  // The view whose zoom the item is drawn at; the designer hands it over as
  // soon as it makes the item. An item in no view is drawn at 100 %.
  void setViewSettings(ViewSettings* view) { view_ = view; }

 signals:
  void mousePressed(int button, int shift, float x, float y);
  void mouseMoved(int button, int shift, float x, float y);
  void mouseReleased(int button, int shift, float x, float y);
  void doubleClicked();

 protected:
  void setMoveRelay(MoveRelay relay, bool repaintContainer);

  // Relays the mouse events of `element` (a widget inside this control) with
  // its coordinates translated into the control's; moves are relayed for
  // every button state. Failures are reported as elementName + "MousePress"...
  void relayMouseFrom(QWidget* element, int events, const QString& elementName);

  // A real-twips size before it is stored (already times the zoom); the
  // barcode replaces a size that is not >= 0.
  virtual double realSizeRule(double zoomed) const { return zoomed; }
  // After realWidth or realHeight, and after zoomedWidth or zoomedHeight, were
  // stored and applied to the window.
  virtual void realSizeSet() {}
  virtual void zoomedSizeSet() {}
  // The window's size changed (the control's resize handling).
  virtual void windowResized() {}

  // The stored rectangle, zoomed twips. Kinds that forget their size
  // (the barcode before it is loaded) write it directly.
  double storedLeft_ = 0;
  double storedTop_ = 0;
  double storedWidth_ = 0;
  double storedHeight_ = 0;

  // Gives the window this rectangle (zoomed twips) and runs the resize
  // handling when its size changed. Throws AppError 380 for a size the
  // window cannot take (negative or not a number).
  void applyWindowRect(const QRectF& rect);
  void storeRect(double left, double top, double width, double height);

  // The zoom of the view the item is shown in (1 without one); throws
  // AppError 11 when it is 0.
  double zoom() const;
  ViewSettings* viewSettings() const { return view_; }

  // Raises an event to the owner, reporting an owner's failure under
  // `handler` so that nothing escapes into the event loop.
  enum class MouseKind { Down, Move, Up };
  void raiseMouse(MouseKind kind, int button, int shift, QPointF posTwips, const QString& handler);
  void raiseDblClick(const QString& handler);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Side { Left, Top, Width, Height };
  double realGet(double stored, const char* name) const;
  void setReal(Side side, double value, const char* name);
  void setZoomed(Side side, double value, const char* name);
  double& stored(Side side);
  QPointF toTwips(QPointF pixels) const;

  QString module_;
  ViewSettings* view_ = nullptr;
  bool locked_ = false;
  qint32 id_ = 0;
  qint32 order_ = 0;
  int arrayIndex_ = -1;
  QString tag_;
  QRectF window_;
  MoveRelay moveRelay_ = MoveRelay::AnyButton;
  bool repaintContainerOnMove_ = false;
  struct Relay {
    QPointer<QWidget> element;
    int events;
    QString name;
  };
  QList<Relay> relays_;
};

}  // namespace lorvane
