#pragma once

#include <QStringList>
#include <vector>

#include "output/PrinterMetrics.h"
#include "platform/AppError.h"

namespace lorvane::test {

// Installed printers for one test, with the pages they report; the test
// hands them to what it prints with.
class FakePrinters : public PrinterSystem {
 public:
  struct Entry {
    QString name;
    PrinterDeviceCaps caps;
  };

  // A printer of `dpi` dots per inch on a page with the given margins (in
  // printer pixels) around a printable area of width x height.
  static PrinterDeviceCaps page(int dpi, int width = 4800, int height = 6240, int left = 0, int top = 0,
                                int right = 0, int bottom = 0) {
    PrinterDeviceCaps c;
    c.twipsPerPixelX = c.twipsPerPixelY = 1440.0 / dpi;
    c.physicalOffsetX = left;
    c.physicalOffsetY = top;
    c.horzRes = width;
    c.vertRes = height;
    c.physicalWidth = left + width + right;
    c.physicalHeight = top + height + bottom;
    return c;
  }

  void add(const QString& name, const PrinterDeviceCaps& caps) { printers.push_back({name, caps}); }

  QStringList printerNames() override {
    QStringList names;
    for (const Entry& e : printers) names << e.name;
    return names;
  }
  QString defaultPrinterName() override { return defaultName; }
  void makeCurrent(const QString& deviceName) override {
    current = deviceName;
    chosen = true;
    madeCurrent << deviceName;
  }
  QString currentName() override { return chosen ? current : defaultName; }
  PrinterDeviceCaps currentCaps() override {
    const QString name = currentName();
    const Entry* found = nullptr;
    for (const Entry& e : printers)
      if (e.name == name) found = &e;
    if (!found) throw AppError(errnum::kPrinterError, QStringLiteral("No printer is installed"));
    return found->caps;
  }

  std::vector<Entry> printers;
  QString defaultName;
  QString current;
  bool chosen = false;
  QStringList madeCurrent;  // every makeCurrent, in order
};

}  // namespace lorvane::test
