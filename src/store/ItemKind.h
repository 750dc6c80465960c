#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lorvane {

// What an entry of the edit history is; the values are the type codes stored
// in its "Type" column.
enum class ItemKind { Barcode = 1, Text = 2, Picture = 3, Label = 4 };

// What the store knows of each kind: its property table and its word in the
// history captions and menus ("Insert Barcode", "Paste \"Text\"").
struct ItemKindRow {
  ItemKind kind;
  const char* table;
  const char* word;
};

// One row per kind, in the order of the stored codes (1, 2, ...). A new kind
// adds its row here; the compiler then names each place that must learn of
// it: every switch over ItemKind (kindHasRow() below among them), its values
// in ItemValues, its store row (columns, limits, reading and writing) in
// KindRecords.cpp and, for an item, its type in items/ItemKinds.cpp.
inline constexpr std::array<ItemKindRow, 4> kItemKinds{{
    {ItemKind::Barcode, "BarcodeProperties", "Barcode"},
    {ItemKind::Text, "TextProperties", "Text"},
    {ItemKind::Picture, "PictureProperties", "Picture"},
    {ItemKind::Label, "LabelProperties", "Label"},
}};

// The code History."Type" stores for the kind.
constexpr long kindCode(ItemKind kind) { return static_cast<long>(kind); }

// The codes run on unbroken from 1, so a kind's code finds its row.
constexpr bool kindCodesRunOn() {
  for (size_t i = 0; i < kItemKinds.size(); ++i)
    if (kindCode(kItemKinds[i].kind) != static_cast<long>(i) + 1) return false;
  return true;
}
static_assert(kindCodesRunOn(), "kItemKinds lists every kind once, in the order of its code");

// Each kind has a row: the switch names every kind (the compiler warns of one
// left out), and each one's code must fall inside the table.
constexpr bool kindHasRow(ItemKind kind) {
  switch (kind) {
    case ItemKind::Barcode:
    case ItemKind::Text:
    case ItemKind::Picture:
    case ItemKind::Label:
      return kindCode(kind) >= 1 && kindCode(kind) <= static_cast<long>(kItemKinds.size());
  }
  return false;
}
static_assert(kindHasRow(ItemKind::Barcode) && kindHasRow(ItemKind::Text) && kindHasRow(ItemKind::Picture) &&
              kindHasRow(ItemKind::Label));

// The kind of a stored code; nothing for a code no kind has.
std::optional<ItemKind> itemKindOfCode(long code);

// The kind's word: "Barcode", "Text", "Picture", "Label".
QString itemKindName(ItemKind kind);

// The kind's property table as stored.
QString PropertyTable(ItemKind kind);

}  // namespace lorvane
