#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "items/ItemHooks.h"
#include "items/ItemNotice.h"
#include "store/DesignValues.h"
#include "store/ItemKind.h"
#include "store/ItemRecordStore.h"

class QImage;
class QPainter;
class QWidget;

namespace lorvane {

class ItemWidget;

// Where a label lands on the device it is drawn on: an item's edge lies at
// (base + scale x its twips - offset) / twips per pixel.
struct LabelFrame {
  QPainter* painter = nullptr;
  bool print = false;           // a printer page rather than an image
  bool useTempPicture = false;  // pictures come from their temporary copies
  double scale = 1;
  double tppX = 15, tppY = 15;
  double baseX = 15, baseY = 15;
  qint32 offsetX = 0, offsetY = 0;
};

// What drawing one item of a design needs besides its values, made once
// for the design and used for every label drawn from it (a barcode's
// engine, a text's font and colours).
class ItemPainting {
 public:
  virtual ~ItemPainting() = default;
  // A failure found while it was made, for the user to be told instead of
  // the label being drawn (a font the system refuses); nothing when there
  // is none.
  virtual std::optional<ItemNotice> refusal() const { return std::nullopt; }
  // An equal painting for a copy of the design on another thread.
  virtual std::unique_ptr<ItemPainting> copy(const ItemValues& values) const = 0;
};

// The pictures of a drawing run by path, each file read once.
using PictureFiles = std::function<const QImage&(const QString& path)>;

// The value an item shows: as stored, and whether that is a field reference
// ("{Name}") that takes the value of a data column.
struct ItemValueSource {
  QString stored;
  bool reference = false;
};

// Everything the designer and the label renderer do differently for one kind
// of label item: making its control, showing a stored record on it, reading
// it back, its defaults, captions and preview copy, and drawing it for
// output. One stateless object per kind, listed in itemKindTypes(); neither
// the designer nor the renderer holds code of its own for any kind.
//
// A control handed to a kind's member was made by that kind's makeControl,
// and values handed to it are of that kind.
class ItemKindType {
 public:
  virtual ~ItemKindType() = default;

  virtual ItemKind kind() const = 0;

  // A new control of the kind on `parent`, made with `services`; the
  // designer sets its view, index and visibility.
  virtual ItemWidget* makeControl(QWidget* parent, const ItemControlServices& services) const = 0;
  // The object name of the designer's hidden preview copy ("barcodePreview").
  virtual QString previewName() const = 0;

  // A new item's values as the Insert command gives them: settings from the
  // user's defaults and the size (place.width, place.height) it starts
  // with. Index and position are the designer's to fill in.
  virtual ItemValues newValues() const = 0;
  // What the item's property record holds after `use`: as the store writes
  // the kind's record.
  RecordRow recordRow(const ItemValues& values, RecordUse use) const;
  // The values the control holds now; index and place are left for the
  // designer.
  virtual ItemValues valuesOf(const ItemWidget& control) const = 0;

  // The value the item shows on the surface for its stored values:
  // a field reference as `lookup` gives it. Kinds without a value show "".
  virtual QString shownValue(const ItemValues& values, const FieldValueLookup& lookup) const;
  // Puts the record's settings on the control, laid on `label`, showing
  // `shown` as its value. The control is hidden while this runs.
  virtual void load(ItemWidget& control, const ItemWidget& label, const ItemValues& values,
                    const QString& shown) const = 0;
  // After the control was shown: what needs it on screen.
  virtual void loaded(ItemWidget& control, const ItemValues& values, const QString& shown) const;
  // False when the control cannot show its values; it has reported why and
  // the surface build stops.
  virtual bool check(ItemWidget& control) const;
  // What the item selector names the item after its kind's word: the start
  // of the value shown, a picture's file name.
  virtual QString entryName(const ItemValues& values, const QString& shown) const = 0;

  // The Edit menu's caption of "reset size" for the kind.
  virtual QString resetSizeCaption() const = 0;
  // Copies the item onto its preview copy and back: settings, value and
  // geometry, the copy showing the value `lookup` gives.
  virtual void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup& lookup) const = 0;

  // ---- drawing a label for output -----------------------------------------
  // The name failures while drawing are reported under ("BarcodeItem").
  virtual QString moduleName() const = 0;
  // The item's value; nothing for a kind without one.
  virtual std::optional<ItemValueSource> valueSource(const ItemValues& values) const;
  // The end of the message naming a field reference the data source lacks:
  // where to mend it.
  virtual QString missingFieldNote() const;
  // What drawing the item needs besides its values; null when nothing.
  virtual std::unique_ptr<ItemPainting> painting(const ItemValues& values) const;
  // Files the item draws from: read once for a design and shared by its copies.
  virtual QStringList drawnFiles(const ItemValues& values) const;
  // Draws the item showing `value` (its value source's value for the row
  // drawn) onto the frame. Throws on a failure.
  virtual void draw(const LabelFrame& frame, const ItemValues& values, const QString& value, ItemPainting* painting,
                    const PictureFiles& pictures) const = 0;
};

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

// Every item kind the designer places on a label, in the order of their codes.
std::span<const ItemKindType* const> itemKindTypes();
// The kind's type; null for the label, which is no item.
const ItemKindType* itemKindType(ItemKind kind);
// The type of the values' own kind.
const ItemKindType& itemKindType(const ItemValues& values);

}  // namespace lorvane
