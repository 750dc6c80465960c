#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include "items/ItemHooks.h"
#include "items/ItemWidget.h"
#include "platform/barcode/BarcodeEngine.h"

class QLabel;
class QPainter;
class QPaintDevice;

namespace lorvane {

class HelpIcon;

// One barcode item on a label. It keeps the barcode's settings and hands each
// to its own engine the moment it is set; no setter repaints: the owner calls
// RefreshAndValidateBarcode when it has set what it needs. The engine
// rectangle (zoomed twips, inside the item) is where the symbol is painted;
// when it is too short for the value, or the value cannot be encoded, a
// coloured overlay with a short caption and a help icon covers the item.
class BarcodeItem : public ItemWidget {
  Q_OBJECT

 public:
  explicit BarcodeItem(QWidget* parent = nullptr);
  ~BarcodeItem() override;

  // Settings mirrored onto the engine.
  long alignment() const { return alignment_; }
  void setAlignment(long value);
  long barcodeType() const { return barcodeType_; }
  void setBarcodeType(long value);
  long orientation() const { return orientation_; }
  void setOrientation(long value);
  long sourceType() const { return sourceType_; }
  void setSourceType(long value) { sourceType_ = value; }
  // The value as entered (fixed text or "{column}") and the value to encode;
  // "<CR>" in either, letters in any case, becomes a line break.
  void setValueTexts(const QString& storedValue, const QString& barcodeValue);
  QString storedText() const { return trueCaption_; }
  // The value as entered with line breaks written "<CR>", at most 255
  // characters: what the item's record keeps.
  QString Caption() const;
  long errorCorrection() const { return ecLevel_; }
  void setErrorCorrection(long value);
  // Points at 100 % zoom; the engine gets them times the zoom.
  double fontSize() const;
  void setFontSize(double value);
  // Points as drawn.
  double zoomedFontSize() const { return fontSize_; }
  void setZoomedFontSize(double value);
  QString fontName() const { return fontType_; }
  void setFontType(const QString& value);
  bool bold() const { return bold_; }
  void setBold(bool value);
  bool italic() const { return italic_; }
  void setItalic(bool value);
  bool strikethrough() const { return strikethrough_; }
  void setStrikethrough(bool value);
  bool underline() const { return underline_; }
  void setUnderline(bool value);
  // Colours as 0x00BBGGRR.
  long foreColor() const { return foreColor_; }
  void setForeColor(long value);
  long backColor() const { return backColor_; }
  void setBackColor(long value);
  // Whether the symbol's readable text is drawn with it.
  bool showsReadableText() const { return showText_; }
  void setShowsReadableText(bool value);
  bool allowsFullScaling() const { return allowFullScaling_; }
  void setAllowFullScaling(bool value);

  // Sets the length along the symbol (width, or height when turned a
  // quarter) to the symbol's minimum plus the inset.
  void resetSize() override;
  // Puts a bitmap of the bare symbol and the encoded value on the clipboard.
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
  void PaintBarcode(QPainter& painter, int x, int y, int width, int height);
  QString getCharacters(const QString& text) const;
  QString setCharacters(const QString& text) const;
  void placeElement(QWidget* element, const QRectF& twips);

  BarcodeEngine engine_;
  long alignment_ = 0;
  long barcodeType_ = 0;
  long orientation_ = 0;
  long sourceType_ = 0;
  QString displayText_;
  QString trueCaption_;
  long ecLevel_ = 0;
  double fontSize_ = 0;
  QString fontType_;
  bool bold_ = false;
  bool italic_ = false;
  bool strikethrough_ = false;
  bool underline_ = false;
  long foreColor_ = 0;
  long backColor_ = 0;
  bool showText_ = false;
  bool allowFullScaling_ = false;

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
  HelpIcon* helpIcon_ = nullptr;
};

}  // namespace lorvane
