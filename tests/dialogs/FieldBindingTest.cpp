/*
 * Tests how the barcode and text property dialogs bind an item's value to a data-source column.
 * The fixture sets up a Code 128B barcode and a text item, both tagged "3". sampleData imports
 * three rows, the last one not marked for printing. storedVersions writes saved property rows, so
 * switching back to fixed text has a value to restore. Connection prompts go through the fixture's
 * scripted services and are counted in connectionOffers, and the recorder catches messages.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "DialogFixture.h"
#include "datasource/engine/DataImport.h"
#include "platform/Settings.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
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
    barcode.setBarcodeType(Symbology::Code128B);
    barcode.setValueTexts("FIXED", "FIXED");
    barcode.setFontType("Arial");
    barcode.setFontSize(10);
    barcode.setTag("3");
    text.setValueTexts("Fixed text", "Fixed text");
    text.setFontType("Arial");
    text.setFontSize(12);
    text.setTag("3");
  }
  void sampleData() {
    // The last row starts with "-", so it is not marked for printing although its values are the
    // longest.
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
    // Emitting activated runs the dialog's handler, which setCurrentIndex alone does not trigger.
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
  barcode.setValueTexts("{Name}", "Name");
  BarcodePropertiesDialog bd(barcode);
  bd.setServices(services);
  bd.loadItemSettings();
  // The field list starts with "Count" and then the imported columns; "Remove" and "Print Label"
  // are left out.
  EXPECT_EQ(entries(bd.fieldBox()), QStringList({"Count", "Name", "Code"}));
  EXPECT_EQ(bd.fieldBox()->currentText(), "Name");
  // The bound item previews the longest printed value, "Bartholomew", not the longer one in the
  // unprinted row; Caption keeps "{Name}".
  EXPECT_EQ(barcode.storedText(), "Bartholomew");
  EXPECT_EQ(barcode.Caption(), "{Name}");
  EXPECT_EQ(barcode.sourceType(), 1);
  EXPECT_TRUE(bd.valueBox()->isHidden());
  EXPECT_FALSE(bd.fieldBox()->isHidden());

  text.setSourceType(1);
  text.setValueTexts("{Code}", "Code");
  TextPropertiesDialog td(text);
  td.setServices(services);
  td.loadItemSettings();
  EXPECT_EQ(td.fieldBox()->currentText(), "Code");
  // "123" is the longest printed Code value; "99999" sits in the unprinted row.
  EXPECT_EQ(text.resolvedText(), "123");
  EXPECT_FALSE(td.decimalPlacesBox()->isHidden());

  choose(td.fieldBox(), "Count");
  EXPECT_EQ(text.Caption(), "{Count}");
  EXPECT_EQ(connectionOffers, 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldBindingTest, SwitchingToDataKeepsTheValueUntilAColumnIsChosen) {
  sampleData();
  BarcodePropertiesDialog d(barcode);
  d.setServices(services);
  d.loadItemSettings();
  choose(d.sourceBox(), "Get from Data Source");
  // The source type changes at once, but the value stays "FIXED" and no column is selected.
  EXPECT_EQ(barcode.sourceType(), 1);
  EXPECT_EQ(barcode.Caption(), "FIXED");
  EXPECT_EQ(d.fieldBox()->currentIndex(), -1);

  d.okButton()->click();
  // OK without a column names the missing field, switches to the Source tab and leaves the dialog
  // open.
  EXPECT_EQ(recorder.lastText(), "Please select the Data Source Field you want to use.");
  EXPECT_EQ(d.propertyTabs()->currentIndex(), BarcodePropertiesDialog::SourceTab);
  EXPECT_EQ(d.result(), QDialog::Rejected);

  choose(d.fieldBox(), "Code");
  EXPECT_EQ(barcode.Caption(), "{Code}");
  EXPECT_EQ(barcode.storedText(), "123");
  d.okButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(FieldBindingTest, BackToFixedTextTakesTheNewestStoredFixedValue) {
  sampleData();
  storedVersions("BarcodeProperties");
  storedVersions("TextProperties");
  barcode.setSourceType(1);
  barcode.setValueTexts("{Name}", "Name");
  BarcodePropertiesDialog bd(barcode);
  bd.setServices(services);
  bd.loadItemSettings();
  choose(bd.sourceBox(), "Fixed Text Value");
  // The newest stored fixed value of item 3 is taken; the later bound row is passed over.
  EXPECT_EQ(bd.valueBox()->text(), "Latest fixed");
  EXPECT_EQ(barcode.Caption(), "Latest fixed");
  EXPECT_EQ(barcode.sourceType(), 0);

  text.setSourceType(1);
  text.setValueTexts("{Name}", "Name");
  // Tag 8 has no stored fixed value, so the value falls back to "New Text".
  text.setTag("8");  // no stored fixed value for this item
  TextPropertiesDialog td(text);
  td.setServices(services);
  td.loadItemSettings();
  choose(td.sourceBox(), "Fixed Text Value");
  EXPECT_EQ(text.Caption(), "New Text");
  EXPECT_TRUE(td.fieldBox()->isHidden());
  EXPECT_TRUE(td.decimalPlacesBox()->isHidden());
}

TEST_F(FieldBindingTest, WithoutDataTheConnectionIsOfferedUntilCancelled) {
  int answers = 0;
  // The first offer returns true but still brings no data, so a second offer follows; when that
  // one is cancelled, the source goes back to fixed.
  onConnection = [&] { return ++answers < 2; };  // accepted once (still no data), then cancelled
  TextPropertiesDialog d(text);
  d.setServices(services);
  d.loadItemSettings();
  choose(d.sourceBox(), "Get from Data Source");
  EXPECT_EQ(connectionOffers, 2);
  EXPECT_EQ(d.sourceBox()->currentIndex(), 0);
  EXPECT_EQ(text.sourceType(), 0);
  EXPECT_EQ(text.Caption(), "Fixed text");
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldBindingTest, TextOkWithoutAColumnWritesNoDefaults) {
  sampleData();
  TextPropertiesDialog d(text);
  d.setServices(services);
  d.loadItemSettings();
  choose(d.sourceBox(), "Get from Data Source");
  EXPECT_EQ(text.sourceType(), 1);
  d.okButton()->click();
  EXPECT_EQ(recorder.lastText(), "Please select the Data Source Field you want to use.");
  EXPECT_EQ(d.propertyTabs()->currentIndex(), TextPropertiesDialog::SourceTab);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // Read with a fallback, so "unset" shows no font default was written by the refused OK.
  EXPECT_EQ(readSetting("Default Text", "FontType", "unset"), "unset");
}

TEST_F(FieldBindingTest, ASkippedImportWithoutRowsGoesBackToFixedTextSilently) {
  DBConnectionRow row;
  row.ConnectionType = ConnectionKind::TextFile;
  row.DataSource = "/nowhere/rows.txt";
  row.AutoRefresh = 0;
  // The connection points at a file that does not exist and never refreshes, so choosing data
  // finds no rows.
  writeConnection(project.db, row);
  BarcodePropertiesDialog d(barcode);
  d.setServices(services);
  d.loadItemSettings();
  d.show();
  choose(d.sourceBox(), "Get from Data Source");
  // The dialog reverts to fixed text without offering a connection or showing a message.
  EXPECT_EQ(d.sourceBox()->currentIndex(), 0);
  EXPECT_EQ(barcode.sourceType(), 0);
  EXPECT_EQ(connectionOffers, 0);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(FieldBindingTest, TwoDimensionalCodesEditInTheMultilineBox) {
  barcode.setValueTexts("line one<CR>line two", "x");
  BarcodePropertiesDialog d(barcode);
  d.setServices(services);
  d.loadItemSettings();
  // The single-line box shows the "<CR>" markers as stored, while storedText holds a real CR LF.
  EXPECT_EQ(d.valueBox()->text(), "line one<CR>line two");
  EXPECT_EQ(barcode.storedText(), "line one\r\nline two");
  choose(d.symbologyBox(), "QR Code");
  EXPECT_FALSE(d.multilineValueBox()->isHidden());
  EXPECT_TRUE(d.valueBox()->isHidden());
  // Switching to a 2D code moves the value into the multiline box unchanged.
  EXPECT_EQ(d.multilineValueBox()->toPlainText(), "line one<CR>line two");
  d.multilineValueBox()->setPlainText("a\nb");
  EXPECT_EQ(barcode.storedText(), "a\r\nb");
  EXPECT_EQ(barcode.Caption(), "a<CR>b");
}

TEST_F(FieldBindingTest, PreviewNeedsAColumnAndConnectionSettingsRefills) {
  sampleData();
  BarcodePropertiesDialog d(barcode);
  d.setServices(services);
  d.loadItemSettings();
  choose(d.sourceBox(), "Get from Data Source");
  // Preview does nothing until a column is chosen, then hands that column's name to
  // showColumnPreview.
  d.previewButton()->click();
  EXPECT_TRUE(previewed.isEmpty());
  choose(d.fieldBox(), "Name");
  d.previewButton()->click();
  EXPECT_EQ(previewed, QStringList({"Name"}));

  // The dialog takes no input while the connection is edited, and hands
  // the refilled field list the keyboard after.
  d.show();
  d.activateWindow();
  // The dialog must be the active window for the keyboard-focus check below to mean anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  bool enabledMeanwhile = true;
  // Records whether the dialog was enabled during the connection edit and adds a column to the
  // data source.
  onConnection = [&] {
    enabledMeanwhile = d.isEnabled();
    project.db.execute(R"(ALTER TABLE "DataSource" ADD COLUMN "Extra" TEXT)");
    return true;
  };
  d.connectionButton()->click();
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_TRUE(d.isEnabled());
  // After the edit, focus and the previous choice "Name" stay on the field box, and the list is
  // refilled with the new column.
  EXPECT_EQ(QApplication::focusWidget(), d.fieldBox());
  EXPECT_EQ(d.fieldBox()->currentText(), "Name");
  EXPECT_TRUE(entries(d.fieldBox()).contains("Extra"));
}

}  // namespace
}  // namespace lorvane
