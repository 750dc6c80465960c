#include "dialogs/ItemDialogs.h"

#include <concepts>

#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "items/BarcodeItem.h"
#include "items/ItemSettingsLoader.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"

namespace lorvane {

namespace {

// The designer fills each item's dialog from the preview copy before it shows.
template <class Dialog, class Control>
  requires std::derived_from<Dialog, ItemSettingsLoader>
std::unique_ptr<QDialog> dialogFor(ItemWidget& preview, QWidget* parent) {
  return std::make_unique<Dialog>(static_cast<Control&>(preview), parent);
}

}  // namespace

std::unique_ptr<QDialog> makeItemPropertiesDialog(ItemWidget& preview, QWidget* parent) {
  // One case per kind: a kind without its dialog does not compile.
  switch (preview.kind()) {
    case ItemKind::Barcode: return dialogFor<BarcodePropertiesDialog, BarcodeItem>(preview, parent);
    case ItemKind::Text: return dialogFor<TextPropertiesDialog, TextItem>(preview, parent);
    case ItemKind::Picture: return dialogFor<PicturePropertiesDialog, PictureItem>(preview, parent);
    case ItemKind::Label: return nullptr;  // the label's properties have a dialog of their own
  }
  return nullptr;
}

}  // namespace lorvane
