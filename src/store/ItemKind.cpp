/*
 * Maps item kinds to their property tables and words through kItemKinds, indexing it at code - 1.
 * A compile-time check ties each row's table name to the schema constants. Each lookup checks the
 * code's range first, so a kind or code outside 1 to 4 gives an empty result instead of an array
 * read.
 */
#include "store/ItemKind.h"

#include <string_view>

#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// The project schema's property table of each kind.
constexpr std::string_view schemaTable(ItemKind kind) {
  switch (kind) {
    case ItemKind::Barcode: return table::kBarcodeProperties;
    case ItemKind::Text: return table::kTextProperties;
    case ItemKind::Picture: return table::kPictureProperties;
    case ItemKind::Label: return table::kLabelProperties;
  }
  // Reached only for a value outside the enumerators; the empty view it returns would fail the
  // check below.
  return {};
}

constexpr bool tablesMatchSchema() {
  for (const ItemKindRow& row : kItemKinds)
    if (std::string_view(row.table) != schemaTable(row.kind)) return false;
  return true;
}
// The property tables the dialogs and the upgrade steps name are the kinds' own.
static_assert(tablesMatchSchema(), "the property tables are those of the project schema");

const ItemKindRow* rowOf(ItemKind kind) {
  const long code = kindCode(kind);
  // An ItemKind cast from an out-of-range integer, such as 0 or 5, finds no row.
  if (code < 1 || code > static_cast<long>(kItemKinds.size())) return nullptr;
  return &kItemKinds[static_cast<size_t>(code - 1)];
}

}  // namespace

std::optional<ItemKind> itemKindOfCode(long code) {
  // Example: code 3 gives Picture, while 0 or 5 give nothing.
  if (code < 1 || code > static_cast<long>(kItemKinds.size())) return std::nullopt;
  return kItemKinds[static_cast<size_t>(code - 1)].kind;
}

QString itemKindName(ItemKind kind) {
  const ItemKindRow* row = rowOf(kind);
  // An unknown kind gives an empty string.
  return row ? QString::fromLatin1(row->word) : QString();
}

QString PropertyTable(ItemKind kind) {
  const ItemKindRow* row = rowOf(kind);
  return row ? QString::fromLatin1(row->table) : QString();
}

}  // namespace lorvane
