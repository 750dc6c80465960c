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
#include "designer/frmLabelLayout.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("frmLabelLayout");
// Smallest size a box accepts, thousandths of the display unit.
constexpr long kSmallest = 120;

long thousandths(double units) { return static_cast<long>(RoundToLong(units * 1000)); }
QString sizeText(double units) { return FixedText(units, 2) + QLatin1Char(' ') + SessionState::UnitName; }
}  // namespace

void frmLabelLayout::setResizeBoxesValues(bool bNewFocus) {
  try {
    if (!ObjectToResize) return;
    const double w = RoundHalfEven(ObjectToResize->realWidth() / SessionState::UnitFactor, 3);
    const double h = RoundHalfEven(ObjectToResize->realHeight() / SessionState::UnitFactor, 3);
    if (thousandths(w) != scrHorizontal_->value() || bNewFocus) {
      if (thousandths(w) == scrHorizontal_->value())
        scrHorizontal_Change();
      else
        scrHorizontal_->setValue(thousandths(w));
    }
    if (thousandths(h) != scrVertical_->value() || bNewFocus) {
      if (thousandths(h) == scrVertical_->value())
        scrVertical_Change();
      else
        scrVertical_->setValue(thousandths(h));
    }
    const bool locked = ObjectToResize->Locked();
    if (locked) {
      txtHorizontal_->setReadOnly(true);
      txtVertical_->setReadOnly(true);
    } else if (txtHorizontal_->isReadOnly()) {
      txtHorizontal_->setReadOnly(false);
      txtVertical_->setReadOnly(false);
    }
  } catch (...) {
    ReportError(QStringLiteral("setResizeBoxesValues"), kModule);
  }
}

void frmLabelLayout::scrHorizontal_Change() {
  try {
    RefreshHorizontal();
  } catch (...) {
    ReportError(QStringLiteral("scrHorizontal_Change"), kModule);
  }
}

void frmLabelLayout::scrVertical_Change() {
  try {
    RefreshVertical();
  } catch (...) {
    ReportError(QStringLiteral("scrVertical_Change"), kModule);
  }
}

void frmLabelLayout::RefreshHorizontal() {
  if (bBusy) {
    bBusy = false;
    return;
  }
  try {
    bBusy = true;
    if (!ObjectToResize) {
      bBusy = false;
      return;
    }
    if (scrHorizontal_->value() < kSmallest) {
      scrHorizontal_->setValue(kSmallest);
      bBusy = false;
      return;
    }
    const double v = static_cast<double>(scrHorizontal_->value()) / 1000;
    const double LL = label_->zoomedLeft();
    double m = 0;
    if (ObjectToResize == label_)
      m = ((scaleWidth() - 1460 - LL) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    else
      m = ((LL + label_->zoomedWidth() - ObjectToResize->zoomedLeft()) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    m = RoundHalfEven(m, 3);
    if (v > m) {
      scrHorizontal_->setValue(thousandths(m));
      bBusy = false;
      UpdateObjectWithoutRedo(ObjectToResize);
      return;
    }
    // A value that only shows the present size leaves it as it is, so the
    // size does not creep by fractions of a twip at every selection.
    if (thousandths(ObjectToResize->realWidth() / SessionState::UnitFactor) != scrHorizontal_->value())
      ObjectToResize->setRealWidth(SessionState::UnitFactor * v);
    txtHorizontal_->setText(sizeText(v));
    MakeResizable(false);
    bBusy = false;
  } catch (...) {
    bBusy = false;
    ReportError(QStringLiteral("RefreshHorizontal"), kModule);
  }
}

void frmLabelLayout::RefreshVertical() {
  if (bBusy) {
    bBusy = false;
    return;
  }
  try {
    bBusy = true;
    if (!ObjectToResize) {
      bBusy = false;
      return;
    }
    if (scrVertical_->value() < kSmallest) {
      scrVertical_->setValue(kSmallest);
      bBusy = false;
      return;
    }
    const double v = static_cast<double>(scrVertical_->value()) / 1000;
    const double LT = label_->zoomedTop();
    double m = 0;
    if (ObjectToResize == label_)
      m = ((scaleHeight() - 1300 - LT) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    else
      m = ((LT + label_->zoomedHeight() - ObjectToResize->zoomedTop()) / SessionState::ZoomFactor) / SessionState::UnitFactor;
    m = RoundHalfEven(m, 3);
    if (v > m) {
      scrVertical_->setValue(thousandths(m));
      bBusy = false;
      UpdateObjectWithoutRedo(ObjectToResize);
      return;
    }
    if (thousandths(ObjectToResize->realHeight() / SessionState::UnitFactor) != scrVertical_->value())
      ObjectToResize->setRealHeight(SessionState::UnitFactor * v);
    txtVertical_->setText(sizeText(v));
    MakeResizable(false);
    bBusy = false;
  } catch (...) {
    bBusy = false;
    ReportError(QStringLiteral("RefreshVertical"), kModule);
  }
}

void frmLabelLayout::sizeBoxKey(bool horizontal) {
  QLineEdit* box = horizontal ? txtHorizontal_ : txtVertical_;
  SpinButtons* spin = horizontal ? scrHorizontal_ : scrVertical_;
  if (!ObjectToResize || box->isReadOnly()) return;
  const double typed = std::fabs(leadingNumber(box->text()));
  // A size beyond what the spinner can hold is refused.
  if (!(typed * 1000 <= 1000000000.0)) return;
  const long value = thousandths(typed);
  if (value == spin->value()) {
    if (horizontal)
      RefreshHorizontal();
    else
      RefreshVertical();
  } else {
    spin->setValue(value);
  }
  if (horizontal)
    RefreshHorizontal();
  else
    RefreshVertical();
  SaveOject();
  box->setFocus();
  box->selectAll();
}

void frmLabelLayout::txtHorizontal_KeyDown(int KeyCode) {
  try {
    if (KeyCode == 13) sizeBoxKey(true);
  } catch (...) {
    ReportError(QStringLiteral("txtHorizontal_KeyDown"), kModule);
  }
}

void frmLabelLayout::txtVertical_KeyDown(int KeyCode) {
  try {
    if (KeyCode == 13) sizeBoxKey(false);
  } catch (...) {
    ReportError(QStringLiteral("txtVertical_KeyDown"), kModule);
  }
}

bool frmLabelLayout::eventFilter(QObject* watched, QEvent* event) {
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
  if (event->type() == QEvent::KeyPress && Form_KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys reach the handler once, on their way to the widget with the focus.
    if (w && w == QApplication::focusWidget() && (w == this || isAncestorOf(w)) && !key->text().isEmpty()) {
      if (Form_KeyPress(key->text())) return true;
    }
  }
  if ((watched == txtHorizontal_ || watched == txtVertical_) && event->type() == QEvent::FocusIn) {
    auto* box = static_cast<QLineEdit*>(watched);
    // Typing replaces the whole size; done after the click has placed the caret.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
  return QScrollArea::eventFilter(watched, event);
}

void frmLabelLayout::scrHorizontal_MouseUp(int Button) {
  try {
    if (Button == 1) SaveOject();
  } catch (...) {
    ReportError(QStringLiteral("scrHorizontal_MouseUp"), kModule);
  }
}

void frmLabelLayout::scrVertical_MouseUp(int Button) {
  try {
    if (Button == 1) SaveOject();
  } catch (...) {
    ReportError(QStringLiteral("scrVertical_MouseUp"), kModule);
  }
}

void frmLabelLayout::SaveOject() {
  try {
    if (!ObjectToResize) return;
    const long lowest = GetLowestObject();
    const long rightmost = GetRightestObject();
    if (ObjectToResize == label_) {
      if (lowest > label_->realHeight()) label_->setRealHeight(static_cast<double>(lowest));
      if (rightmost > label_->realWidth()) label_->setRealWidth(static_cast<double>(rightmost));
    }
    setResizeBoxesValues(false);
    UpdateObject(ObjectToResize, -999, QStringLiteral("Resize ") + getObjectName());
    SelectComponentInDropDown();
  } catch (...) {
    ReportError(QStringLiteral("SaveOject"), kModule);
  }
}

void frmLabelLayout::ChangeTextBoxToLabel() {
  try {
    scrHorizontal_->hide();
    scrVertical_->hide();
    for (QLineEdit* box : {txtHorizontal_, txtVertical_}) {
      QPalette pal = box->palette();
      pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
      box->setPalette(pal);
      box->setEnabled(false);
    }
  } catch (...) {
    ReportError(QStringLiteral("ChangeTextBoxToLabel"), kModule);
  }
}

void frmLabelLayout::ChangeLabelToTextBox() {
  try {
    scrVertical_->show();
    scrHorizontal_->show();
    for (QLineEdit* box : {txtVertical_, txtHorizontal_}) {
      QPalette pal = box->palette();
      pal.setColor(QPalette::Base, Qt::white);
      box->setPalette(pal);
    }
    scrVertical_->raise();
    scrHorizontal_->raise();
    txtHorizontal_->setEnabled(true);
    txtVertical_->setEnabled(true);
  } catch (...) {
    ReportError(QStringLiteral("ChangeLabelToTextBox"), kModule);
  }
}

}  // namespace lorvane
