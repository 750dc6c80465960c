#include "items/ItemKindType.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ReportCatcher.h"
#include "items/ItemWidget.h"
#include "items/LabelSurface.h"
#include "platform/barcode/SymbologyTable.h"

namespace lorvane {
namespace {

using test::ReportCatcher;

// Every kind the store knows but the label has one type, whose controls are
// of that kind.
TEST(ItemKindType, EveryItemKindHasOneType) {
  for (const ItemKindRow& row : kItemKinds) {
    SCOPED_TRACE(row.word);
    const ItemKindType* type = itemKindType(row.kind);
    if (row.kind == ItemKind::Label) {
      EXPECT_EQ(type, nullptr);
      continue;
    }
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->kind(), row.kind);
    const std::unique_ptr<ItemWidget> control(type->makeControl(nullptr, {}));
    EXPECT_EQ(control->kind(), row.kind);
    EXPECT_FALSE(type->previewName().isEmpty());
    EXPECT_FALSE(type->resetSizeCaption().isEmpty());
  }
  EXPECT_EQ(itemKindTypes().size(), kItemKinds.size() - 1);
}

// A record of each kind with settings away from the defaults, so that a
// setting the kind forgets to show or to read back changes the row.
std::map<ItemKind, ItemValues> unusualRecords() {
  BarcodeValues barcode;
  barcode.symbology = kNewItemSymbology;
  barcode.sourceType = 0;
  barcode.alignment = BarcodeAlignment::Right;
  barcode.value = QStringLiteral("98765");
  barcode.errorCorrection = 3;
  barcode.font = {QStringLiteral("Arial"), 11.0, true, true, true, true};
  barcode.foreColor = 0x0000FF;
  barcode.backColor = 0x00FFFF;
  barcode.showText = true;
  barcode.fullScaling = true;
  barcode.orientation = BarcodeOrientation::Degrees90;

  TextValues text;
  text.alignment = TextAlignment::Right;
  text.value = QStringLiteral("Shown 12.5");
  text.font = {QStringLiteral("Arial"), 12.0, true, false, true, false};
  text.foreColor = 0x123456;
  text.backColor = 0x654321;
  text.decimalPlaces = QStringLiteral("2");
  text.partShown = 1;
  text.wordWrap = 1;

  PictureValues picture;  // no file: the placeholder
  return {{ItemKind::Barcode, barcode}, {ItemKind::Text, text}, {ItemKind::Picture, picture}};
}

// Showing a record on a control and reading the control back gives the row
// the record had: what the designer writes after an edit that changed nothing.
TEST(ItemKindType, AControlGivesBackTheRecordItShows) {
  ReportCatcher reports;
  LabelSurface label;
  label.setRealWidth(6000);
  label.setRealHeight(3000);
  const ItemPlace place{300, 200, 2400, 900, false};
  const std::map<ItemKind, ItemValues> records = unusualRecords();
  for (const ItemKindType* type : itemKindTypes()) {
    SCOPED_TRACE(itemKindName(type->kind()).toStdString());
    ASSERT_TRUE(records.count(type->kind())) << "every kind has a record here";
    ItemValues record = records.at(type->kind());
    setIndexAndPlace(record, 4, place);
    const std::unique_ptr<ItemWidget> control(type->makeControl(nullptr, {}));
    control->setArrayIndex(4);
    const QString shown = type->shownValue(record, {});
    type->load(*control, label, record, shown);
    type->loaded(*control, record, shown);

    ItemValues back = type->valuesOf(*control);
    setIndexAndPlace(back, control->arrayIndex(), control->placeOn(label));
    EXPECT_EQ(kindOf(back), type->kind());
    const RecordRow expected = type->recordRow(record, RecordUse::ChangedItem);
    const RecordRow got = type->recordRow(back, RecordUse::ChangedItem);
    EXPECT_EQ(got.columns, expected.columns);
    for (qsizetype i = 0; i < expected.columns.size() && i < got.values.size(); ++i)
      EXPECT_EQ(got.values[i], expected.values[i]) << expected.columns[i].toStdString();
  }
  EXPECT_TRUE(reports.reports.isEmpty()) << reports.reports.join(", ").toStdString();
}

// A new item starts with the kind's own size and settings.
TEST(ItemKindType, NewItemsTakeTheirKindsSizeAndValue) {
  struct Case {
    ItemKind kind;
    double width, height;
    QString value;
  };
  const Case cases[] = {
      {ItemKind::Barcode, 2700, 905, QStringLiteral("123456")},
      {ItemKind::Text, 1215, 360, QStringLiteral("New Text")},
      {ItemKind::Picture, 510, 510, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(itemKindName(c.kind).toStdString());
    const ItemKindType* type = itemKindType(c.kind);
    ASSERT_NE(type, nullptr);
    const ItemValues v = type->newValues();
    EXPECT_EQ(kindOf(v), c.kind);
    EXPECT_EQ(itemPlace(v).width, c.width);
    EXPECT_EQ(itemPlace(v).height, c.height);
    EXPECT_EQ(type->shownValue(v, {}), c.value);
  }
}

}  // namespace
}  // namespace lorvane
