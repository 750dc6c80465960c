#pragma once

#include <QString>
#include <QStringList>

#include "base/ErrorReporter.h"

namespace lorvane::test {

// Catches the error reports raised while it lives: "Module.Procedure #number".
class ReportCatcher {
 public:
  ReportCatcher() {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady, [this](const ErrorReport& r) {
      // The report text holds "Proc : name" and "Error Number : n".
      QString proc, number;
      for (const QString& line : r.fullText.split("<BR>")) {
        if (line.startsWith("Proc : ")) proc = line.mid(7);
        if (line.startsWith("Error Number : ")) number = line.mid(15);
      }
      reports << r.moduleName + "." + proc + " #" + number;
    });
  }
  ~ReportCatcher() = default;
  ReportCatcher(const ReportCatcher&) = delete;
  ReportCatcher& operator=(const ReportCatcher&) = delete;

  QStringList reports;

 private:
  ErrorReporter errorReporter;
};

// Sets the zoom for one test and puts 1 back afterwards.
class ZoomScope {
 public:
  explicit ZoomScope(double zoom);
  ~ZoomScope();
  ZoomScope(const ZoomScope&) = delete;
  ZoomScope& operator=(const ZoomScope&) = delete;
};

}  // namespace lorvane::test
