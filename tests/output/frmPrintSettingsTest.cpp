/*
 * Checks the print settings dialog against a fake set of three printers: which printer it
 * preselects and makes current, how it checks the number of copies and the page range, how the
 * From and To boxes lock, unlock and clamp, and what its Tag says after OK or a close. Each test
 * builds a fresh dialog, calls LoadPrinters where the printer list matters, then presses OK
 * (cmdApply) or Cancel. The prompt recorder collects the messages and answers questions, so a Tag
 * of "1" means accepted and "" means refused or cancelled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PrinterMetricsFake.h"
#include "output/frmPrintSettings.h"
#include "platform/Settings.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::FakePrinters;

// The printers are added in this order, so combo index 0 is Office and index 1 is Labels.
struct PrintDialogTest : ::testing::Test {
  PrintDialogTest() {
    printers.add("Office", FakePrinters::page(600));
    printers.add("Labels", FakePrinters::page(203));
    printers.add("Proof", [] {
      PrinterDeviceCaps c = FakePrinters::page(300);
      // 1440 twips per inch over 7 twips per pixel gives the 205.7143 DPI that the dialog shows,
      // rounded to four places.
      c.twipsPerPixelX = 7;  // 205.714... dots per inch
      return c;
    }());
    printers.defaultName = "Office";
    // Every test starts with no saved printer, so the first case falls back to the default,
    // Office.
    DeleteSetting("Printer", "Default");
  }
  test::PromptRecorder prompts;
  FakePrinters printers;
};

TEST_F(PrintDialogTest, TheSavedPrinterIsPreselectedMadeCurrentAndShownWithItsResolution) {
  const struct {
    const char* saved;  // nullptr: no setting yet
    const char* selected;
    const char* resolution;
  } cases[] = {
      {nullptr, "Office", "600 DPI"},
      {"Labels", "Labels", "203 DPI"},
      {"Proof", "Proof", "205.7143 DPI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    // The saved setting carries over from one case to the next; only the first case runs with
    // none.
    if (c.saved) SaveSetting("Printer", "Default", c.saved);
    frmPrintSettings dialog;
    dialog.LoadPrinters();
    EXPECT_EQ(dialog.cmbPrinters()->count(), 3);
    EXPECT_EQ(dialog.cmbPrinters()->currentText(), c.selected);
    EXPECT_EQ(dialog.txtResolution()->text(), c.resolution);
    EXPECT_EQ(printers.currentName(), c.selected);
    EXPECT_EQ(GetSetting("Printer", "Default"), c.selected);
  }
  // Choosing another printer by hand makes it current and remembers it,
  // even when the dialog is then cancelled.
  frmPrintSettings dialog;
  dialog.LoadPrinters();
  // Picking by hand already makes Labels current and saves it, before any button is pressed.
  dialog.cmbPrinters()->setCurrentIndex(1);
  dialog.cmdCancel()->click();
  EXPECT_EQ(dialog.Tag(), "");
  EXPECT_EQ(printers.currentName(), "Labels");
  EXPECT_EQ(GetSetting("Printer", "Default"), "Labels");
}

TEST_F(PrintDialogTest, APrinterThatIsGoneLeavesNoSelectionAndOkAsksForOne) {
  SaveSetting("Printer", "Default", "Removed");
  frmPrintSettings dialog;
  dialog.LoadPrinters();
  // A saved name that no printer has selects nothing, shows no resolution and makes no printer
  // current.
  EXPECT_EQ(dialog.cmbPrinters()->currentIndex(), -1);
  EXPECT_EQ(dialog.txtResolution()->text(), "");
  EXPECT_TRUE(printers.madeCurrent.isEmpty());
  // OK with nothing selected is refused with a prompt and the Tag stays empty; picking a printer
  // then lets OK through.
  dialog.cmdApply()->click();
  EXPECT_EQ(prompts.texts(), QStringList{"Please select a Printer from the Dropdown List"});
  EXPECT_EQ(dialog.Tag(), "");
  dialog.cmbPrinters()->setCurrentIndex(0);
  dialog.cmdApply()->click();
  EXPECT_EQ(dialog.Tag(), "1");
}

// As the cases show, whole numbers from 1 to 100 pass, "1.4" and "2abc" pass on their leading
// number, above 100 asks for a confirmation, and values below 1 or not numeric are refused.
TEST_F(PrintDialogTest, CopiesAreCheckedByTheirLeadingNumber) {
  const QString refused = "Please enter a valid \"Number of copies\" value";
  const QString question = "Are you sure the number of copies are correct?";
  const struct {
    const char* copies;
    std::vector<MessageAnswer> answers;
    QStringList messages;
    const char* tag;
  } cases[] = {
      {"1", {}, {}, "1"},
      {"100", {}, {}, "1"},
      {"1.4", {}, {}, "1"},
      {"2abc", {}, {}, "1"},
      {"101", {MessageAnswer::Yes}, {question}, "1"},
      {"101", {MessageAnswer::No}, {question}, ""},
      {"0.5", {}, {refused}, ""},
      {"", {}, {refused}, ""},
      {"abc", {}, {refused}, ""},
      {"0", {}, {refused}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    prompts.messages.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    frmPrintSettings dialog;
    dialog.LoadPrinters();
    dialog.txtCopies()->setText(c.copies);
    dialog.cmdApply()->click();
    EXPECT_EQ(prompts.texts(), c.messages);
    EXPECT_EQ(dialog.Tag(), c.tag);
    if (!prompts.messages.empty()) {
      // A confirmation question carries the Question icon; a refusal carries the Information icon.
      EXPECT_EQ(prompts.messages[0].icon, c.messages[0] == question ? MessageIcon::Question : MessageIcon::Information);
    }
  }
}

// An accepted To above the end page is cut down to it, so 1 to 9 becomes 1 to 5; a refused range
// leaves To as typed.
TEST_F(PrintDialogTest, APageRangeMustBeNumericInOrderAndIsCappedAtTheLastPage) {
  const QString refused = "Please select a valid Page Range";
  const struct {
    const char* from;
    const char* to;
    bool accepted;
    const char* toAfter;
  } cases[] = {
      {"2", "4", true, "4"},   {"3", "3", true, "3"},  {"1", "9", true, "5"},
      {"3", "2", false, "2"},  {"1", "0", false, "0"}, {"2x", "4", false, "4"},
      {"2", "4x", false, "4x"}, {"", "3", false, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    prompts.messages.clear();
    frmPrintSettings dialog;
    // The end page must be set before OK, since it is the cap applied to To.
    dialog.setEndPage(5);
    dialog.LoadPrinters();
    dialog.optPageRange(frmPrintSettings::Pages)->setChecked(true);
    dialog.txtFrom()->setText(c.from);
    dialog.txtTo()->setText(c.to);
    dialog.cmdApply()->click();
    EXPECT_EQ(dialog.Tag(), c.accepted ? "1" : "");
    EXPECT_EQ(prompts.texts(), c.accepted ? QStringList{} : QStringList{refused});
    EXPECT_EQ(dialog.txtTo()->text(), c.toAfter);
  }
}

// Leaving From turns empty, 0 or non-numeric text into 1 and caps it at the end page, but leaves
// "2x" alone; leaving To only caps values above 5 and keeps "0" and "".
TEST_F(PrintDialogTest, LeavingARangeBoxClampsIt) {
  const struct {
    bool from;
    const char* typed;
    const char* after;
  } cases[] = {
      {true, "", "1"},   {true, "0", "1"},   {true, "abc", "1"}, {true, "9", "5"},
      {true, "2x", "2x"}, {false, "9", "5"}, {false, "0", "0"},  {false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from ? "From " : "To ") + c.typed);
    frmPrintSettings dialog;
    dialog.setEndPage(5);
    dialog.optPageRange(frmPrintSettings::Pages)->setChecked(true);
    QLineEdit* box = c.from ? dialog.txtFrom() : dialog.txtTo();
    box->setText(c.typed);
    c.from ? dialog.txtFrom_LostFocus() : dialog.txtTo_LostFocus();
    EXPECT_EQ(box->text(), c.after);
  }
}

TEST_F(PrintDialogTest, RangeBoxesAreLockedExceptForPagesAndEmptiedWhenLocked) {
  frmPrintSettings dialog;
  // A locked box is read-only and painted in this grey-blue; an unlocked one is white.
  auto locked = [](QLineEdit* box) {
    return box->isReadOnly() && box->palette().color(QPalette::Base) == QColor(196, 204, 221);
  };
  EXPECT_EQ(dialog.pageRange(), frmPrintSettings::AllPages);
  EXPECT_EQ(dialog.txtCopies()->text(), "1");
  EXPECT_TRUE(locked(dialog.txtFrom()));
  EXPECT_TRUE(locked(dialog.txtTo()));
  dialog.optPageRange(frmPrintSettings::Pages)->setChecked(true);
  EXPECT_FALSE(locked(dialog.txtFrom()));
  EXPECT_EQ(dialog.txtTo()->palette().color(QPalette::Base), QColor(Qt::white));
  dialog.txtFrom()->setText("2");
  dialog.txtTo()->setText("3");
  // Going back to all pages locks both boxes again and empties them.
  dialog.optPageRange(frmPrintSettings::AllPages)->setChecked(true);
  EXPECT_TRUE(locked(dialog.txtFrom()));
  EXPECT_EQ(dialog.txtFrom()->text(), "");
  EXPECT_EQ(dialog.txtTo()->text(), "");
}

// A click into the locked To box chooses "Pages " and leaves the focus in
// the From box.
TEST_F(PrintDialogTest, ClickingIntoALockedBoxChoosesPagesWithTheFocusInFrom) {
  frmPrintSettings dialog;
  // The dialog is shown and made active so that the focus changes below take effect.
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Focus goes to the copies box first, so the mouse focus into To is a real change of focus.
  dialog.txtCopies()->setFocus(Qt::OtherFocusReason);
  dialog.txtTo()->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(dialog.pageRange(), frmPrintSettings::Pages);
  EXPECT_FALSE(dialog.txtTo()->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), dialog.txtFrom());
  dialog.hide();
}

TEST_F(PrintDialogTest, ShownModallyTheAnswerIsTheTag) {
  // The recorder's dialog hook presses OK while the dialog is shown modally, which leaves the Tag
  // at "1".
  prompts.onDialog = [](QDialog& d) { static_cast<frmPrintSettings&>(d).cmdApply()->click(); };
  frmPrintSettings ok;
  ok.LoadPrinters();
  ShowModal(ok);
  EXPECT_EQ(ok.Tag(), "1");
  EXPECT_EQ(prompts.dialogs, QStringList{"frmPrintSettings"});
  // A reject, as from Esc or the close box, leaves the Tag empty.
  prompts.onDialog = [](QDialog& d) { d.reject(); };  // Esc or the close box
  frmPrintSettings closed;
  closed.LoadPrinters();
  ShowModal(closed);
  EXPECT_EQ(closed.Tag(), "");
}

}  // namespace
}  // namespace lorvane
