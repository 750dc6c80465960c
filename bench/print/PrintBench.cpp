// The print run, the preview and Save as Image of a label bound to imported
// rows, through the program's own commands, and read back afterwards.
//
// Data: a text file with the header "Code,Name" and rows i = 1..N, "C%07d"
// and "Customer %d", imported through the real import. The label is 3000 x
// 1000 twips with a Code 128 barcode bound to Code (readable text on, the
// designer's default font) and a text item bound to Name, on the default
// sheet (12 x 3 on A4, from slot 1), one copy each.
//
// PrintRun/N: the print command after the print dialog's OK, every page,
// onto a QPrinter writing a PDF at its high resolution, until the file is
// closed, with the file's size in MiB as pdf_MB (as the floor gives it).
// PrintFromWindow/N: the same print as a user runs it: the main window
// start-up makes, on a project file holding that label and those rows,
// File > Print Preview, then the preview's Print and the print dialog's
// OK, with the real progress window; a PDF job in place of the printer.
// Timed from the click on Print until the PDF is closed.
// PreviewPage/rows:N/last:L: the preview laying out its first (L 0) or last
// (L 1) page, as the page buttons do. SaveAsImageRun/1000: the Save as Image
// command, PNG at 300 dpi, every row; SaveAsImageFromWindow/1000: the same
// through the main window's "Save as Image" button.
//
// Every run reads back what it produced (the PDF's pages, its labels and the
// barcodes of its first, middle and last page; the images written; the
// preview's page) and fails when it is wrong. The peak_MB of the print and
// Save as Image runs is the peak resident memory in MiB from the run's
// start (once its project is made; for the window cases, from the
// program's start) until before the read-back, so it does not depend on
// the runs before it. A message or a dialog the run does not expect ends
// it with its text: no run waits on a dialog.
//
// With LORVANE_BENCH_OUT set, the PDFs are kept there as PrintRun-<N>.pdf
// and PrintFromWindow-<N>.pdf, and the images in images/.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "base/ErrorReporter.h"
#include "windowkit/ProgressPopup.h"
#include "base/ViewSettings.h"
#include "datasource/engine/DataImport.h"
#include "datasource/engine/SourceConsent.h"
#include "output/PrintCommand.h"
#include "output/PrintOptionsDialog.h"
#include "output/PrinterMetrics.h"
#include "output/SaveAsImage.h"
#include "output/SheetPreview.h"
#include "platform/Database.h"
#include "platform/Memory.h"
#include "windowkit/Prompt.h"
#include "windowkit/ShownUserWindows.h"
#include "platform/Settings.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"
#include "support/PrintedOutput.h"

namespace {

using namespace lorvane;

constexpr long kLabelsPerPage = 36;

long pagesFor(long rows) { return (rows + kLabelsPerPage - 1) / kLabelsPerPage; }

// One printer: its printer object writing a PDF, with no unprintable
// strip.
class PdfPrinters : public PrinterSystem {
 public:
  QStringList printerNames() override { return {QStringLiteral("PDF")}; }
  QString defaultPrinterName() override { return QStringLiteral("PDF"); }
  void makeCurrent(const QString&) override {}
  QString currentName() override { return QStringLiteral("PDF"); }
  PrinterDeviceCaps currentCaps() override { return measurePage(printer()); }
};

// A print job onto its own PDF printer at the high resolution the
// application's printer has (A4, no unprintable strip).
class PdfJob : public PrintJob {
 public:
  explicit PdfJob(const QString& path) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer_.setOutputFileName(path);
  }
  bool startDocument() override { return painter_.begin(&printer_); }
  PrintTarget target() override { return printTargetFor(printer_, painter_); }
  void newPage() override { printer_.newPage(); }
  void endDocument() override { painter_.end(); }
  void killDocument() override { painter_.end(); }

 private:
  QPrinter printer_;
  QPainter painter_;
};

// Answers as a user who prints: OK in the print dialog, 300 dpi in the
// resolution list of Save as Image, the chosen image name in the save
// dialog. Every other message, question or dialog is a refusal: it is
// answered No, Cancel or OK at once and ends the run with its text.
class BenchPrompt : public Prompt {
 public:
  QString imagePath;
  QStringList refusals;

  MessageAnswer message(const QString& text, MessageButtons buttons, MessageIcon, const QString&) override {
    refusals << text;
    switch (buttons) {
      case MessageButtons::OK: return MessageAnswer::OK;
      case MessageButtons::YesNo: return MessageAnswer::No;
      default: return MessageAnswer::Cancel;
    }
  }
  void showModal(QDialog& dialog) override {
    if (auto* settings = qobject_cast<PrintOptionsDialog*>(&dialog)) {
      settings->okButton()->click();
    } else if (auto* resolution = qobject_cast<ResolutionDialog*>(&dialog)) {
      resolution->resolutionBox()->setCurrentIndex(resolution->resolutionBox()->findData(300));
      resolution->okButton()->click();
    } else {
      refusals << QStringLiteral("a dialog the run does not expect: ") + dialog.objectName();
      dialog.reject();
    }
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    return imagePath;
  }
};

// A project holding the label and N imported rows, as "Work.trp" in a
// folder of its own, which is also the data folder until another is set.
class PrintProject : public bench::ScratchProject {
 public:
  explicit PrintProject(long rows) {
    bench::useAsDataFolder(dir.path());
    writeSetting("PageSetup", "DontShow", "1");
    {
      Transaction design(db);
      db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type",)"
                 R"( "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 3000, 1000, 0, '1', 2, 0))");
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1))");
      db.execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height",)"
                 R"( "Bar code Type", "Source Type", "Alignment", "Display Value", "Rows", "Cols", "EC Level",)"
                 R"( "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",)"
                 R"( "Back Color", "Show Text", "Allow Full Scalling", "Orientation", "Locked") VALUES)"
                 R"( (2, 1, 150, 40, 2700, 600, 10, 1, 0, '{Code}', 13, 8, 2, 9, 'Arial', 0, 0, 0, 0, 0,)"
                 R"( 16777215, 1, 0, 0, 0))");
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 1, 2, 1, 1))");
      db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
                 R"( "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough",)"
                 R"( "Underline", "Fore Color", "Back Color", "Locked", "Decimal Places", "ShowOnlyDecimalPlaces",)"
                 R"( "WordWrap") VALUES (3, 1, 150, 640, 2700, 360, 1, 0, '{Name}', 14.25, 'Arial', 0, 0, 0, 0,)"
                 R"( 0, 16777215, 0, '', 0, 0))");
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 2, 3, 2, 1))");
      design.commit();
    }
    const QString data = dir.filePath("rows.txt");
    {
      QFile file(data);
      file.open(QIODevice::WriteOnly | QIODevice::Text);
      QTextStream out(&file);
      out << "Code,Name\n";
      for (long i = 1; i <= rows; ++i) out << QString::asprintf("C%07ld,Customer %ld\n", i, i);
    }
    DBConnectionRow connection;
    connection.ConnectionType = ConnectionKind::TextFile;
    connection.DataSource = data;
    connection.Delimiter = QStringLiteral(",");
    connection.FirstRowFieldNames = true;
    writeConnection(db, connection);
    const ImportOutcome imported = importRows(&db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Logged);
    if (!imported.imported()) qFatal("import failed: %s", qPrintable(imported.reason));
  }
};

struct Fixture {
  Fixture() {
    setPrompt(&prompt);
    QPrinter& printer = printers.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }
  ~Fixture() {
    setPrompt(nullptr);
  }
  // Ends the run with the first refusal; true when there was one.
  bool refused(benchmark::State& state) {
    if (prompt.refusals.isEmpty()) return false;
    bench::failRun(state, QStringLiteral("refused: ") + prompt.refusals.first());
    return true;
  }
  PdfPrinters printers;
  BenchPrompt prompt;
};

// Checks the printed run of `rows` rows: its page count, and (`readLabels`)
// every row's label exactly once and the barcodes of the first,
// middle and last page scanning as their rows. "" when all is right.
QString checkPrintedRun(const QString& pdf, long rows, bool readLabels, const SheetLayout& sheet) {
  const long pages = pagesFor(rows);
  const int printed = bench::pdfPageCount(pdf);
  if (printed != pages) return QStringLiteral("the PDF has %1 pages, not %2").arg(printed).arg(pages);
  if (!readLabels) return {};
  // The text comes out in reading order, which need not be the sheet's.
  QList<long> customers = bench::customersInPdf(pdf);
  if (customers.size() != rows) return QStringLiteral("the PDF holds %1 labels, not %2").arg(customers.size()).arg(rows);
  std::sort(customers.begin(), customers.end());
  for (long i = 0; i < rows; ++i)
    if (customers[i] != i + 1) return QStringLiteral("row %1 is not printed once").arg(i + 1);
  const int dpi = 300;
  const double k = dpi / 1440.0;
  for (const long page : {1L, (pages + 1) / 2, pages}) {
    const QImage image = bench::pdfPage(pdf, static_cast<int>(page), dpi);
    if (image.isNull()) return QStringLiteral("page %1 of the PDF cannot be drawn").arg(page);
    for (long slot = 1; slot <= kLabelsPerPage; ++slot) {
      const long row = (page - 1) * kLabelsPerPage + slot;
      const QRectF place = sheet.slotRect(slot);
      const QRect label(QRectF(place.left() * k, place.top() * k, place.width() * k, place.height() * k).toRect());
      const QString scanned = bench::decodeCode128(image.copy(label));
      const QString expected = row <= rows ? QString::asprintf("C%07ld", row) : QString();
      if (scanned != expected)
        return QStringLiteral("slot %1 of page %2 scans as \"%3\", not \"%4\"").arg(slot).arg(page).arg(scanned, expected);
    }
  }
  return {};
}

// The size of the file in MiB, as the floor gives it.
double pdfMegabytes(const QString& pdf) { return static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0); }

void PrintRun(benchmark::State& state) {
  Fixture fixture;
  const long rows = static_cast<long>(state.range(0));
  PrintProject project(rows);
  ViewSettings view;
  SheetPreview preview(project.project, view);
  preview.hooks().progress = [](double, double, const QString&) { return false; };
  preview.hooks().progressDone = [] {};
  preview.prepareSheet();
  preview.layOutSheet(SheetPreview::ChangedPosition::None);
  const QString pdf = project.dir.filePath("run.pdf");
  bench::startPeakMemory();
  for (auto _ : state) {
    fixture.printers.printer().setOutputFileName(pdf);
    printLabels(preview, fixture.printers, {}, true);
    if (fixture.refused(state)) return;
  }
  state.counters["pages"] = static_cast<double>(bench::pdfPageCount(pdf));
  state.counters["labels"] = static_cast<double>(rows);
  state.counters["pdf_MB"] = pdfMegabytes(pdf);
  bench::keepOutput(pdf, QStringLiteral("PrintRun-%1.pdf").arg(rows));
  bench::recordPeakMemory(state);
  const QString wrong = checkPrintedRun(pdf, rows, false, preview.sheetLayout());
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}
BENCHMARK(PrintRun)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The program as start-up makes it, on a project file with the label and N
// rows, in a data folder of its own; no update check, and an error report
// ends the run instead of opening its window.
class ProgramOnProject {
 public:
  ProgramOnProject(long rows, Fixture& fixture) : project_(rows) {
    // The project file is the scratch project's database, closed.
    project_.project.setDatabase(nullptr);
    project_.db.close();
    projectFile_ = files_.filePath(QStringLiteral("Labels.tri"));
    QFile::copy(project_.path(), projectFile_);
    bench::useAsDataFolder(home_.path());
    writeSetting("PageSetup", "DontShow", "1");
    writeSetting("Check", "Updates", "1");
    // The rows' file lies beside the scratch project, not the project
    // file: the user chose it once with "Browse".
    rememberChosenFile(project_.dir.filePath(QStringLiteral("rows.txt")));

    StartupServices services = standardStartupServices();
    services.runUpdateCheck = nullptr;
    services.installErrorReportWindow = [&fixture](ErrorReporter& reporter) {
      QObject::connect(&reporter, &ErrorReporter::reportReady, [&fixture](const ErrorReport& report) {
        fixture.prompt.refusals << QStringLiteral("an error report: ") + report.fullText;
      });
    };
    // The peak counts from the program's start, not from the making of its
    // project file or the runs before.
    bench::startPeakMemory();
    program_ = startProgram(projectFile_, false, services);
  }
  ~ProgramOnProject() {
    if (program_ && program_->mainWindow) program_->mainWindow->close();
    program_.reset();
  }

  MainWindow* window() const { return program_ ? program_->mainWindow.get() : nullptr; }
  QString folder() const { return files_.path(); }

 private:
  PrintProject project_;
  QTemporaryDir files_;
  QTemporaryDir home_;
  QString projectFile_;
  std::unique_ptr<RunningProgram> program_;
};

void PrintFromWindow(benchmark::State& state) {
  Fixture fixture;
  const long rows = static_cast<long>(state.range(0));
  ProgramOnProject program(rows, fixture);
  MainWindow* frame = program.window();
  if (!frame) return bench::failRun(state, QStringLiteral("the program did not start"));
  const QString pdf = program.folder() + QStringLiteral("/run.pdf");
  frame->setPrinters(&fixture.printers);
  frame->setPrintJobFactory([pdf] { return std::make_unique<PdfJob>(pdf); });

  // File > Print Preview, as the designer's menu gives it.
  auto* previewCommand = frame->findChild<QAction*>(QStringLiteral("printPreviewAction"));
  if (!previewCommand || !previewCommand->isEnabled())
    return bench::failRun(state, QStringLiteral("File > Print Preview is not there"));
  previewCommand->trigger();
  if (fixture.refused(state)) return;
  SheetPreview* preview = frame->previewMode().preview();
  if (!preview || preview->lastPage != pagesFor(rows))
    return bench::failRun(state, QStringLiteral("the preview does not show the run"));

  ProgressRun& progress = preview->progressRun();
  int mostWindows = 0;
  for (auto _ : state) {
    progress.resetMostAlive();
    frame->printButton()->click();
    mostWindows = std::max(mostWindows, progress.mostAlive());
    if (fixture.refused(state)) return;
  }
  // The program's own peak: reading the PDF back below holds its whole text.
  bench::recordPeakMemory(state);
  bench::keepOutput(pdf, QStringLiteral("PrintFromWindow-%1.pdf").arg(rows));
  const QList<long> labels = bench::customersInPdf(pdf);
  state.counters["labels"] = static_cast<double>(labels.size());
  state.counters["pages"] = static_cast<double>(bench::pdfPageCount(pdf));
  state.counters["progress_windows"] = static_cast<double>(mostWindows);
  state.counters["pdf_MB"] = pdfMegabytes(pdf);
  const QString wrong = checkPrintedRun(pdf, rows, true, preview->sheetLayout());
  if (!wrong.isEmpty()) return bench::failRun(state, wrong);
  if (progress.windowsAlive() != 0)
    bench::failRun(state, QStringLiteral("a progress window outlived the run"));
}
BENCHMARK(PrintFromWindow)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// PreviewPage/N/first and /last: the preview laying out its first or last
// page of N rows, as the page buttons do, with the progress window. The
// project is made once; its first layout is timed apart as
// PreviewFirstLayout, on rows numbered by "Count" as an import leaves them.
struct PreviewProject {
  explicit PreviewProject(long rows) : rows(rows), project(rows) { preview.prepareSheet(); }
  long rows;
  PrintProject project;
  ViewSettings view;
  SheetPreview preview{project.project, view};
};

std::unique_ptr<PreviewProject> made;

PreviewProject& previewProject(long rows) {
  if (!made || made->rows != rows) {
    made.reset();
    made = std::make_unique<PreviewProject>(rows);
  }
  return *made;
}

// Checks that the preview shows page `page` of the run: its page count and
// the Count of each slot's label. "" when all is right.
QString checkPreviewPage(const PreviewProject& p, long page) {
  if (p.preview.lastPage != pagesFor(p.rows))
    return QStringLiteral("the preview counts %1 pages, not %2").arg(p.preview.lastPage).arg(pagesFor(p.rows));
  const auto& placed = p.preview.labelSlots();
  for (long slot = 1; slot <= kLabelsPerPage; ++slot) {
    const long row = (page - 1) * kLabelsPerPage + slot;
    const QString expected = row <= p.rows ? QString::number(row) : QStringLiteral("0");
    const QString shown = slot <= static_cast<long>(placed.size()) ? placed[static_cast<size_t>(slot - 1)].tag : QString();
    if (shown != expected) return QStringLiteral("slot %1 shows row %2, not %3").arg(slot).arg(shown, expected);
  }
  return {};
}

void PreviewFirstLayout(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    state.PauseTiming();
    PreviewProject& p = previewProject(static_cast<long>(state.range(0)));
    p.preview.pageNumber = 1;
    state.ResumeTiming();
    p.preview.layOutSheet(SheetPreview::ChangedPosition::None);
  }
  if (fixture.refused(state)) return;
  bench::recordPeakMemory(state);
  const QString wrong = checkPreviewPage(previewProject(static_cast<long>(state.range(0))), 1);
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}
BENCHMARK(PreviewFirstLayout)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void PreviewPage(benchmark::State& state) {
  Fixture fixture;
  PreviewProject& p = previewProject(static_cast<long>(state.range(0)));
  p.preview.pageNumber = 1;
  p.preview.layOutSheet(SheetPreview::ChangedPosition::None);
  const long page = state.range(1) == 0 ? 1 : p.preview.lastPage;
  for (auto _ : state) {
    p.preview.pageNumber = page;
    p.preview.layOutSheet(SheetPreview::ChangedPosition::None);
  }
  if (fixture.refused(state)) return;
  state.counters["page"] = static_cast<double>(page);
  bench::recordPeakMemory(state);
  const QString wrong = checkPreviewPage(p, page);
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}
BENCHMARK(PreviewPage)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({1000, 1})
    ->ArgNames({"rows", "last"})
    ->Unit(benchmark::kMillisecond);

// The images Save as Image wrote into `folder` for `rows` rows: one PNG per
// row at 300 dpi. "" when all is right.
QString checkImages(const QString& folder, long rows) {
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.PNG")}, QDir::Files);
  if (files.size() != rows) return QStringLiteral("%1 images written, not %2").arg(files.size()).arg(rows);
  for (const long row : {1L, rows}) {
    const QImage image(folder + QStringLiteral("/Label%1.PNG").arg(row));
    if (image.width() != 625 || image.height() != 208)
      return QStringLiteral("image %1 is %2 x %3, not 625 x 208").arg(row).arg(image.width()).arg(image.height());
  }
  return {};
}

void emptyFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
}

QString imageFolder(const QString& fallback) {
  return bench::outputFolder().isEmpty() ? fallback : bench::outputFolder() + QStringLiteral("/images");
}

void SaveAsImageRun(benchmark::State& state) {
  Fixture fixture;
  const long rows = static_cast<long>(state.range(0));
  PrintProject project(rows);
  const QString folder = imageFolder(project.dir.filePath("images"));
  fixture.prompt.imagePath = folder + QStringLiteral("/Label.png");
  bench::startPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    emptyFolder(folder);
    state.ResumeTiming();
    saveAsImage(project.project, fixture.printers, nullptr);
    if (fixture.refused(state)) return;
  }
  state.counters["images"] = static_cast<double>(QDir(folder).entryList(QDir::Files).size());
  bench::recordPeakMemory(state);
  const QString wrong = checkImages(folder, rows);
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}
BENCHMARK(SaveAsImageRun)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveAsImageFromWindow(benchmark::State& state) {
  Fixture fixture;
  const long rows = static_cast<long>(state.range(0));
  ProgramOnProject program(rows, fixture);
  MainWindow* frame = program.window();
  if (!frame) return bench::failRun(state, QStringLiteral("the program did not start"));
  frame->setPrinters(&fixture.printers);
  if (!frame->saveAsImageButton()->isEnabled())
    return bench::failRun(state, QStringLiteral("Save as Image is not enabled"));
  const QString folder = imageFolder(program.folder() + QStringLiteral("/images"));
  fixture.prompt.imagePath = folder + QStringLiteral("/Label.png");
  for (auto _ : state) {
    state.PauseTiming();
    emptyFolder(folder);
    state.ResumeTiming();
    frame->saveAsImageButton()->click();
    if (fixture.refused(state)) return;
  }
  state.counters["images"] = static_cast<double>(QDir(folder).entryList(QDir::Files).size());
  bench::recordPeakMemory(state);
  const QString wrong = checkImages(folder, rows);
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}
BENCHMARK(SaveAsImageFromWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the program does at its start.
  lorvane::keepFreedMemoryForReuse();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The windows the lower layers show their work and messages in, as the
  // program installs them.
  lorvane::ShownUserWindows windows;
  lorvane::setUserWindows(&windows);
  const int code = lorvane::bench::runBenchmarks(argc, argv);
  // The preview's widget goes before the application.
  made.reset();
  return code;
}
