#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/ItemNotice.h"
#include "drawing/LabelRenderer.h"
#include "platform/Outcome.h"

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

// A print as the user asked for it, with the printer set up for it: worked
// out, and every question asked, before the first page is drawn.
struct PrintPlan {
  long copies = 1;
  long firstPage = 1;
  long lastPage = 1;
  // The paper the printer prints the run on, set while the plan is made
  // (the unprintable margins are measured on it): the sheets are laid out
  // for A4, so a printer set to Letter prints on A4; any other paper stays.
  QPageSize::PageSizeId paper = QPageSize::A4;
  // The sheet's orientation, set on the printer while the plan is made;
  // nothing when the project has no page layout and the printer keeps its
  // own.
  std::optional<QPageLayout::Orientation> orientation;
};

// The paper a print on a printer set to `paper` runs on.
QPageSize::PageSizeId printedPaper(QPageSize::PageSizeId paper);

// The mouse pointer of a print: the hourglass from the print dialog's OK to
// the end of the print, however it ends; a question shows the default
// pointer while it waits for the answer.
class PrintPointer {
 public:
  PrintPointer() = default;
  ~PrintPointer();
  PrintPointer(const PrintPointer&) = delete;
  PrintPointer& operator=(const PrintPointer&) = delete;
  void busy();
  // Asks with the default pointer; the hourglass comes back afterwards.
  bool ask(const std::function<bool()>& question);

 private:
  bool busy_ = false;
};

// The print dialog (its defaults without showing it when `skipDialog`),
// then the paper, the unprintable-margin questions and the orientation on
// the printer of `printers`. Nothing when the user stopped: the dialog
// cancelled, Cancel at a margin question or No at the orientation question.
std::optional<PrintPlan> planPrint(SheetPreview& preview, PrinterSystem& printers, bool skipDialog,
                                   PrintPointer& pointer);

// What a print run came to, for the window to tell once the run is over
// and the window is back.
struct PrintRunOutcome {
  // What the run met, in the order it met it, each once: a warning about
  // the run, a page that could not be drawn, the error that ended the run.
  std::vector<Failure> told;
  // What the items met on its pages (a refused picture or font), each once.
  std::vector<ItemNotice> notices;
  bool cancelled = false;
};

// Prints a plan: each copy one job (made by `makeJob`, else on the printer
// of `printers`), page by page, each label drawn by the sheet engine
// straight onto the page. The window is busy and one progress window counts
// the labels of the whole run. It asks and tells nothing itself: a failed
// page goes into the outcome and the run goes on; an error (a printer that
// does not start the document) ends the run and goes into the outcome; on
// cancel the job being printed is dropped and no further one started.
PrintRunOutcome runPrint(SheetPreview& preview, PrinterSystem& printers, const PrintPlan& plan,
                         const PrintJobFactory& makeJob = {});

// Tells what a print run came to: what it met, in order, then what its
// items met, then the cancel.
void tellPrintRun(const PrintRunOutcome& outcome);

// The print command of preview mode: the plan, then its run, then what the
// run has to tell. The preview shows its page again afterwards.
// `skipDialog` takes the print dialog's defaults without showing it (a print
// on a scan).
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
