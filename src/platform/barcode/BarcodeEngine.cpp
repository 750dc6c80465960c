#include "platform/barcode/BarcodeEngine.h"

#include <zint.h>

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEngine>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/AppError.h"
#include "platform/Colours.h"
#include "platform/barcode/SymbologyTable.h"

#ifndef LORVANE_ZINT_BUILD_VERSION
#define LORVANE_ZINT_BUILD_VERSION 21101
#endif

namespace lorvane {

namespace {

// Quarter turns for a rotation in tenths of a degree; anything that is not a
// multiple of 90 degrees paints unrotated.
int QuarterTurns(long rotation) {
  if (rotation % 900 != 0) return 0;
  return static_cast<int>(((rotation / 900) % 4 + 4) % 4);
}

// The bottom edge most bars share: readable text lies below it, guard bars
// may reach into the text.
float CommonBarBottom(const zint_vector& v) {
  // A symbol has few bottom edges (its bars', its guard bars', a stacked
  // symbol's rows'): counted in a short list, the lowest first on a tie.
  struct Count {
    long bottom;
    int count;
  };
  std::vector<Count> counts;
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
    const long bottom = std::lround((r->y + r->height) * 100);
    auto found = std::find_if(counts.begin(), counts.end(), [bottom](const Count& c) { return c.bottom == bottom; });
    if (found == counts.end()) counts.push_back({bottom, 1});
    else ++found->count;
  }
  long best = 0;
  int bestCount = 0;
  for (const Count& c : counts) {
    if (c.count > bestCount || (c.count == bestCount && c.bottom < best)) {
      best = c.bottom;
      bestCount = c.count;
    }
  }
  return static_cast<float>(best) / 100.0f;
}

// Logical dots per inch of the screen along x or y; 96 without one.
double ScreenDpi(bool alongX) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const double dpi = alongX ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
      if (dpi > 0) return dpi;
    }
  return 96;
}

// Device pixels of `device` per twip along x or y, taking the device as the
// screen's resolution when it tells none.
double DevicePixelsPerTwip(const QPaintDevice* device, bool alongX) {
  const int dpi = device ? (alongX ? device->logicalDpiX() : device->logicalDpiY()) : 0;
  return (dpi > 0 ? dpi : ScreenDpi(alongX)) / 1440.0;
}

// From this many device pixels a module up, bars lie on the device's
// nearest pixels: a pixel more or less then changes a bar by a small part
// of a module. Below it, paper and images keep whole pixels per module.
constexpr double kLengthKeptFromModulePixels = 6;

// The module of a symbol that is not stretched, in device pixels, and
// whether it is kept exactly (its bars' edges on the nearest pixels) rather
// than as whole pixels. `realPerModule` is the room one module has at the
// real size (twips), `perTwip` the device pixels a real twip takes here and
// `fit` the module that fills the rectangle on the device.
struct Module {
  double pixels = 0;
  bool exact = false;
};
Module UnstretchedModule(double realPerModule, double perTwip, double screenDpi, double fit, bool exactLength) {
  const double screenTwips = 1440.0 / screenDpi;
  const double screenPixels = realPerModule / screenTwips;
  if (!(screenPixels >= 1)) return {fit >= 1 ? std::floor(fit) : fit, false};
  // Whole screen pixels at the real size; a hair's breadth of rounding in
  // the room does not cost a pixel.
  const double module = std::floor(screenPixels + 1e-9) * screenTwips * perTwip;
  if (exactLength || module >= kLengthKeptFromModulePixels) return {std::min(module, fit), true};
  return {std::clamp(std::round(module), 1.0, std::max(1.0, std::floor(fit))), false};
}

// Everything zint reads of a symbol, as its bytes: it all comes before the
// output, which starts at the readable text. The colour pointers among them
// point into the symbol itself.
std::vector<unsigned char> SettingsOf(const zint_symbol& symbol) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&symbol);
  return {bytes, bytes + offsetof(zint_symbol, text)};
}

}  // namespace

int BuiltZintVersion() { return LORVANE_ZINT_BUILD_VERSION; }

BarcodeEngine::BarcodeEngine() : font_(settings_.fontFamily, 9) {
  symbol_ = ZBarcode_Create();
  if (!symbol_) throw AppError(errnum::kOutOfMemory, QStringLiteral("The barcode engine could not be created"));
  newSymbolSettings_ = SettingsOf(*symbol_);
}

BarcodeEngine::~BarcodeEngine() { ZBarcode_Delete(symbol_); }

void BarcodeEngine::setSettings(const SymbolSettings& settings) {
  // Only what zint encodes drops the old encoding; placement, colours and
  // the font are read at painting time.
  if (settings.symbology != settings_.symbology || settings.showText != settings_.showText ||
      settings.errorCorrection != settings_.errorCorrection)
    encoded_ = false;
  settings_ = settings;
  fontOnDevice_.reset();
  font_ = QFont(settings.fontFamily);
  font_.setPointSizeF(settings.fontPoints > 0 ? settings.fontPoints : 9);
  font_.setBold(settings.bold);
  font_.setItalic(settings.italic);
  font_.setStrikeOut(settings.strikeOut);
  font_.setUnderline(settings.underline);
}

void BarcodeEngine::setText(const QString& text) {
  // The same value keeps its encoding: labels without data repeat it.
  if (encoded_ && text == text_) return;
  text_ = text;
  encoded_ = false;
}

// A change of what zint encodes drops the old encoding, so a refresh only
// has to bring it up to date; labels of a long run repaint cheaply.
void BarcodeEngine::Refresh() { Encode(); }

QString EngineVersionText(int linkedVersion, int builtVersion) {
  if (linkedVersion >= builtVersion) return QString::fromLatin1(kBarcodeEngineVersionText);
  return QStringLiteral("zint %1.%2.%3").arg(linkedVersion / 10000).arg(linkedVersion / 100 % 100).arg(linkedVersion % 100);
}

QString BarcodeEngine::versionText() const { return EngineVersionText(ZBarcode_Version(), BuiltZintVersion()); }

bool BarcodeEngine::Encode() {
  if (encoded_) return valid_;
  encoded_ = true;
  valid_ = false;
  tooLong_ = false;
  lastError_.clear();

  ZintRequest request;
  if (!PrepareZintRequest(settings_.symbology, text_, request)) {
    const qint32 code = codeOf(settings_.symbology);
    lastError_ = text_.isEmpty() ? QStringLiteral("There is no value to encode")
                                 : QStringLiteral("The value does not suit symbology %1").arg(code);
    return false;
  }

  // Each value is encoded on the symbol as zint leaves a new one: zint
  // frees what the last encoding made, the rows it may have set are
  // cleared (every row after a failed encoding, which need not have counted
  // them), and the settings of a new symbol come back, since zint writes
  // some of them while encoding (a height, a size it chose).
  std::memset(symbol_->encoded_data, 0, sizeof symbol_->encoded_data[0] * static_cast<size_t>(setRows_));
  symbol_->rows = 0;
  ZBarcode_Clear(symbol_);
  std::memcpy(static_cast<void*>(symbol_), newSymbolSettings_.data(), newSymbolSettings_.size());
  symbol_->symbology = request.symbology;
  symbol_->input_mode = request.inputMode;
  symbol_->scale = 0.5f;  // one vector unit per module
  symbol_->show_hrt = settings_.showText ? 1 : 0;
  ApplyZintOptions(settings_.symbology, settings_.errorCorrection, *symbol_);

  const int rc = ZBarcode_Encode_and_Buffer_Vector(
      symbol_, reinterpret_cast<const unsigned char*>(request.data.constData()),
      static_cast<int>(request.data.size()), 0);
  constexpr int kAllRows = sizeof symbol_->encoded_data / sizeof symbol_->encoded_data[0];
  setRows_ = rc >= ZINT_ERROR ? kAllRows : std::clamp(symbol_->rows, 0, kAllRows);
  if (rc >= ZINT_ERROR || !symbol_->vector || symbol_->vector->width <= 0) {
    lastError_ = QString::fromLatin1(symbol_->errtxt);
    tooLong_ = rc == ZINT_ERROR_TOO_LONG;
    return false;
  }
  shape_ = static_cast<int>(request.shape);
  const zint_vector& v = *symbol_->vector;
  barBottom_ = shape_ == static_cast<int>(SymbolShape::Linear) ? CommonBarBottom(v) : v.height;
  textBelow_ = false;
  for (const zint_vector_string* s = v.strings; s; s = s->next) textBelow_ = textBelow_ || s->y > barBottom_;
  lowestBar_ = 0;
  whiteModules_ = false;
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
    lowestBar_ = std::max(lowestBar_, r->y + r->height);
    whiteModules_ = whiteModules_ || r->colour == 8;
  }
  valid_ = true;
  return true;
}

const BarcodeEngine::FontOnDevice& BarcodeEngine::fontOn(const QPaintDevice* device) {
  // Font metrics on a device depend on its vertical resolution alone.
  const int dpi = device ? device->logicalDpiY() : 0;
  if (!fontOnDevice_ || fontDpi_ != dpi) {
    const QFontMetricsF metrics(font_, device);
    fontOnDevice_.emplace(FontOnDevice{metrics, metrics.height(), metrics.ascent(), metrics.descent()});
    fontDpi_ = dpi;
    advances_.fill(kUnmeasured);
  }
  return *fontOnDevice_;
}

bool BarcodeEngine::surelyFits(const QString& text, double room, const FontOnDevice& font) {
  // Each character's own advance, and a quarter of the line's height more
  // for anything kerning may add: plain characters of the font's own only,
  // so that the line keeps the font's ascent.
  const double kerning = font.height / 4;
  double width = 0;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 0x20 || code >= advances_.size()) return false;
    float& advance = advances_[code];
    if (advance == kUnmeasured)
      advance = font.metrics.inFont(c) ? static_cast<float>(font.metrics.horizontalAdvance(c)) : -1;
    if (advance < 0) return false;
    width += advance + kerning;
  }
  return width <= room;
}

long BarcodeEngine::MinimumWidthPixels() {
  if (!Encode()) return 0;
  return static_cast<long>(std::ceil(symbol_->vector->width - 1e-3f));
}

void BarcodeEngine::paintSymbol(QPaintDevice& device, int x, int y, int width, int height, const SymbolScale& scale) {
  QPainter painter(&device);
  paintSymbol(painter, x, y, width, height, scale);
}

// Where an encoded symbol lies in its rectangle: its own frame (u along the
// bars' sequence, v across them) on the device, and the scale of zint's
// units in it.
struct BarcodeEngine::Geometry {
  QTransform frame;
  double length = 0, across = 0;
  double sx = 0, sy = 0;
  bool exact = false;  // bar edges on the nearest pixels
  double u0 = 0;       // where the symbol starts along the rectangle
  double textBand = 0, barsHeight = 0;
  float barBottom = 0, symbolHeight = 0;
  bool textBelow = false;

  // A height in zint's units, across the frame.
  double mapY(double yz) const {
    if (sy > 0) return yz * sy;
    if (!textBelow) return yz * across / symbolHeight;
    if (yz <= barBottom) return yz * barsHeight / barBottom;
    return barsHeight + (yz - barBottom) * textBand / (symbolHeight - barBottom);
  }
};

BarcodeEngine::Geometry BarcodeEngine::geometryOn(const QPaintDevice* device, int x, int y, int width, int height,
                                                  const SymbolScale& scale) {
  const zint_vector& v = *symbol_->vector;
  Geometry g;
  const int turns = QuarterTurns(settings_.rotation);
  switch (turns) {
    case 1: g.frame.translate(x, y + height).rotate(-90); break;
    case 2: g.frame.translate(x + width, y + height).rotate(180); break;
    case 3: g.frame.translate(x + width, y).rotate(90); break;
    default: g.frame.translate(x, y); break;
  }
  g.length = turns % 2 == 0 ? width : height;
  g.across = turns % 2 == 0 ? height : width;
  const bool stretch = settings_.fullScaling;

  // Readable text below the bars takes the height of the item's font.
  g.barBottom = barBottom_;
  g.symbolHeight = v.height;
  g.textBelow = textBelow_;
  g.textBand = g.textBelow ? std::min(fontOn(device).height, g.across / 2) : 0.0;
  g.barsHeight = g.across - g.textBand;

  // The room at the real size and the device pixels a real twip takes,
  // along the bars and across them.
  const bool alongX = turns % 2 == 0;
  const bool scaled = scale.realWidth > 0 && scale.realHeight > 0 && scale.pixelsPerTwipX > 0 && scale.pixelsPerTwipY > 0;
  const double perTwip = scaled ? (alongX ? scale.pixelsPerTwipX : scale.pixelsPerTwipY)
                                : DevicePixelsPerTwip(device, alongX);
  const double perTwipAcross = scaled ? (alongX ? scale.pixelsPerTwipY : scale.pixelsPerTwipX)
                                      : DevicePixelsPerTwip(device, !alongX);
  const double realLength = scaled ? (alongX ? scale.realWidth : scale.realHeight) : g.length / perTwip;
  const double realAcross = scaled ? (alongX ? scale.realHeight : scale.realWidth) : g.across / perTwipAcross;
  if (shape_ == static_cast<int>(SymbolShape::Matrix)) {
    g.sx = g.length / v.width;
    g.sy = g.across / v.height;
    if (!stretch) {
      const Module m = UnstretchedModule(std::min(realLength / v.width, realAcross / v.height), perTwip,
                                         ScreenDpi(alongX), std::min(g.sx, g.sy), scale.exactLength);
      g.sx = g.sy = m.pixels;
      g.exact = m.exact;
    }
  } else {
    g.sx = g.length / v.width;
    if (!stretch) {
      const Module m = UnstretchedModule(realLength / v.width, perTwip, ScreenDpi(alongX), g.sx, scale.exactLength);
      g.sx = m.pixels;
      g.exact = m.exact;
    }
  }
  const double spare = g.length - v.width * g.sx;
  const long alignment = settings_.alignment;
  g.u0 = alignment == 1 ? spare / 2 : alignment == 2 ? spare : 0.0;
  if (!stretch) g.u0 = std::round(g.u0);  // whole-pixel modules stay on pixel edges
  return g;
}

namespace {

// A glyph may reach past its advance and the font's ascent and descent a
// little: this far along the text and across it.
double SideReach(double lineHeight) { return 1 + lineHeight / 4; }
double UpDownReach(double lineHeight) { return 1 + lineHeight / 10; }

// Where a readable text of `width` lies along the frame, from its anchor
// as zint aligns it.
std::pair<double, double> TextSpan(const zint_vector_string& s, double anchor, double width) {
  const double left = s.halign == 1 ? anchor : s.halign == 2 ? anchor - width : anchor - width / 2;
  return {left, left + width};
}

}  // namespace

QRect BarcodeEngine::symbolReach(const QPaintDevice* device, int x, int y, int width, int height,
                                 const SymbolScale& scale) {
  if (width <= 0 || height <= 0) return {};
  const QRect place(x, y, width, height);
  if (!Encode()) return place;
  const Geometry g = geometryOn(device, x, y, width, height, scale);
  const zint_vector& v = *symbol_->vector;
  // The bars lie in zint's drawing, within a pixel where edges are rounded.
  QRectF ink = QRectF(g.u0, 0, v.width * g.sx, g.sy > 0 ? v.height * g.sy : g.across).adjusted(-1, -1, 1, 1);
  const FontOnDevice& f = fontOn(device);
  const double side = SideReach(f.height), upDown = UpDownReach(f.height);
  for (const zint_vector_string* s = v.strings; s; s = s->next) {
    // A text wider than its room is shrunk into it.
    const double room = s->width * g.sx;
    const double width =
        room > 0 ? room : f.metrics.horizontalAdvance(QString::fromUtf8(reinterpret_cast<const char*>(s->text)));
    const auto [left, right] = TextSpan(*s, g.u0 + s->x * g.sx, width);
    const double baseline = s->y > g.barBottom ? g.across - f.descent : g.mapY(s->y);
    ink |= QRectF(left, baseline - f.ascent, right - left, f.height).adjusted(-side, -upDown, side, upDown);
  }
  return place | g.frame.mapRect(ink).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void BarcodeEngine::paintSymbol(QPainter& painter, int x, int y, int width, int height, const SymbolScale& scale,
                                SymbolBackground background) {
  if (width <= 0 || height <= 0) return;
  // What the painter came with is set back by hand rather than saved and
  // restored: a printer page writes every setting a restore touches again
  // before its next mark, once per label.
  const QTransform given = painter.transform();
  const QPen givenPen = painter.pen();
  const QBrush givenBrush = painter.brush();
  const QFont givenFont = painter.font();
  if (!Encode()) {
    painter.fillRect(QRect(x, y, width, height), ColourFromBgr(settings_.backColor));
    return;
  }
  const zint_vector& v = *symbol_->vector;
  const Geometry g = geometryOn(painter.device(), x, y, width, height, scale);
  const FontOnDevice& f = fontOn(painter.device());
  const double across = g.across, sx = g.sx, u0 = g.u0;

  // The background is only left out when the marks keep clear of one
  // another: every text below the lowest bar (within the pixel the band's
  // edges share), apart from the other texts, in an upright, plain font,
  // and no module drawn white beside the bars.
  bool leftOut = background == SymbolBackground::LeftOutWhereClear && !whiteModules_ && !font_.italic() &&
                 !font_.underline() && !font_.strikeOut();
  double lastRight = -std::numeric_limits<double>::infinity();
  const double barsEnd = g.mapY(lowestBar_);
  for (const zint_vector_string* s = v.strings; s && leftOut; s = s->next) {
    const auto [left, right] = TextSpan(*s, u0 + s->x * sx, s->width * sx);
    leftOut = s->width > 0 && s->y > g.barBottom && across - f.height >= barsEnd - 1 &&
              left - SideReach(f.height) > lastRight;
    lastRight = right + SideReach(f.height);
  }
  if (!leftOut) painter.fillRect(QRect(x, y, width, height), ColourFromBgr(settings_.backColor));

  painter.setTransform(g.frame, true);
  const QColor fore = ColourFromBgr(settings_.foreColor);
  const QColor back = ColourFromBgr(settings_.backColor);
  // Bars of one colour in a row go out as one fill: a printer page then
  // carries one colour setting per symbol instead of one per bar.
  std::vector<QRectF>& run = bars_;
  run.clear();
  bool runIsBack = false;
  auto flush = [&] {
    if (run.empty()) return;
    painter.setBrush(runIsBack ? back : fore);
    painter.drawRects(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  painter.setPen(Qt::NoPen);
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
    const double top = g.mapY(r->y);
    const double bottom = g.mapY(r->y + r->height);
    // zint marks white modules with colour 8; all other marked colours are ink.
    const bool isBack = r->colour == 8;
    if (isBack != runIsBack) {
      flush();
      runIsBack = isBack;
    }
    if (g.exact) {
      // A module of a fraction of pixels: each edge on the nearest pixel,
      // so the symbol keeps its length and no two bars overlap.
      const double left = std::round(u0 + r->x * sx), right = std::round(u0 + (r->x + r->width) * sx);
      const double upper = std::round(top), lower = std::round(bottom);
      run.emplace_back(left, upper, right - left, lower - upper);
    } else {
      run.emplace_back(u0 + r->x * sx, top, r->width * sx, bottom - top);
    }
  }
  flush();
  painter.setBrush(givenBrush);

  painter.setPen(fore);
  // A centred text that surely fits the room zint left it goes onto a PDF
  // page (a printer's is written the same way) in one step: Qt shapes it
  // once, centres it in a rectangle twice as wide as its anchor is far from
  // the frame's edge and places each glyph on 1/64 of a pixel, just where
  // measuring and then drawing it at that point puts it. Underlines and
  // strike-outs, and glyphs drawn as outlines on images, take the unrounded
  // point: those are measured and drawn apart.
  const bool oneStep = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf &&
                       !font_.underline() && !font_.strikeOut();
  for (const zint_vector_string* s = v.strings; s; s = s->next) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    const double room = s->width * sx;
    const double anchor = u0 + s->x * sx;
    if (oneStep && s->halign == 0 && s->y > g.barBottom && anchor > 0 && surelyFits(text, room, f)) {
      // The line's top such that its baseline is the glyphs' own: the
      // baseline cut to 1/64 of a pixel, as the page places glyphs.
      const double top = std::trunc((across - f.descent) * 64) / 64 - f.ascent;
      painter.setFont(font_);
      painter.drawText(QRectF(0, top, 2 * anchor, f.height),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
      continue;
    }
    QFont font = font_;
    QFontMetricsF fm = f.metrics;
    double textWidth = fm.horizontalAdvance(text);
    if (room > 0 && textWidth > room && font.pointSizeF() > 0) {
      // Too wide for the space zint left it: shrink rather than overlap.
      font.setPointSizeF(font.pointSizeF() * room / textWidth);
      fm = QFontMetricsF(font, painter.device());
      textWidth = fm.horizontalAdvance(text);
    }
    const double left = TextSpan(*s, anchor, textWidth).first;
    const double baseline = s->y > g.barBottom ? across - fm.descent() : g.mapY(s->y);
    painter.setFont(font);
    painter.drawText(QPointF(left, baseline), text);
  }
  painter.setTransform(given);
  painter.setPen(givenPen);
  painter.setFont(givenFont);
}

BarcodeEngineCheck CheckBarcodeEngine() {
  try {
    BarcodeEngine engine;
    return engine.versionText() == QLatin1String(kBarcodeEngineVersionText) ? BarcodeEngineCheck::Ready
                                                                          : BarcodeEngineCheck::WrongVersion;
  } catch (...) {
    return BarcodeEngineCheck::NotCreated;
  }
}

}  // namespace lorvane
