// The item kinds the designer places on a label, and the list of them.

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <array>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "items/BarcodeItem.h"
#include "items/ItemDrawing.h"
#include "items/ItemFonts.h"
#include "items/ItemKindType.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/barcode/BarcodeEngine.h"
#include "platform/barcode/SymbologyTable.h"

namespace lorvane {

namespace {

// A setting read as a number; text that is no number is a type mismatch.
double settingNumber(const QString& section, const QString& key, const QString& fallback) {
  bool ok = false;
  const double v = readSetting(section, key, fallback).trimmed().toDouble(&ok);
  if (!ok) throw AppError(13, QStringLiteral("Type mismatch"));
  return v;
}

bool settingBool(const QString& section, const QString& key) {
  const QString text = readSetting(section, key, QStringLiteral("False")).trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok) throw AppError(13, QStringLiteral("Type mismatch"));
  return v != 0;
}

// The item selector shows the start of a long value: a whole value of
// megabytes would hold up the list each time it opens.
QString entryValue(const QString& shown) { return shown.left(255); }

// A picture's name in the item selector: its file name, "Blank" without one.
QString pictureEntryName(const QString& location) {
  if (location.isEmpty()) return QStringLiteral("Blank");
  qsizetype cut = std::max(location.lastIndexOf(QLatin1Char('\\')), location.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) cut = location.lastIndexOf(QLatin1Char(':'));
  return location.mid(cut + 1).left(100);
}

// Device pixels of a length in twips.
int pixels(double twips, double twipsPerPixel) {
  const double px = RoundHalfEven(twips / twipsPerPixel);
  if (!std::isfinite(px) || std::fabs(px) > INT_MAX / 2) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(px);
}

qint32 whole(double v) { return static_cast<qint32>(RoundToLong(v)); }

// "<CR>" in a barcode's value, letters in any case, is a line break.
QString barcodeText(const QString& value) {
  static const QRegularExpression marker(QStringLiteral("<CR>"), QRegularExpression::CaseInsensitiveOption);
  QString text = value;
  return text.replace(marker, QStringLiteral("\r\n"));
}

// The font a text item starts from before its own settings.
QFont defaultTextFont() {
  QFont font;
  if (auto family = ResolveFontFamily(QStringLiteral("Arial"))) font.setFamily(*family);
  font.setPointSizeF(8.25);
  return font;
}

// A barcode is drawn by an engine made from its settings, which keeps every
// setting but the value.
struct BarcodePainting final : ItemPainting {
  explicit BarcodePainting(const BarcodeValues& b) : engine(std::make_unique<BarcodeEngine>()) {
    engine->setSettings(symbolSettingsOf(b, b.font.points));
  }
  std::unique_ptr<ItemPainting> copy(const ItemValues& values) const override {
    return std::make_unique<BarcodePainting>(std::get<BarcodeValues>(values));
  }
  std::unique_ptr<BarcodeEngine> engine;
};

struct TextPainting final : ItemPainting {
  std::optional<ItemNotice> refusal() const override {
    if (!fontRefused) return std::nullopt;
    return ItemNotice{ItemNotice::Kind::RefusedFont, {}, {}};
  }
  std::unique_ptr<ItemPainting> copy(const ItemValues&) const override {
    return std::make_unique<TextPainting>(*this);
  }
  TextLook look;
  bool fontRefused = false;
};

// The common part of a kind whose control is `Control` and whose values are
// `Values`.
template <class Control, class Values>
class KindOf : public ItemKindType {
 public:
  ItemKind kind() const final { return Values::kind; }
  ItemWidget* makeControl(QWidget* parent, const ItemControlServices&) const override { return new Control(parent); }

 protected:
  static Control& control(ItemWidget& c) { return static_cast<Control&>(c); }
  static const Control& control(const ItemWidget& c) { return static_cast<const Control&>(c); }
  static const Values& values(const ItemValues& v) { return std::get<Values>(v); }
};

class BarcodeKind final : public KindOf<BarcodeItem, BarcodeValues> {
 public:
  ItemWidget* makeControl(QWidget* parent, const ItemControlServices& services) const override {
    return new BarcodeItem(parent, services.helpIcon);
  }
  QString previewName() const override { return QStringLiteral("barcodePreview"); }

  ItemValues newValues() const override {
    BarcodeValues v;
    v.place.width = 2700;
    v.place.height = 905;
    v.symbology = symbologyOfCode(RoundToLong(settingNumber("Default Barcode", "Type", QString::number(codeOf(kNewItemSymbology)))));
    v.value = QStringLiteral("123456");
    v.rows = 13;
    v.cols = 8;
    v.errorCorrection = 2;
    v.font = {QStringLiteral("Arial"), 9.0};
    v.foreColor = 0;
    v.backColor = 16777215;
    v.showText = true;
    return v;
  }
  ItemValues valuesOf(const ItemWidget& c) const override { return control(c).values(); }

  QString shownValue(const ItemValues& v, const FieldValueLookup& lookup) const override {
    return firstRowValue(lookup, values(v).value);
  }
  void load(ItemWidget& item, const ItemWidget& label, const ItemValues& stored, const QString&) const override {
    BarcodeItem* c = &control(item);
    const BarcodeValues& v = values(stored);
    c->ClearSizeVariables();
    c->setPlaceOn(label, v.place);
    c->setAlignment(v.alignment);
    c->setSourceType(v.sourceType);
    c->setBarcodeType(v.symbology);
    c->setErrorCorrection(v.errorCorrection);
    c->setFontType(v.font.family);
    c->setFontSize(v.font.points);
    c->setBold(v.font.bold);
    c->setItalic(v.font.italic);
    c->setStrikethrough(v.font.strikethrough);
    c->setUnderline(v.font.underline);
    c->setForeColor(v.foreColor);
    c->setBackColor(v.backColor);
    c->setShowsReadableText(v.showText);
    c->setAllowFullScaling(v.fullScaling);
    c->setOrientation(v.orientation);
  }
  void loaded(ItemWidget& item, const ItemValues& v, const QString& shown) const override {
    control(item).setValueTexts(values(v).value, shown);
  }
  bool check(ItemWidget& item) const override { return control(item).RefreshAndValidateBarcode(); }
  QString entryName(const ItemValues&, const QString& shown) const override { return entryValue(shown); }

  QString resetSizeCaption() const override { return QStringLiteral("Set to Minimum Width"); }
  void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup& lookup) const override {
    control(from).copyBarcodeInto(control(to), lookup);
  }

  QString moduleName() const override { return QStringLiteral("BarcodeItem"); }
  std::optional<ItemValueSource> valueSource(const ItemValues& v) const override {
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
    BarcodeEngine& engine = *static_cast<BarcodePainting*>(painting)->engine;
    engine.setText(barcodeText(value));
    engine.Refresh();
    if (engine.Text().isEmpty()) return;
    const QRect rect(pixels(frame.baseX + s * place.left - frame.offsetX, frame.tppX),
                     pixels(frame.baseY + s * place.top - frame.offsetY, frame.tppY),
                     pixels(std::max(s * place.width - 30, 30.0), frame.tppX),
                     pixels(std::max(s * place.height - 30, 30.0), frame.tppY));
    // The symbol is as long as the designer shows it at 100 %.
    const SymbolScale scale{std::max(place.width - 30, 30.0), std::max(place.height - 30, 30.0), s / frame.tppX,
                            s / frame.tppY, false};
    DrawBarcodeItem(*frame.painter, engine, rect, scale);
  }
};

class TextKind final : public KindOf<TextItem, TextValues> {
 public:
  QString previewName() const override { return QStringLiteral("textPreview"); }

  ItemValues newValues() const override {
    TextValues v;
    v.font.family = readSetting("Default Text", "FontType", "Arial");
    v.font.points = settingNumber("Default Text", "FontSize", "14.25");
    v.font.italic = settingBool("Default Text", "FontItalics");
    v.font.bold = settingBool("Default Text", "FontBold");
    v.font.strikethrough = settingBool("Default Text", "FontStrikethrough");
    v.font.underline = settingBool("Default Text", "FontUnderline");
    v.foreColor = static_cast<qint32>(RoundToLong(settingNumber("Default Text", "FontForeColor", "0")));
    v.backColor = static_cast<qint32>(RoundToLong(settingNumber("Default Text", "FontBackColor", "16777215")));
    v.place.width = 1215;
    v.place.height = 360;
    v.value = QStringLiteral("New Text");
    return v;
  }
  ItemValues valuesOf(const ItemWidget& c) const override { return control(c).values(); }

  QString shownValue(const ItemValues& v, const FieldValueLookup& lookup) const override {
    return firstRowValue(lookup, values(v).value);
  }
  void load(ItemWidget& item, const ItemWidget& label, const ItemValues& v, const QString& shown) const override {
    control(item).setPlaceOn(label, values(v).place);
    control(item).setValues(values(v), shown);
  }
  QString entryName(const ItemValues&, const QString& shown) const override { return entryValue(shown); }

  QString resetSizeCaption() const override { return QStringLiteral("Set to Minimum Size"); }
  void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup& lookup) const override {
    control(from).copyInto(control(to), lookup);
  }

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
    try {
      painting->look.font = ApplyItemFont(defaultTextFont(), text->font.family, text->font.points, text->font.bold,
                                          text->font.italic, text->font.strikethrough, text->font.underline);
    } catch (const AppError& e) {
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
    const double x0 = static_cast<double>(qint64(whole(frame.baseX + s * place.left)) - frame.offsetX);
    const double y0 = static_cast<double>(qint64(whole(frame.baseY + s * place.top)) - frame.offsetY);
    const int l = pixels(x0, frame.tppX), t = pixels(y0, frame.tppY);
    const QRect box(QPoint(l, t), QPoint(pixels(x0 + s * place.width, frame.tppX) - 1,
                                          pixels(y0 + s * place.height, frame.tppY) - 1));
    const int r = pixels(x0 + s * place.width - 30, frame.tppX);
    const int b = pixels(y0 + s * place.height - 30, frame.tppY);
    const TextValues& shown = values(v);
    TextLook& look = static_cast<TextPainting*>(painting)->look;
    look.text = TextItemShownText(value, shown.decimalPlaces, shown.partShown);
    DrawTextItem(*frame.painter, look, box, r > l && b > t ? QRect(l, t, r - l, b - t) : QRect());
  }
};

class PictureKind final : public KindOf<PictureItem, PictureValues> {
 public:
  QString previewName() const override { return QStringLiteral("picturePreview"); }

  ItemValues newValues() const override {
    PictureValues v;
    v.place.width = 510;
    v.place.height = 510;
    return v;
  }
  ItemValues valuesOf(const ItemWidget& c) const override { return control(c).values(); }

  void load(ItemWidget& item, const ItemWidget& label, const ItemValues& v, const QString&) const override {
    control(item).setPlaceOn(label, values(v).place);
    control(item).setPictureLocation(values(v).location);
  }
  QString entryName(const ItemValues& v, const QString&) const override { return pictureEntryName(values(v).location); }

  QString resetSizeCaption() const override { return QStringLiteral("Set to Original Size"); }
  void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup&) const override {
    control(from).copyInto(control(to));
  }

  QString moduleName() const override { return QStringLiteral("PictureItem"); }
  QStringList drawnFiles(const ItemValues& v) const override { return {values(v).location}; }
  void draw(const LabelFrame& frame, const ItemValues& v, const QString&, ItemPainting*,
            const PictureFiles& pictures) const override {
    const ItemPlace& place = values(v).place;
    const double s = frame.scale;
    const bool temp = !frame.print && frame.useTempPicture;
    const QImage& picture = pictures(temp ? PictureItem::TempPicturePath(values(v).index) : values(v).location);
    const double x = whole(frame.baseX + s * place.left), y = whole(frame.baseY + s * place.top);
    const int px = TwipsToPixels(x, frame.tppX) - TwipsToPixels(frame.offsetX, frame.tppX);
    const int py = TwipsToPixels(y, frame.tppY) - TwipsToPixels(frame.offsetY, frame.tppY);
    DrawPictureItem(*frame.painter, picture,
                    QRectF(px, py, (s * place.width - 30) / frame.tppX, (s * place.height - 30) / frame.tppY));
  }
};

const BarcodeKind kBarcodeKind;
const TextKind kTextKind;
const PictureKind kPictureKind;

// The type of each kind's values: values with no type here do not compile.
constexpr const ItemKindType* typeOf(std::type_identity<BarcodeValues>) { return &kBarcodeKind; }
constexpr const ItemKindType* typeOf(std::type_identity<TextValues>) { return &kTextKind; }
constexpr const ItemKindType* typeOf(std::type_identity<PictureValues>) { return &kPictureKind; }

// One row per kind of ItemValues, in the order of the stored codes.
template <size_t... I>
constexpr std::array<const ItemKindType*, sizeof...(I)> typesOfValues(std::index_sequence<I...>) {
  return {typeOf(std::type_identity<std::variant_alternative_t<I, ItemValues>>{})...};
}
constexpr auto kTypes = typesOfValues(std::make_index_sequence<std::variant_size_v<ItemValues>>{});

}  // namespace

RecordRow ItemKindType::recordRow(const ItemValues& values, RecordUse use) const {
  return kindRecord(kind()).write(values, use);
}
QString ItemKindType::shownValue(const ItemValues&, const FieldValueLookup&) const { return {}; }
void ItemKindType::loaded(ItemWidget&, const ItemValues&, const QString&) const {}
bool ItemKindType::check(ItemWidget&) const { return true; }
std::optional<ItemValueSource> ItemKindType::valueSource(const ItemValues&) const { return std::nullopt; }
QString ItemKindType::missingFieldNote() const { return {}; }
std::unique_ptr<ItemPainting> ItemKindType::painting(const ItemValues&) const { return nullptr; }
QStringList ItemKindType::drawnFiles(const ItemValues&) const { return {}; }

std::span<const ItemKindType* const> itemKindTypes() { return kTypes; }

const ItemKindType& itemKindType(const ItemValues& values) {
  return *std::visit([](const auto& v) { return typeOf(std::type_identity<std::remove_cvref_t<decltype(v)>>{}); },
                     values);
}

const ItemKindType* itemKindType(ItemKind kind) {
  for (const ItemKindType* type : kTypes)
    if (type->kind() == kind) return type;
  return nullptr;
}

}  // namespace lorvane
