// The item kinds the designer places on a label, and the list of them. How
// each is drawn is its row in drawing/ItemKindDrawings.cpp.

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <variant>

#include "items/BarcodeItem.h"
#include "items/ItemKindType.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/barcode/SymbologyTable.h"

namespace lorvane {

namespace {

// A setting read as a number; text that is no number is a type mismatch.
double settingNumber(const QString& section, const QString& key, const QString& fallback) {
  // Reads the setting with `fallback` as its default, trims it and parses it as a double; text
  // that does not parse, such as "12pt", throws AppError 13.
  bool ok = false;
  const double v = readSetting(section, key, fallback).trimmed().toDouble(&ok);
  if (!ok) throw AppError(13, QStringLiteral("Type mismatch"));
  return v;
}

bool settingBool(const QString& section, const QString& key) {
  // A missing setting reads as "False"; "True" and "False" match in any case, and any other text
  // must be a number, true when non-zero, so "2" is true and "0.0" false.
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
  // Cuts after the last backslash or slash; without either, after a drive colon; with none, cut
  // stays -1 and mid(0) keeps the whole text. "C:\pics\logo.bmp" and "C:logo.bmp" both give
  // "logo.bmp", at most 100 characters.
  qsizetype cut = std::max(location.lastIndexOf(QLatin1Char('\\')), location.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) cut = location.lastIndexOf(QLatin1Char(':'));
  return location.mid(cut + 1).left(100);
}

// The common part of a kind whose control is `Control` and whose values are
// `Values`.
template <class Control, class Values>
class KindOf : public ItemKindType {
 public:
  // The kind code comes from the values type, and final means no kind can report a code other than
  // its values type's.
  ItemKind kind() const final { return Values::kind; }
  // This default maker ignores the services; BarcodeKind overrides it to pass on the help icon
  // maker.
  ItemWidget* makeControl(QWidget* parent, const ItemControlServices&) const override { return new Control(parent); }

 protected:
  // Unchecked downcast that relies on the rule that a control handed to a kind was made by that
  // kind's own makeControl.
  static Control& control(ItemWidget& c) { return static_cast<Control&>(c); }
  static const Control& control(const ItemWidget& c) { return static_cast<const Control&>(c); }
  // std::get throws std::bad_variant_access when the values hold another kind.
  static const Values& values(const ItemValues& v) { return std::get<Values>(v); }
};

class BarcodeKind final : public KindOf<BarcodeItem, BarcodeValues> {
 public:
  // Hands the window's help icon maker to the item, so its error overlay can carry a "?" icon.
  ItemWidget* makeControl(QWidget* parent, const ItemControlServices& services) const override {
    return new BarcodeItem(parent, services.helpIcon);
  }
  QString previewName() const override { return QStringLiteral("barcodePreview"); }

  ItemValues newValues() const override {
    BarcodeValues v;
    v.place.width = 2700;
    v.place.height = 905;
    // The "Type" setting of "Default Barcode", falling back to kNewItemSymbology's code, is
    // rounded to a whole code before it is turned back into a symbology; a non-numeric setting
    // throws.
    v.symbology = symbologyOfCode(RoundToLong(settingNumber("Default Barcode", "Type", QString::number(codeOf(kNewItemSymbology)))));
    v.value = QStringLiteral("123456");
    v.rows = 13;
    v.cols = 8;
    v.errorCorrection = 2;
    v.font = {QStringLiteral("Arial"), 9.0};
    v.foreColor = 0;
    // Colours are 0x00BBGGRR: 0 draws black on 16777215 (0x00FFFFFF), which is white.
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
    // Clears the stored size before setPlaceOn, so the engine rectangle is laid out afresh once
    // both sizes are set.
    c->ClearSizeVariables();
    c->setPlaceOn(label, v.place);
    // These setters hand each setting to the engine but do not repaint; the value is set in
    // loaded, and the repaint and size check happen in check.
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
    // The value to encode is the shown one, with any field reference already resolved, while the
    // entered text is kept for the record.
    control(item).setValueTexts(values(v).value, shown);
  }
  // Its result is the barcode's own check; false stops the surface build.
  bool check(ItemWidget& item) const override { return control(item).RefreshAndValidateBarcode(); }
  QString entryName(const ItemValues&, const QString& shown) const override { return entryValue(shown); }

  QString resetSizeCaption() const override { return QStringLiteral("Set to Minimum Width"); }
  void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup& lookup) const override {
    control(from).copyBarcodeInto(control(to), lookup);
  }
};

class TextKind final : public KindOf<TextItem, TextValues> {
 public:
  QString previewName() const override { return QStringLiteral("textPreview"); }

  ItemValues newValues() const override {
    TextValues v;
    v.font.family = readSetting("Default Text", "FontType", "Arial");
    // Each font setting is read separately; a missing FontSize gives 14.25 points.
    v.font.points = settingNumber("Default Text", "FontSize", "14.25");
    v.font.italic = settingBool("Default Text", "FontItalics");
    v.font.bold = settingBool("Default Text", "FontBold");
    v.font.strikethrough = settingBool("Default Text", "FontStrikethrough");
    v.font.underline = settingBool("Default Text", "FontUnderline");
    // Colour settings are rounded to whole numbers before narrowing to the record's qint32.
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
};

class PictureKind final : public KindOf<PictureItem, PictureValues> {
 public:
  QString previewName() const override { return QStringLiteral("picturePreview"); }

  ItemValues newValues() const override {
    // A new picture has only a 510 by 510 size and no location, so the selector names it "Blank".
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
  // Pictures have no value, so the lookup is unused.
  void copyInto(ItemWidget& from, ItemWidget& to, const FieldValueLookup&) const override {
    control(from).copyInto(control(to));
  }
};

// One stateless instance per kind, living for the whole program; the tables below hold their
// addresses.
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
  // Expands over every alternative index of ItemValues, so kTypes[i] is the type of the i-th
  // alternative and the table's order is the variant's.
  return {typeOf(std::type_identity<std::variant_alternative_t<I, ItemValues>>{})...};
}
// Built at compile time; adding an alternative to ItemValues without a typeOf overload stops the
// build here.
constexpr auto kTypes = typesOfValues(std::make_index_sequence<std::variant_size_v<ItemValues>>{});

}  // namespace

RecordRow ItemKindType::recordRow(const ItemValues& values, RecordUse use) const {
  // Not virtual: every kind writes its record through the store's table entry for its kind code.
  return kindRecord(kind()).write(values, use);
}
// Defaults for kinds without a value: nothing shown, nothing to do once shown, and a check that
// always passes.
QString ItemKindType::shownValue(const ItemValues&, const FieldValueLookup&) const { return {}; }
void ItemKindType::loaded(ItemWidget&, const ItemValues&, const QString&) const {}
bool ItemKindType::check(ItemWidget&) const { return true; }

// A read-only view over the constant table, in variant order.
std::span<const ItemKindType* const> itemKindTypes() { return kTypes; }

const ItemKindType& itemKindType(const ItemValues& values) {
  // visit dispatches on the alternative held and typeOf resolves it by overload, so no search is
  // needed.
  return *std::visit([](const auto& v) { return typeOf(std::type_identity<std::remove_cvref_t<decltype(v)>>{}); },
                     values);
}

const ItemKindType* itemKindType(ItemKind kind) {
  // Linear search by code; a code with no kind, such as the label's, returns null.
  for (const ItemKindType* type : kTypes)
    if (type->kind() == kind) return type;
  return nullptr;
}

}  // namespace lorvane
