// Opening the property dialog of the selection. Item dialogs edit a hidden
// preview copy; only OK copies it back onto the item and records a step.

#include <QDialog>
#include <QScrollBar>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "items/ItemKindType.h"
#include "items/ItemSettingsLoader.h"
#include "windowkit/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}

void LabelDesigner::showProperties() {
  guarded(QStringLiteral("showProperties"), kModule, [&] {
    // With nothing selected, no dialog opens.
    if (!selectedItem) return;
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    // Any other kind opens only if it has a preview widget. An unknown kind, or one without a
    // preview, does nothing.
    if (kind == ItemKind::Label) {
      showPropertiesDialog(DesignerDialog::LabelProperties);
    } else if (ItemWidget* preview = kind ? itemPreview(*kind) : nullptr) {
      // The dialog finds the item's index on its preview.
      preview->setTag(QString::number(indexOf(selectedItem)));
      showPropertiesDialog(DesignerDialog::ItemProperties);
    }
  });
}

void LabelDesigner::showPropertiesDialog(DesignerDialog which) {
  guarded(QStringLiteral("showPropertiesDialog"), kModule, [&] {
    auto& create = dialogs.create;
    if (!create) return;
    // Handle 9 is the properties handle, so the dialog opens beside it.
    const QRectF handle = selectionHandle(9)->twipsRect();
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    // Next to the properties handle, as the canvas is scrolled now.
    const QPointF origin = frame_ ? frame_->documentOrigin() : QPointF();
    // Scroll positions are in pixels and become twips through tx and ty before they are taken off
    // the document origin.
    const double left = origin.x() - horizontalScrollBar()->value() * tx;
    const double top = origin.y() - verticalScrollBar()->value() * ty;
    // The dialog is placed 60 twips right of and below the handle's corner.
    double L = left + handle.left() + 60;
    double T = top + handle.top() + 60;
    std::unique_ptr<QDialog> dialog = create(which, this);
    if (!dialog) return;
    const QSizeF screen = screenTwips();
    const double dw = dialog->width() * tx, dh = dialog->height() * ty;
    // This keeps a 200-twip margin on the right, compared in float. For example, a screen 19200
    // twips wide, a dialog 6000 wide and L 13100 give 13300 >= 13200, so L becomes 13000.
    if (static_cast<float>(L + 200) >= static_cast<float>(screen.width() - dw)) L = screen.width() - dw - 200;
    // Too low on the screen, the dialog is lifted to leave 800 twips below it and is also moved
    // 150 twips right.
    if (static_cast<float>(T + 800) >= static_cast<float>(screen.height() - dh)) {
      T = screen.height() - dh - 800;
      L += 150;
    }
    applyAppIcon(dialog.get());
    dialog->move(TwipsToPixels(L, tx), TwipsToPixels(T, ty));
    lastDialogPlace_ = QPointF(L, T);

    ItemWidget* item = selectedItem;
    // Only an item properties dialog with a selected item gets a type, so the label dialog takes
    // the other branch.
    const ItemKindType* type = item && which == DesignerDialog::ItemProperties ? itemKindType(item->kind()) : nullptr;
    ItemWidget* preview = type ? itemPreview(type->kind()) : nullptr;
    if (preview) {
      // The dialog edits the preview, so the item's settings and field values are copied there
      // first.
      type->copyInto(*item, *preview, fieldValues);
      // Only dialogs that are ItemSettingsLoaders are told to read the preview.
      if (auto* loader = dynamic_cast<ItemSettingsLoader*>(dialog.get())) loader->loadItemSettings();
      runModal(*dialog);
      // On cancel the item keeps its settings, because only the preview was edited.
      if (dialog->result() == QDialog::Accepted) {
        type->copyInto(*preview, *item, fieldValues);
        // The step is named after the kind, for example "Barcode Properties".
        recordItemChange(item, -999, itemKindName(type->kind()) + QStringLiteral(" Properties"));
      }
      // The dialog is destroyed before its preview is hidden.
      dialog.reset();
      preview->hide();
    } else {
      // The label dialog writes the label and records its own step.
      runModal(*dialog);
    }
    // After either dialog, the selection is shown again and focus returns to the designer.
    if (selectedItem) selectedItem->show();
    setFocus();
  });
}

}  // namespace lorvane
