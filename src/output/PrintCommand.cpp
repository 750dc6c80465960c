#include "output/PrintCommand.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "items/TellItemNotices.h"
#include "output/PrinterMetrics.h"
#include "drawing/RunDatabase.h"
#include "output/SheetPreview.h"
#include "drawing/SheetRenderer.h"
#include "output/PrintOptionsDialog.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "windowkit/BusyWindow.h"
#include "windowkit/ScreenPointer.h"
#include "base/CommonUtils.h"
#include "windowkit/ConfirmBox.h"
#include "store/DesignReader.h"
#include "store/SheetLayoutStore.h"
#include "store/Project.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("MainWindow");

// A document on the application's printer object.
class PrinterJob : public PrintJob {
 public:
  explicit PrinterJob(QPrinter& printer) : printer_(printer) {}
  void setDocumentName(const QString& name) override { printer_.setDocName(name); }
  bool startDocument() override { return painter_.begin(&printer_); }
  PrintTarget target() override { return printTargetFor(printer_, painter_); }
  void newPage() override {
    if (!printer_.newPage()) throw AppError(errnum::kPrinterError, QStringLiteral("Printer error"));
  }
  void endDocument() override { painter_.end(); }
  void killDocument() override {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
  }

 private:
  QPrinter& printer_;
  QPainter painter_;
};

// Is every pixel of that line of the sheet white? Only the first `count`
// pixels after the very first are looked at.
bool lineIsWhite(const QImage& image, bool row, int at, int count) {
  for (int k = 1; k <= count; ++k) {
    const int x = row ? k : at;
    const int y = row ? at : k;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
    if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return false;
  }
  return true;
}

bool stripIsClean(SheetPreview& preview, double twips, bool top, const char* procedure) {
  bool result = true;
  const bool marginShown = preview.marginVisible();
  guarded(QString::fromLatin1(procedure), kModule, [&] {
    preview.setMarginVisible(false);
    const double tppX = TwipsPerPixelX(preview), tppY = TwipsPerPixelY(preview);
    const int inner = static_cast<int>(RoundToLong(twips / (top ? tppY : tppX) - 1));
    const QSize size = top ? QSize(600, std::max(1, inner + 1)) : QSize(std::max(1, inner + 1), 400);
    const QImage sheet = preview.grabSheet(size);
    result = lineIsWhite(sheet, top, inner, top ? 599 : 399);
  });
  preview.setMarginVisible(marginShown);
  return result;
}

// The margin question: the strip's size in the display unit, and whether
// to print all the same.
bool askMargin(PrintPointer& pointer, const ViewSettings& view, const QString& opening, double twips,
               const QString& advice) {
  const QString text = opening + marginSizeText(twips, view.unitFactor()) + " " + view.unitName() + ".\r\n" + advice +
                       "\r\nDo you want to continue printing?";
  return pointer.ask([&] { return confirmOkCancel(text, QStringLiteral("Margin"), ConfirmAnswer::OK); });
}

// Asks about each unprintable strip of the printer, as set up now, that the
// sheet's labels may reach: the left and top ones where the preview shows
// ink on the strip's inner edge, the bottom and right ones where the labels
// end inside them. False when the user answered Cancel.
bool marginsAccepted(SheetPreview& preview, PrinterSystem& printers, const SheetLayoutValues& layout,
                     const std::optional<LabelValues>& label, PrintPointer& pointer) {
  const ViewSettings& view = preview.viewSettings();
  const PrinterDeviceCaps caps = printers.currentCaps();
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
  printerMargins(printers, left, right, top, bottom);
  const double leftTwips = RoundHalfEven(left * caps.twipsPerPixelX);
  const double rightTwips = RoundHalfEven(right * caps.twipsPerPixelX);
  const double topTwips = RoundHalfEven(top * caps.twipsPerPixelY);
  const double bottomTwips = RoundHalfEven(bottom * caps.twipsPerPixelY);
  const double paperWidth = caps.physicalWidth * caps.twipsPerPixelX;
  const double paperHeight = caps.physicalHeight * caps.twipsPerPixelY;

  if (leftTwips > layout.leftMargin && !isLeftMarginClean(preview, leftTwips) &&
      !askMargin(pointer, view, "The selected printer has an unprintable area on the left margin of ", leftTwips,
                 "Your current layout could go over this unprintable area, to correct this either increase your "
                 "left margin at page setup or move the objects on the label a bit to the right."))
    return false;
  if (topTwips > layout.topMargin && !isTopMarginClean(preview, topTwips) &&
      !askMargin(pointer, view, "The selected printer has an unprintable area on the top margin of ", topTwips,
                 "Your current layout could go over this unprintable area, to correct this either increase your "
                 "top margin at page setup or move the objects on the label a bit to the bottom."))
    return false;
  if (!label) return true;
  // Rows and columns as stored: a 0 is not taken as 1 here.
  const double rows = layout.rows;
  const double cols = layout.cols;
  const double bottomEnd = layout.topMargin + label->height * rows + layout.verticalSpacing * (rows - 1);
  const double rightEnd = layout.leftMargin + label->width * cols + layout.horizontalSpacing * (cols - 1);
  if (bottomTwips > paperHeight - bottomEnd &&
      !askMargin(pointer, view, "The selected printer has an unprintable area on the bottom margin of ", bottomTwips,
                 "Your printer could possibly cut off the bottom part of your printout."))
    return false;
  if (rightTwips > paperWidth - rightEnd &&
      !askMargin(pointer, view, "The selected printer has an unprintable area on the right margin of ", rightTwips,
                 "Your printer could possibly cut off the right part of your printout."))
    return false;
  return true;
}

// Sets the sheet's orientation on the printer; where the printer does not
// take it, asks whether to print all the same. False when the user said No.
bool orientationSet(QPrinter& printer, QPageLayout::Orientation wanted, PrintPointer& pointer) {
  const bool set = printer.setPageOrientation(wanted);
  if (set && printer.pageLayout().orientation() == wanted) return true;
  return pointer.ask([] {
    return showMessageBox(QStringLiteral("Unable to Set Page Orientation on Printer, Make sure you have the appropriate "
                                         "User Rights to do this, do you want to continue?"),
                          MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::No;
  });
}

}  // namespace

QString printJobName(const QString& projectFile) {
  const QFileInfo file(projectFile);
  if (projectFile.isEmpty() || file.absoluteFilePath() == QFileInfo(AppPaths::workFile()).absoluteFilePath())
    return QStringLiteral("New Project");
  return file.fileName();
}

QString marginSizeText(double twips, double unitFactor) {
  return formatNumber(RoundHalfEven((twips + 0.5) / unitFactor, 2));
}

bool isLeftMarginClean(SheetPreview& preview, double width) {
  return stripIsClean(preview, width, false, "isLeftMarginClean");
}

bool isTopMarginClean(SheetPreview& preview, double height) {
  return stripIsClean(preview, height, true, "isTopMarginClean");
}

QPageSize::PageSizeId printedPaper(QPageSize::PageSizeId paper) {
  // Letter Small is Letter's size, which the printer reports as Letter.
  return paper == QPageSize::Letter ? QPageSize::A4 : paper;
}

PrintPointer::~PrintPointer() {
  if (busy_) SetScreenMousePointer(MousePointer::Default);
}

void PrintPointer::busy() {
  busy_ = true;
  SetScreenMousePointer(MousePointer::Hourglass);
}

bool PrintPointer::ask(const std::function<bool()>& question) {
  SetScreenMousePointer(MousePointer::Default);
  const bool answer = question();
  if (busy_) SetScreenMousePointer(MousePointer::Hourglass);
  return answer;
}

std::optional<PrintPlan> planPrint(SheetPreview& preview, PrinterSystem& printers, bool skipDialog,
                                   PrintPointer& pointer) {
  PrintOptionsDialog dialog(printers);
  dialog.setEndPage(static_cast<std::int32_t>(preview.lastPage));
  applyAppIcon(&dialog);
  dialog.fillPrinterList();
  if (skipDialog)
    dialog.setResult(QDialog::Accepted);
  else
    runModal(dialog);
  if (dialog.result() != QDialog::Accepted) return std::nullopt;
  pointer.busy();

  PrintPlan plan;
  plan.copies = dialog.copies();
  plan.lastPage = preview.lastPage;
  switch (dialog.pageRange()) {
    case PrintOptionsDialog::PageRange::AllPages: break;
    case PrintOptionsDialog::PageRange::CurrentPage: plan.firstPage = plan.lastPage = preview.pageNumber; break;
    case PrintOptionsDialog::PageRange::Pages:
      plan.firstPage = dialog.fromPage();
      plan.lastPage = dialog.toPage();
      break;
  }

  QPrinter& printer = printers.printer();
  const QPageSize::PageSizeId paper = printer.pageLayout().pageSize().id();
  plan.paper = printedPaper(paper);
  if (plan.paper != paper) printer.setPageSize(QPageSize(plan.paper));

  // Without a page layout the printer prints as it is, unasked.
  Database& db = runDatabase(preview.project());
  const std::optional<SheetLayoutValues> layout = readSheetLayout(db);
  if (!layout) return plan;
  if (!marginsAccepted(preview, printers, *layout, readCurrentLabel(db), pointer)) return std::nullopt;
  plan.orientation = layout->orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (!orientationSet(printer, *plan.orientation, pointer)) return std::nullopt;
  return plan;
}

namespace {

// Adds `failure` to what a run tells unless it is there already: a print
// that meets the same trouble on every page tells it once.
void gather(std::vector<Failure>& told, const Failure& failure) {
  if (std::find(told.begin(), told.end(), failure) == told.end()) told.push_back(failure);
}

// The copies of a print run, gathering into `outcome` what they meet. An
// error leaves it with the window back and the progress window gone.
void printCopies(SheetPreview& preview, PrinterSystem& printers, const PrintPlan& plan,
                 const PrintJobFactory& makeJob, PrintRunOutcome& outcome) {
  const long copies = plan.copies, firstPage = plan.firstPage, lastPage = plan.lastPage;
  Database* db = &runDatabase(preview.project());
  // Every page of every copy draws from one reading of the design, inside
  // one read of the project; the rows are read page by page.
  struct ReadAcrossRun {
    Database& db;
    bool own = !db.inTransaction();
    explicit ReadAcrossRun(Database& d) : db(d) {
      if (own) db.begin();
    }
    ~ReadAcrossRun() {
      guarded(QStringLiteral("printLabels"), kModule, [&] {
        if (own && db.inTransaction()) db.commit();
      });
    }
  } readAcrossRun(*db);
  BusyWindow busy(preview.window());
  struct EndProgress {
    SheetPreview& preview;
    ~EndProgress() { preview.endProgress(); }
  } endProgress{preview};

  SheetRenderer sheet(preview.project());
  sheet.setLayout(preview.sheetLayout());
  const double runLabels = double(sheet.labelsOnPages(firstPage, lastPage)) * double(std::max(0L, copies));
  double labelsBefore = 0;
  SheetFeedback feedback;
  feedback.progress = [&](double done, double, const QString& status) {
    return preview.reportProgress(labelsBefore + done, runLabels, status);
  };
  feedback.notice = [&](const Failure& notice) { gather(outcome.told, notice); };
  sheet.setFeedback(std::move(feedback));

  for (long copy = 1; copy <= copies; ++copy) {
    std::unique_ptr<PrintJob> job = makeJob ? makeJob() : nullptr;
    if (!job) job = std::make_unique<PrinterJob>(printers.printer());
    job->setDocumentName(printJobName(preview.project().file()));
    if (!job->startDocument()) throw AppError(errnum::kPrinterError, QStringLiteral("Printer error"));
    const PrintTarget target = job->target();
    PageOutput output;
    output.printer = &target;
    long printed = 0;
    for (long p = firstPage; p <= lastPage; ++p) {
      ++printed;
      PageDrawn drawn = sheet.drawPage(p, output);
      addItemNotices(outcome.notices, std::move(drawn.notices));
      if (drawn.failure) gather(outcome.told, *drawn.failure);
      if (drawn.cancelled) {
        job->killDocument();
        outcome.cancelled = true;
        return;
      }
      labelsBefore += double(sheet.pageCount().labels);
      if (p < lastPage) job->newPage();
    }
    // A run without a page leaves nothing to send.
    if (printed == 0)
      job->killDocument();
    else
      job->endDocument();
  }
  // The preview still shows its page: the pages went to the printer through
  // a renderer of their own.
}

}  // namespace

PrintRunOutcome runPrint(SheetPreview& preview, PrinterSystem& printers, const PrintPlan& plan,
                         const PrintJobFactory& makeJob) {
  PrintRunOutcome outcome;
  try {
    printCopies(preview, printers, plan, makeJob, outcome);
  } catch (...) {
    qCWarning(logOutput) << "printing failed";  // the error reporter logs what went wrong
    gather(outcome.told, failureFromCurrentException(QStringLiteral("printLabels"), kModule));
  }
  return outcome;
}

void tellPrintRun(const PrintRunOutcome& outcome) {
  for (const Failure& failure : outcome.told) showFailure(failure);
  tellItemNotices(outcome.notices);
  if (outcome.cancelled)
    showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
}

void printLabels(SheetPreview& preview, PrinterSystem& printers, const PrintJobFactory& makeJob, bool skipDialog) {
  try {
    PrintRunOutcome printed;
    {
      PrintPointer pointer;
      const std::optional<PrintPlan> plan = planPrint(preview, printers, skipDialog, pointer);
      if (!plan) return;
      printed = runPrint(preview, printers, *plan, makeJob);
    }
    // Told once the print is over and the window is back.
    tellPrintRun(printed);
  } catch (...) {
    qCWarning(logOutput) << "printing failed";  // the error reporter logs what went wrong
    ReportError(QStringLiteral("printLabels"), kModule);
  }
}

}  // namespace lorvane
