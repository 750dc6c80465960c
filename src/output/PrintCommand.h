#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "output/LabelRenderer.h"

namespace lorvane {

class PrinterSystem;

class SheetPreview;
class PrintOptionsDialog;

// One print document on the current printer. The program prints through
// the application's printer object; tests put in a job of their own so that
// no print queue is needed.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // The name the print queue shows for the document; set before it starts.
  virtual void setDocumentName(const QString& name) { static_cast<void>(name); }
  // Starts the document; false when the printer refuses.
  virtual bool startDocument() = 0;
  // The page being drawn, valid between start and end.
  virtual PrintTarget target() = 0;
  virtual void newPage() = 0;
  virtual void endDocument() = 0;
  // Ends the document early; whatever was sent may be dropped.
  virtual void killDocument() = 0;
};

// Makes the job for each copy; the printer system's printer when empty or
// when it makes none.
using PrintJobFactory = std::function<std::unique_ptr<PrintJob>()>;

// The print command of preview mode: printer, copies and page range, the
// paper and unprintable-margin checks, the orientation, then one job per
// copy (made by `makeJob`), page by page, each label drawn by the sheet
// engine straight onto the printer of `printers`. The preview shows its page
// again afterwards. `skipDialog` takes the print dialog's defaults without
// showing it (a print on a scan).
void printLabels(SheetPreview& preview, PrinterSystem& printers, const PrintJobFactory& makeJob = {},
                 bool skipDialog = false);

// The name a print job of the project saved as `projectFile` goes by: its
// file name, or "New Project" for the working copy of a project not yet
// saved.
QString printJobName(const QString& projectFile);

// Does the sheet as the preview shows it leave the inner edge of the
// unprintable strip (twips wide or high) free of ink?
bool isLeftMarginClean(SheetPreview& preview, double width);
bool isTopMarginClean(SheetPreview& preview, double height);

// The margin question's size: (twips + 0.5) / unitFactor (twips per display
// unit) to two decimals.
QString marginSizeText(double twips, double unitFactor);

}  // namespace lorvane
