// The selection: presses on the canvas, the label and the items, the nine
// handles, and keeping the main window's item selector in step.

#include <QComboBox>
#include <QCursor>
#include <QMenu>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/frmLabelLayout.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("frmLabelLayout");
constexpr long kUnlockedHandle = 0xC00000;
constexpr long kLockedHandle = 0xFFFFFF;
constexpr long kPropertiesHandle = 0xC8D0D4;
}  // namespace

void frmLabelLayout::picBackground_MouseDown(int Button, int, double X, double Y) {
  try {
    const float ll = static_cast<float>(label_->zoomedLeft());
    const float lr = static_cast<float>(label_->zoomedLeft() + label_->zoomedWidth());
    const float lt = static_cast<float>(label_->zoomedTop());
    const float lb = static_cast<float>(label_->zoomedTop() + label_->zoomedHeight());
    if (X >= ll && X <= lr && Y >= lt && Y <= lb) {
      ObjectToResize = label_;
      MakeResizable(true);
      SelectComponentInDropDown();
      setResizeBoxesValues(false);
      if (Button == 2) ShowPopup();
    } else if (frame_ && frame_->cmbComponent()) {
      // The blank entry: the main window's handler clears the selection.
      QComboBox* list = frame_->cmbComponent();
      if (list->currentIndex() == 0) {
        SetObjectToResizeToNothing();
        HideHighlight();
        LinesVisible(false);
      } else {
        list->setCurrentIndex(0);
      }
    }
  } catch (...) {
    ReportError(QStringLiteral("picBackground_MouseDown"), kModule);
  }
}

void frmLabelLayout::UCLabel_MouseDown(int Button, int Shift, double X, double Y) {
  try {
    picBackground_MouseDown(Button, Shift, static_cast<float>(X + label_->zoomedLeft()),
                            static_cast<float>(Y + label_->zoomedTop()));
  } catch (...) {
    ReportError(QStringLiteral("UCLabel_MouseDown"), kModule);
  }
}

void frmLabelLayout::CreateChoosePictureBoxesX() {
  try {
    for (int i = 1; i <= 9; ++i) {
      if (handles_[static_cast<size_t>(i)]) continue;
      auto* h = new HandleBox(i, canvas_);
      handles_[static_cast<size_t>(i)] = h;
      connect(h, &HandleBox::pressed, this, [this](int index, int b) { picChoose_MouseDown(index, b); });
      connect(h, &HandleBox::moved, this, [this](int index, int b) { picChoose_MouseMove(index, b); });
      connect(h, &HandleBox::released, this, [this](int index, int b) { picChoose_MouseUp(index, b); });
    }
  } catch (...) {
    ReportError(QStringLiteral("CreateChoosePictureBoxesX"), kModule);
  }
}

void frmLabelLayout::ResizeChoosePictureBoxes() {
  try {
    const double z = SessionState::ZoomFactor;
    for (int i = 1; i <= 9; ++i) {
      HandleBox* h = handles_[static_cast<size_t>(i)];
      if (!h) return;
      const QRectF r = h->twipsRect();
      const bool big = i == 9;
      h->setTwipsRect(QRectF(r.left(), r.top(), (big ? 195 : 100) * z, (big ? 150 : 100) * z), twipsPerPixelX(),
                      twipsPerPixelY());
      h->raise();
    }
    handles_[9]->setBackColor(kPropertiesHandle);
  } catch (...) {
    ReportError(QStringLiteral("ResizeChoosePictureBoxes"), kModule);
  }
}

void frmLabelLayout::HighlightItem() {
  try {
    if (!ObjectToResize || !handles_[1]) return;
    LinesVisible(true);
    const QRectF r(ObjectToResize->zoomedLeft(), ObjectToResize->zoomedTop(), ObjectToResize->zoomedWidth(),
                   ObjectToResize->zoomedHeight());
    const double s = RoundHalfEven(handles_[1]->twipsRect().width());
    const auto places = HandlePlaces(r, s);
    static const Qt::CursorShape pointers[] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                               Qt::SizeHorCursor,  Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                               Qt::PointingHandCursor};
    for (int i = 1; i <= 9; ++i) {
      HandleBox* h = handles_[static_cast<size_t>(i)];
      const QRectF old = h->twipsRect();
      h->setTwipsRect(QRectF(static_cast<float>(places[static_cast<size_t>(i)].x()),
                             static_cast<float>(places[static_cast<size_t>(i)].y()), old.width(), old.height()),
                      twipsPerPixelX(), twipsPerPixelY());
      h->setCursor(pointers[i]);
    }
    const long colour = ObjectToResize->Locked() ? kLockedHandle : kUnlockedHandle;
    for (int i = 1; i <= 8; ++i) {
      handles_[static_cast<size_t>(i)]->setBackColor(colour);
      handles_[static_cast<size_t>(i)]->show();
    }
    handles_[9]->show();
    setPicChooseZorder();
    UpdateEditMenu();
  } catch (...) {
    ReportError(QStringLiteral("HighlightItem"), kModule);
  }
}

void frmLabelLayout::HideHighlight() {
  try {
    for (int i = 1; i <= 9; ++i)
      if (HandleBox* h = handles_[static_cast<size_t>(i)]) h->hide();
  } catch (...) {
    ReportError(QStringLiteral("HideHighlight"), kModule);
  }
}

void frmLabelLayout::setPicChooseZorder() {
  try {
    for (int i = 1; i <= 9; ++i)
      if (HandleBox* h = handles_[static_cast<size_t>(i)]) h->raise();
  } catch (...) {
    ReportError(QStringLiteral("setPicChooseZorder"), kModule);
  }
}

void frmLabelLayout::SelectComponentInDropDown() {
  try {
    QComboBox* list = frame_ ? frame_->cmbComponent() : nullptr;
    if (list) {
      if (!ObjectToResize) {
        list->setCurrentIndex(-1);
      } else {
        const bool isLabel = kindName(ObjectToResize) == QLatin1String("LabelSurface");
        const QString keyText = isLabel ? QStringLiteral("Main Label") : kindName(ObjectToResize);
        const long index = isLabel ? 0 : indexOf(ObjectToResize);
        const QString key = keyText.left(3);
        for (int i = 0; i < list->count(); ++i) {
          if (list->itemData(i).toLongLong() == index && list->itemText(i).left(3) == key) {
            // Choosing the entry it already shows still highlights the
            // selection: the handler is what draws the handles.
            if (list->currentIndex() == i)
              HighlightSelectedComponent(list->itemText(i), index, true);
            else
              list->setCurrentIndex(i);
            break;
          }
        }
      }
    }
    UpdateEditMenu();
  } catch (...) {
    ReportError(QStringLiteral("SelectComponentInDropDown"), kModule);
  }
}

void frmLabelLayout::HighlightSelectedComponent(const QString& sName, long lIndex, bool bNewFocus) {
  try {
    const QString key = sName.left(3);
    const int index = static_cast<int>(lIndex);
    if (key == QLatin1String("Bar"))
      ObjectToResize = barcode(index);
    else if (key == QLatin1String("Tex"))
      ObjectToResize = text(index);
    else if (key == QLatin1String("Pic"))
      ObjectToResize = picture(index);
    else if (key == QLatin1String("Mai"))
      ObjectToResize = label_;
    setResizeBoxesValues(bNewFocus);
    HighlightItem();
  } catch (...) {
    ReportError(QStringLiteral("HighlightSelectedComponent"), kModule);
  }
}

void frmLabelLayout::SetSelectedItemsFocus() {
  try {
    setResizeBoxesValues(false);
    SelectComponentInDropDown();
  } catch (...) {
    ReportError(QStringLiteral("SetSelectedItemsFocus"), kModule);
  }
}

void frmLabelLayout::SetObjectToResizeToNothing() { ObjectToResize = nullptr; }

void frmLabelLayout::DeleteSelectedComponent() {
  try {
    LinesVisible(false);
    HideHighlight();
    if (!ObjectToResize) return;
    const QString name = kindName(ObjectToResize);
    const int index = indexOf(ObjectToResize);
    if (name == QLatin1String("BarcodeItem"))
      UnloadItem(ItemKind::Barcode, index);
    else if (name == QLatin1String("TextItem"))
      UnloadItem(ItemKind::Text, index);
    else if (name == QLatin1String("PictureItem"))
      UnloadItem(ItemKind::Picture, index);
  } catch (...) {
    ReportError(QStringLiteral("DeleteSelectedComponent"), kModule);
  }
}

void frmLabelLayout::saveTempPictures() {
  try {
    for (auto& [index, c] : pictures_)
      if (index > 0) c->SaveTempPicture();
  } catch (...) {
    ReportError(QStringLiteral("saveTempPictures"), kModule);
  }
}

namespace {
// The greatest far edge among the items, measured from the label's edge.
template <class Edge>
long extent(const std::vector<ItemWidget*>& items, double labelOffset, Edge edge) {
  long long m = 0;
  for (const ItemWidget* c : items) {
    const long long v = RoundToLong(edge(c));
    if (v > m) m = v;
  }
  return static_cast<long>(RoundToLong(static_cast<double>(m) - labelOffset));
}
}  // namespace

long frmLabelLayout::GetLowestObject() {
  try {
    return extent(loadedItems(), label_->realTop(), [](const ItemWidget* c) { return c->realTop() + c->realHeight(); });
  } catch (...) {
    ReportError(QStringLiteral("GetLowestObject"), kModule);
    return 0;
  }
}

long frmLabelLayout::GetLowestZoomObject() {
  try {
    return extent(loadedItems(), label_->zoomedTop(),
                  [](const ItemWidget* c) { return c->zoomedTop() + c->zoomedHeight(); });
  } catch (...) {
    ReportError(QStringLiteral("GetLowestZoomObject"), kModule);
    return 0;
  }
}

long frmLabelLayout::GetRightestObject() {
  try {
    return extent(loadedItems(), label_->realLeft(), [](const ItemWidget* c) { return c->realLeft() + c->realWidth(); });
  } catch (...) {
    ReportError(QStringLiteral("GetRightestObject"), kModule);
    return 0;
  }
}

long frmLabelLayout::GetRightestZoomObject() {
  try {
    return extent(loadedItems(), label_->zoomedLeft(),
                  [](const ItemWidget* c) { return c->zoomedLeft() + c->zoomedWidth(); });
  } catch (...) {
    ReportError(QStringLiteral("GetRightestZoomObject"), kModule);
    return 0;
  }
}

void frmLabelLayout::ShowPopup() {
  try {
    mnuMain_->popup(QCursor::pos());
  } catch (...) {
    ReportError(QStringLiteral("ShowPopup"), kModule);
  }
}

}  // namespace lorvane
