// How each item kind is drawn for output, and the table of them.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "drawing/ItemDrawing.h"
#include "drawing/ItemFonts.h"
#include "drawing/ItemKindDrawing.h"
#include "drawing/PictureReading.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "platform/barcode/BarcodeEngine.h"

namespace lorvane {

namespace {

// Device pixels of a length in twips.
int pixels(double twips, double twipsPerPixel) {
  // Rounds half to even, so 22.5 twips at 15 per pixel (1.5) gives 2 and 37.5 twips (2.5) also
  // gives 2. A non-finite result or one past half of INT_MAX throws AppError 6, so the sum of two
  // such pixel counts still fits in an int.
  const double px = RoundHalfEven(twips / twipsPerPixel);
  if (!std::isfinite(px) || std::fabs(px) > INT_MAX / 2) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(px);
}

// Rounds to whole twips through RoundToLong and keeps the result as a 32-bit value.
qint32 whole(double v) { return static_cast<qint32>(RoundToLong(v)); }

// "<CR>" in a barcode's value, letters in any case, is a line break.
QString barcodeText(const QString& value) {
  // A value without '<' cannot hold the marker, so it is returned without a regex pass.
  if (!value.contains(QLatin1Char('<'))) return value;
  // Compiled once for every call; "AB<cr>CD" becomes "AB\r\nCD".
  static const QRegularExpression marker(QStringLiteral("<CR>"), QRegularExpression::CaseInsensitiveOption);
  QString text = value;
  return text.replace(marker, QStringLiteral("\r\n"));
}

// The font a text item starts from before its own settings.
QFont defaultTextFont() {
  // Arial, or the substitute the font configuration names for it; when neither resolves, the
  // family stays QFont's default. Either way the size is 8.25 points.
  QFont font;
  if (auto family = ResolveFontFamily(QStringLiteral("Arial"))) font.setFamily(*family);
  font.setPointSizeF(8.25);
  return font;
}

// A barcode is drawn by an engine made from its settings, which keeps every
// setting but the value.
struct BarcodePainting final : ItemPainting {
  // The engine is made once for the design, with the item's own point size.
  explicit BarcodePainting(const BarcodeValues& b) : engine(std::make_unique<BarcodeEngine>()) {
    engine->setSettings(symbolSettingsOf(b, b.font.points));
  }
  std::unique_ptr<ItemPainting> copy(const ItemValues& values) const override {
    // Each copy builds its own engine from the values it is handed, so copies share no engine.
    return std::make_unique<BarcodePainting>(std::get<BarcodeValues>(values));
  }
  std::unique_ptr<BarcodeEngine> engine;
};

struct TextPainting final : ItemPainting {
  std::optional<ItemNotice> refusal() const override {
    // Set by painting() when ApplyItemFont refused the font's name or size.
    if (!fontRefused) return std::nullopt;
    return ItemNotice{ItemNotice::Kind::RefusedFont, {}, {}};
  }
  std::unique_ptr<ItemPainting> copy(const ItemValues&) const override {
    auto copy = std::make_unique<TextPainting>();
    copy->look = look;  // the cache is made again on the copy's own thread
    copy->fontRefused = fontRefused;
    return copy;
  }
  TextLook look;
  bool fontRefused = false;
  TextItemCache cache;
};

// The common part of the drawing of a kind whose values are `Values`.
template <class Values>
class DrawingOf : public ItemKindDrawing {
 public:
  // Final, so each kind's number comes only from its values type.
  ItemKind kind() const final { return Values::kind; }

 protected:
  // std::get throws std::bad_variant_access when handed values of another kind.
  static const Values& values(const ItemValues& v) { return std::get<Values>(v); }
};

class BarcodeDrawing final : public DrawingOf<BarcodeValues> {
 public:
  QString moduleName() const override { return QStringLiteral("BarcodeItem"); }
  std::optional<ItemValueSource> valueSource(const ItemValues& v) const override {
    // A sourceType of 1 marks the stored value as a field reference to a data column.
    return ItemValueSource{values(v).value, values(v).sourceType == 1};
  }
  QString missingFieldNote() const override {
    return QStringLiteral("Barcode Control,please Update it at the 'Source Tab' in Barcode Properties.");
  }
  std::unique_ptr<ItemPainting> painting(const ItemValues& v) const override {
    return std::make_unique<BarcodePainting>(values(v));
  }
  void draw(const LabelFrame& frame, const ItemValues& v, const QString& value, ItemPainting* painting,
            const PictureFiles&) const override {
    const ItemPlace& place = values(v).place;
    const double s = frame.scale;
    // The painting must be the BarcodePainting made by this kind's painting(); the cast is not
    // checked.
    BarcodeEngine& engine = *static_cast<BarcodePainting*>(painting)->engine;
    // The text must be set and Refresh called before Text() is read. An empty text returns before
    // any rectangle is worked out, so pixels() cannot throw for it.
    engine.setText(barcodeText(value));
    engine.Refresh();
    if (engine.Text().isEmpty()) return;
    // The symbol's room is 30 twips smaller than the item, but at least 30 twips: a 1440-twip
    // width at scale 1 and 15 twips per pixel gives 94 pixels, and a 40-twip width gives 2.
    const QRect rect(pixels(frame.baseX + s * place.left - frame.offsetX, frame.tppX),
                     pixels(frame.baseY + s * place.top - frame.offsetY, frame.tppY),
                     pixels(std::max(s * place.width - 30, 30.0), frame.tppX),
                     pixels(std::max(s * place.height - 30, 30.0), frame.tppY));
    // The symbol is as long as the designer shows it at 100 %.
    const SymbolScale scale{std::max(place.width - 30, 30.0), std::max(place.height - 30, 30.0), s / frame.tppX,
                            s / frame.tppY, false};
    // Whether this call only measures or also draws is up to frame.ink.
    DrawBarcodeItem(*frame.painter, engine, rect, scale, frame.ink);
  }
};

class TextDrawing final : public DrawingOf<TextValues> {
 public:
  QString moduleName() const override { return QStringLiteral("TextItem"); }
  std::optional<ItemValueSource> valueSource(const ItemValues& v) const override {
    return ItemValueSource{values(v).value, values(v).sourceType == 1};
  }
  QString missingFieldNote() const override {
    return QStringLiteral("Text Control, please Update it at the 'Source Tab' in Text Properties.");
  }
  std::unique_ptr<ItemPainting> painting(const ItemValues& v) const override {
    const TextValues* text = &values(v);
    auto painting = std::make_unique<TextPainting>();
    painting->look.alignment = text->alignment;
    painting->look.wordWrap = text->wordWrap;
    // If the font is refused, look.font keeps TextLook's default-constructed QFont rather than
    // defaultTextFont().
    try {
      painting->look.font = ApplyItemFont(defaultTextFont(), text->font.family, text->font.points, text->font.bold,
                                          text->font.italic, text->font.strikethrough, text->font.underline);
    } catch (const AppError& e) {
      // Only the invalid-property error becomes a refusal; any other AppError still propagates.
      if (e.number() != QString::number(errnum::kInvalidPropertyValue)) throw;
      painting->fontRefused = true;
    }
    painting->look.foreColor = text->foreColor;
    painting->look.backColor = text->backColor;
    return painting;
  }
  void draw(const LabelFrame& frame, const ItemValues& v, const QString& value, ItemPainting* painting,
            const PictureFiles&) const override {
    const ItemPlace& place = values(v).place;
    const double s = frame.scale;
    // The edge is rounded to whole twips before the offset is taken off. The qint64 keeps that
    // subtraction from overflowing 32 bits.
    const double x0 = static_cast<double>(qint64(whole(frame.baseX + s * place.left)) - frame.offsetX);
    const double y0 = static_cast<double>(qint64(whole(frame.baseY + s * place.top)) - frame.offsetY);
    const int l = pixels(x0, frame.tppX), t = pixels(y0, frame.tppY);
    // The box's far corner is inclusive: with x0 150, width 1440 and 15 twips per pixel, l is 10
    // and the right edge is pixels(1590) - 1 = 105, so the box is 96 pixels wide.
    const QRect box(QPoint(l, t), QPoint(pixels(x0 + s * place.width, frame.tppX) - 1,
                                          pixels(y0 + s * place.height, frame.tppY) - 1));
    // The text sits 30 twips in from the right and bottom, so the same item gives r = 104 and a
    // text rectangle 94 pixels wide. An item too small for that gets an empty rectangle:
    // background only, no text.
    const int r = pixels(x0 + s * place.width - 30, frame.tppX);
    const int b = pixels(y0 + s * place.height - 30, frame.tppY);
    const TextValues& shown = values(v);
    TextPainting& text = *static_cast<TextPainting*>(painting);
    // The painting is shared by every label of the run, so its text is rewritten for each label
    // while its cache carries over.
    text.look.text = TextItemShownText(value, shown.decimalPlaces, shown.partShown);
    DrawTextItem(*frame.painter, text.look, box, r > l && b > t ? QRect(l, t, r - l, b - t) : QRect(), frame.ink,
                 &text.cache);
  }
};

class PictureDrawing final : public DrawingOf<PictureValues> {
 public:
  QString moduleName() const override { return QStringLiteral("PictureItem"); }
  QStringList drawnFiles(const ItemValues& v) const override { return {values(v).location}; }
  void draw(const LabelFrame& frame, const ItemValues& v, const QString&, ItemPainting*,
            const PictureFiles& pictures) const override {
    const ItemPlace& place = values(v).place;
    const double s = frame.scale;
    // Temporary copies are used only for output that is not a printer page; printing always reads
    // the item's own location.
    const bool temp = !frame.print && frame.useTempPicture;
    const QImage& picture = pictures(temp ? TempPicturePath(values(v).index) : values(v).location);
    const double x = whole(frame.baseX + s * place.left), y = whole(frame.baseY + s * place.top);
    // Unlike text and barcodes, the edge and the offset are turned into pixels separately before
    // subtracting. Width and height stay fractional in the QRectF.
    const int px = TwipsToPixels(x, frame.tppX) - TwipsToPixels(frame.offsetX, frame.tppX);
    const int py = TwipsToPixels(y, frame.tppY) - TwipsToPixels(frame.offsetY, frame.tppY);
    DrawPictureItem(*frame.painter, picture,
                    QRectF(px, py, (s * place.width - 30) / frame.tppX, (s * place.height - 30) / frame.tppY),
                    frame.ink);
  }
};

// One stateless object per kind, shared by every design and thread.
const BarcodeDrawing kBarcodeDrawing;
const TextDrawing kTextDrawing;
const PictureDrawing kPictureDrawing;

// The drawing of each kind's values: values with no drawing here do not
// compile.
constexpr const ItemKindDrawing* drawingOf(std::type_identity<BarcodeValues>) { return &kBarcodeDrawing; }
constexpr const ItemKindDrawing* drawingOf(std::type_identity<TextValues>) { return &kTextDrawing; }
constexpr const ItemKindDrawing* drawingOf(std::type_identity<PictureValues>) { return &kPictureDrawing; }

}  // namespace

// The point size comes from the caller; BarcodePainting passes the item's own font.points.
SymbolSettings symbolSettingsOf(const BarcodeValues& values, double fontPoints) {
  SymbolSettings s;
  s.symbology = values.symbology;
  s.showText = values.showText;
  s.rotation = static_cast<long>(values.orientation);
  s.errorCorrection = values.errorCorrection;
  s.fullScaling = values.fullScaling;
  s.alignment = static_cast<long>(values.alignment);
  // An empty family leaves SymbolSettings' own family in place.
  if (!values.font.family.isEmpty()) s.fontFamily = values.font.family;
  s.fontPoints = fontPoints;
  s.bold = values.font.bold;
  s.italic = values.font.italic;
  s.strikeOut = values.font.strikethrough;
  s.underline = values.font.underline;
  s.foreColor = values.foreColor;
  s.backColor = values.backColor;
  return s;
}

// The base defaults: no value, no note, no painting and no files. PictureDrawing keeps the first
// three.
std::optional<ItemValueSource> ItemKindDrawing::valueSource(const ItemValues&) const { return std::nullopt; }
QString ItemKindDrawing::missingFieldNote() const { return {}; }
std::unique_ptr<ItemPainting> ItemKindDrawing::painting(const ItemValues&) const { return nullptr; }
QStringList ItemKindDrawing::drawnFiles(const ItemValues&) const { return {}; }

const ItemKindDrawing& itemKindDrawing(const ItemValues& values) {
  // Overload resolution on the alternative's own type picks the drawing, so an alternative with no
  // drawingOf overload fails to compile.
  return *std::visit(
      [](const auto& v) { return drawingOf(std::type_identity<std::remove_cvref_t<decltype(v)>>{}); }, values);
}

}  // namespace lorvane
