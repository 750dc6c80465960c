#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QPaintDevice;

struct zint_symbol;

namespace lorvane {

// The version text start-up expects from a working engine.
inline constexpr const char* kBarcodeEngineVersionText = "6.0.0.0 FULL";

// Measures and paints one barcode symbol. Each barcode item owns one; the
// symbol is encoded by zint and drawn from zint's vector output with our own
// painter, so it stays sharp on a printer page as on the screen.
class BarcodeEngine {
 public:
  BarcodeEngine();  // throws AppError when zint cannot make a symbol
  ~BarcodeEngine();
  BarcodeEngine(const BarcodeEngine&) = delete;
  BarcodeEngine& operator=(const BarcodeEngine&) = delete;

  // Symbology code of the label (see SymbologyTable.h); reads back the last
  // code set.
  long symbology() const { return symbology_; }
  void setSymbology(long code);

  bool showReadableText() const { return showReadableText_; }
  void setShowReadableText(bool show);

  // 0, 900, 1800 or 2700 tenths of a degree, counter-clockwise; other values
  // paint unrotated.
  long rotation() const { return rotation_; }
  void setRotation(long tenthsOfDegree) { rotation_ = tenthsOfDegree; }

  long ErrorCorrectionLevel() const { return ecLevel_; }
  void setErrorCorrectionLevel(long level);

  // 1 stretches the symbol to the whole rectangle; otherwise modules are
  // whole device pixels where they fit and matrix symbols stay square.
  long fullScaling() const { return fullScaling_; }
  void setFullScaling(long value) { fullScaling_ = value; }

  // Place of the symbol along the rectangle: 0 left, 1 centre, 2 right.
  long alignment() const { return alignment_; }
  void setAlignment(long value) { alignment_ = value; }

  const QString& Text() const { return text_; }
  void setText(const QString& text);

  // Font of the readable text; its point size is the size as drawn.
  QFont& Font() { return font_; }
  const QFont& Font() const { return font_; }

  // Colours as 0x00BBGGRR.
  long backColor() const { return backColor_; }
  void setBackColor(long colour) { backColor_ = colour; }
  long foreColor() const { return foreColor_; }
  void setForeColor(long colour) { foreColor_ = colour; }

  // kBarcodeEngineVersionText when the zint the program runs with is at
  // least the one it was built against, else a text naming that zint.
  QString versionText() const;

  // Paints the current symbol into the rectangle (device pixels) of what the
  // painter paints on, background first. Nothing but the background when the
  // value cannot be encoded.
  void paintSymbol(QPainter& painter, int x, int y, int width, int height);
  // The same on a device nobody is painting on yet.
  void paintSymbol(QPaintDevice& device, int x, int y, int width, int height);

  // Length of the symbol along its bars in pixels at one pixel per module,
  // quiet zones included; 0 when the value cannot be encoded.
  long MinimumWidthPixels();

  // Brings the encoded symbol up to date with the settings.
  void Refresh();

  // Why the last encoding failed, empty when it did not.
  const QString& lastErrorText() const { return lastError_; }
  // True when the last encoding failed because the value holds more than
  // the symbology can carry.
  bool lastValueTooLong() const { return tooLong_; }

 private:
  bool Encode();

  zint_symbol* symbol_ = nullptr;
  bool encoded_ = false;
  bool valid_ = false;
  int shape_ = 0;
  long symbology_ = 0;
  bool showReadableText_ = false;
  long rotation_ = 0;
  long ecLevel_ = 0;
  long fullScaling_ = 0;
  long alignment_ = 0;
  QString text_;
  QFont font_;
  long backColor_ = 0xFFFFFF;
  long foreColor_ = 0;
  QString lastError_;
  bool tooLong_ = false;
};

// Start-up's look at the engine: can one be made, and does it answer the
// version the program needs.
enum class BarcodeEngineCheck { Ready, NotCreated, WrongVersion };
BarcodeEngineCheck CheckBarcodeEngine();

// The version text for a linked zint version against the built one.
QString EngineVersionText(int linkedVersion, int builtVersion);

// The zint version the program was built against, as zint numbers it
// (21101 for 2.11.1).
int BuiltZintVersion();

}  // namespace lorvane
