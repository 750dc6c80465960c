#pragma once

#include <QString>
#include <span>

#include "items/ItemHooks.h"
#include "store/DesignValues.h"
#include "store/ItemKind.h"
#include "store/ItemRecordStore.h"

class QWidget;

namespace lorvane {

class ItemWidget;

// Everything the designer does differently for one kind of label item:
// making its control, showing a stored record on it, reading it back, its
// defaults, captions and preview copy. One stateless object per kind, listed
// in itemKindTypes(); the designer holds no code of its own for any kind.
// How the kind is drawn for output is its row of the drawing table
// (drawing/ItemKindDrawing.h), which needs no window.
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
};

// Every item kind the designer places on a label, in the order of their codes.
std::span<const ItemKindType* const> itemKindTypes();
// The kind's type; null for the label, which is no item.
const ItemKindType* itemKindType(ItemKind kind);
// The type of the values' own kind.
const ItemKindType& itemKindType(const ItemValues& values);

}  // namespace lorvane
