// The two size boxes under and beside the selection: typed or spun sizes in
// the display unit, applied at once, recorded when the user lets go.

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "windowkit/ThemeColours.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
// Smallest size a box accepts, thousandths of the display unit.
constexpr long kSmallest = 120;

long thousandths(double units) { return static_cast<long>(RoundToLong(units * 1000)); }
QString sizeText(double units, const QString& unit) { return formatFixed(units, 2) + QLatin1Char(' ') + unit; }

using Axis = LabelDesigner::Axis;
double realSize(const ItemWidget& item, Axis axis) {
  return axis == Axis::Horizontal ? item.realWidth() : item.realHeight();
}
void setRealSize(ItemWidget& item, Axis axis, double twips) {
  if (axis == Axis::Horizontal)
    item.setRealWidth(twips);
  else
    item.setRealHeight(twips);
}
double zoomedStart(const ItemWidget& item, Axis axis) {
  return axis == Axis::Horizontal ? item.zoomedLeft() : item.zoomedTop();
}
double zoomedSize(const ItemWidget& item, Axis axis) {
  return axis == Axis::Horizontal ? item.zoomedWidth() : item.zoomedHeight();
}
}  // namespace

void LabelDesigner::fillSizeBoxes(bool gainsFocus) {
  guarded(QStringLiteral("fillSizeBoxes"), kModule, [&] {
    if (!selectedItem) return;
    // Both sizes are read before either box applies its value.
    const long sizes[] = {thousandths(RoundHalfEven(realSize(*selectedItem, Axis::Horizontal) / view_.unitFactor(), 3)),
                          thousandths(RoundHalfEven(realSize(*selectedItem, Axis::Vertical) / view_.unitFactor(), 3))};
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
      SpinButtons* spinner = sizeSpinner(axis);
      const long size = sizes[axis == Axis::Horizontal ? 0 : 1];
      if (size != spinner->value())
        spinner->setValue(size);
      else if (gainsFocus)
        followSizeSpinner(axis);
      // The box shows what its spinner holds, also when the change was not
      // applied (the first one of an undo, which only reloads sizes).
      sizeBox(axis)->setText(sizeText(static_cast<double>(spinner->value()) / 1000, view_.unitName()));
    }
    const bool locked = selectedItem->Locked();
    if (locked) {
      widthEdit_->setReadOnly(true);
      heightEdit_->setReadOnly(true);
    } else if (widthEdit_->isReadOnly()) {
      widthEdit_->setReadOnly(false);
      heightEdit_->setReadOnly(false);
    }
  });
}

void LabelDesigner::followSizeSpinner(Axis axis) {
  guarded(QStringLiteral("followSizeSpinner"), kModule, [&] { applySizeSpinner(axis); });
}

void LabelDesigner::applySizeSpinner(Axis axis) {
  // An undo reloading the layout moves the spinners to the sizes it loads:
  // the first such move is not applied as a resize of its own.
  if (undoBusy_) {
    undoBusy_ = false;
    return;
  }
  guarded(QStringLiteral("applySizeSpinner"), kModule, [&] {
    if (!selectedItem) return;
    SpinButtons* spinner = sizeSpinner(axis);
    // Values set here are shown by the spinner, not applied once more.
    const auto showOnSpinner = [spinner](long value) {
      const QSignalBlocker blocker(spinner);
      spinner->setValue(value);
    };
    if (spinner->value() < kSmallest) {
      showOnSpinner(kSmallest);
      return;
    }
    const double v = static_cast<double>(spinner->value()) / 1000;
    const bool horizontal = axis == Axis::Horizontal;
    const double labelStart = horizontal ? label_->zoomedLeft() : label_->zoomedTop();
    double room = 0;
    if (selectedItem == label_)
      room = horizontal ? scaleWidth() - 1460 - labelStart : scaleHeight() - 1300 - labelStart;
    else
      room = labelStart + zoomedSize(*label_, axis) - zoomedStart(*selectedItem, axis);
    const double largest = RoundHalfEven((room / view_.zoomFactor()) / view_.unitFactor(), 3);
    if (v > largest) {
      showOnSpinner(thousandths(largest));
      storeSizeInPlace(selectedItem);
      return;
    }
    // A value that only shows the present size leaves it as it is, so the
    // size does not creep by fractions of a twip at every selection.
    if (thousandths(realSize(*selectedItem, axis) / view_.unitFactor()) != spinner->value())
      setRealSize(*selectedItem, axis, view_.unitFactor() * v);
    sizeBox(axis)->setText(sizeText(v, view_.unitName()));
    showSelectionFrame(false);
  });
}

void LabelDesigner::applyTypedSize(Axis axis) {
  QLineEdit* box = sizeBox(axis);
  SpinButtons* spinner = sizeSpinner(axis);
  if (!selectedItem || box->isReadOnly()) return;
  const double typed = std::fabs(leadingNumber(box->text()));
  // A size beyond what the spinner can hold is refused.
  if (!(typed * 1000 <= 1000000000.0)) return;
  const long value = thousandths(typed);
  if (value == spinner->value())
    applySizeSpinner(axis);
  else
    spinner->setValue(value);
  applySizeSpinner(axis);
  saveSelectionSize();
  box->setFocus();
  box->selectAll();
}

void LabelDesigner::handleSizeBoxKey(Axis axis, int key) {
  guarded(QStringLiteral("handleSizeBoxKey"), kModule, [&] {
    if (key == Qt::Key_Return) applyTypedSize(axis);
  });
}

bool LabelDesigner::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      pointer_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      break;
    default:
      break;
  }
  if (event->type() == QEvent::KeyPress && keyInterceptor) {
    auto* w = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys reach the handler once, on their way to the widget with the focus.
    if (w && w == QApplication::focusWidget() && (w == this || isAncestorOf(w)) && !key->text().isEmpty()) {
      if (keyInterceptor(key->text())) return true;
    }
  }
  if ((watched == widthEdit_ || watched == heightEdit_) && event->type() == QEvent::FocusIn) {
    auto* box = static_cast<QLineEdit*>(watched);
    // Typing replaces the whole size; done after the click has placed the caret.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
  return QScrollArea::eventFilter(watched, event);
}

void LabelDesigner::releaseSizeSpinner(Axis, int button) {
  guarded(QStringLiteral("releaseSizeSpinner"), kModule, [&] {
    // Letting go of the left button records the size the spinner reached.
    if (button == mouseButtonCode(Qt::LeftButton)) saveSelectionSize();
  });
}

void LabelDesigner::saveSelectionSize() {
  guarded(QStringLiteral("saveSelectionSize"), kModule, [&] {
    if (!selectedItem) return;
    const long lowest = itemsBottom();
    const long rightmost = itemsRight();
    if (selectedItem == label_) {
      if (lowest > label_->realHeight()) label_->setRealHeight(static_cast<double>(lowest));
      if (rightmost > label_->realWidth()) label_->setRealWidth(static_cast<double>(rightmost));
    }
    fillSizeBoxes(false);
    recordItemChange(selectedItem, -999, QStringLiteral("Resize ") + selectionKind());
    showSelectionInItemSelector();
  });
}

void LabelDesigner::freezeSizeBoxes() {
  guarded(QStringLiteral("freezeSizeBoxes"), kModule, [&] {
    widthSpinner_->hide();
    heightSpinner_->hide();
    for (QLineEdit* box : {widthEdit_, heightEdit_}) {
      QPalette pal = box->palette();
      SetSurface(pal, QPalette::Base, pal.color(QPalette::ToolTipBase));
      box->setPalette(pal);
      box->setEnabled(false);
    }
  });
}

void LabelDesigner::unfreezeSizeBoxes() {
  guarded(QStringLiteral("unfreezeSizeBoxes"), kModule, [&] {
    heightSpinner_->show();
    widthSpinner_->show();
    for (QLineEdit* box : {heightEdit_, widthEdit_}) {
      QPalette pal = box->palette();
      SetSurface(pal, QPalette::Base, SurfaceColour(Qt::white, QPalette::Base));
      box->setPalette(pal);
    }
    heightSpinner_->raise();
    widthSpinner_->raise();
    widthEdit_->setEnabled(true);
    heightEdit_->setEnabled(true);
  });
}

}  // namespace lorvane
