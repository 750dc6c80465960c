#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/Outcome.h"

namespace lorvane {

// What the error report window is given for one unexpected error.
struct ErrorReport {
  QString fullText;          // the eight-line report text, each line ended by "<BR>"
  QString errorDescription;  // description + CR LF + "Do you want to Report this Problem?"
  QString moduleName;
  QString frameCaption;      // "Runtime Error " + number
};

// The one place unexpected errors end up. Call it from inside a catch block:
// the error being handled supplies the number and description that the
// caller does not pass. `lineNumber` is the last step the failing procedure
// passed, 0 when it tracks none.
void ReportError(const QString& procedure, const QString& module, const QString& description = QString(),
                 const QString& errorNumber = QString(), int lineNumber = 0);

// Tells the user about a failure a lower layer handed back, exactly as that
// layer would have: a message box, or a report as ReportError makes it from
// inside the catch block where the failure was caught. The messages of both
// show in the windows in use (platform/UserWindows.h); this library has no
// window to show them in.
void showFailure(const Failure& failure);
// Shows what `outcome` failed with, if it failed; true when it did not.
template <class T>
bool showOutcome(const Outcome<T>& outcome) {
  if (!outcome.ok()) showFailure(outcome.failure());
  return outcome.ok();
}

// Runs `body` and reports an error escaping it as raised in `procedure` of
// `module`, which is where most event handlers end: the program goes on.
// The second form returns the body's result, or `fallback` after a report.
template <typename Body>
void guarded(const QString& procedure, const QString& module, Body&& body) {
  try {
    body();
  } catch (...) {
    ReportError(procedure, module);
  }
}
template <typename Result, typename Body>
Result guarded(const QString& procedure, const QString& module, Result fallback, Body&& body) {
  try {
    return body();
  } catch (...) {
    ReportError(procedure, module);
    return fallback;
  }
}

// The eight-line report text for the given pieces.
QString BuildReportText(const QString& lineNumber, const QString& errorNumber, const QString& description,
                        const QString& module, const QString& procedure);

// Tells the windows above what ReportError found. Start-up makes one for the
// running program and connects the error report window and the main window
// to it; a test makes its own to catch the reports. While one exists,
// ReportError tells the one made last (which hands over to the one before
// when it goes).
class ErrorReporter : public QObject {
  Q_OBJECT
 public:
  ErrorReporter();
  ~ErrorReporter() override;
  ErrorReporter(const ErrorReporter&) = delete;
  ErrorReporter& operator=(const ErrorReporter&) = delete;

  // The reporter ReportError tells; null while there is none.
  static ErrorReporter* active();
  // Whether anyone connected to `signal`: a report nobody shows becomes a message.
  template <typename Signal>
  bool listensTo(Signal signal) const {
    return isSignalConnected(QMetaMethod::fromSignal(signal));
  }

 signals:
  // A new error arrived: a report window still open goes first.
  void reportStarting();
  // An unexpected error to show in the error report window, modally.
  void reportReady(const ErrorReport& report);
  // An unrecognised project file was dropped: a new project from the gallery.
  void newProjectWanted();

 private:
  ErrorReporter* previous_ = nullptr;
};

// What the user is told when writing to `place` failed for a reason of the
// computer's, not of the program: a full disk, no permission, or the
// system's own text for anything else. `errorCode` is the system's (errno).
QString WriteFailureText(int errorCode, const QString& place, const QString& systemText = QString());
// A full disk, or a file the program may not write, met while writing the
// project: said as such, without the offer to report a problem.
QString DiskFullText();
QString NoWritePermissionText();

// Message prefixes naming the place that raised a message.
QString MessagePrefix(int place);  // "(n) - "

}  // namespace lorvane
