#pragma once

#include <QString>
#include <QStringList>

#include <QList>
#include <QPointer>

#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "items/ItemWidget.h"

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

// A view at the given zoom for one test: the items added to it are drawn at
// that zoom, and at 100 % again (no view) when it ends.
class ZoomScope {
 public:
  explicit ZoomScope(double zoom);
  ~ZoomScope();
  ZoomScope(const ZoomScope&) = delete;
  ZoomScope& operator=(const ZoomScope&) = delete;

  void add(ItemWidget& item);
  ViewSettings view;

 private:
  QList<QPointer<ItemWidget>> items_;
};

}  // namespace lorvane::test
