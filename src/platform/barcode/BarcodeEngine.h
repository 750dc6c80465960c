#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/barcode/SymbologyTable.h"

class QPainter;
class QPaintDevice;

struct zint_symbol;

namespace lorvane {

// The version text start-up expects from a working engine.
inline constexpr const char* kBarcodeEngineVersionText = "6.0.0.0 FULL";

// How one barcode item wants its symbol: everything but the value, handed
// to the engine in one piece.
struct SymbolSettings {
  Symbology symbology = Symbology::Ean13;
  bool showText = false;  // the readable text under the bars
  // 0, 900, 1800 or 2700 tenths of a degree, counter-clockwise; other values
  // paint unrotated.
  long rotation = 0;
  long errorCorrection = 0;
  // Stretches the symbol to the whole rectangle; otherwise modules are whole
  // screen pixels at the label's real size (SymbolScale) and matrix symbols
  // stay square.
  bool fullScaling = false;
  long alignment = 0;  // along the rectangle: 0 left, 1 centre, 2 right
  // The readable text's font; its size is the size as drawn, and a size
  // that is not above 0 keeps 9 points.
  QString fontFamily = QStringLiteral("Arial");
  double fontPoints = 0;
  bool bold = false, italic = false, strikeOut = false, underline = false;
  long foreColor = 0;  // 0x00BBGGRR
  long backColor = 0xFFFFFF;
};

// Where a symbol is painted, besides its rectangle: its room at the label's
// real size (twips, before any turn) and the device pixels one real twip
// takes there (the zoom and the device's resolution together). A symbol that
// is not stretched takes its modules from the real size, as whole pixels of
// the screen at 100 %, so the designer at every zoom, the printer and images
// draw it at one length. Where a module is only a few device pixels wide,
// paper and images keep it whole device pixels so that every bar prints as
// wide as its like (within a device pixel per module of that length); the
// designer (`exactLength`) draws every zoom at the length itself. Empty:
// the rectangle is the room at 100 % on the painter's device.
struct SymbolScale {
  double realWidth = 0, realHeight = 0;
  double pixelsPerTwipX = 0, pixelsPerTwipY = 0;
  bool exactLength = false;
};

// Whether a symbol's background is painted before its bars. A label leaves
// out a white background with nothing but white paper under it and nothing
// of another item over it: filling it would change no pixel.
enum class SymbolBackground { Painted, LeftOutWhereClear };

// Measures and paints one barcode symbol. Each barcode item owns one; the
// symbol is encoded by zint and drawn from zint's vector output with our own
// painter, so it stays sharp on a printer page as on the screen.
class BarcodeEngine {
 public:
  BarcodeEngine();  // throws AppError when zint cannot make a symbol
  ~BarcodeEngine();
  BarcodeEngine(const BarcodeEngine&) = delete;
  BarcodeEngine& operator=(const BarcodeEngine&) = delete;

  const SymbolSettings& settings() const { return settings_; }
  void setSettings(const SymbolSettings& settings);
  Symbology symbology() const { return settings_.symbology; }

  const QString& Text() const { return text_; }
  void setText(const QString& text);

  // The readable text's font as drawn.
  const QFont& Font() const { return font_; }

  // kBarcodeEngineVersionText when the zint the program runs with is at
  // least the one it was built against, else a text naming that zint.
  QString versionText() const;

  // Paints the current symbol into the rectangle (device pixels) of what the
  // painter paints on, background first. Nothing but the background when the
  // value cannot be encoded. A background to be left out where clear is left
  // out when the symbol's own marks keep clear of one another (the readable
  // text apart from the bars, in a plain font): a viewer that smooths edges
  // blends marks that meet differently over white than over bare paper.
  void paintSymbol(QPainter& painter, int x, int y, int width, int height, const SymbolScale& scale = {},
                   SymbolBackground background = SymbolBackground::Painted);
  // The pixels of `device` that painting the symbol into that rectangle
  // covers: its background, its bars and its readable text, which may reach
  // a little past the rectangle. Null when nothing would be painted.
  QRect symbolReach(const QPaintDevice* device, int x, int y, int width, int height, const SymbolScale& scale = {});
  // The same on a device nobody is painting on yet.
  void paintSymbol(QPaintDevice& device, int x, int y, int width, int height, const SymbolScale& scale = {});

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
  struct Geometry;
  // Where the encoded symbol lies in that rectangle of the device.
  Geometry geometryOn(const QPaintDevice* device, int x, int y, int width, int height, const SymbolScale& scale);
  // The readable text's font on a device of some resolution: its metrics
  // and the lengths of them every symbol takes.
  struct FontOnDevice {
    QFontMetricsF metrics;
    double height = 0, ascent = 0, descent = 0;
  };
  // The font on a device of that resolution, kept while the settings stay.
  const FontOnDevice& fontOn(const QPaintDevice* device);
  // True when the text is certainly no wider than `room` in `font` (the
  // last fontOn).
  bool surelyFits(const QString& text, double room, const FontOnDevice& font);

  // One symbol serves every value: zint's own settings of a new symbol are
  // kept aside and put back before each encoding.
  zint_symbol* symbol_ = nullptr;
  std::vector<unsigned char> newSymbolSettings_;
  int setRows_ = 0;  // rows of modules the last encoding may have set
  bool encoded_ = false;
  bool valid_ = false;
  int shape_ = 0;
  SymbolSettings settings_;
  QString text_;
  QFont font_;
  std::optional<FontOnDevice> fontOnDevice_;
  int fontDpi_ = 0;
  // The advances of the printable ASCII characters in that font, as
  // they are met; -1 for one the font lacks.
  static constexpr float kUnmeasured = -2;
  std::array<float, 128> advances_{};
  // Of the last encoding: the bottom edge most bars share, whether readable
  // text lies below it, the lowest edge of any bar (guard bars reach into
  // the text) and whether any module is drawn white.
  float barBottom_ = 0;
  bool textBelow_ = false;
  float lowestBar_ = 0;
  bool whiteModules_ = false;
  std::vector<QRectF> bars_;  // reused from symbol to symbol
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
