#include "store/ItemKind.h"

#include <string_view>

#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

constexpr bool codesRunOn() {
  for (size_t i = 0; i < kItemKinds.size(); ++i)
    if (kindCode(kItemKinds[i].kind) != static_cast<long>(i) + 1) return false;
  return true;
}
static_assert(codesRunOn(), "kItemKinds lists every kind once, in the order of its code");

// Each kind has a row: the switch names every kind (the compiler warns of one
// left out), and each one's code must fall inside the table.
constexpr bool hasRow(ItemKind kind) {
  switch (kind) {
    case ItemKind::Barcode:
    case ItemKind::Text:
    case ItemKind::Picture:
    case ItemKind::Label:
      return kindCode(kind) >= 1 && kindCode(kind) <= static_cast<long>(kItemKinds.size());
  }
  return false;
}
static_assert(hasRow(ItemKind::Barcode) && hasRow(ItemKind::Text) && hasRow(ItemKind::Picture) &&
              hasRow(ItemKind::Label));

constexpr bool tablesMatchSchema() {
  return std::string_view(kItemKinds[0].table) == table::kBarcodeProperties &&
         std::string_view(kItemKinds[1].table) == table::kTextProperties &&
         std::string_view(kItemKinds[2].table) == table::kPictureProperties &&
         std::string_view(kItemKinds[3].table) == table::kLabelProperties;
}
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
