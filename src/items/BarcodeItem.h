#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include "items/ItemHooks.h"
#include "items/ItemWidget.h"
#include "store/DesignValues.h"
#include "platform/barcode/BarcodeEngine.h"

class QLabel;
class QPainter;
class QPaintDevice;

namespace lorvane {

// One barcode item on a label. It keeps the barcode's values in one
// BarcodeValues and hands them to its own engine, in one piece, the moment
// one is set; no setter repaints: the owner calls RefreshAndValidateBarcode
// when it has set what it needs. The engine rectangle (zoomed twips, inside
// the item) is where the symbol is painted; when it is too short for the
// value, or the value cannot be encoded, a coloured overlay with a short
// caption and a help icon covers the item.
class BarcodeItem : public ItemWidget {
  Q_OBJECT

 public:
  // `helpIcon` makes the "?" of the overlay; without it the overlay has none.
  explicit BarcodeItem(QWidget* parent = nullptr, const HelpIconMaker& helpIcon = {});
  ~BarcodeItem() override;

  // The item's values as its record keeps them: the value as Caption()
  // gives it, the font size in points at 100 %. Place, ID and index are
  // the widget's own and are not filled in.
  BarcodeValues values() const;
  // Takes every setting of `values` (not the place, ID or index) and the
  // value with `barcodeValue` as the value to encode.
  void setValues(const BarcodeValues& values, const QString& barcodeValue);

  long alignment() const { return static_cast<long>(values_.alignment); }
  void setAlignment(BarcodeAlignment value);
  long barcodeType() const { return codeOf(values_.symbology); }
  void setBarcodeType(Symbology value);
  long orientation() const { return static_cast<long>(values_.orientation); }
  void setOrientation(BarcodeOrientation value);
  long sourceType() const { return values_.sourceType; }
  void setSourceType(long value) { values_.sourceType = static_cast<qint32>(value); }
  // The value as entered (fixed text or "{column}") and the value to encode;
  // "<CR>" in either, letters in any case, becomes a line break.
  void setValueTexts(const QString& storedValue, const QString& barcodeValue);
  QString storedText() const { return trueCaption_; }
  // The value as entered with line breaks written "<CR>", at most 255
  // characters: what the item's record keeps.
  QString Caption() const;
  // What the record keeps for a value as entered, the way Caption() gives it.
  static QString storedValueOf(const QString& entered);
  long errorCorrection() const { return values_.errorCorrection; }
  void setErrorCorrection(long value);
  // Points at 100 % zoom; the engine gets them times the zoom.
  double fontSize() const;
  void setFontSize(double value);
  // Points as drawn.
  double zoomedFontSize() const { return zoomedFontSize_; }
  void setZoomedFontSize(double value);
  QString fontName() const { return values_.font.family; }
  void setFontType(const QString& value);
  bool bold() const { return values_.font.bold; }
  void setBold(bool value);
  bool italic() const { return values_.font.italic; }
  void setItalic(bool value);
  bool strikethrough() const { return values_.font.strikethrough; }
  void setStrikethrough(bool value);
  bool underline() const { return values_.font.underline; }
  void setUnderline(bool value);
  // Colours as 0x00BBGGRR.
  long foreColor() const { return values_.foreColor; }
  void setForeColor(long value);
  long backColor() const { return values_.backColor; }
  void setBackColor(long value);
  // Whether the symbol's readable text is drawn with it.
  bool showsReadableText() const { return values_.showText; }
  void setShowsReadableText(bool value);
  bool allowsFullScaling() const { return values_.fullScaling; }
  void setAllowFullScaling(bool value);

  // Sets the length along the symbol (width, or height when turned a
  // quarter) to the symbol's minimum plus the inset.
  void resetSize() override;
  // Puts a bitmap of the bare symbol and the encoded value on the clipboard.
  ItemKind kind() const override { return ItemKind::Barcode; }
  void copyToClipboard() override;
  // Paints the symbol with its top-left corner at (xTwips, yTwips) of the
  // target. The printer's unprintable margins are taken off when either is
  // above 0. False after a reported error.
  bool paintOnto(QPainter& destination, double xTwips, double yTwips, double twipsPerPixelX,
                       double twipsPerPixelY, qint32 leftPrinterMargin, qint32 topPrinterMargin);
  bool paintOnto(QPaintDevice& destination, double xTwips, double yTwips, double twipsPerPixelX,
                       double twipsPerPixelY, qint32 leftPrinterMargin, qint32 topPrinterMargin);
  void setBorderShown(bool showBorder) override;
  // A minimum width in twips for the value the last check gave the engine.
  qint32 GetMinWidth();
  // Copies settings and geometry into another barcode item, then validates
  // and shows it; the copy shows the value `fieldValues` gives.
  void copyBarcodeInto(BarcodeItem& other, const FieldValueLookup& fieldValues = {});
  // Forgets the stored size, so the engine rectangle is laid out once both
  // sizes are set again.
  void ClearSizeVariables();
  // Checks the size against the value, then repaints.
  bool RefreshAndValidateBarcode();

  // The long explanation of the current error; empty while the item is valid.
  const QString& errorMessage() const { return errorMessage_; }

  // What the item shows, for its owners and tests.
  BarcodeEngine& engine() { return engine_; }
  QRectF engineRect() const { return engineRect_; }  // zoomed twips
  bool errorShown() const { return errorShown_; }
  QString errorCaption() const;
  long errorColour() const { return errorColour_; }  // 0x00BBGGRR
  QRectF helpIconRect() const { return helpRect_; }  // zoomed twips
  QRectF captionRect() const { return captionRect_; }
  QRectF borderRect() const { return borderRect_; }
  int borderWidth() const { return borderWidth_; }
  bool borderShown() const { return borderShown_; }
  const QImage& picture() const { return picture_; }

 protected:
  double realSizeRule(double zoomed) const override { return zoomed >= 0 ? zoomed : 120; }
  void realSizeSet() override;
  void zoomedSizeSet() override;
  void windowResized() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void layOutForRealSize();
  void layOutForZoomedSize();
  void layOutEngine(double inset, double borderWidth);
  void checkIfValid();
  void showErrorOverlay(const QString& caption, long colour);
  void hideError();
  bool RedrawBarcode();
  long GetBarcodeMinPixels();
  void PaintBarcode(QPainter& painter, int x, int y, int width, int height, const SymbolScale& scale);
  // The symbol's room at the real size, for a device whose pixels are
  // twipsPerPixel zoomed twips wide; `exactLength` as SymbolScale has it.
  SymbolScale symbolScale(double twipsPerPixelX, double twipsPerPixelY, bool exactLength) const;
  static QString getCharacters(const QString& text);
  static QString setCharacters(const QString& text);
  void placeElement(QWidget* element, const QRectF& twips);
  // Hands the values to the engine.
  void sendToEngine();

  BarcodeEngine engine_;
  // The settings; `value` is the value as entered, with real line breaks.
  // The font size is held as drawn, in zoomedFontSize_.
  BarcodeValues values_;
  double zoomedFontSize_ = 0;
  QString trueCaption_;  // the value to encode

  QString errorMessage_;
  bool errorShown_ = false;
  long errorColour_ = 0;
  QRectF engineRect_;
  QRectF borderRect_;
  int borderWidth_ = 1;
  bool borderShown_ = true;
  QRectF helpRect_;
  QRectF captionRect_;
  QImage picture_;

  QWidget* errorPanel_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  HelpIconParts helpIcon_;  // no widget when made without a maker
};

}  // namespace lorvane
