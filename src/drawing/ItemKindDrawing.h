#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "drawing/ItemNotice.h"
#include "platform/barcode/BarcodeEngine.h"
#include "store/DesignValues.h"
#include "store/ItemKind.h"

class QImage;
class QPainter;

namespace lorvane {

class LabelInk;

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
  // Where the label's items put their ink, measured before they are drawn,
  // for leaving out white that cannot show; null: every background is
  // filled.
  LabelInk* ink = nullptr;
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

// Everything the label renderer does differently for one kind of label
// item: its value, what drawing it needs, and the drawing itself, from
// plain values onto any painter. One stateless object per kind, chosen by
// the alternative of ItemValues the values are (ItemKindDrawings.cpp), so a
// kind without its row does not compile; the renderer holds no code of its
// own for any kind. The designer's half of the kind, its control, is
// items/ItemKindType.h.
//
// Values handed to a kind's member are of that kind.
class ItemKindDrawing {
 public:
  virtual ~ItemKindDrawing() = default;

  virtual ItemKind kind() const = 0;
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

// The drawing of the values' own kind.
const ItemKindDrawing& itemKindDrawing(const ItemValues& values);

// The engine's settings for a barcode's values, its readable text drawn at
// fontPoints.
SymbolSettings symbolSettingsOf(const BarcodeValues& values, double fontPoints);

}  // namespace lorvane
