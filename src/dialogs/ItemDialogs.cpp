#include "dialogs/ItemDialogs.h"

#include <functional>
#include <map>

#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"

namespace lorvane {

namespace {

using DialogMaker = std::function<std::unique_ptr<QDialog>(ItemWidget& preview, QWidget* parent)>;

template <class Dialog, class Control>
DialogMaker dialogFor() {
  return [](ItemWidget& preview, QWidget* parent) {
    return std::make_unique<Dialog>(static_cast<Control&>(preview), parent);
  };
}

// One row per item kind.
const std::map<ItemKind, DialogMaker>& dialogMakers() {
  static const std::map<ItemKind, DialogMaker> makers{
      {ItemKind::Barcode, dialogFor<BarcodePropertiesDialog, BarcodeItem>()},
      {ItemKind::Text, dialogFor<TextPropertiesDialog, TextItem>()},
      {ItemKind::Picture, dialogFor<PicturePropertiesDialog, PictureItem>()},
  };
  return makers;
}

}  // namespace

std::unique_ptr<QDialog> makeItemPropertiesDialog(ItemWidget& preview, QWidget* parent) {
  const auto& makers = dialogMakers();
  auto it = makers.find(preview.kind());
  return it == makers.end() ? nullptr : it->second(preview, parent);
}

}  // namespace lorvane
