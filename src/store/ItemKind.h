#pragma once

#include <QString>

namespace lorvane {

// What an entry of the edit history is; the values are the type codes stored
// in its "Type" column.
enum class ItemKind { Barcode = 1, Text = 2, Picture = 3, Label = 4 };

// The kind's word in the history captions and menus ("Insert Barcode",
// "Paste \"Text\""): "Barcode", "Text", "Picture", "Label".
QString itemKindName(ItemKind kind);

}  // namespace lorvane
