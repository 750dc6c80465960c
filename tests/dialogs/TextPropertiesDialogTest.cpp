/*
 * Tests the text properties dialog against a TextItem preview. Loading fills the controls without
 * changing the item, and each edit is then written to the preview as it happens. The decimal
 * places control whether the which-part choice is visible. Transparency stores back colour -1 and
 * brings the colour back when turned off. OK writes eight "Default Text" settings, the last tab is
 * remembered, Enter is handled per box, and a closed project is reported.
 */
#include "dialogs/TextPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "DialogFixture.h"
#include "dialogs/ColourSwatch.h"
#include "items/TextItem.h"
#include "platform/Settings.h"
#include "store/Project.h"

namespace lorvane {
namespace {

class TextDialogTest : public test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // The fore colour 0x00000080 is later written to the settings as the decimal "128".
    preview.setRealWidth(2000);
    preview.setRealHeight(600);
    preview.setValueTexts("Hello", "Hello");
    preview.setFontType("Arial");
    preview.setFontSize(14);
    preview.setForeColor(0x00000080);
    preview.setBackColor(0x00C0FFEE);
    preview.setTag("1");
  }
  std::unique_ptr<TextPropertiesDialog> open() {
    auto d = std::make_unique<TextPropertiesDialog>(preview);
    d->setServices(services);
    d->loadItemSettings();
    return d;
  }
  // Qt emits activated only on a user's choice, not on setCurrentIndex, so the signal is emitted
  // here by hand.
  static void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  TextItem preview;
};

TEST_F(TextDialogTest, LoadingLeavesThePreviewCopyAsItWas) {
  preview.setAlignment(TextAlignment::Centre);
  preview.setWordWrap(1);
  preview.setDecimalPlaces("2");
  preview.setWhichPartToShow(3);
  preview.setItalic(true);
  auto d = open();
  // Centre alignment shows as "Center" and is stored as 2. Part 3 shows as "Only integer".
  EXPECT_EQ(d->alignmentBox()->currentText(), "Center");
  EXPECT_TRUE(d->wordWrapBox()->isChecked());
  EXPECT_EQ(d->decimalPlacesBox()->text(), "2");
  EXPECT_EQ(d->partShownBox()->currentText(), "Only integer");
  EXPECT_TRUE(d->styleBox(FontStyle::Italic)->isChecked());
  EXPECT_EQ(d->foreSwatch()->colour(), 0x00000080);
  EXPECT_EQ(d->backSwatch()->colour(), 0x00C0FFEE);
  EXPECT_FALSE(d->transparentBox()->isChecked());
  EXPECT_EQ(d->valueBox()->toPlainText(), "Hello");
  EXPECT_EQ(preview.alignment(), 2);
  EXPECT_EQ(preview.wordWrap(), 1);
  EXPECT_EQ(preview.partShown(), 3);
  EXPECT_EQ(preview.backColor(), 0x00C0FFEE);
  EXPECT_EQ(preview.Caption(), "Hello");
  EXPECT_EQ(preview.sourceType(), 0);
  // The decimal places only matter for a data column.
  EXPECT_TRUE(d->decimalPlacesBox()->isHidden());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TextDialogTest, LiveEdits) {
  auto d = open();
  choose(d->alignmentBox(), 1);
  EXPECT_EQ(preview.alignment(), 1);
  d->wordWrapBox()->setChecked(true);
  EXPECT_EQ(preview.wordWrap(), 1);
  d->styleBox(FontStyle::Underline)->setChecked(true);
  EXPECT_TRUE(preview.underline());
  EXPECT_FALSE(preview.bold());
  d->valueBox()->setPlainText("Two\nlines");
  // A typed newline is stored in the caption as CRLF.
  EXPECT_EQ(preview.Caption(), "Two\r\nlines");
  d->fontChooser()->fontSizeBox()->setText("5");
  EXPECT_EQ(preview.fontSize(), 5);
  // Under the text rules, 0.5 is raised to the lowest size, 1.
  d->fontChooser()->fontSizeBox()->setText("0.5");
  EXPECT_EQ(preview.fontSize(), 1);
}

TEST_F(TextDialogTest, DecimalPlacesShowWhichPart) {
  const struct {
    const char* typed;
    const char* stored;
    bool whichPartShown;
  } cases[] = {{"2", "2", true}, {"0", "0", false}, {"", "", false}, {"x", "", false}, {"1,5", "", false}, {"1", "1", true}};
  auto d = open();
  d->show();
  for (const auto& c : cases) {
    d->decimalPlacesBox()->setText(c.typed);
    EXPECT_EQ(preview.decimalPlaces(), c.stored) << c.typed;
    EXPECT_EQ(!d->partShownBox()->isHidden(), c.whichPartShown) << c.typed;
    EXPECT_EQ(!d->partShownCaption()->isHidden(), c.whichPartShown) << c.typed;
  }
  choose(d->partShownBox(), 2);
  EXPECT_EQ(preview.partShown(), 2);
}

TEST_F(TextDialogTest, TransparentItemAndItsBackColour) {
  // Back colour -1 means transparent, so the transparency box starts ticked.
  preview.setBackColor(-1);
  auto d = open();
  EXPECT_TRUE(d->transparentBox()->isChecked());
  EXPECT_FALSE(d->transparentPattern()->isHidden());
  EXPECT_EQ(preview.backColor(), -1);
  // Off again: the swatch's starting colour, the window background.
  d->transparentCaptionClicked();
  EXPECT_FALSE(d->transparentBox()->isChecked());
  EXPECT_EQ(preview.backColor(), WindowBackgroundColour());
  EXPECT_TRUE(d->transparentPattern()->isHidden());
}

TEST_F(TextDialogTest, TransparencyOnAndOffBringsTheColourBack) {
  auto d = open();
  d->transparentBox()->setChecked(true);
  EXPECT_EQ(preview.backColor(), -1);
  d->transparentBox()->setChecked(false);
  // Turning transparency off restores the swatch's colour, not the window background.
  EXPECT_EQ(preview.backColor(), 0x00C0FFEE);

  // Picking a back colour while transparent ends transparency.
  d->transparentBox()->setChecked(true);
  // colourChosen answers the colour dialog. -1 stands for a cancelled chooser.
  colourChosen = 0x00112233;
  d->chooseBackColour();
  EXPECT_FALSE(d->transparentBox()->isChecked());
  EXPECT_EQ(preview.backColor(), 0x00112233);

  // Cancelling the chooser also ends it, with the swatch's colour.
  d->transparentBox()->setChecked(true);
  colourChosen = -1;
  d->chooseBackColour();
  EXPECT_EQ(preview.backColor(), 0x00112233);
  EXPECT_FALSE(d->transparentBox()->isChecked());

  // A cancelled fore colour changes nothing.
  d->chooseForeColour();
  EXPECT_EQ(preview.foreColor(), 0x00000080);
}

TEST_F(TextDialogTest, OkWritesTheEightDefaultsCancelWritesNothing) {
  preview.setBackColor(-1);
  preview.setBold(true);
  {
    auto d = open();
    d->styleBox(FontStyle::Strikethrough)->setChecked(true);
    d->cancelButton()->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // The default "unset" comes back, so Cancel wrote no setting.
    EXPECT_EQ(readSetting("Default Text", "FontType", "unset"), "unset");
  }
  // The cancelled dialog's strikethrough tick was already written live into the preview. This
  // dialog loads it, so OK stores "True".
  auto d = open();
  d->okButton()->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"FontType", "Arial"},         {"FontSize", "14"},           {"FontItalics", "False"},
                  {"FontBold", "True"},          {"FontStrikethrough", "True"}, {"FontUnderline", "False"},
                  {"FontForeColor", "128"},      {"FontBackColor", "-1"}};
  // Flags are stored as "True" or "False", colours as decimal text, and transparency as "-1".
  for (const auto& e : expected) EXPECT_EQ(readSetting("Default Text", e.key), e.value) << e.key;
}

TEST_F(TextDialogTest, OpensOnTheRememberedTab) {
  const struct {
    const char* stored;
    int tab;
  } cases[] = {{"2", 2}, {"7", 3}, {"-1", 0}, {"x", 0}, {"0.5", 0}, {"2.5", 2}};
  for (const auto& c : cases) {
    writeSetting("Text", "TAB", c.stored);
    auto d = open();
    EXPECT_EQ(d->propertyTabs()->currentIndex(), c.tab) << c.stored;
  }
  auto d = open();
  d->propertyTabs()->setCurrentIndex(1);
  // Switching tabs writes the index to the setting at once.
  EXPECT_EQ(readSetting("Text", "TAB"), "1");
}

TEST_F(TextDialogTest, EnterConfirmsFromTheDecimalBoxButNotFromTheTextBox) {
  auto d = open();
  focusOn(d->valueBox());
  ASSERT_EQ(QApplication::focusWidget(), d->valueBox());
  // Enter in the multi-line value box does not accept the dialog.
  pressEnter(d->valueBox());
  EXPECT_EQ(d->result(), QDialog::Rejected);

  d->sourceBox()->setCurrentIndex(0);
  // The decimal box is shown explicitly so it can take focus, and Enter there accepts the dialog.
  d->decimalPlacesBox()->show();
  focusOn(d->decimalPlacesBox());
  pressEnter(d->decimalPlacesBox());
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

// A dialog whose project has been closed says so instead of reading from it.
TEST_F(TextDialogTest, AClosedProjectIsReported) {
  Project closed;
  // A default-constructed project stands for a closed one. The report carries both the error
  // number and its text.
  services.project = &closed;
  auto d = open();
  ASSERT_FALSE(reports.isEmpty());
  EXPECT_TRUE(reports.front().contains("3420")) << reports.front().toStdString();
  EXPECT_TRUE(reports.front().contains("Object invalid or no longer set.")) << reports.front().toStdString();
}

}  // namespace
}  // namespace lorvane
