/*
 * Exercises BarcodePropertiesDialog against a BarcodeItem preview copy that SetUp fills with a
 * known barcode. open() builds the dialog the way the designer does: services first, then
 * loadItemSettings. choose() picks combo entries by text and emits activated, so the dialog reacts
 * as it would to a user's pick. The tests cover how stored codes map to shown names, which tab and
 * boxes each symbology shows, that edits reach the preview at once, remembered settings, and OK,
 * Cancel and Enter. For those, the fixture's recorder answers the confirm boxes.
 */
#include "dialogs/BarcodePropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>

#include "DialogFixture.h"
#include "dialogs/ColourSwatch.h"
#include "items/BarcodeItem.h"
#include "platform/Settings.h"
#include "windowkit/ConfirmBox.h"

namespace lorvane {
namespace {

class BarcodeDialogTest : public test::DialogFixture {
 protected:
  // Baseline every test starts from: a 3000 by 1200 Code 128B item holding ABC123, Arial 10,
  // readable text shown, error correction level 2, tag "1".
  void SetUp() override {
    DialogFixture::SetUp();
    preview.setRealWidth(3000);
    preview.setRealHeight(1200);
    preview.setBarcodeType(Symbology::Code128B);
    preview.setValueTexts("ABC123", "ABC123");
    preview.setFontType("Arial");
    preview.setFontSize(10);
    preview.setForeColor(0x000000FF);
    preview.setBackColor(0x00FFFFFF);
    preview.setShowsReadableText(true);
    preview.setErrorCorrection(2);
    preview.setTag("1");
  }
  // A dialog loaded and filled, as the designer opens it.
  std::unique_ptr<BarcodePropertiesDialog> open() {
    // The dialog edits preview directly, so every check reads the item back.
    auto d = std::make_unique<BarcodePropertiesDialog>(preview);
    d->setServices(services);
    d->loadItemSettings();
    return d;
  }
  static void choose(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    // An unknown entry text fails here instead of silently leaving the selection unchanged.
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks; emitting
    // it runs the dialog's handler.
    emit list->activated(i);
  }

  BarcodeItem preview;
};

TEST_F(BarcodeDialogTest, ReselectsTheLastNameOfACode) {
  const struct {
    long stored;
    const char* shown;
    long after;
  } cases[] = {
      {0, "GTIN-13", 0}, {1, "GTIN-8", 1}, {29, "GTIN-14", 29}, {10, "Code 128B", 10}, {16, "2D Barcode PDF417", 24},
  };
  for (const auto& c : cases) {
    preview.setBarcodeType(symbologyOfCode(c.stored));
    auto d = open();
    EXPECT_EQ(d->symbologyBox()->currentText(), c.shown) << c.stored;
    EXPECT_EQ(preview.barcodeType(), c.after) << c.stored;
    // The help text must begin with the first word of the shown name, for "Code 128B" the word
    // "Code".
    EXPECT_TRUE(d->helpText().startsWith(QString(c.shown).section(' ', 0, 0).remove("2D"))) << c.stored;
  }
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(BarcodeDialogTest, ChoosingASymbologySetsTabReadableTextAndValueBox) {
  auto d = open();
  // Data Matrix brings the 2D tab, disables readable text, stores type 30 and swaps to the
  // multiline value box.
  choose(d->symbologyBox(), "Data Matrix");
  EXPECT_TRUE(d->twoDTabShown());
  EXPECT_FALSE(d->readableTextBox()->isEnabled());
  EXPECT_EQ(preview.barcodeType(), 30);
  EXPECT_FALSE(d->multilineValueBox()->isHidden());
  EXPECT_TRUE(d->valueBox()->isHidden());

  choose(d->symbologyBox(), "QR Code");
  EXPECT_FALSE(d->twoDTabShown());
  EXPECT_FALSE(d->readableTextBox()->isEnabled());

  // Going back to a linear code re-enables and re-checks readable text and restores the
  // single-line box; "Code 128" stores 8.
  choose(d->symbologyBox(), "Code 128");
  EXPECT_TRUE(d->readableTextBox()->isEnabled());
  EXPECT_TRUE(d->readableTextBox()->isChecked());
  EXPECT_TRUE(preview.showsReadableText());
  EXPECT_TRUE(d->multilineValueBox()->isHidden());
  EXPECT_FALSE(d->valueBox()->isHidden());
  EXPECT_EQ(preview.barcodeType(), 8);
}

TEST_F(BarcodeDialogTest, LiveEditsReachThePreviewCopy) {
  auto d = open();
  // Orientation is stored in tenths of a degree: "270 °" becomes 2700.
  choose(d->orientationBox(), "270 \u00B0");
  EXPECT_EQ(preview.orientation(), 2700);
  choose(d->orientationBox(), "0 \u00B0");
  EXPECT_EQ(preview.orientation(), 0);
  choose(d->alignmentBox(), "Right");
  EXPECT_EQ(preview.alignment(), 2);
  d->scalingBox()->setChecked(true);
  EXPECT_TRUE(preview.allowsFullScaling());
  d->readableTextBox()->setChecked(false);
  EXPECT_FALSE(preview.showsReadableText());

  d->styleBox(FontStyle::Bold)->setChecked(true);
  d->styleBox(FontStyle::Strikethrough)->setChecked(true);
  EXPECT_TRUE(preview.strikethrough());
  EXPECT_TRUE(preview.bold());
  EXPECT_FALSE(preview.italic());
  EXPECT_FALSE(preview.underline());

  // Typing a level is not applied; choosing one is.
  d->errorCorrectionBox()->setEditText("5");
  EXPECT_EQ(preview.errorCorrection(), 2);
  choose(d->errorCorrectionBox(), "5");
  EXPECT_EQ(preview.errorCorrection(), 5);
  d->errorCorrectionBox()->setEditText("9");
  // An out-of-range level, 9 here, is refused with a message and the previous level 5 is kept.
  d->applyErrorCorrection();
  EXPECT_EQ(recorder.lastText(), "Invalid Error Correction Level");
  EXPECT_EQ(preview.errorCorrection(), 5);
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(BarcodeDialogTest, ThePreviewCopyIsRedrawnOnlyOnceTheDialogIsShown) {
  // Too narrow for 26 letters, so a redraw flags an error; loading alone must not redraw.
  preview.setRealWidth(300);  // far too narrow for the value
  preview.setValueTexts("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  auto d = open();
  EXPECT_FALSE(preview.errorShown());
  d->show();
  choose(d->alignmentBox(), "Center");
  EXPECT_TRUE(preview.errorShown());
}

TEST_F(BarcodeDialogTest, AnOddOrientationIsKeptUntilOneIsChosen) {
  // 450, that is 45°, has no entry in the list: nothing is selected and the item keeps the value.
  preview.setOrientation(BarcodeOrientation{450});
  auto d = open();
  EXPECT_EQ(d->orientationBox()->currentIndex(), -1);
  EXPECT_EQ(preview.orientation(), 450);
  EXPECT_EQ(d->errorCorrectionBox()->currentText(), "2");
}

TEST_F(BarcodeDialogTest, ColoursFromTheChooser) {
  auto d = open();
  EXPECT_EQ(d->foreSwatch()->colour(), 0x000000FF);
  colourChosen = 0x00123456;
  // The chooser is offered the current colour and its answer goes to both item and swatch.
  d->chooseForeColour();
  EXPECT_EQ(colourOffered, 0x000000FF);
  EXPECT_EQ(preview.foreColor(), 0x00123456);
  EXPECT_EQ(d->foreSwatch()->colour(), 0x00123456);

  // The fixture's chooser hands back the initial colour when colourChosen is negative.
  colourChosen = -1;  // cancelled: nothing changes
  d->chooseBackColour();
  EXPECT_EQ(preview.backColor(), 0x00FFFFFF);
}

TEST_F(BarcodeDialogTest, OpensOnTheRememberedTab) {
  const struct {
    const char* stored;
    int tab;
  } cases[] = {{"3", 3}, {"9", 4}, {"-2", 0}, {"abc", 0}, {"1.5", 2}};
  for (const auto& c : cases) {
    writeSetting("Bar", "TAB", c.stored);
    preview.setBarcodeType(Symbology::DataMatrix);  // keeps the 2D tab
    auto d = open();
    EXPECT_EQ(d->propertyTabs()->currentIndex(), c.tab) << c.stored;
    EXPECT_EQ(readSetting("Bar", "TAB"), QString::number(c.tab)) << c.stored;
  }
  writeSetting("Bar", "TAB", "2");
  preview.setBarcodeType(Symbology::Code128B);
  auto d = open();
  EXPECT_FALSE(d->twoDTabShown());
  // With Code 128B the 2D tab is hidden, so the remembered tab 2 is not opened.
  EXPECT_NE(d->propertyTabs()->currentIndex(), 2);
}

TEST_F(BarcodeDialogTest, OkStoresTheDefaultSymbologyCancelDoesNot) {
  preview.setBarcodeType(Symbology::Ean13);
  preview.setValueTexts("123456789012", "123456789012");
  {
    auto d = open();
    d->cancelButton()->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Read with a fallback, so "none" proves Cancel wrote no default.
    EXPECT_EQ(readSetting("Default Barcode", "Type", "none"), "none");
  }
  auto d = open();
  d->okButton()->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  // OK stores the GTIN-13 code 0 as the default symbology, and a valid value raises no dialog.
  EXPECT_EQ(readSetting("Default Barcode", "Type"), "0");
  EXPECT_TRUE(recorder.dialogs.isEmpty());
}

TEST_F(BarcodeDialogTest, ARuleBreakAnsweredWithCancelKeepsTheDialogOpen) {
  preview.setBarcodeType(Symbology::Ean13);
  // Eleven digits break the GTIN-13 rule of twelve.
  preview.setValueTexts("12345678901", "12345678901");
  auto d = open();
  QString asked;
  recorder.onDialog = [&](QDialog& box) {
    asked = dynamic_cast<ConfirmBox&>(box).messageView()->toPlainText();
    dynamic_cast<ConfirmBox&>(box).cancelButton()->click();
  };
  // Answering the rule warning with Cancel keeps the dialog open: the result stays Rejected and no
  // default is written.
  d->okButton()->click();
  EXPECT_TRUE(asked.contains("GTIN-13 : Must contain a 12 digit numerical value."));
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(readSetting("Default Barcode", "Type", "none"), "none");

  recorder.onDialog = [](QDialog& box) { dynamic_cast<ConfirmBox&>(box).okButton()->click(); };
  // Confirming the warning with OK accepts the dialog despite the rule break.
  d->okButton()->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(BarcodeDialogTest, EnterConfirmsExceptInTheMultilineBox) {
  preview.setBarcodeType(Symbology::QrCode);
  auto d = open();
  focusOn(d->multilineValueBox());
  ASSERT_EQ(QApplication::focusWidget(), d->multilineValueBox());
  // Enter in the multiline box inserts a line break, one newline in the stored text, rather than
  // confirming.
  pressEnter(d->multilineValueBox());
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(preview.storedText().count(QChar(u'\n')), 1);

  focusOn(d->symbologyBox());
  pressEnter(d->symbologyBox());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(d->isHidden());
}

// The dialog's copy holds the value as the item's record keeps it, line
// breaks written "<CR>", while the preview copy encodes the real breaks.
TEST_F(BarcodeDialogTest, TheEditedValuesKeepTheValueAsStored) {
  preview.setBarcodeType(Symbology::QrCode);
  auto d = open();
  // A real newline and a lower-case "<cr>" both come out as "<CR>" in the value and Caption, while
  // storedText holds CR LF pairs.
  d->multilineValueBox()->setPlainText("AB\ncd<cr>EF");
  EXPECT_EQ(d->values().value, "AB<CR>cd<CR>EF");
  EXPECT_EQ(preview.Caption(), "AB<CR>cd<CR>EF");
  EXPECT_EQ(preview.storedText(), "AB\r\ncd\r\nEF");
  // A later edit elsewhere must not disturb the value or its encoded form.
  choose(d->alignmentBox(), "Right");
  EXPECT_EQ(preview.values().value, d->values().value);
  EXPECT_EQ(preview.storedText(), "AB\r\ncd\r\nEF");
}

TEST_F(BarcodeDialogTest, FontSizeHasTheBarcodeLowerBound) {
  preview.setFontSize(6);
  auto d = open();
  // A stored size of 6 is raised to the barcode minimum of 8 on load.
  EXPECT_EQ(preview.fontSize(), 8);
  d->fontChooser()->fontSizeBox()->setText("150");
  // Sizes above 100 are clamped to 100 as they are entered.
  EXPECT_EQ(d->fontChooser()->fontSizeBox()->text(), "100");
  EXPECT_EQ(preview.fontSize(), 100);
  QString typed = "123456";
  int pos = 6;
  // Six digits are refused outright; five are accepted.
  EXPECT_EQ(d->fontChooser()->fontSizeBox()->validator()->validate(typed, pos), QValidator::Invalid);
  typed.chop(1);
  EXPECT_EQ(d->fontChooser()->fontSizeBox()->validator()->validate(typed, pos), QValidator::Acceptable);
}

}  // namespace
}  // namespace lorvane
