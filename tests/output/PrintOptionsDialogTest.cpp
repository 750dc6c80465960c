/*
 * Tests PrintOptionsDialog against three fake printers: which printer it preselects and makes
 * current, the resolution it shows, and how it checks copies and page ranges. Each test builds a
 * dialog over the fake printers, usually calls fillPrinterList, sets the boxes and clicks a
 * button, then reads the dialog's result. The PromptRecorder captures each message the dialog
 * shows and hands back queued answers, and the saved "Printer/Default" setting is read and written
 * through the same settings the dialog uses. The fixture removes that setting first so that each
 * test starts without a saved printer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PrinterMetricsFake.h"
#include "output/PrintOptionsDialog.h"
#include "platform/Settings.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::FakePrinters;

struct PrintDialogTest : ::testing::Test {
  PrintDialogTest() {
    printers.add("Office", FakePrinters::page(600));
    printers.add("Labels", FakePrinters::page(203));
    printers.add("Proof", [] {
      PrinterDeviceCaps c = FakePrinters::page(300);
      // At 1440 twips per inch, 7 twips per pixel is 1440 / 7 = 205.7142857 dots, shown as
      // "205.7143 DPI".
      c.twipsPerPixelX = 7;  // 205.714... dots per inch
      return c;
    }());
    printers.defaultName = "Office";
    // Without this, a printer saved by an earlier test would be preselected here.
    removeSetting("Printer", "Default");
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
    // The cases run in order in one loop; the first relies on the setting removed by the
    // constructor, and each case writes its selection back, so the nullptr case saves "Office".
    if (c.saved) writeSetting("Printer", "Default", c.saved);
    PrintOptionsDialog dialog(printers);
    dialog.fillPrinterList();
    EXPECT_EQ(dialog.printerBox()->count(), 3);
    EXPECT_EQ(dialog.printerBox()->currentText(), c.selected);
    EXPECT_EQ(dialog.resolutionField()->text(), c.resolution);
    EXPECT_EQ(printers.currentName(), c.selected);
    EXPECT_EQ(readSetting("Printer", "Default"), c.selected);
  }
  // Choosing another printer by hand makes it current and remembers it,
  // even when the dialog is then cancelled.
  PrintOptionsDialog dialog(printers);
  dialog.fillPrinterList();
  // Index 1 is "Labels", following the order the printers were added.
  dialog.printerBox()->setCurrentIndex(1);
  dialog.cancelButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(printers.currentName(), "Labels");
  EXPECT_EQ(readSetting("Printer", "Default"), "Labels");
}

// A printer is always preselected while one is installed: a saved printer
// that is gone, or a system without a default, falls back in turn on the
// system's default and the first printer installed.
TEST_F(PrintDialogTest, APrinterIsPreselectedWhenTheSavedOneIsGoneOrThereIsNoDefault) {
  const struct {
    const char* saved;  // nullptr: no setting
    const char* systemDefault;
    const char* selected;
  } cases[] = {
      {"Removed", "Labels", "Labels"},
      {"", "Labels", "Labels"},
      {nullptr, "", "Office"},
      {"Removed", "", "Office"},
      {"Removed", "Gone too", "Office"},
      {"Proof", "", "Proof"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.saved ? c.saved : "(none)") + " / " + c.systemDefault);
    // A copy of the installed printers with none made current, so each case starts from the
    // fallback alone.
    FakePrinters fresh;  // no printer made current yet
    fresh.printers = printers.printers;
    fresh.defaultName = c.systemDefault;
    removeSetting("Printer", "Default");
    if (c.saved) writeSetting("Printer", "Default", c.saved);
    PrintOptionsDialog dialog(fresh);
    dialog.fillPrinterList();
    EXPECT_EQ(dialog.printerBox()->currentText(), c.selected);
    EXPECT_EQ(fresh.currentName(), c.selected);
    EXPECT_EQ(readSetting("Printer", "Default"), c.selected);
  }
}

TEST_F(PrintDialogTest, WithoutAnyPrinterOkAsksForOne) {
  FakePrinters none;
  writeSetting("Printer", "Default", "Removed");
  PrintOptionsDialog dialog(none);
  // With no printer installed nothing is selected, no resolution is shown and no printer is made
  // current.
  dialog.fillPrinterList();
  EXPECT_EQ(dialog.printerBox()->currentIndex(), -1);
  EXPECT_EQ(dialog.resolutionField()->text(), "");
  EXPECT_TRUE(none.madeCurrent.isEmpty());
  // OK without a printer shows the prompt and leaves the dialog rejected.
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{"Please select a Printer from the Dropdown List"});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PrintDialogTest, CopiesAreCheckedByTheirLeadingNumber) {
  const QString refused = "Please enter a valid \"Number of copies\" value";
  const QString question = "Are you sure the number of copies are correct?";
  const struct {
    const char* copies;
    std::vector<MessageAnswer> answers;
    QStringList messages;
    // Only the leading number counts: "1.4" and "2abc" pass, while "0.5", "0", "" and "abc" are
    // refused; more than 100 copies asks first and the answer decides.
    bool accepted;
  } cases[] = {
      {"1", {}, {}, true},
      {"100", {}, {}, true},
      {"1.4", {}, {}, true},
      {"2abc", {}, {}, true},
      {"101", {MessageAnswer::Yes}, {question}, true},
      {"101", {MessageAnswer::No}, {question}, false},
      {"0.5", {}, {refused}, false},
      {"", {}, {refused}, false},
      {"abc", {}, {refused}, false},
      {"0", {}, {refused}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    prompts.messages.clear();
    // Answers are queued before OK, so the question about 101 copies gets Yes or No from this
    // list.
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    PrintOptionsDialog dialog(printers);
    dialog.fillPrinterList();
    dialog.copiesBox()->setText(c.copies);
    dialog.okButton()->click();
    EXPECT_EQ(prompts.texts(), c.messages);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (!prompts.messages.empty()) {
      // The question about many copies uses the Question icon and the refusal uses the Information
      // icon.
      EXPECT_EQ(prompts.messages[0].icon, c.messages[0] == question ? MessageIcon::Question : MessageIcon::Information);
    }
  }
}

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
    PrintOptionsDialog dialog(printers);
    // With 5 as the last page, "1" to "9" is accepted with To capped to "5"; a range that runs
    // backwards, a zero To, or text that is not wholly a number is refused and leaves To as typed.
    dialog.setEndPage(5);
    dialog.fillPrinterList();
    dialog.pageRangeButton(PrintOptionsDialog::PageRange::Pages)->setChecked(true);
    dialog.fromBox()->setText(c.from);
    dialog.toBox()->setText(c.to);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(prompts.texts(), c.accepted ? QStringList{} : QStringList{refused});
    EXPECT_EQ(dialog.toBox()->text(), c.toAfter);
  }
}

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
    PrintOptionsDialog dialog(printers);
    dialog.setEndPage(5);
    dialog.pageRangeButton(PrintOptionsDialog::PageRange::Pages)->setChecked(true);
    QLineEdit* box = c.from ? dialog.fromBox() : dialog.toBox();
    box->setText(c.typed);
    c.from ? dialog.checkFromPage() : dialog.checkToPage();
    EXPECT_EQ(box->text(), c.after);
  }
}

TEST_F(PrintDialogTest, RangeBoxesAreLockedExceptForPagesAndEmptiedWhenLocked) {
  PrintOptionsDialog dialog(printers);
  auto locked = [](QLineEdit* box) {
    // Locked means read-only with this grey-blue base colour; the unlocked To box is checked for
    // white instead.
    return box->isReadOnly() && box->palette().color(QPalette::Base) == QColor(196, 204, 221);
  };
  EXPECT_EQ(dialog.pageRange(), PrintOptionsDialog::PageRange::AllPages);
  EXPECT_EQ(dialog.copiesBox()->text(), "1");
  EXPECT_TRUE(locked(dialog.fromBox()));
  EXPECT_TRUE(locked(dialog.toBox()));
  dialog.pageRangeButton(PrintOptionsDialog::PageRange::Pages)->setChecked(true);
  EXPECT_FALSE(locked(dialog.fromBox()));
  EXPECT_EQ(dialog.toBox()->palette().color(QPalette::Base), QColor(Qt::white));
  dialog.fromBox()->setText("2");
  dialog.toBox()->setText("3");
  // Going back to All Pages locks both boxes again and empties what was typed in them.
  dialog.pageRangeButton(PrintOptionsDialog::PageRange::AllPages)->setChecked(true);
  EXPECT_TRUE(locked(dialog.fromBox()));
  EXPECT_EQ(dialog.fromBox()->text(), "");
  EXPECT_EQ(dialog.toBox()->text(), "");
}

// A click into the locked To box chooses "Pages " and leaves the focus in
// the From box.
TEST_F(PrintDialogTest, ClickingIntoALockedBoxChoosesPagesWithTheFocusInFrom) {
  PrintOptionsDialog dialog(printers);
  // The dialog is shown and made active so focus changes reach it; Copies takes the focus first so
  // that the mouse focus on To is a real change.
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.copiesBox()->setFocus(Qt::OtherFocusReason);
  dialog.toBox()->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(dialog.pageRange(), PrintOptionsDialog::PageRange::Pages);
  EXPECT_FALSE(dialog.toBox()->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), dialog.fromBox());
  dialog.hide();
}

TEST_F(PrintDialogTest, ShownModallyTheAnswerIsTheResult) {
  // runModal shows the dialog to the recorder, whose handler clicks OK, and the recorder keeps the
  // dialog's class name.
  prompts.onDialog = [](QDialog& d) { static_cast<PrintOptionsDialog&>(d).okButton()->click(); };
  PrintOptionsDialog ok(printers);
  ok.fillPrinterList();
  runModal(ok);
  EXPECT_EQ(ok.result(), QDialog::Accepted);
  EXPECT_EQ(prompts.dialogs, QStringList{"PrintOptionsDialog"});
  // A plain reject stands for Esc or the close box and must leave the result Rejected.
  prompts.onDialog = [](QDialog& d) { d.reject(); };  // Esc or the close box
  PrintOptionsDialog closed(printers);
  closed.fillPrinterList();
  runModal(closed);
  EXPECT_EQ(closed.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace lorvane
