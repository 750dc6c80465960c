#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "DialogFixture.h"
#include "datasource/DataImport.h"
#include "platform/Settings.h"
#include "dialogs/frmBarcodeProperties.h"
#include "dialogs/frmTextProperties.h"
#include "items/BarcodeItem.h"
#include "items/TextItem.h"

namespace lorvane {
namespace {

class FieldBindingTest : public test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    barcode.setRealWidth(3000);
    barcode.setRealHeight(1200);
    barcode.setBarcodeType(10);
    barcode.setTrueCaption("FIXED", "FIXED");
    barcode.setFontType("Arial");
    barcode.setFontSize(10);
    barcode.setTag("3");
    text.TrueCaption("Fixed text", "Fixed text");
    text.setFontType("Arial");
    text.setFontSize(12);
    text.setTag("3");
  }
  void sampleData() {
    importRows({"Name", "Code"}, {{"Ann", "12"}, {"Bartholomew", "123"}, {"-Hidden row longest", "99999"}});
  }
  // Stored versions of item 3: fixed texts and a bound one, oldest first.
  void storedVersions(const char* table) {
    const QString sql = QString(R"(INSERT INTO "%1" ("Index", "Source Type", "Display Value") VALUES (?, ?, ?))")
                            .arg(table);
    project.db.execute(sql, {3, 0, "First fixed"});
    project.db.execute(sql, {3, 0, "Latest fixed"});
    project.db.execute(sql, {3, 1, "{Name}"});
    project.db.execute(sql, {4, 0, "Another item"});
  }
  static void choose(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  static QStringList entries(QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }

  BarcodeItem barcode;
  TextItem text;
};

TEST_F(FieldBindingTest, ABoundItemOpensOnItsColumnWithTheLongestPrintedValue) {
  sampleData();
  barcode.setSourceType(1);
  barcode.setTrueCaption("{Name}", "Name");
  frmBarcodeProperties bd(barcode);
  bd.LoadSettings();
  EXPECT_EQ(entries(bd.cmbFields()), QStringList({"Count", "Name", "Code"}));
  EXPECT_EQ(bd.cmbFields()->currentText(), "Name");
  EXPECT_EQ(barcode.TrueCaption(), "Bartholomew");
  EXPECT_EQ(barcode.Caption(), "{Name}");
  EXPECT_EQ(barcode.SourceType(), 1);
  EXPECT_TRUE(bd.txtValue()->isHidden());
  EXPECT_FALSE(bd.cmbFields()->isHidden());

  text.setSourceType(1);
  text.TrueCaption("{Code}", "Code");
  frmTextProperties td(text);
  td.LoadSettings();
  EXPECT_EQ(td.cmbFields()->currentText(), "Code");
  EXPECT_EQ(text.ResolvedText(), "123");
  EXPECT_FALSE(td.txtDecimalPlaces()->isHidden());

  choose(td.cmbFields(), "Count");
  EXPECT_EQ(text.Caption(), "{Count}");
  EXPECT_EQ(connectionOffers, 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldBindingTest, SwitchingToDataKeepsTheValueUntilAColumnIsChosen) {
  sampleData();
  frmBarcodeProperties d(barcode);
  d.LoadSettings();
  choose(d.cmbSource(), "Get from Data Source");
  EXPECT_EQ(barcode.SourceType(), 1);
  EXPECT_EQ(barcode.Caption(), "FIXED");
  EXPECT_EQ(d.cmbFields()->currentIndex(), -1);

  d.cmdApply()->click();
  EXPECT_EQ(recorder.lastText(), "Please select the Data Source Field you want to use.");
  EXPECT_EQ(d.tabBarcode()->currentIndex(), frmBarcodeProperties::SourceTab);
  EXPECT_EQ(d.Tag(), "");

  choose(d.cmbFields(), "Code");
  EXPECT_EQ(barcode.Caption(), "{Code}");
  EXPECT_EQ(barcode.TrueCaption(), "123");
  d.cmdApply()->click();
  EXPECT_EQ(d.Tag(), "1");
}

TEST_F(FieldBindingTest, BackToFixedTextTakesTheNewestStoredFixedValue) {
  sampleData();
  storedVersions("BarcodeProperties");
  storedVersions("TextProperties");
  barcode.setSourceType(1);
  barcode.setTrueCaption("{Name}", "Name");
  frmBarcodeProperties bd(barcode);
  bd.LoadSettings();
  choose(bd.cmbSource(), "Fixed Text Value");
  EXPECT_EQ(bd.txtValue()->text(), "Latest fixed");
  EXPECT_EQ(barcode.Caption(), "Latest fixed");
  EXPECT_EQ(barcode.SourceType(), 0);

  text.setSourceType(1);
  text.TrueCaption("{Name}", "Name");
  text.setTag("8");  // no stored fixed value for this item
  frmTextProperties td(text);
  td.LoadSettings();
  choose(td.cmbSource(), "Fixed Text Value");
  EXPECT_EQ(text.Caption(), "New Text");
  EXPECT_TRUE(td.cmbFields()->isHidden());
  EXPECT_TRUE(td.txtDecimalPlaces()->isHidden());
}

TEST_F(FieldBindingTest, WithoutDataTheConnectionIsOfferedUntilCancelled) {
  int answers = 0;
  onConnection = [&] { return ++answers < 2; };  // accepted once (still no data), then cancelled
  frmTextProperties d(text);
  d.LoadSettings();
  choose(d.cmbSource(), "Get from Data Source");
  EXPECT_EQ(connectionOffers, 2);
  EXPECT_EQ(d.cmbSource()->currentIndex(), 0);
  EXPECT_EQ(text.SourceType(), 0);
  EXPECT_EQ(text.Caption(), "Fixed text");
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldBindingTest, TextOkWithoutAColumnWritesNoDefaults) {
  sampleData();
  frmTextProperties d(text);
  d.LoadSettings();
  choose(d.cmbSource(), "Get from Data Source");
  EXPECT_EQ(text.SourceType(), 1);
  d.cmdApply()->click();
  EXPECT_EQ(recorder.lastText(), "Please select the Data Source Field you want to use.");
  EXPECT_EQ(d.tabBarcode()->currentIndex(), frmTextProperties::SourceTab);
  EXPECT_EQ(d.Tag(), "");
  EXPECT_EQ(GetSetting("Default Text", "FontType", "unset"), "unset");
}

TEST_F(FieldBindingTest, ASkippedImportWithoutRowsGoesBackToFixedTextSilently) {
  DBConnectionRow row;
  row.ConnectionType = 0;
  row.DataSource = "/nowhere/rows.txt";
  row.AutoRefresh = 0;
  WriteDBConnection(project.db, row);
  frmBarcodeProperties d(barcode);
  d.LoadSettings();
  d.show();
  choose(d.cmbSource(), "Get from Data Source");
  EXPECT_EQ(d.cmbSource()->currentIndex(), 0);
  EXPECT_EQ(barcode.SourceType(), 0);
  EXPECT_EQ(connectionOffers, 0);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(FieldBindingTest, TwoDimensionalCodesEditInTheMultilineBox) {
  barcode.setTrueCaption("line one<CR>line two", "x");
  frmBarcodeProperties d(barcode);
  d.LoadSettings();
  EXPECT_EQ(d.txtValue()->text(), "line one<CR>line two");
  EXPECT_EQ(barcode.TrueCaption(), "line one\r\nline two");
  choose(d.cmbFormat(), "QR Code");
  EXPECT_FALSE(d.txtMultiline()->isHidden());
  EXPECT_TRUE(d.txtValue()->isHidden());
  EXPECT_EQ(d.txtMultiline()->toPlainText(), "line one<CR>line two");
  d.txtMultiline()->setPlainText("a\nb");
  EXPECT_EQ(barcode.TrueCaption(), "a\r\nb");
  EXPECT_EQ(barcode.Caption(), "a<CR>b");
}

TEST_F(FieldBindingTest, PreviewNeedsAColumnAndConnectionSettingsRefills) {
  sampleData();
  frmBarcodeProperties d(barcode);
  d.LoadSettings();
  choose(d.cmbSource(), "Get from Data Source");
  d.cmdView()->click();
  EXPECT_TRUE(previewed.isEmpty());
  choose(d.cmbFields(), "Name");
  d.cmdView()->click();
  EXPECT_EQ(previewed, QStringList({"Name"}));

  onConnection = [this] {
    project.db.execute(R"(ALTER TABLE "DataSource" ADD COLUMN "Extra" TEXT)");
    return true;
  };
  d.cmdRefresh()->click();
  EXPECT_TRUE(d.isEnabled());
  EXPECT_EQ(d.cmbFields()->currentText(), "Name");
  EXPECT_TRUE(entries(d.cmbFields()).contains("Extra"));
}

}  // namespace
}  // namespace lorvane
