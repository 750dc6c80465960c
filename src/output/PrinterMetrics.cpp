/*
 * Gives the application's printer object and reads page measurements from it. PrinterSystem
 * creates one high-resolution QPrinter on first use and keeps it for later calls. QtPrinterSystem
 * lists printers through QPrinterInfo, remembers a name chosen with makeCurrent, and turns that
 * printer's page layout into PrinterDeviceCaps, throwing AppError when it cannot. GetPrinterDPI
 * and printerMargins derive their numbers from those caps.
 */
#include "output/PrinterMetrics.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"

namespace lorvane {

PrinterSystem::PrinterSystem() = default;
PrinterSystem::~PrinterSystem() = default;

QPrinter& PrinterSystem::printer() {
  // Created on first call and reused afterwards, so the name and page settings set on it stay in
  // effect for later callers.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

std::int32_t GetPrinterDPI(PrinterSystem& printers) {
  try {
    const PrinterDeviceCaps caps = printers.currentCaps();
    // Written as a negation so that NaN also returns 0, just like a non-positive value or any
    // exception (for example when no printer is installed).
    if (!(caps.twipsPerPixelX > 0)) return 0;
    // Single precision, as the resolution is shown everywhere else.
    const float dpi = 1440.0f / static_cast<float>(caps.twipsPerPixelX);
    return static_cast<std::int32_t>(RoundToLong(dpi));
  } catch (...) {
    return 0;
  }
}

void printerMargins(PrinterSystem& printers, std::int32_t& left, std::int32_t& right, std::int32_t& top,
                    std::int32_t& bottom) {
  guarded(QStringLiteral("printerMargins"), QStringLiteral("PrinterMetrics"), [&] {
    const PrinterDeviceCaps caps = printers.currentCaps();
    left = caps.physicalOffsetX;
    top = caps.physicalOffsetY;
    // The unprintable strip on the far side is what remains of the sheet. Example: width 4960,
    // printable 4760, left 100 gives right 100.
    right = caps.physicalWidth - caps.horzRes - left;
    bottom = caps.physicalHeight - caps.vertRes - top;
  });
}

QStringList QtPrinterSystem::printerNames() { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterSystem::defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

void QtPrinterSystem::makeCurrent(const QString& deviceName) {
  current_ = deviceName;
  // From here on currentName returns this name instead of the system default.
  chosen_ = true;
  printer().setPrinterName(deviceName);
}

QString QtPrinterSystem::currentName() { return chosen_ ? current_ : defaultPrinterName(); }

PrinterDeviceCaps QtPrinterSystem::currentCaps() {
  const QString name = currentName();
  if (name.isEmpty()) throw AppError(errnum::kPrinterError, QStringLiteral("No printer is installed"));
  // Asked once per label while printing: the printer object answers without
  // asking the print system for its list again.
  QPrinter& printer = this->printer();
  // The name is set only when it differs, so asking once per label does not reset the printer.
  if (printer.printerName() != name) printer.setPrinterName(name);
  // This throws for a name the printer did not take, for an output format other than native, or
  // for an invalid printer.
  if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name || !printer.isValid())
    throw AppError(errnum::kPrinterError, QStringLiteral("The printer is not installed: ") + name);
  if (printer.logicalDpiX() <= 0 || printer.logicalDpiY() <= 0)
    throw AppError(errnum::kPrinterError, QStringLiteral("The printer reports no resolution"));
  return measurePage(printer);
}

PrinterDeviceCaps measurePage(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const int resolution = printer.resolution();
  const QRect full = layout.fullRectPixels(resolution);
  const QRect paint = layout.paintRectPixels(resolution);
  PrinterDeviceCaps caps;
  // Twips per pixel come from the logical resolution: 600 dpi gives 1440 / 600 = 2.4.
  caps.twipsPerPixelX = 1440.0 / printer.logicalDpiX();
  caps.twipsPerPixelY = 1440.0 / printer.logicalDpiY();
  // The offsets are how far the printable area starts inside the full sheet, in device pixels at
  // the printer's resolution.
  caps.physicalOffsetX = paint.left() - full.left();
  caps.physicalOffsetY = paint.top() - full.top();
  caps.horzRes = paint.width();
  caps.vertRes = paint.height();
  caps.physicalWidth = full.width();
  caps.physicalHeight = full.height();
  return caps;
}

}  // namespace lorvane
