// The print run and Save as Image of a label bound to imported rows, through
// the program's own commands.
//
// Data: a text file with the header "Code,Name" and rows i = 1..N, "C%07d"
// and "Customer %d", imported through the real import. The label is 3000 x
// 1000 twips with a Code 128 barcode bound to Code (readable text on, the
// designer's default font) and a text item bound to Name, on the default
// sheet (12 x 3 on A4, from slot 1), one copy each.
//
// PrintRun/N: the print command after the print dialog's OK, every page,
// onto a QPrinter writing a PDF at its high resolution, until the file is
// closed. SaveAsImageRun/1000: the Save as Image command, PNG at 300 dpi,
// every row. With LORVANE_BENCH_OUT set, the last PDF is kept as
// PrintRun-<N>.pdf and the images in images/ there.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTextStream>
#include <memory>

#include "datasource/DataImport.h"
#include "output/PrintCommand.h"
#include "output/PrinterMetrics.h"
#include "output/SaveAsImage.h"
#include "output/SheetPreview.h"
#include "platform/Database.h"
#include "platform/Memory.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "base/ViewSettings.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

using namespace lorvane;

// One printer: the application's printer object writing a PDF, with no
// unprintable strip.
class PdfPrinters : public PrinterSystem {
 public:
  QStringList printerNames() override { return {QStringLiteral("PDF")}; }
  QString defaultPrinterName() override { return QStringLiteral("PDF"); }
  void makeCurrent(const QString&) override {}
  QString currentName() override { return QStringLiteral("PDF"); }
  PrinterDeviceCaps currentCaps() override { return measurePage(Printer()); }
};

// Answers as a user who agrees to everything; the resolution list of Save
// as Image gets 300 dpi.
class AgreeingPrompt : public Prompt {
 public:
  QString imagePath;
  MessageAnswer message(const QString& text, MessageButtons buttons, MessageIcon, const QString&) override {
    lastMessage = text;
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes : MessageAnswer::OK;
  }
  void showModal(QDialog& dialog) override {
    if (auto* resolution = qobject_cast<ResolutionDialog*>(&dialog)) {
      resolution->resolutionBox()->setCurrentIndex(resolution->resolutionBox()->findData(300));
      resolution->okButton()->click();
    }
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return imagePath; }
  QString lastMessage;
};

// A project holding the label and N imported rows.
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
    QString message;
    if (importRows(&db, ImportProgress::Hidden, message, true, true) != ImportResult::Imported)
      qFatal("import failed: %s", qPrintable(message));
  }
};

struct Fixture {
  Fixture() {
    setPrinterSystem(&printers);
    setPrompt(&prompt);
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }
  ~Fixture() {
    setPrompt(nullptr);
    setPrinterSystem(nullptr);
  }
  PdfPrinters printers;
  AgreeingPrompt prompt;
};

void PrintRun(benchmark::State& state) {
  Fixture fixture;
  PrintProject project(static_cast<long>(state.range(0)));
  ViewSettings view;
  SheetPreview preview(project.project, view);
  preview.hooks().progress = [](double, double, const QString&) { return false; };
  preview.hooks().progressDone = [] {};
  preview.prepareSheet();
  preview.layOutSheet(SheetPreview::ChangedPosition::None);
  const QString pdf = project.dir.filePath("run.pdf");
  for (auto _ : state) {
    Printer().setOutputFileName(pdf);
    printLabels(preview, {}, true);
  }
  state.counters["pages"] = static_cast<double>(preview.lastPage);
  state.counters["labels"] = static_cast<double>(state.range(0));
  bench::keepOutput(pdf, QStringLiteral("PrintRun-%1.pdf").arg(state.range(0)));
  bench::recordPeakMemory(state);
}
BENCHMARK(PrintRun)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// PreviewPage/N/first and /last: the preview laying out its first or last
// page of N rows, as the page buttons do. The project is made once; its
// first layout is timed apart as PreviewFirstLayout, on rows indexed by
// "Count" as an import leaves them.
struct PreviewProject {
  explicit PreviewProject(long rows) : project(rows) {
    preview.hooks().progress = [](double, double, const QString&) { return false; };
    preview.hooks().progressDone = [] {};
    preview.prepareSheet();
  }
  PrintProject project;
  ViewSettings view;
  SheetPreview preview{project.project, view};
};

std::unique_ptr<PreviewProject> made;
long madeRows = 0;

PreviewProject& previewProject(long rows) {
  if (!made || madeRows != rows) {
    made.reset();
    made = std::make_unique<PreviewProject>(rows);
    madeRows = rows;
  }
  return *made;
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
  bench::recordPeakMemory(state);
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
  state.counters["page"] = static_cast<double>(page);
  bench::recordPeakMemory(state);
}
BENCHMARK(PreviewPage)->Args({1000000, 0})->Args({1000000, 1})->ArgNames({"rows", "last"})->Unit(benchmark::kMillisecond);

void SaveAsImageRun(benchmark::State& state) {
  Fixture fixture;
  PrintProject project(static_cast<long>(state.range(0)));
  QString folder = project.dir.filePath("images");
  if (!bench::outputFolder().isEmpty()) folder = bench::outputFolder() + QStringLiteral("/images");
  QDir().mkpath(folder);
  fixture.prompt.imagePath = folder + QStringLiteral("/Label.png");
  for (auto _ : state) saveAsImage(project.project, nullptr);
  state.counters["images"] = static_cast<double>(QDir(folder).entryList({QStringLiteral("*.png")}).size());
  bench::recordPeakMemory(state);
}
BENCHMARK(SaveAsImageRun)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the program does at its start.
  lorvane::keepFreedMemoryForReuse();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int code = lorvane::bench::runBenchmarks(argc, argv);
  // The preview's widget goes before the application.
  made.reset();
  return code;
}
