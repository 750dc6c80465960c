/*
 * Turns the error a catch block is handling into what the user sees: a log line, then a short
 * message or a report handed to the newest ErrorReporter. ReportError fills in a missing number or
 * description from the exception in hand, and showFailure does the same for a Failure from a lower
 * layer. Reporters form a chain through previous_, with activeReporter as the newest. Messages go
 * to the UserWindows in use; with none, only the log line remains.
 */
#include "base/ErrorReporter.h"

#include <QGuiApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cerrno>
#include <exception>
#include <new>

#include "Version.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/UserWindows.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

// Numbers with a short fixed message when a description is passed ...
const QStringList kListA = {"3219", "3078", "3061", "3131", "3141", "3085", "3031", "3047", "3066",
                            "3075", "3450", "3144", "3130", "3134", "-2147217908", "-2147217900", "1004"};
// ... and when none is.
const QStringList kListB = {"61", "76", "71", "3045", "3031", "481", "-2147217842", "3343"};

// Number and description of the error in hand: "0" and empty when no exception is being handled.
struct CurrentError {
  QString number = QStringLiteral("0");
  QString description;
};

// The error the caller's catch block is handling, if any.
CurrentError currentError() {
  if (!std::current_exception()) return CurrentError{};
  // Empty procedure and module are passed, because only the number and description of the
  // resulting Failure are kept.
  const Failure failure = failureFromCurrentException(QString(), QString());
  return CurrentError{failure.number, failure.description};
}

// A message with an OK button, shown by the windows in use; with none, the
// log line is all there is.
void tell(const QString& text, MessageIcon icon) {
  if (UserWindows* windows = userWindows()) windows->showMessage(text, icon);
}

void information(const QString& text) { tell(text, MessageIcon::Information); }

}  // namespace

namespace {
ErrorReporter* activeReporter = nullptr;
}

// Pushes this reporter onto the chain: the one made before becomes previous_, and ReportError now
// tells this one.
ErrorReporter::ErrorReporter() : previous_(activeReporter) { activeReporter = this; }

ErrorReporter::~ErrorReporter() {
  // Out of the chain wherever it sits: reporters need not go in the order
  // they came.
  if (activeReporter == this) {
    activeReporter = previous_;
    return;
  }
  // Walks from the newest toward the oldest and bridges over this one: with chain C→B→A,
  // destroying B sets C's previous_ to A.
  for (ErrorReporter* r = activeReporter; r; r = r->previous_)
    if (r->previous_ == this) {
      r->previous_ = previous_;
      return;
    }
}

ErrorReporter* ErrorReporter::active() { return activeReporter; }

QString DiskFullText() {
  return QStringLiteral("The disk is full, so the change could not be written. Free some space on the disk and "
                        "try again.");
}

QString NoWritePermissionText() {
  return QStringLiteral("The change could not be written: there is no permission to write the project's working "
                        "copy.");
}

// For example, EROFS gives "There is no permission to write to " plus place, and an unlisted code
// with an empty systemText gives "Could not write to " plus place and ".".
QString WriteFailureText(int errorCode, const QString& place, const QString& systemText) {
  switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
      return "The disk holding " + place + " is full. Free some space on it and try again.";
    case EACCES:
    case EPERM:
    case EROFS:
      return "There is no permission to write to " + place + ".";
    default:
      return "Could not write to " + place + (systemText.isEmpty() ? QString() : ": " + systemText) + ".";
  }
}

QString MessagePrefix(int place) { return "(" + QString::number(place) + ") - "; }

QString BuildReportText(const QString& lineNumber, const QString& errorNumber, const QString& description,
                        const QString& module, const QString& procedure) {
  const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  const QStringList lines = {
      QString(kAppTitle),
      "Version : " + QString(kVersionString),
      "Error on : " + when,
      "Line Number : " + lineNumber,
      "Error Number : " + errorNumber,
      "Error Description : " + description,
      "Class : " + module,
      "Proc : " + procedure,
  };
  QString text;
  // Every line, the last included, ends in "<BR>", so the eight lines carry eight markers.
  for (const QString& line : lines) text += line + "<BR>";
  return text;
}

namespace {

void reportError(const QString& procedure, const QString& module, const QString& description,
                 const QString& errorNumber, int lineNumber, const CurrentError& current) {
  const QString line = QString::number(lineNumber);
  // An explicit errorNumber wins; otherwise the exception's number is used, and the log likewise
  // falls back to the exception's description.
  const QString number = errorNumber.isEmpty() ? current.number : errorNumber;
  qCWarning(logApp).noquote() << QString("error %1 in %2 of %3 (step %4): %5")
                                     .arg(number, procedure, module, line,
                                          MaskSecrets(description.isEmpty() ? current.description : description));

  ErrorReporter* reporter = ErrorReporter::active();
  // Listeners hear this before any message below, the early returns included, and every override
  // cursor is popped so the pointer is normal while the user reads.
  if (reporter) emit reporter->reportStarting();
  if (qGuiApp) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }

  // The computer's trouble, not the program's: nothing to report.
  if (number == QString::number(errnum::kDiskFull)) {
    // A full disk or a read-only database ends with a plain message and no report.
    information(DiskFullText());
    return;
  }
  if (number == QString::number(errnum::kReadOnlyDatabase)) {
    information(NoWritePermissionText());
    return;
  }

  QString reportDescription;
  // A caller's description picks this branch: numbers in kListA get a short message, and any other
  // number goes on to a full report with that description.
  if (!description.isEmpty()) {
    if (kListA.contains(number)) {
      information("Error : " + number + "\r\n" + description);
      return;
    }
    reportDescription = description;
  } else if (number == "484" || number == "482") {
    information(MessagePrefix(4) + "Unable to print, make sure you have a valid Printer Installed and selected.");
    return;
  } else if (number == "480") {
    information(MessagePrefix(5) + "Your system is out of memory, try to increase the pagefile size.");
    return;
  } else if (kListB.contains(number)) {
    information("Error : " + number + "\r\n" + current.description);
    return;
  } else if (number == QString::number(errnum::kNotProjectFile)) {
    // The working copy is deleted only when the exception's description names its path, case
    // ignored.
    const QString work = AppPaths::workFile();
    if (current.description.contains(work, Qt::CaseInsensitive)) deleteFile(work);
    information(MessagePrefix(6) + "Unrecognized Project file.");
    // The new project is made from the template; when that one is not a
    // database either, its open lands here again: say so once more and stop
    // instead of going round between the gallery and this message.
    static bool makingNewProject = false;
    // The static flag skips an emission that arrives while one is already running; the catch
    // clears it before rethrowing, so a failing listener does not block later requests.
    if (reporter && reporter->listensTo(&ErrorReporter::newProjectWanted) && !makingNewProject) {
      makingNewProject = true;
      try {
        emit reporter->newProjectWanted();
      } catch (...) {
        makingNewProject = false;
        throw;
      }
      makingNewProject = false;
    }
    return;
  } else {
    reportDescription = current.description;
  }

  // Only errors that no branch above handled get here: the report carries the eight-line text, the
  // question to report it, the module and the caption.
  ErrorReport report;
  report.fullText = BuildReportText(line, number, reportDescription, module, procedure);
  report.errorDescription = reportDescription + "\r\nDo you want to Report this Problem?";
  report.moduleName = module;
  report.frameCaption = "Runtime Error " + number;
  if (reporter && reporter->listensTo(&ErrorReporter::reportReady)) {
    emit reporter->reportReady(report);
  } else {
    // No report window in this build: show at least what went wrong.
    tell(report.frameCaption + "\r\n" + reportDescription, MessageIcon::Critical);
  }
}

}  // namespace

void ReportError(const QString& procedure, const QString& module, const QString& description,
                 const QString& errorNumber, int lineNumber) {
  // currentError() is read here, still inside the caller's catch block, where
  // std::current_exception is set.
  reportError(procedure, module, description, errorNumber, lineNumber, currentError());
}

void showFailure(const Failure& failure) {
  // A failure not marked for a report is shown only with its own message and icon.
  if (!failure.report) {
    tell(failure.message, failure.icon);
    return;
  }
  // The failure's number and description stand in for those of an exception in hand, and its
  // message is treated as a caller's description.
  reportError(failure.procedure, failure.module, failure.message, QString(), 0,
              CurrentError{failure.number, failure.description});
}

}  // namespace lorvane
