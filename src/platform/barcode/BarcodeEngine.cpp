#include "platform/barcode/BarcodeEngine.h"

#include <zint.h>

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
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
  std::map<long, int> counts;
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
    ++counts[std::lround((r->y + r->height) * 100)];
  }
  long best = 0;
  int bestCount = 0;
  for (const auto& [bottom, count] : counts) {
    if (count > bestCount) {
      best = bottom;
      bestCount = count;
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

}  // namespace

int BuiltZintVersion() { return LORVANE_ZINT_BUILD_VERSION; }

BarcodeEngine::BarcodeEngine() : font_(settings_.fontFamily, 9) {
  symbol_ = ZBarcode_Create();
  if (!symbol_) throw AppError(errnum::kOutOfMemory, QStringLiteral("The barcode engine could not be created"));
}

BarcodeEngine::~BarcodeEngine() { ZBarcode_Delete(symbol_); }

void BarcodeEngine::setSettings(const SymbolSettings& settings) {
  // Only what zint encodes drops the old encoding; placement, colours and
  // the font are read at painting time.
  if (settings.symbology != settings_.symbology || settings.showText != settings_.showText ||
      settings.errorCorrection != settings_.errorCorrection)
    encoded_ = false;
  settings_ = settings;
  font_ = QFont(settings.fontFamily);
  font_.setPointSizeF(settings.fontPoints > 0 ? settings.fontPoints : 9);
  font_.setBold(settings.bold);
  font_.setItalic(settings.italic);
  font_.setStrikeOut(settings.strikeOut);
  font_.setUnderline(settings.underline);
}

void BarcodeEngine::setText(const QString& text) {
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

  // A fresh symbol each time: zint keeps options and output between runs.
  zint_symbol* fresh = ZBarcode_Create();
  if (!fresh) {
    lastError_ = QStringLiteral("Out of memory");
    return false;
  }
  ZBarcode_Delete(symbol_);
  symbol_ = fresh;
  symbol_->symbology = request.symbology;
  symbol_->input_mode = request.inputMode;
  symbol_->scale = 0.5f;  // one vector unit per module
  symbol_->show_hrt = settings_.showText ? 1 : 0;
  ApplyZintOptions(settings_.symbology, settings_.errorCorrection, *symbol_);

  const int rc = ZBarcode_Encode_and_Buffer_Vector(
      symbol_, reinterpret_cast<const unsigned char*>(request.data.constData()),
      static_cast<int>(request.data.size()), 0);
  if (rc >= ZINT_ERROR || !symbol_->vector || symbol_->vector->width <= 0) {
    lastError_ = QString::fromLatin1(symbol_->errtxt);
    tooLong_ = rc == ZINT_ERROR_TOO_LONG;
    return false;
  }
  shape_ = static_cast<int>(request.shape);
  valid_ = true;
  return true;
}

long BarcodeEngine::MinimumWidthPixels() {
  if (!Encode()) return 0;
  return static_cast<long>(std::ceil(symbol_->vector->width - 1e-3f));
}

void BarcodeEngine::paintSymbol(QPaintDevice& device, int x, int y, int width, int height, const SymbolScale& scale) {
  QPainter painter(&device);
  paintSymbol(painter, x, y, width, height, scale);
}

void BarcodeEngine::paintSymbol(QPainter& painter, int x, int y, int width, int height, const SymbolScale& scale) {
  if (width <= 0 || height <= 0) return;
  painter.save();
  painter.fillRect(QRect(x, y, width, height), ColourFromBgr(settings_.backColor));
  if (!Encode()) {
    painter.restore();
    return;
  }
  const zint_vector& v = *symbol_->vector;

  // Work in the symbol's own frame: u along the bars' sequence, v across.
  const int turns = QuarterTurns(settings_.rotation);
  QTransform frame;
  switch (turns) {
    case 1: frame.translate(x, y + height).rotate(-90); break;
    case 2: frame.translate(x + width, y + height).rotate(180); break;
    case 3: frame.translate(x + width, y).rotate(90); break;
    default: frame.translate(x, y); break;
  }
  painter.setTransform(frame, true);
  const double length = turns % 2 == 0 ? width : height;
  const double across = turns % 2 == 0 ? height : width;
  const bool stretch = settings_.fullScaling;

  // Readable text below the bars takes the height of the item's font.
  const float barBottom = shape_ == static_cast<int>(SymbolShape::Linear) ? CommonBarBottom(v) : v.height;
  bool textBelow = false;
  for (const zint_vector_string* s = v.strings; s; s = s->next) textBelow = textBelow || s->y > barBottom;
  QFontMetricsF metrics(font_, painter.device());
  const double textBand = textBelow ? std::min(metrics.height(), across / 2) : 0.0;
  const double barsHeight = across - textBand;

  // The room at the real size and the device pixels a real twip takes,
  // along the bars and across them.
  const bool alongX = turns % 2 == 0;
  const bool scaled = scale.realWidth > 0 && scale.realHeight > 0 && scale.pixelsPerTwipX > 0 && scale.pixelsPerTwipY > 0;
  const double perTwip = scaled ? (alongX ? scale.pixelsPerTwipX : scale.pixelsPerTwipY)
                                : DevicePixelsPerTwip(painter.device(), alongX);
  const double perTwipAcross = scaled ? (alongX ? scale.pixelsPerTwipY : scale.pixelsPerTwipX)
                                      : DevicePixelsPerTwip(painter.device(), !alongX);
  const double realLength = scaled ? (alongX ? scale.realWidth : scale.realHeight) : length / perTwip;
  const double realAcross = scaled ? (alongX ? scale.realHeight : scale.realWidth) : across / perTwipAcross;
  double sx = 0;
  double sy = 0;
  bool exact = false;
  if (shape_ == static_cast<int>(SymbolShape::Matrix)) {
    sx = length / v.width;
    sy = across / v.height;
    if (!stretch) {
      const Module m = UnstretchedModule(std::min(realLength / v.width, realAcross / v.height), perTwip,
                                         ScreenDpi(alongX), std::min(sx, sy), scale.exactLength);
      sx = sy = m.pixels;
      exact = m.exact;
    }
  } else {
    sx = length / v.width;
    if (!stretch) {
      const Module m = UnstretchedModule(realLength / v.width, perTwip, ScreenDpi(alongX), sx, scale.exactLength);
      sx = m.pixels;
      exact = m.exact;
    }
  }
  auto mapY = [&](double yz) {
    if (sy > 0) return yz * sy;
    if (!textBelow) return yz * across / v.height;
    if (yz <= barBottom) return yz * barsHeight / barBottom;
    return barsHeight + (yz - barBottom) * textBand / (v.height - barBottom);
  };

  const double spare = length - v.width * sx;
  const long alignment = settings_.alignment;
  double u0 = alignment == 1 ? spare / 2 : alignment == 2 ? spare : 0.0;
  if (!stretch) u0 = std::round(u0);  // whole-pixel modules stay on pixel edges

  const QColor fore = ColourFromBgr(settings_.foreColor);
  const QColor back = ColourFromBgr(settings_.backColor);
  // Bars of one colour in a row go out as one fill: a printer page then
  // carries one colour setting per symbol instead of one per bar.
  std::vector<QRectF> run;
  bool runIsBack = false;
  auto flush = [&] {
    if (run.empty()) return;
    painter.setBrush(runIsBack ? back : fore);
    painter.drawRects(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  painter.setPen(Qt::NoPen);
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
    const double top = mapY(r->y);
    const double bottom = mapY(r->y + r->height);
    // zint marks white modules with colour 8; all other marked colours are ink.
    const bool isBack = r->colour == 8;
    if (isBack != runIsBack) {
      flush();
      runIsBack = isBack;
    }
    if (exact) {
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

  painter.setPen(fore);
  for (const zint_vector_string* s = v.strings; s; s = s->next) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    QFont font = font_;
    QFontMetricsF fm(font, painter.device());
    double textWidth = fm.horizontalAdvance(text);
    const double room = s->width * sx;
    if (room > 0 && textWidth > room && font.pointSizeF() > 0) {
      // Too wide for the space zint left it: shrink rather than overlap.
      font.setPointSizeF(font.pointSizeF() * room / textWidth);
      fm = QFontMetricsF(font, painter.device());
      textWidth = fm.horizontalAdvance(text);
    }
    const double anchor = u0 + s->x * sx;
    const double left = s->halign == 1 ? anchor : s->halign == 2 ? anchor - textWidth : anchor - textWidth / 2;
    const double baseline = s->y > barBottom ? across - fm.descent() : mapY(s->y);
    painter.setFont(font);
    painter.drawText(QPointF(left, baseline), text);
  }
  painter.restore();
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
