#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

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

// The installed printers, the application's current printer and the
// printer object print code works on. The main window owns the Qt (CUPS)
// one and hands it to the print commands; tests hand in a fake so that they
// need no print queue.
class PrinterSystem {
 public:
  PrinterSystem();
  virtual ~PrinterSystem();
  PrinterSystem(const PrinterSystem&) = delete;
  PrinterSystem& operator=(const PrinterSystem&) = delete;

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

  // The application's printer object: print code sets paper and orientation
  // on it and paints on it. Made on first use and kept as long as this
  // system, so its settings stay for the session.
  QPrinter& printer();

 private:
  std::unique_ptr<QPrinter> printer_;
};

// The page of `printer` as it is set up now, measured with no questions
// about whether the printer is real.
PrinterDeviceCaps measurePage(const QPrinter& printer);

// The current printer's resolution in dots per inch; 0 when there is no
// printer or it cannot be measured. Never reports.
std::int32_t GetPrinterDPI(PrinterSystem& printers);

// The widths of the unprintable strips along the paper's left, right, top
// and bottom edges of the current printer, in printer pixels. An error is
// reported and leaves the four values as the caller gave them.
void printerMargins(PrinterSystem& printers, std::int32_t& left, std::int32_t& right, std::int32_t& top, std::int32_t& bottom);

// The Qt printer system: QPrinterInfo for the list, its printer object for
// the page.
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
