// The designer with a crowded label: rebuilding the surface after an edit,
// one step of dragging an item, and undo with redo. 100 texts and 50
// barcodes lie on the label, 150 of each kind of control in all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include "designer/DesignerLinks.h"
#include "designer/frmLabelLayout.h"
#include "platform/Database.h"
#include "shell/services/Globals.h"
#include "store/ProjectSchema.h"

namespace {

using lorvane::Database;

constexpr int kTexts = 100;
constexpr int kBarcodes = 50;

class Frame : public lorvane::DesignerFrame {
 public:
  QComboBox* cmbComponent() override { return &list; }
  void ClearComponentList() override {
    list.clear();
    list.addItem(QString());
  }
  void AddComponentEntry(const QString& text, long index) override { list.addItem(text, static_cast<qlonglong>(index)); }
  void setOutputCommandsEnabled(bool) override {}
  void SetSaveButton() override {}
  double chromeHeight() override { return 0; }
  double documentLeft() override { return 0; }
  void cmdNewDocument_Click() override {}
  void cmdOpenDocument_Click() override {}
  void cmdSaveDocument_Click() override {}
  void SaveAs() override {}
  void cmdPrintPreview_Click() override {}
  QComboBox list;
};

class Crowded {
 public:
  Crowded() {
    const QString path = dir.filePath("Work.trp");
    lorvane::WriteTemplateDatabase(path);
    db.open(path);
    db.execute("PRAGMA synchronous = OFF");
    lorvane::Transaction fill(db);
    db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 9000, 6000, 0, '1', 1, 0))");
    db.execute(QString(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1))"
                       R"( INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Locked"))"
                       R"( SELECT n, n, 80 * (n % 100), 50 * (n % 100), 1215, 360, 0, 0, 'Text ' || n, 10, 'Arial', 0, 0, 0, 0, 0, 16777215, 0 FROM k)")
                   .arg(kTexts));
    db.execute(QString(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1))"
                       R"( INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type", "Source Type", "Alignment", "Display Value", "EC Level", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling", "Orientation", "Locked"))"
                       R"( SELECT n, n, 100 * n, 100 * n, 2700, 905, 10, 0, 0, '12345' || n, 2, 9, 'Arial', 0, 0, 0, 0, 0, 16777215, 1, 0, 0, 0 FROM k)")
                   .arg(kBarcodes));
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1))");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") SELECT 1, 2, ID, ID + 1, 1 FROM "TextProperties")");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") SELECT 1, 1, ID, ID + 200, 1 FROM "BarcodeProperties")");
    db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
    fill.commit();
    lorvane::setProjectDatabase(&db);
    designer = std::make_unique<lorvane::frmLabelLayout>(&frame);
    designer->resize(1200, 900);
    designer->ResizeFormLayout();
    designer->CreateChoosePictureBoxesX();
    designer->InitializeForm();
  }
  ~Crowded() {
    designer.reset();
    lorvane::setProjectDatabase(nullptr);
  }

  QTemporaryDir dir;
  Database db;
  Frame frame;
  std::unique_ptr<lorvane::frmLabelLayout> designer;
};

void BM_RebuildSurface(benchmark::State& state) {
  Crowded c;
  for (auto _ : state) benchmark::DoNotOptimize(c.designer->LoadLayout());
}
BENCHMARK(BM_RebuildSurface)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
  Crowded c;
  c.designer->HighlightSelectedComponent("Text", 50, false);
  int x = 100;
  c.designer->cursorPos = [&x] { return QPoint(x, 100); };
  c.designer->ItemMouseDown(1, 0, 0);
  for (int i = 0; i < 5; ++i) c.designer->ItemMouseMove(1);
  for (auto _ : state) {
    x = x == 100 ? 104 : 100;
    c.designer->ItemMouseMove(1);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_RecordMove(benchmark::State& state) {
  Crowded c;
  c.designer->HighlightSelectedComponent("Text", 50, false);
  for (auto _ : state) {
    c.designer->UpdateObject(c.designer->ObjectToResize, -999, "Move Text");
  }
}
BENCHMARK(BM_RecordMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
