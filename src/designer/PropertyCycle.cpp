// Opening the property dialog of the selection. Item dialogs edit a hidden
// preview copy; only OK copies it back onto the item and records a step.

#include <QDialog>
#include <QMetaObject>
#include <QScrollBar>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}

void LabelDesigner::showProperties() {
  guarded(QStringLiteral("showProperties"), kModule, [&] {
    if (!selectedItem) return;
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    if (kind == ItemKind::Barcode) {
      barcodePreview_->setTag(QString::number(indexOf(selectedItem)));
      showPropertiesDialog(DesignerDialog::BarcodeProperties);
    } else if (kind == ItemKind::Text) {
      textPreview_->setTag(QString::number(indexOf(selectedItem)));
      showPropertiesDialog(DesignerDialog::TextProperties);
    } else if (kind == ItemKind::Picture) {
      showPropertiesDialog(DesignerDialog::PictureProperties);
    } else if (kind == ItemKind::Label) {
      showPropertiesDialog(DesignerDialog::LabelProperties);
    }
  });
}

void LabelDesigner::showPropertiesDialog(DesignerDialog which) {
  guarded(QStringLiteral("showPropertiesDialog"), kModule, [&] {
    auto& create = dialogs.create;
    if (!create) return;
    const QRectF handle = selectionHandle(9)->twipsRect();
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    // Next to the properties handle, as the canvas is scrolled now.
    const QPointF origin = frame_ ? frame_->documentOrigin() : QPointF();
    const double left = origin.x() - horizontalScrollBar()->value() * tx;
    const double top = origin.y() - verticalScrollBar()->value() * ty;
    double L = left + handle.left() + 60;
    double T = top + handle.top() + 60;
    std::unique_ptr<QDialog> dialog = create(which, this);
    if (!dialog) return;
    const QSizeF screen = screenTwips();
    const double dw = dialog->width() * tx, dh = dialog->height() * ty;
    if (static_cast<float>(L + 200) >= static_cast<float>(screen.width() - dw)) L = screen.width() - dw - 200;
    if (static_cast<float>(T + 800) >= static_cast<float>(screen.height() - dh)) {
      T = screen.height() - dh - 800;
      L += 150;
    }
    applyAppIcon(dialog.get());
    dialog->move(TwipsToPixels(L, tx), TwipsToPixels(T, ty));
    lastDialogPlace_ = QPointF(L, T);

    ItemWidget* item = selectedItem;
    ItemWidget* preview = nullptr;
    QString description;
    if (which == DesignerDialog::BarcodeProperties) {
      static_cast<BarcodeItem*>(item)->copyBarcodeInto(*barcodePreview_, fieldValues);
      preview = barcodePreview_;
      description = QStringLiteral("Barcode Properties");
    } else if (which == DesignerDialog::TextProperties) {
      static_cast<TextItem*>(item)->copyInto(*textPreview_, fieldValues);
      preview = textPreview_;
      description = QStringLiteral("Text Properties");
    } else if (which == DesignerDialog::PictureProperties) {
      static_cast<PictureItem*>(item)->copyInto(*picturePreview_);
      preview = picturePreview_;
      description = QStringLiteral("Picture Properties");
    }
    if (preview) {
      if (auto& load = dialogs.loadSettings)
        load(*dialog);
      else
        QMetaObject::invokeMethod(dialog.get(), "loadItemSettings", Qt::DirectConnection);
      runModal(*dialog);
      if (dialog->result() == QDialog::Accepted) {
        if (preview == barcodePreview_)
          barcodePreview_->copyBarcodeInto(*static_cast<BarcodeItem*>(item), fieldValues);
        else if (preview == textPreview_)
          textPreview_->copyInto(*static_cast<TextItem*>(item), fieldValues);
        else
          picturePreview_->copyInto(*static_cast<PictureItem*>(item));
        recordItemChange(item, -999, description);
      }
      dialog.reset();
      preview->hide();
    } else {
      // The label dialog writes the label and records its own step.
      runModal(*dialog);
    }
    if (selectedItem) selectedItem->show();
    setFocus();
  });
}

}  // namespace lorvane
