/*
 * Tests of ReportError, which a failing procedure calls from its catch block, through an
 * ErrorReporter whose reportReady and newProjectWanted signals the fixture records. A number or
 * description passed in is used where given; otherwise the current exception's own is used. Known
 * numbers end in one fixed Information message titled Lorvane and open no report window. Other
 * errors emit reportReady with a text of <BR>-ended lines. An unrecognised project format deletes
 * the working copy only when the message names it, and asks once for a new project. Every report
 * is logged with passwords masked.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "base/ErrorReporter.h"
#include "support/LogCapture.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// Reports `error` the way a failing procedure does: from its catch block.
void reportFrom(const AppError& error, const QString& description = {}, const QString& number = {}, int line = 0) {
  // The error is thrown and caught so that ReportError runs inside a catch block, where the
  // exception in flight supplies its number and description.
  try {
    throw error;
  } catch (...) {
    // "Proc" and "modTest" become the Proc and Class lines of the report and the "in Proc of
    // modTest" part of the log line.
    ReportError("Proc", "modTest", description, number, line);
  }
}

class ErrorReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every request for the report window is kept, so tests can count them and read their fields.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports.push_back(r); });
    QObject::connect(&errorReporter, &ErrorReporter::newProjectWanted, [this] { ++newProjects; });
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  std::vector<ErrorReport> reports;
  int newProjects = 0;
};

TEST_F(ErrorReporterTest, FixedMessagesForKnownNumbers) {
  struct Case {
    AppError current;
    QString description;
    QString number;
    QString message;
  };
  // Passed values win where given: AppError(1, "ignored") with "x" and "3219" shows 3219 and x.
  // Numbers 482 and 484 share the printer message. A full disk gives DiskFullText both from the
  // exception's number and from the passed "3026".
  const Case cases[] = {
      {AppError(1, "ignored"), "x", "3219", "Error : 3219\r\nx"},
      {AppError(1, "ignored"), "bad sheet", "1004", "Error : 1004\r\nbad sheet"},
      {AppError(482, "printer"), "", "", "(4) - Unable to print, make sure you have a valid Printer Installed and selected."},
      {AppError(484, "printer"), "", "", "(4) - Unable to print, make sure you have a valid Printer Installed and selected."},
      {AppError(480, "memory"), "", "", "(5) - Your system is out of memory, try to increase the pagefile size."},
      {AppError(3343, "Unrecognized database format"), "", "", "Error : 3343\r\nUnrecognized database format"},
      {AppError(1, "path gone"), "", "76", "Error : 76\r\npath gone"},
      // The computer's trouble, with or without a description: told, never
      // offered as a fault to report.
      {AppError(3026, "database or disk is full"), "", "", DiskFullText()},
      {AppError(1, "x"), "database or disk is full", "3026", DiskFullText()},
      {AppError(3027, "attempt to write a readonly database"), "", "", NoWritePermissionText()},
  };
  for (const Case& c : cases) {
    recorder.messages.clear();
    reportFrom(c.current, c.description, c.number);
    ASSERT_EQ(recorder.messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(recorder.lastText(), c.message);
    EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Information);
    EXPECT_EQ(recorder.messages.back().title, "Lorvane");
  }
  // No case in the table opens the report window; each only shows its message.
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorReporterTest, OtherErrorsOpenTheReportWindow) {
  reportFrom(AppError(1, "ignored"), "x", "9");
  ASSERT_EQ(reports.size(), 1u);
  // The caption carries the passed number 9, not the exception's 1.
  EXPECT_EQ(reports[0].frameCaption, "Runtime Error 9");
  EXPECT_EQ(reports[0].errorDescription, "x\r\nDo you want to Report this Problem?");
  EXPECT_EQ(reports[0].moduleName, "modTest");
  EXPECT_TRUE(reports[0].fullText.contains("<BR>Error Description : x<BR>"));

  reportFrom(AppError(2001, "something broke"), {}, {}, 30);
  ASSERT_EQ(reports.size(), 2u);
  const QStringList lines = reports[1].fullText.split("<BR>");
  // Splitting on <BR> gives nine pieces because each of the eight lines ends with the separator,
  // leaving an empty last piece.
  ASSERT_EQ(lines.size(), 9);  // eight lines, each ended by the separator
  EXPECT_EQ(lines[0], "Lorvane");
  EXPECT_EQ(lines[1], "Version : 3.10");
  EXPECT_TRUE(lines[2].startsWith("Error on : "));
  // The line argument 30 becomes the Line Number line.
  EXPECT_EQ(lines[3], "Line Number : 30");
  EXPECT_EQ(lines[4], "Error Number : 2001");
  EXPECT_EQ(lines[5], "Error Description : something broke");
  EXPECT_EQ(lines[6], "Class : modTest");
  EXPECT_EQ(lines[7], "Proc : Proc");
  EXPECT_EQ(lines[8], "");
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ErrorReporterTest, StepNumberIsZeroWhenNoneWasRecorded) {
  reportFrom(AppError(2001, "x"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].fullText.contains("<BR>Line Number : 0<BR>"));
}

TEST_F(ErrorReporterTest, UnrecognisedProjectDeletesOnlyTheWorkingCopy) {
  // The working copy is created empty so that its deletion can be seen.
  const QString work = AppPaths::workFile();
  QFile f(work);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  // A message naming another file keeps the working copy, but still shows the message and asks for
  // a new project.
  reportFrom(AppError(3343, "Unrecognized database format '/elsewhere/a.tri'."), "", "-1234567890");
  EXPECT_TRUE(QFile::exists(work));
  EXPECT_EQ(recorder.lastText(), "(6) - Unrecognized Project file.");
  EXPECT_EQ(newProjects, 1);

  // The path is compared without regard to case: the upper-cased name still matches, so the
  // working copy goes.
  reportFrom(AppError(3343, "Unrecognized database format '" + work.toUpper() + "'."), "", "-1234567890");
  EXPECT_FALSE(QFile::exists(work));
  EXPECT_EQ(newProjects, 2);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorReporterTest, BrokenTemplateDoesNotLoopBetweenGalleryAndMessage) {
  // The new project fails the same way: its report must not open the
  // gallery again.
  QObject::disconnect(&errorReporter, &ErrorReporter::newProjectWanted, nullptr, nullptr);
  // This handler fails again in the same way while the first report is still being handled, as a
  // broken template would.
  QObject::connect(&errorReporter, &ErrorReporter::newProjectWanted, [this] {
    ++newProjects;
    reportFrom(AppError(3343, "Unrecognized database format"), "", "-1234567890");
  });
  reportFrom(AppError(3343, "Unrecognized database format"), "", "-1234567890");
  // The nested failure shows its message but does not emit newProjectWanted a second time.
  EXPECT_EQ(newProjects, 1);
  EXPECT_EQ(recorder.texts(), QStringList({"(6) - Unrecognized Project file.", "(6) - Unrecognized Project file."}));

  // The road is open again for a later failure.
  reportFrom(AppError(3343, "Unrecognized database format"), "", "-1234567890");
  // Once the outer report has returned, the guard is released and a new failure asks for a new
  // project again.
  EXPECT_EQ(newProjects, 2);
}

TEST_F(ErrorReporterTest, EveryReportIsLoggedWithoutItsPasswords) {
  test::LogCapture log;
  struct Case {
    AppError current;
    QString description;
    QString number;
    int line;
    QString logged;
  };
  // Each log line reads "error N in Proc of Class (step L): text", with N and text chosen as for
  // the message. PWD and Password values are masked to ****, the braced value with its inner
  // semicolon included.
  const Case cases[] = {
      // A fixed message, a report window and the printer message: all logged.
      {AppError(3219, "Invalid operation."), "Bad column", "3219", 0,
       "error 3219 in Proc of modTest (step 0): Bad column"},
      {AppError(9, "Subscript out of range"), "", "", 40, "error 9 in Proc of modTest (step 40): Subscript out of range"},
      {AppError(482, "Printer error"), "", "", 0, "error 482 in Proc of modTest (step 0): Printer error"},
      {AppError(5, "x"), "Cannot connect: DSN=Stock;UID=sa;PWD=hunter2;Password={a;b}", "-2147467259", 0,
       "error -2147467259 in Proc of modTest (step 0): Cannot connect: DSN=Stock;UID=sa;PWD=****;Password=****"},
  };
  for (const Case& c : cases) {
    // The captured lines are shared across cases and cleared before each, so log.of returns just
    // this case's line.
    test::LogCapture::lines().clear();
    reportFrom(c.current, c.description, c.number, c.line);
    EXPECT_EQ(log.of("lorvane.app"), QStringList{c.logged});
  }
  // The password must appear in no captured line of any category, not only in lorvane.app.
  EXPECT_FALSE(test::LogCapture::lines().join(' ').contains("hunter2"));
}

}  // namespace
}  // namespace lorvane
