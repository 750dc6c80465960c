#pragma once

#include <QObject>
#include <QRectF>
#include <array>
#include <initializer_list>

class QWidget;

namespace lorvane {

class HandleBox;
class ItemWidget;

// What the designer has selected: nothing, the label, or one item. It is
// changed only through select() and clear(); whoever shows the selection
// hears of each change through changed().
class Selection : public QObject {
  Q_OBJECT
 public:
  explicit Selection(QObject* parent = nullptr) : QObject(parent) {}

  ItemWidget* item() const { return item_; }
  bool isEmpty() const { return item_ == nullptr; }
  void select(ItemWidget* item);
  void clear() { select(nullptr); }
  // The selected item as a read-only reference that follows every change.
  ItemWidget* const& current() const { return item_; }

 signals:
  // The selection now holds `item` (nullptr: nothing).
  void changed(ItemWidget* item);

 private:
  ItemWidget* item_ = nullptr;
};

// The nine handles around the selection on the canvas: 1 to 8 resize it
// (clockwise from the top-left corner), 9 beyond the bottom-right corner
// opens its properties. Places are zoomed twips on the canvas.
class SelectionHandles : public QObject {
  Q_OBJECT
 public:
  explicit SelectionHandles(QWidget& canvas, QObject* parent = nullptr);

  // Makes the handles on the canvas, hidden; later calls leave them be.
  void create();
  bool created() const { return handles_[1] != nullptr; }
  // Handle 1 to 9; nullptr before create().
  HandleBox* handle(int index) const { return handles_.at(static_cast<size_t>(index)); }
  // Side of the resize handles.
  double side() const;

  // Sizes the handles for the zoom.
  void fitToZoom(double zoom);
  // Puts the handles around `selection`, coloured for a locked or an
  // unlocked selection, and shows them.
  void showAround(const QRectF& selection, bool locked);
  void hide();
  void raise();
  // Moves the handles `which` to the left edge x, or the top edge y.
  void setLeft(std::initializer_list<int> which, double x);
  void setTop(std::initializer_list<int> which, double y);

 signals:
  void pressed(int index, int button);
  void moved(int index, int button);
  void released(int index, int button);

 private:
  QWidget& canvas_;
  std::array<HandleBox*, 10> handles_{};
};

}  // namespace lorvane
