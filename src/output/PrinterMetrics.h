#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QPrinter;

namespace lorvane {

// What a printer's page looks like to the device, in printer pixels.
struct PrinterDeviceCaps {
  double twipsPerPixelX = 0;   // 1440 / horizontal dots per inch
  double twipsPerPixelY = 0;
  int physicalOffsetX = 0;     // paper's left edge to the printable area
  int physicalOffsetY = 0;     // paper's top edge to the printable area
  int horzRes = 0;             // printable width
  int vertRes = 0;             // printable height
  int physicalWidth = 0;       // whole sheet
  int physicalHeight = 0;
};

// The installed printers and the application's current printer. The
// program runs on the Qt (CUPS) one; tests install a fake so that they need
// no print queue.
class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // Device names of the installed printers, in the system's order.
  virtual QStringList printerNames() = 0;
  // The system's default printer; "" when none is installed.
  virtual QString defaultPrinterName() = 0;
  // Makes the printer of that device name the application's current one.
  virtual void makeCurrent(const QString& deviceName) = 0;
  // The current printer's device name: the one made current, else the
  // default; "" when there is none.
  virtual QString currentName() = 0;
  // The current printer's page as it is set up now (paper, orientation).
  // Throws AppError when there is no current printer.
  virtual PrinterDeviceCaps currentCaps() = 0;
};

// The page of `printer` as it is set up now, measured with no questions
// about whether the printer is real.
PrinterDeviceCaps measurePage(const QPrinter& printer);

// The printer system in use; the Qt one until another is installed.
PrinterSystem& printerSystem();
// Installs `system` (not owned) and returns the one it replaces; nullptr
// puts the Qt one back.
PrinterSystem* setPrinterSystem(PrinterSystem* system);

// The application's printer object: print code sets paper and orientation
// on it and paints on it; the Qt printer system keeps it on the current
// printer and measures it.
QPrinter& Printer();

// The current printer's resolution in dots per inch; 0 when there is no
// printer or it cannot be measured. Never reports.
std::int32_t GetPrinterDPI();

// The widths of the unprintable strips along the paper's left, right, top
// and bottom edges of the current printer, in printer pixels. An error is
// reported and leaves the four values as the caller gave them.
void printerMargins(std::int32_t& left, std::int32_t& right, std::int32_t& top, std::int32_t& bottom);

// The Qt printer system: QPrinterInfo for the list, Printer() for the page.
class QtPrinterSystem : public PrinterSystem {
 public:
  QStringList printerNames() override;
  QString defaultPrinterName() override;
  void makeCurrent(const QString& deviceName) override;
  QString currentName() override;
  PrinterDeviceCaps currentCaps() override;

 private:
  QString current_;
  bool chosen_ = false;
};

}  // namespace lorvane
