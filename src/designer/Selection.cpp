// The selection: what is selected, the nine handles around it, presses on
// the canvas, the label and the items, and keeping the main window's item
// selector in step.

#include "designer/Selection.h"

#include <QComboBox>
#include <QCursor>
#include <QMenu>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "items/BarcodeItem.h"
#include "items/ItemKindType.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
constexpr long kUnlockedHandle = 0xC00000;
constexpr long kLockedHandle = 0xFFFFFF;
constexpr long kPropertiesHandle = 0xC8D0D4;
}  // namespace

// ---- what is selected ----------------------------------------------------------

void Selection::select(ItemWidget* item) {
  // Selecting the item already held emits nothing. This also makes clear() silent when nothing is
  // selected.
  if (item_ == item) return;
  item_ = item;
  emit changed(item_);
}

// ---- the handles -----------------------------------------------------------------

SelectionHandles::SelectionHandles(QWidget& canvas, QObject* parent) : QObject(parent), canvas_(canvas) {}

// Slot 0 is never used. Handles that already exist are skipped, so repeated calls add none. The
// handles are children of the canvas, and their signals are passed on as this object's own
// signals.
void SelectionHandles::create() {
  for (int i = 1; i <= 9; ++i) {
    if (handles_[static_cast<size_t>(i)]) continue;
    auto* h = new HandleBox(i, &canvas_);
    handles_[static_cast<size_t>(i)] = h;
    connect(h, &HandleBox::pressed, this, &SelectionHandles::pressed);
    connect(h, &HandleBox::moved, this, &SelectionHandles::moved);
    connect(h, &HandleBox::released, this, &SelectionHandles::released);
  }
}

// This reads handle 1's width and gives 0 before create().
double SelectionHandles::side() const { return handles_[1] ? handles_[1]->twipsRect().width() : 0; }

// Resize handles become 100 twips square times the zoom, and handle 9 becomes 195 by 150. At zoom
// 2 that is 200 by 200 and 390 by 300. Positions are kept.
void SelectionHandles::fitToZoom(double zoom) {
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  for (int i = 1; i <= 9; ++i) {
    HandleBox* h = handles_[static_cast<size_t>(i)];
    // Before create() the loop stops at handle 1, so nothing changes.
    if (!h) return;
    const QRectF r = h->twipsRect();
    const bool big = i == 9;
    h->setTwipsRect(QRectF(r.left(), r.top(), (big ? 195 : 100) * zoom, (big ? 150 : 100) * zoom), tx, ty);
    h->raise();
  }
  // This line is reached only when all nine handles exist.
  handles_[9]->setBackColor(kPropertiesHandle);
}

void SelectionHandles::showAround(const QRectF& selection, bool locked) {
  if (!created()) return;
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  // The side is rounded half-even, so the offsets HandlePlaces takes from it are whole twips.
  const double s = RoundHalfEven(handles_[1]->twipsRect().width());
  const auto places = HandlePlaces(selection, s);
  // The pointers are indexed by handle number, with slot 0 unused. Corners get diagonal resize
  // pointers, edge middles get horizontal or vertical ones, and 9 gets a pointing hand.
  static const Qt::CursorShape pointers[] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                             Qt::SizeHorCursor,  Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                             Qt::PointingHandCursor};
  for (int i = 1; i <= 9; ++i) {
    HandleBox* h = handles_[static_cast<size_t>(i)];
    const QRectF old = h->twipsRect();
    h->setTwipsRect(QRectF(static_cast<float>(places[static_cast<size_t>(i)].x()),
                           static_cast<float>(places[static_cast<size_t>(i)].y()), old.width(), old.height()),
                    tx, ty);
    h->setCursor(pointers[i]);
  }
  // Only handles 1 to 8 take the lock colour. Handle 9 keeps the properties colour set in
  // fitToZoom.
  const long colour = locked ? kLockedHandle : kUnlockedHandle;
  for (int i = 1; i <= 8; ++i) {
    handles_[static_cast<size_t>(i)]->setBackColor(colour);
    handles_[static_cast<size_t>(i)]->show();
  }
  handles_[9]->show();
  // This keeps the handles above the items they surround.
  raise();
}

void SelectionHandles::hide() {
  for (int i = 1; i <= 9; ++i)
    if (HandleBox* h = handles_[static_cast<size_t>(i)]) h->hide();
}

void SelectionHandles::raise() {
  for (int i = 1; i <= 9; ++i)
    if (HandleBox* h = handles_[static_cast<size_t>(i)]) h->raise();
}

// Only the left edge changes; the top and the size are kept. An index outside 0 to 9 throws from
// at().
void SelectionHandles::setLeft(std::initializer_list<int> which, double x) {
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  for (int i : which) {
    HandleBox* h = handle(i);
    const QRectF r = h->twipsRect();
    h->setTwipsRect(QRectF(x, r.top(), r.width(), r.height()), tx, ty);
  }
}

void SelectionHandles::setTop(std::initializer_list<int> which, double y) {
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  for (int i : which) {
    HandleBox* h = handle(i);
    const QRectF r = h->twipsRect();
    h->setTwipsRect(QRectF(r.left(), y, r.width(), r.height()), tx, ty);
  }
}

// ---- the designer's side -----------------------------------------------------------

void LabelDesigner::pressCanvas(int button, int, double X, double Y) {
  guarded(QStringLiteral("pressCanvas"), kModule, [&] {
    const float ll = static_cast<float>(label_->zoomedLeft());
    const float lr = static_cast<float>(label_->zoomedLeft() + label_->zoomedWidth());
    const float lt = static_cast<float>(label_->zoomedTop());
    const float lb = static_cast<float>(label_->zoomedTop() + label_->zoomedHeight());
    // Both edges count as inside. The comparison uses float copies of the label's zoomed bounds.
    if (X >= ll && X <= lr && Y >= lt && Y <= lb) {
      selection_.select(label_);
      showSelectionFrame(true);
      showSelectionInItemSelector();
      fillSizeBoxes(false);
      // Button 2 is the right button. It opens the Edit menu after the label is selected.
      if (button == 2) popUpEditMenu();
    } else if (frame_ && frame_->itemSelector()) {
      // The blank entry: the main window's handler clears the selection.
      QComboBox* list = frame_->itemSelector();
      // Setting index 0 while it is already 0 would emit nothing, so the selection is cleared here
      // directly.
      if (list->currentIndex() == 0) {
        clearSelection();
      } else {
        list->setCurrentIndex(0);
      }
    }
  });
}

void LabelDesigner::pressLabel(int button, int modifiers, double X, double Y) {
  guarded(QStringLiteral("pressLabel"), kModule, [&] {
    // Label coordinates are turned into canvas ones. For example, a label at zoomed left 1440 and
    // a press at X 200 give 1640, which falls inside the label, so the label is selected.
    pressCanvas(button, modifiers, static_cast<float>(X + label_->zoomedLeft()),
                            static_cast<float>(Y + label_->zoomedTop()));
  });
}

void LabelDesigner::createSelectionHandles() {
  guarded(QStringLiteral("createSelectionHandles"), kModule, [&] { handles_->create(); });
}

void LabelDesigner::placeHandles() {
  guarded(QStringLiteral("placeHandles"), kModule, [&] { handles_->fitToZoom(view_.zoomFactor()); });
}

void LabelDesigner::showSelectionHandles() {
  guarded(QStringLiteral("showSelectionHandles"), kModule, [&] {
    // With nothing selected, or before the handles exist, neither the dimension lines nor the
    // handles are shown.
    if (!selectedItem || !handles_->created()) return;
    showDimensionLines(true);
    handles_->showAround(QRectF(selectedItem->zoomedLeft(), selectedItem->zoomedTop(), selectedItem->zoomedWidth(),
                                selectedItem->zoomedHeight()),
                         selectedItem->Locked());
    refreshEditMenu();
  });
}

void LabelDesigner::hideSelectionHandles() {
  guarded(QStringLiteral("hideSelectionHandles"), kModule, [&] { handles_->hide(); });
}

void LabelDesigner::raiseHandles() {
  guarded(QStringLiteral("raiseHandles"), kModule, [&] { handles_->raise(); });
}

// This returns nullptr before the handles are created.
HandleBox* LabelDesigner::selectionHandle(int index) const { return handles_->handle(index); }

void LabelDesigner::showSelectionInItemSelector() {
  guarded(QStringLiteral("showSelectionInItemSelector"), kModule, [&] {
    QComboBox* list = frame_ ? frame_->itemSelector() : nullptr;
    if (list) {
      if (!selectedItem) {
        // With nothing selected, index -1 leaves the selector blank.
        list->setCurrentIndex(-1);
      } else {
        // Entries begin with the kind's word, the label's with "Main Label".
        const std::optional<ItemKind> kind = kindOf(selectedItem);
        const bool isLabel = kind == ItemKind::Label;
        // An entry matches on the first three letters of its text and on its item data. For
        // example, Text item 3 matches an entry starting with "Tex" whose data is 3. The label
        // uses index 0.
        const QString keyText = isLabel ? QStringLiteral("Main Label") : kind ? itemKindName(*kind) : QString();
        const long index = isLabel ? 0 : indexOf(selectedItem);
        const QString key = keyText.left(3);
        for (int i = 0; i < list->count(); ++i) {
          if (list->itemData(i).toLongLong() == index && list->itemText(i).left(3) == key) {
            // Choosing the entry it already shows still highlights the
            // selection: the handler is what draws the handles.
            if (list->currentIndex() == i)
              selectFromItemSelector(list->itemText(i), index, true);
            else
              list->setCurrentIndex(i);
            // Only the first matching entry is used.
            break;
          }
        }
      }
    }
    // The Edit menu is refreshed even when no selector exists.
    refreshEditMenu();
  });
}

void LabelDesigner::selectFromItemSelector(const QString& itemName, long itemIndex, bool gainsFocus) {
  guarded(QStringLiteral("selectFromItemSelector"), kModule, [&] {
    // "Mai" picks the label. Otherwise every kind whose name starts with the same three letters
    // selects element(kind, index). With no match the selection stays as it was, but the size
    // boxes and handles are still refreshed.
    const QString key = itemName.left(3);
    const int index = static_cast<int>(itemIndex);
    // An entry starts with its kind's word ("Barcode", "Text", "Picture").
    if (key == QLatin1String("Mai")) selection_.select(label_);
    for (const ItemKindType* type : itemKindTypes())
      if (key == itemKindName(type->kind()).left(3)) selection_.select(element(type->kind(), index));
    fillSizeBoxes(gainsFocus);
    showSelectionHandles();
  });
}

void LabelDesigner::showSelectionDetails() {
  guarded(QStringLiteral("showSelectionDetails"), kModule, [&] {
    fillSizeBoxes(false);
    showSelectionInItemSelector();
  });
}

// This emits changed(nullptr) only if something was selected.
void LabelDesigner::clearSelection() { selection_.clear(); }

void LabelDesigner::unloadSelectedItem() {
  guarded(QStringLiteral("unloadSelectedItem"), kModule, [&] {
    // The figure and handles are hidden even when nothing is selected. The label itself is never
    // unloaded, only items.
    showDimensionLines(false);
    hideSelectionHandles();
    if (!selectedItem) return;
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    if (kind && *kind != ItemKind::Label) unloadItem(*kind, indexOf(selectedItem));
  });
}

void LabelDesigner::saveTempPictures() {
  guarded(QStringLiteral("saveTempPictures"), kModule, [&] {
    // Only pictures with a positive index are saved. Slot 0 is skipped.
    for (auto& [index, c] : items_[ItemKind::Picture])
      if (index > 0) static_cast<PictureItem*>(c)->SaveTempPicture();
  });
}

namespace {
// The greatest far edge among the items, measured from the label's edge.
template <class Edge>
long extent(const std::vector<ItemWidget*>& items, double labelOffset, Edge edge) {
  // m starts at 0, so with no items the result is minus the rounded label offset. Each far edge is
  // rounded before it is compared. For example, bottoms 2000.4 and 3500.6 with a label top of 1000
  // give 3501 - 1000 = 2501.
  long long m = 0;
  for (const ItemWidget* c : items) {
    const long long v = RoundToLong(edge(c));
    if (v > m) m = v;
  }
  return static_cast<long>(RoundToLong(static_cast<double>(m) - labelOffset));
}
}  // namespace

long LabelDesigner::itemsBottom() {
  return guarded(QStringLiteral("itemsBottom"), kModule, 0L, [&] {
    // This measures in real, unzoomed twips, while zoomedContentBottom uses the zoomed canvas.
    return extent(loadedItems(), label_->realTop(), [](const ItemWidget* c) { return c->realTop() + c->realHeight(); });
  });
}

long LabelDesigner::zoomedContentBottom() {
  return guarded(QStringLiteral("zoomedContentBottom"), kModule, 0L, [&] {
    return extent(loadedItems(), label_->zoomedTop(),
                  [](const ItemWidget* c) { return c->zoomedTop() + c->zoomedHeight(); });
  });
}

long LabelDesigner::itemsRight() {
  return guarded(QStringLiteral("itemsRight"), kModule, 0L, [&] {
    return extent(loadedItems(), label_->realLeft(), [](const ItemWidget* c) { return c->realLeft() + c->realWidth(); });
  });
}

long LabelDesigner::zoomedContentRight() {
  return guarded(QStringLiteral("zoomedContentRight"), kModule, 0L, [&] {
    return extent(loadedItems(), label_->zoomedLeft(),
                  [](const ItemWidget* c) { return c->zoomedLeft() + c->zoomedWidth(); });
  });
}

void LabelDesigner::popUpEditMenu() {
  guarded(QStringLiteral("popUpEditMenu"), kModule, [&] {
    // The menu opens at the pointer's present position, not at the press coordinates.
    editMenu_->popup(QCursor::pos());
  });
}

}  // namespace lorvane
