#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace lorvane {

class PreviewMode;
class PrinterSystem;
class PrintJob;

// What printing on a scan needs of the designer and the main window.
struct ScanHooks {
  // The key buffer shown on the designer toolbar.
  std::function<QString()> buffer;
  std::function<void(const QString&)> setBuffer;
  // True while one of the designer's size boxes has the focus.
  std::function<bool()> sizeBoxHasFocus;
  // True while the label holds at least one item (Print Preview enabled).
  std::function<bool()> printPreviewEnabled;
  // Refresh of the imported rows; the data sources' own when empty.
  std::function<void(bool)> refreshImport;
  // Makes the print job of each copy; the printer of `printers` when empty.
  std::function<std::unique_ptr<PrintJob>()> makePrintJob;
  // The printers to print on: the main window's.
  std::function<PrinterSystem&()> printers;
};

// A keyboard-wedge scanner types a code and Enter into the designer; the
// code collects in the key buffer and Enter prints the labels of the rows
// whose "Barcode" column holds it, without the print dialog and without
// entering preview mode.
class ScanToPrint {
 public:
  explicit ScanToPrint(PreviewMode& previewMode) : previewMode_(previewMode) {}

  ScanHooks& hooks() { return hooks_; }

  // The designer's key handler: every character typed while it is active.
  void keyTyped(int keyAscii);
  bool busy() const { return scanBusy_; }

 private:
  void printScannedCode(const QString& code);
  QString buffer() const;
  void setBuffer(const QString& text);

  PreviewMode& previewMode_;
  ScanHooks hooks_;
  bool scanBusy_ = false;
};

}  // namespace lorvane
