/*
 * Drives the sequence dialog the way a user would: numbers go into its boxes, OK or Cancel is
 * clicked, and the test then reads the number file it writes and the settings it saves. Each test
 * starts from a fresh data folder, and every error report the dialog raises is collected in
 * `reports`, so a test can check that none came. Runs may finish later than the click, so tests
 * wait until `running()` is false before reading the file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "SourceFiles.h"
#include "sourcewindows/SequenceDialog.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

class SequenceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
    // Collects the full text of each report, so a test can check how many reports there were or
    // what they say.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }

  // Returns the number file's lines, which end in CR LF. Only one trailing CR LF is dropped before
  // splitting, so an empty file or a missing one gives no lines rather than one empty line.
  static QStringList lines() {
    QFile file(AppPaths::sequenceFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith("\r\n")) text.chop(2);
    return text.isEmpty() ? QStringList{} : text.split("\r\n");
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
};

TEST_F(SequenceDialogTest, WritesOneLinePerNumber) {
  struct Case {
    QString start, end, prefix, suffix;
    int count;
    QString first, second, last;
  };
  // The cases show how the boxes are read. The end's digit count sets the padding ("10" to "01"
  // counts down as 10, 09 … 01). A start that is not a number counts from 0. The case with 2.5
  // starts at 002 and the case with 3.5 at 004. The zeros follow the sign (-005). The "(prefix)"
  // and "(suffix)" placeholders add nothing to the lines.
  const Case cases[] = {
      {"001", "100", "(prefix)", "(suffix)", 100, "001", "002", "100"},
      {"1", "100", "", "", 100, "1", "2", "100"},
      {"10", "01", "", "", 10, "10", "09", "01"},
      {"10", "1", "", "", 10, "10", "9", "1"},
      {"7", "7", "", "", 1, "7", "", "7"},
      {"001", "100", "A-", "/X", 100, "A-001/X", "A-002/X", "A-100/X"},
      {"abc", "100", "", "", 101, "000", "001", "100"},
      {"2.5", "100", "", "", 99, "002", "003", "100"},
      {"3.5", "100", "", "", 97, "004", "005", "100"},
      {"-05", "005", "", "", 11, "-005", "-004", "005"},
      {"  8 ", "9", "", "", 2, "8", "9", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.start + " " + c.end).toStdString());
    SequenceDialog dialog;
    dialog.startBox()->setText(c.start);
    dialog.endBox()->setText(c.end);
    dialog.prefixStartBox()->setText(c.prefix);
    dialog.suffixStartBox()->setText(c.suffix);
    // The run may still be going when click() returns, so the check below waits up to 60 s for it
    // to end.
    dialog.okButton()->click();
    // A padded run goes on in steps when its first one does not finish it,
    // as on a slow or busy machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.running(); }, 60000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), c.count);
    EXPECT_EQ(l.first(), c.first);
    if (c.count > 1) {
      EXPECT_EQ(l[1], c.second);
    }
    EXPECT_EQ(l.last(), c.last);
  }
  // The setting holds the last case's start.
  EXPECT_EQ(readSetting("Sequence", "From"), "8");  // trimmed back into the box
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SequenceDialogTest, BoxesAreRememberedAndMirrored) {
  {
    SequenceDialog dialog;
    EXPECT_EQ(dialog.startBox()->text(), "001");
    EXPECT_EQ(dialog.endBox()->text(), "100");
    EXPECT_EQ(dialog.prefixStartBox()->text(), "(prefix)");
    EXPECT_EQ(dialog.suffixEndBox()->text(), "(suffix)");
    // The placeholder is shown in grey; a real value turns the text black.
    EXPECT_EQ(dialog.prefixStartBox()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    // Typing into the end prefix box also changes the start prefix box.
    dialog.prefixEndBox()->setText("P");
    EXPECT_EQ(dialog.prefixStartBox()->text(), "P");
    EXPECT_EQ(dialog.prefixStartBox()->palette().color(QPalette::Text), QColor(Qt::black));
    dialog.suffixStartBox()->setText("S");
    EXPECT_EQ(dialog.suffixEndBox()->text(), "S");
    dialog.startBox()->setText("5");
  }
  EXPECT_EQ(readSetting("Sequence", "Pre"), "P");
  EXPECT_EQ(readSetting("Sequence", "Suf"), "S");
  SequenceDialog again;
  EXPECT_EQ(again.startBox()->text(), "5");
  EXPECT_EQ(again.prefixEndBox()->text(), "P");
}

TEST_F(SequenceDialogTest, PlaceholderGoesWhileTheBoxHasTheFocus) {
  SequenceDialog dialog;
  // The focus events are sent straight to the box, so the test needs no window that has the focus.
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QCoreApplication::sendEvent(dialog.prefixEndBox(), &in);
  EXPECT_EQ(dialog.prefixEndBox()->text(), "");
  EXPECT_EQ(dialog.prefixStartBox()->text(), "");
  // Leaving the box empty brings back the placeholder, and the setting then holds the placeholder
  // text.
  QCoreApplication::sendEvent(dialog.prefixEndBox(), &out);
  EXPECT_EQ(dialog.prefixEndBox()->text(), "(prefix)");
  EXPECT_EQ(readSetting("Sequence", "Pre"), "(prefix)");
}

// A long padded run goes on from the dialog's own event loop while it is
// shown, as the program shows it: it ends with the dialog answering OK, or
// stops at a click on Cancel with the lines written so far kept.
TEST_F(SequenceDialogTest, ALongPaddedRunEndsOrStopsAtCancel) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "to the end");
    SequenceDialog dialog;
    dialog.startBox()->setText(cancel ? "0000001" : "000001");
    dialog.endBox()->setText(cancel ? "9999999" : "300000");
    // OK is clicked from inside the event loop that exec() starts, so the run goes on from that
    // loop.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
    QTimer clickCancel;
    // This timer fires again and again until the run has started, then clicks Cancel once.
    QObject::connect(&clickCancel, &QTimer::timeout, [&] {
      if (!dialog.running()) return;
      clickCancel.stop();
      QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    if (cancel) clickCancel.start(0);
    dialog.exec();
    EXPECT_FALSE(dialog.running());
    EXPECT_FALSE(dialog.isVisible());
    const QStringList l = lines();
    if (!cancel) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      ASSERT_EQ(l.size(), 300000);
      EXPECT_EQ(l.last(), "300000");
      continue;
    }
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_LT(l.size(), 9999999);
    EXPECT_EQ(l.first(), "0000001");
    // The lines start at 1 and have no gaps, so the last one is the line count padded to 7 digits.
    EXPECT_EQ(l.last(), SequenceDialog::zeroPadded(l.size(), 7));
  }
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SequenceDialogTest, NumberBeyondRangeIsReportedAndLeavesEmptyFile) {
  // The file starts with old content, which must not survive a refused run.
  test::WriteBytes(AppPaths::sequenceFile(), "old\r\n");
  SequenceDialog dialog;
  dialog.show();
  // The dialog refuses this end value: it reports an error, stays open, and empties the file.
  dialog.endBox()->setText("99999999999");
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(lines().isEmpty());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : generateFile"));
}

TEST_F(SequenceDialogTest, ALinkInItsPlaceIsReplacedNotWrittenThrough) {
  QTemporaryDir elsewhere;
  const QString canary = elsewhere.filePath("canary.txt");
  test::WriteBytes(canary, "keep me\n");
  QFile::remove(AppPaths::sequenceFile());
  // The file's place holds a link to a file outside the data folder.
  ASSERT_TRUE(QFile::link(canary, AppPaths::sequenceFile()));

  SequenceDialog dialog;
  dialog.show();
  dialog.startBox()->setText("1");
  dialog.endBox()->setText("3");
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(lines(), (QStringList{"1", "2", "3"}));
  // The link is replaced by a regular file, and the linked file keeps its bytes.
  EXPECT_FALSE(QFileInfo(AppPaths::sequenceFile()).isSymLink());
  QFile file(canary);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "keep me\n");
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(QFileInfo(AppPaths::sequenceFile()).path()).entryList({"Sequence.txt*"}, QDir::Files),
            QStringList{"Sequence.txt"});
}

TEST(MaskedNumberTest, PadsWithZerosAfterTheSign) {
  EXPECT_EQ(SequenceDialog::zeroPadded(5, 3), "005");
  EXPECT_EQ(SequenceDialog::zeroPadded(-5, 3), "-005");
  // A number wider than the given width is not cut.
  EXPECT_EQ(SequenceDialog::zeroPadded(12345, 3), "12345");
}

}  // namespace
}  // namespace lorvane
