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
// adds its row here; ItemKind.cpp checks that the codes run on unbroken.
inline constexpr std::array<ItemKindRow, 4> kItemKinds{{
    {ItemKind::Barcode, "BarcodeProperties", "Barcode"},
    {ItemKind::Text, "TextProperties", "Text"},
    {ItemKind::Picture, "PictureProperties", "Picture"},
    {ItemKind::Label, "LabelProperties", "Label"},
}};

// The code History."Type" stores for the kind.
constexpr long kindCode(ItemKind kind) { return static_cast<long>(kind); }

// The kind of a stored code; nothing for a code no kind has.
std::optional<ItemKind> itemKindOfCode(long code);

// The kind's word: "Barcode", "Text", "Picture", "Label".
QString itemKindName(ItemKind kind);

// The kind's property table as stored.
QString PropertyTable(ItemKind kind);

}  // namespace lorvane
