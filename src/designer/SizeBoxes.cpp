// The two size boxes under and beside the selection: typed or spun sizes in
// the display unit, applied at once, recorded when the user lets go.

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
// Smallest size a box accepts, thousandths of the display unit.
constexpr long kSmallest = 120;

long thousandths(double units) { return static_cast<long>(RoundToLong(units * 1000)); }
QString sizeText(double units) { return FixedText(units, 2) + QLatin1Char(' ') + SessionState::UnitName; }
}  // namespace

void LabelDesigner::fillSizeBoxes(bool gainsFocus) {
  try {
    if (!selectedItem) return;
    const double w = RoundHalfEven(selectedItem->realWidth() / SessionState::UnitFactor, 3);
    const double h = RoundHalfEven(selectedItem->realHeight() / SessionState::UnitFactor, 3);
    if (thousandths(w) != widthSpinner_->value() || gainsFocus) {
      if (thousandths(w) == widthSpinner_->value())
        followWidthSpinner();
      else
        widthSpinner_->setValue(thousandths(w));
    }
    if (thousandths(h) != heightSpinner_->value() || gainsFocus) {
      if (thousandths(h) == heightSpinner_->value())
        followHeightSpinner();
      else
        heightSpinner_->setValue(thousandths(h));
    }
    const bool locked = selectedItem->Locked();
    if (locked) {
      widthEdit_->setReadOnly(true);
      heightEdit_->setReadOnly(true);
    } else if (widthEdit_->isReadOnly()) {
      widthEdit_->setReadOnly(false);
      heightEdit_->setReadOnly(false);
    }
  } catch (...) {
    ReportError(QStringLiteral("fillSizeBoxes"), kModule);
  }
}

void LabelDesigner::followWidthSpinner() {
  try {
    applyWidthSpinner();
  } catch (...) {
    ReportError(QStringLiteral("followWidthSpinner"), kModule);
  }
}

void LabelDesigner::followHeightSpinner() {
  try {
    applyHeightSpinner();
  } catch (...) {
    ReportError(QStringLiteral("followHeightSpinner"), kModule);
  }
}

void LabelDesigner::applyWidthSpinner() {
  if (undoBusy_) {
    undoBusy_ = false;
    return;
  }
  try {
    undoBusy_ = true;
    if (!selectedItem) {
      undoBusy_ = false;
      return;
    }
    if (widthSpinner_->value() < kSmallest) {
      widthSpinner_->setValue(kSmallest);
      undoBusy_ = false;
      return;
    }
    const double v = static_cast<double>(widthSpinner_->value()) / 1000;
    const double LL = label_->zoomedLeft();
    double m = 0;
    if (selectedItem == label_)
      m = ((scaleWidth() - 1460 - LL) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    else
      m = ((LL + label_->zoomedWidth() - selectedItem->zoomedLeft()) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    m = RoundHalfEven(m, 3);
    if (v > m) {
      widthSpinner_->setValue(thousandths(m));
      undoBusy_ = false;
      storeSizeInPlace(selectedItem);
      return;
    }
    // A value that only shows the present size leaves it as it is, so the
    // size does not creep by fractions of a twip at every selection.
    if (thousandths(selectedItem->realWidth() / SessionState::UnitFactor) != widthSpinner_->value())
      selectedItem->setRealWidth(SessionState::UnitFactor * v);
    widthEdit_->setText(sizeText(v));
    showSelectionFrame(false);
    undoBusy_ = false;
  } catch (...) {
    undoBusy_ = false;
    ReportError(QStringLiteral("applyWidthSpinner"), kModule);
  }
}

void LabelDesigner::applyHeightSpinner() {
  if (undoBusy_) {
    undoBusy_ = false;
    return;
  }
  try {
    undoBusy_ = true;
    if (!selectedItem) {
      undoBusy_ = false;
      return;
    }
    if (heightSpinner_->value() < kSmallest) {
      heightSpinner_->setValue(kSmallest);
      undoBusy_ = false;
      return;
    }
    const double v = static_cast<double>(heightSpinner_->value()) / 1000;
    const double LT = label_->zoomedTop();
    double m = 0;
    if (selectedItem == label_)
      m = ((scaleHeight() - 1300 - LT) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    else
      m = ((LT + label_->zoomedHeight() - selectedItem->zoomedTop()) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    m = RoundHalfEven(m, 3);
    if (v > m) {
      heightSpinner_->setValue(thousandths(m));
      undoBusy_ = false;
      storeSizeInPlace(selectedItem);
      return;
    }
    if (thousandths(selectedItem->realHeight() / SessionState::UnitFactor) != heightSpinner_->value())
      selectedItem->setRealHeight(SessionState::UnitFactor * v);
    heightEdit_->setText(sizeText(v));
    showSelectionFrame(false);
    undoBusy_ = false;
  } catch (...) {
    undoBusy_ = false;
    ReportError(QStringLiteral("applyHeightSpinner"), kModule);
  }
}

void LabelDesigner::sizeBoxKey(bool horizontal) {
  QLineEdit* box = horizontal ? widthEdit_ : heightEdit_;
  SpinButtons* spin = horizontal ? widthSpinner_ : heightSpinner_;
  if (!selectedItem || box->isReadOnly()) return;
  const double typed = std::fabs(leadingNumber(box->text()));
  // A size beyond what the spinner can hold is refused.
  if (!(typed * 1000 <= 1000000000.0)) return;
  const long value = thousandths(typed);
  if (value == spin->value()) {
    if (horizontal)
      applyWidthSpinner();
    else
      applyHeightSpinner();
  } else {
    spin->setValue(value);
  }
  if (horizontal)
    applyWidthSpinner();
  else
    applyHeightSpinner();
  saveSelectionSize();
  box->setFocus();
  box->selectAll();
}

void LabelDesigner::handleWidthBoxKey(int keyCode) {
  try {
    if (keyCode == 13) sizeBoxKey(true);
  } catch (...) {
    ReportError(QStringLiteral("handleWidthBoxKey"), kModule);
  }
}

void LabelDesigner::handleHeightBoxKey(int keyCode) {
  try {
    if (keyCode == 13) sizeBoxKey(false);
  } catch (...) {
    ReportError(QStringLiteral("handleHeightBoxKey"), kModule);
  }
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

void LabelDesigner::releaseWidthSpinner(int button) {
  try {
    if (button == 1) saveSelectionSize();
  } catch (...) {
    ReportError(QStringLiteral("releaseWidthSpinner"), kModule);
  }
}

void LabelDesigner::releaseHeightSpinner(int button) {
  try {
    if (button == 1) saveSelectionSize();
  } catch (...) {
    ReportError(QStringLiteral("releaseHeightSpinner"), kModule);
  }
}

void LabelDesigner::saveSelectionSize() {
  try {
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
  } catch (...) {
    ReportError(QStringLiteral("saveSelectionSize"), kModule);
  }
}

void LabelDesigner::freezeSizeBoxes() {
  try {
    widthSpinner_->hide();
    heightSpinner_->hide();
    for (QLineEdit* box : {widthEdit_, heightEdit_}) {
      QPalette pal = box->palette();
      pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
      box->setPalette(pal);
      box->setEnabled(false);
    }
  } catch (...) {
    ReportError(QStringLiteral("freezeSizeBoxes"), kModule);
  }
}

void LabelDesigner::unfreezeSizeBoxes() {
  try {
    heightSpinner_->show();
    widthSpinner_->show();
    for (QLineEdit* box : {heightEdit_, widthEdit_}) {
      QPalette pal = box->palette();
      pal.setColor(QPalette::Base, Qt::white);
      box->setPalette(pal);
    }
    heightSpinner_->raise();
    widthSpinner_->raise();
    widthEdit_->setEnabled(true);
    heightEdit_->setEnabled(true);
  } catch (...) {
    ReportError(QStringLiteral("unfreezeSizeBoxes"), kModule);
  }
}

}  // namespace lorvane
