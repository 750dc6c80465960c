#include "store/ItemKind.h"

#include <string_view>

#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

constexpr bool tablesMatchSchema() {
  return std::string_view(kItemKinds[0].table) == table::kBarcodeProperties &&
         std::string_view(kItemKinds[1].table) == table::kTextProperties &&
         std::string_view(kItemKinds[2].table) == table::kPictureProperties &&
         std::string_view(kItemKinds[3].table) == table::kLabelProperties;
}
// The property tables the dialogs and the upgrade steps name are the kinds' own.
static_assert(tablesMatchSchema(), "the property tables are those of the project schema");

const ItemKindRow* rowOf(ItemKind kind) {
  const long code = kindCode(kind);
  if (code < 1 || code > static_cast<long>(kItemKinds.size())) return nullptr;
  return &kItemKinds[static_cast<size_t>(code - 1)];
}

}  // namespace

std::optional<ItemKind> itemKindOfCode(long code) {
  if (code < 1 || code > static_cast<long>(kItemKinds.size())) return std::nullopt;
  return kItemKinds[static_cast<size_t>(code - 1)].kind;
}

QString itemKindName(ItemKind kind) {
  const ItemKindRow* row = rowOf(kind);
  return row ? QString::fromLatin1(row->word) : QString();
}

QString PropertyTable(ItemKind kind) {
  const ItemKindRow* row = rowOf(kind);
  return row ? QString::fromLatin1(row->table) : QString();
}

}  // namespace lorvane
