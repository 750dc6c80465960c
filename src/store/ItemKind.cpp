#include "store/ItemKind.h"

namespace lorvane {

QString itemKindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Barcode: return QStringLiteral("Barcode");
    case ItemKind::Text: return QStringLiteral("Text");
    case ItemKind::Picture: return QStringLiteral("Picture");
    case ItemKind::Label: return QStringLiteral("Label");
  }
  return QString();
}

}  // namespace lorvane
