#pragma once

#include <QString>
#include <QtGlobal>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Symbology.h"
#include "store/ItemKind.h"

namespace lorvane {

// The open project as typed values. Every reader of a label - the item
// widgets, the property dialogs, the clipboard file and the sheet renderer -
// takes these values from the project store, and every change goes back
// through it; nothing else reads or writes the project's rows. The data
// connection's row is read and written with the imported rows, in
// datasource (DBConnectionRow).
//
// Lengths are real twips; item positions are relative to the label's
// top-left corner. Colours are 0x00BBGGRR. Numbers keep the codes the
// project file stores.

// Where an item sits on the label and whether it may be moved.
struct ItemPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool locked = false;

  bool operator==(const ItemPlace&) const = default;
};

// A font as an item stores it: family name and size in points.
struct ItemFont {
  QString family;
  double points = 0;
  bool bold = false;
  bool italic = false;
  bool strikethrough = false;
  bool underline = false;

  bool operator==(const ItemFont&) const = default;
};

// Where the count of copies of each label comes from. The numbers are the
// ones the project file stores; another stored number is kept as it is.
enum class CopiesSource : qint32 { FixedCount = 0, DataColumn = 1 };

// The label's figure as "Label Shape" stores it; another stored number is
// kept as it is and draws no new figure.
enum class LabelShapeKind : qint32 { RoundCorners = 1, SharpCorners = 2, Circle = 3, Oval = 4 };

// Where a barcode's symbol sits across its item, as a barcode's
// "Alignment" stores it; another stored number is kept as it is.
enum class BarcodeAlignment : qint32 { Left = 0, Centre = 1, Right = 2 };

// Where a text's lines sit in its item, as a text's "Alignment" stores it:
// not the order of a barcode's. Another stored number is kept as it is and
// draws left-aligned.
enum class TextAlignment : qint32 { Left = 0, Right = 1, Centre = 2 };

// How far a barcode is turned, in tenths of a degree as "Orientation"
// stores it; another stored number is kept as it is.
enum class BarcodeOrientation : qint32 { Degrees0 = 0, Degrees90 = 900, Degrees180 = 1800, Degrees270 = 2700 };

// The label itself: its size, how many copies each row prints and its
// shape.
struct LabelValues {
  qint64 id = 0;  // its "LabelProperties" row
  double width = 0;
  double height = 0;
  CopiesSource copiesSource = CopiesSource::FixedCount;  // "Print Unit QTY Type"
  QString copiesValue;      // "Print Unit QTY Value": a count or a column
  LabelShapeKind shape{};                               // "Label Shape"
  bool locked = false;

  bool operator==(const LabelValues&) const = default;
};

struct BarcodeValues {
  static constexpr ItemKind kind = ItemKind::Barcode;

  qint64 id = 0;      // its "BarcodeProperties" row
  qint32 index = 0;   // array index of its widget, 1 up
  ItemPlace place;
  Symbology symbology{};  // "Bar code Type"
  qint32 sourceType = 0;
  BarcodeAlignment alignment = BarcodeAlignment::Left;
  QString value;  // "Display Value": the text, or a field reference
  qint32 rows = 0;
  qint32 cols = 0;
  qint32 errorCorrection = 0;  // "EC Level"
  ItemFont font;
  qint32 foreColor = 0;
  qint32 backColor = 0xFFFFFF;
  bool showText = false;
  bool fullScaling = false;  // "Allow Full Scalling"
  BarcodeOrientation orientation = BarcodeOrientation::Degrees0;

  bool operator==(const BarcodeValues&) const = default;
};

struct TextValues {
  static constexpr ItemKind kind = ItemKind::Text;

  qint64 id = 0;  // its "TextProperties" row
  qint32 index = 0;
  ItemPlace place;
  qint32 sourceType = 0;
  TextAlignment alignment = TextAlignment::Left;
  QString value;         // "Display Value"
  ItemFont font;
  qint32 foreColor = 0;
  qint32 backColor = -1;  // -1 is see-through
  QString decimalPlaces;  // "Decimal Places"
  qint16 partShown = 0;   // "ShowOnlyDecimalPlaces"
  qint16 wordWrap = 0;

  bool operator==(const TextValues&) const = default;
};

struct PictureValues {
  static constexpr ItemKind kind = ItemKind::Picture;

  qint64 id = 0;  // its "PictureProperties" row
  qint32 index = 0;
  ItemPlace place;
  QString location;  // the picture file

  bool operator==(const PictureValues&) const = default;
};

// One item of the label, of whichever kind: the values of each item kind,
// in the order of their codes. The kind is the values' own, so a kind's
// values go nowhere that has not been told of them: each place that treats
// kinds differently visits every alternative, and a kind left out there does
// not compile.
using ItemValues = std::variant<BarcodeValues, TextValues, PictureValues>;

inline ItemKind kindOf(const ItemValues& item) {
  return std::visit([](const auto& v) { return std::remove_cvref_t<decltype(v)>::kind; }, item);
}

// The array index and the place of an item's values, of whichever kind.
inline int itemIndex(const ItemValues& values) {
  return std::visit([](const auto& v) { return static_cast<int>(v.index); }, values);
}
inline const ItemPlace& itemPlace(const ItemValues& values) {
  return std::visit([](const auto& v) -> const ItemPlace& { return v.place; }, values);
}
inline void setIndexAndPlace(ItemValues& values, int index, const ItemPlace& place) {
  std::visit(
      [&](auto& v) {
        v.index = static_cast<qint32>(index);
        v.place = place;
      },
      values);
}

// The value an item shows as stored ("Display Value": a text, or a field
// reference); null for a kind that shows no value.
inline const QString* storedValue(const BarcodeValues& v) { return &v.value; }
inline const QString* storedValue(const TextValues& v) { return &v.value; }
inline const QString* storedValue(const PictureValues&) { return nullptr; }
inline const QString* storedValueOf(const ItemValues& item) {
  return std::visit([](const auto& v) { return storedValue(v); }, item);
}

// Every kind but the label has its values in ItemValues, once, in the order
// of the codes; the label has its own values.
template <size_t... I>
constexpr bool valuesCoverItemKinds(std::index_sequence<I...>) {
  constexpr ItemKind kinds[] = {std::variant_alternative_t<I, ItemValues>::kind...};
  size_t items = 0;
  for (const ItemKindRow& row : kItemKinds)
    if (row.kind != ItemKind::Label) {
      if (items == sizeof...(I) || kinds[items] != row.kind) return false;
      ++items;
    }
  return items == sizeof...(I);
}
static_assert(valuesCoverItemKinds(std::make_index_sequence<std::variant_size_v<ItemValues>>{}),
              "ItemValues holds the values of each item kind of kItemKinds, in the same order");

// The current snapshot of the label: the label and its items in drawing
// order (back to front).
struct LabelDesign {
  bool hasLabel = false;
  LabelValues label;
  std::vector<ItemValues> items;
};

// How the labels are laid out on the sheet ("Page Layout").
struct SheetLayoutValues {
  double topMargin = 0;
  double leftMargin = 0;
  double verticalSpacing = 0;
  double horizontalSpacing = 0;
  double rows = 0;
  double cols = 0;
  qint32 orientation = 0;
  qint32 startLabel = 1;
  qint32 endLabel = 9000000;
  qint32 paperSize = 0;
  double paperWidth = 0;
  double paperHeight = 0;
  bool marginsStored = true;  // false when a stored margin is empty
};

}  // namespace lorvane
