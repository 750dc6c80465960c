#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "items/ItemHooks.h"
#include "items/ItemWidget.h"
#include "store/DesignValues.h"

class QPainter;

namespace lorvane {

// A text item: fixed text or a data column's value, optionally formatted as
// a number, drawn with one font, colour and alignment inside the item's
// rectangle over a back colour or see-through (backColor -1).
//
// On screen the item keeps an image of its drawing; pixels of the key
// colour are see-through and let clicks through to what lies beneath. The
// same drawing goes onto any paint device through paintOnto.
class TextItem : public ItemWidget {
  Q_OBJECT

 public:
  // Back colour of the on-screen image where the item is see-through.
  static constexpr qint32 kKeyColour = 0x00A3A3AF;

  explicit TextItem(QWidget* parent = nullptr);

  // 0 left, 1 right, 2 centre; any other value draws left.
  qint32 alignment() const { return static_cast<qint32>(values_.alignment); }
  void setAlignment(TextAlignment value);
  // 0 fixed text, 1 data column; kept for the owners only.
  qint32 sourceType() const { return values_.sourceType; }
  void setSourceType(qint32 Value) { values_.sourceType = Value; }
  // With decimalPlaces > 0: 0 the whole number, 1 separator and decimals,
  // 2 the decimals alone, 3 the integer part.
  qint16 partShown() const { return values_.partShown; }
  void setWhichPartToShow(qint16 value);
  // Count of decimals as text; empty or not a number means no formatting.
  QString decimalPlaces() const { return values_.decimalPlaces; }
  void setDecimalPlaces(const QString& places);
  // 1 breaks lines at the item's width; every other value does not.
  qint16 wordWrap() const { return values_.wordWrap; }
  void setWordWrap(qint16 value);

  // The item's settings as the project stores them, font size in points at
  // 100 % zoom. Its place is the control's own (placeOn); the place of these
  // values is left empty.
  TextValues values() const;
  // Takes every setting at once, with the text the stored value stands for,
  // and draws once.
  void setValues(const TextValues& values, const QString& textValue);

  // The stored value (fixed text or "{column}") and the text it stands for.
  void setValueTexts(const QString& storedValue, const QString& textValue);
  QString Caption() const { return values_.value; }
  QString resolvedText() const { return resolvedText_; }

  // Points at 100 % zoom, and as drawn at the current zoom.
  double fontSize() const;
  void setFontSize(double Value);
  double zoomedFontSize() const { return fontZoomSize_; }
  void setZoomedFontSize(double Value);
  // "" keeps the font name of the previous drawing.
  QString fontName() const { return values_.font.family; }
  void setFontType(const QString& Value);
  bool bold() const { return values_.font.bold; }
  void setBold(bool Value);
  bool italic() const { return values_.font.italic; }
  void setItalic(bool Value);
  bool strikethrough() const { return values_.font.strikethrough; }
  void setStrikethrough(bool Value);
  bool underline() const { return values_.font.underline; }
  void setUnderline(bool Value);
  // Colours &H00BBGGRR; backColor -1 is see-through.
  qint32 foreColor() const { return values_.foreColor; }
  void setForeColor(qint32 Value);
  qint32 backColor() const { return values_.backColor; }
  void setBackColor(qint32 Value);

  // Sizes the item to its text plus 30 x ZoomFactor real twips each way.
  void resetSize() override;
  // The on-screen image as a bitmap and the stored value as text.
  ItemKind kind() const override { return ItemKind::Text; }
  void copyToClipboard() override;
  // Draws the item onto the painter's device with its top-left corner at
  // (X, Y) twips less the printer margins; tpp = the device's twips per
  // pixel. False after an error or when the font is refused.
  bool paintOnto(QPainter& destination, qint32 X, qint32 Y, double twipsPerPixelX, double twipsPerPixelY,
                       qint32 leftPrinterMargin, qint32 topPrinterMargin);
  void setBorderShown(bool showBorder) override;
  // Copies the settings and the real geometry into other, shows it and
  // hides this item; the copy shows the value `fieldValues` gives.
  void copyInto(TextItem& other, const FieldValueLookup& fieldValues = {});

  // The text as drawn: formatted as a number when it is one and
  // decimalPlaces asks for it.
  QString formatDisplayText(const QString& text) const;
  // Width and height the text needs, real twips.
  void GetMinSize(double& width, double& height);

  // What the item drew on screen (key colour where see-through).
  const QImage& screenImage() const { return image_; }
  bool borderShown() const { return borderVisible_; }

  // A refused font: tells the user at most once in a short while.
  static void fontRefused();

 protected:
  void windowResized() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void redrawText();
  int textFlags() const;
  QString drawnText() const;
  QFont itemFont(const QFont& base) const;
  void updateMask();
  template <typename F>
  void setAndRedraw(const char* name, F&& store);

  // The settings; the font size is kept as drawn, zoomed (fontZoomSize_).
  TextValues values_ = initialValues();
  static TextValues initialValues();
  QString resolvedText_;
  double fontZoomSize_ = 0;
  bool borderVisible_ = true;

  // The font of the last drawing; name and size carry over when unset.
  QFont font_;
  QImage image_;
  bool seeThroughEverywhere_ = true;
};

}  // namespace lorvane
