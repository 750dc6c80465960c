// The designer with a crowded label: rebuilding the surface after an edit,
// one step of dragging an item, recording an edit, and undo and redo with a
// short and a long history behind them. 100 texts and 50 barcodes lie on the
// crowded label; the label with a history has 100 of each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <memory>

#include "designer/DesignerLinks.h"
#include "base/ViewSettings.h"
#include "designer/LabelDesigner.h"
#include "platform/Database.h"
#include "store/EditHistory.h"
#include "store/StoreDatabase.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

using lorvane::Database;

constexpr int kTexts = 100;
constexpr int kBarcodes = 50;

class Frame : public lorvane::DesignerFrame {
 public:
  QComboBox* itemSelector() override { return &list; }
  void clearItemSelector() override {
    list.clear();
    list.addItem(QString());
  }
  void addItemSelectorEntry(const QString& text, long index) override { list.addItem(text, static_cast<qlonglong>(index)); }
  void setOutputCommandsEnabled(bool) override {}
  void markModified() override {}
  QPointF documentOrigin() override { return {}; }
  void runFileCommand(lorvane::FileCommand) override {}
  QComboBox list;
};

// A label of 9000 x 6000 twips with `texts` texts and `barcodes` barcodes,
// the n-th barcode at n times `barcodeStep`.
void addLabel(Database& db, int texts, int barcodes, QPoint barcodeStep) {
  db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 9000, 6000, 0, '1', 1, 0))");
  db.execute(QString(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1))"
                     R"( INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Locked"))"
                     R"( SELECT n, n, 80 * (n % 100), 50 * (n % 100), 1215, 360, 0, 0, 'Text ' || n, 10, 'Arial', 0, 0, 0, 0, 0, 16777215, 0 FROM k)")
                 .arg(texts));
  db.execute(QString(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1))"
                     R"( INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type", "Source Type", "Alignment", "Display Value", "EC Level", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling", "Orientation", "Locked"))"
                     R"( SELECT n, n, %2 * n, %3 * n, 2700, 905, 10, 0, 0, '12345' || n, 2, 9, 'Arial', 0, 0, 0, 0, 0, 16777215, 1, 0, 0, 0 FROM k)")
                 .arg(barcodes)
                 .arg(barcodeStep.x())
                 .arg(barcodeStep.y()));
}

// The designer on a new project, opened once the project is filled; it goes
// before the project does.
class OpenDesigner : public lorvane::bench::ScratchProject {
 public:
  void open() {
    designer = std::make_unique<lorvane::LabelDesigner>(history, view, &frame);
    designer->resize(1200, 900);
    designer->relayout();
    designer->createSelectionHandles();
    designer->resetDesigner();
  }

  Frame frame;
  lorvane::EditHistory history{project};
  lorvane::ViewSettings view;
  std::unique_ptr<lorvane::LabelDesigner> designer;
};

class Crowded : public OpenDesigner {
 public:
  Crowded() {
    db.execute("PRAGMA synchronous = OFF");
    lorvane::Transaction fill(db);
    addLabel(db, kTexts, kBarcodes, QPoint(100, 100));
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1))");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") SELECT 1, 2, ID, ID + 1, 1 FROM "TextProperties")");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") SELECT 1, 1, ID, ID + 200, 1 FROM "BarcodeProperties")");
    db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
    fill.commit();
    open();
  }
};

void BM_RebuildSurface(benchmark::State& state) {
  Crowded c;
  for (auto _ : state) benchmark::DoNotOptimize(c.designer->reloadItems());
}
BENCHMARK(BM_RebuildSurface)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
  Crowded c;
  c.designer->selectFromItemSelector("Text", 50, false);
  int x = 100;
  c.designer->cursorPos = [&x] { return QPoint(x, 100); };
  c.designer->pressItem(1, 0, 0);
  for (int i = 0; i < 5; ++i) c.designer->dragItem(1);
  for (auto _ : state) {
    x = x == 100 ? 104 : 100;
    c.designer->dragItem(1);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_RecordMove(benchmark::State& state) {
  Crowded c;
  c.designer->selectFromItemSelector("Text", 50, false);
  for (auto _ : state) {
    c.designer->recordItemChange(c.designer->selection().item(), -999, "Move Text");
  }
}
BENCHMARK(BM_RecordMove)->Unit(benchmark::kMillisecond);

// A project whose history holds `depth` snapshots of a label with 100 texts
// and 100 barcodes, the last snapshot current, opened in the designer with
// the connection settings the program gives its working copy.
class DeepHistory : public OpenDesigner {
 public:
  static constexpr int kItems = 100;  // of each kind

  explicit DeepHistory(long depth) {
    db.execute("PRAGMA synchronous = OFF");
    lorvane::Transaction fill(db);
    addLabel(db, kItems, kItems, QPoint(60, 50));
    // Every snapshot: the label, then the texts, then the barcodes.
    db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1),)"
                       R"( k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < %2))"
                       R"( INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark"))"
                       R"( SELECT g.n, CASE WHEN k.n = 0 THEN 4 WHEN k.n <= %3 THEN 2 ELSE 1 END,)"
                       R"( CASE WHEN k.n = 0 THEN 1 WHEN k.n <= %3 THEN k.n ELSE k.n - %3 END, k.n + 1, g.n = %1)"
                       R"( FROM g, k ORDER BY g.n, k.n)")
                   .arg(depth)
                   .arg(2 * kItems)
                   .arg(kItems));
    db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1))"
                       R"( INSERT INTO "Group" ("ID", "Group") SELECT n, 'Move Text' FROM g)")
                   .arg(depth));
    fill.commit();
    // A fresh connection, set up as the program sets up its working copy.
    db.open(path(), Database::Mode::ReadWrite);
    lorvane::UseWorkingCopySettings(db);
    open();
  }

  void selectText() { designer->selectFromItemSelector("Text", kItems / 2, false); }
};

// One recorded edit of an item: the designer's record of a move. The undo
// afterwards (not timed) keeps the depth, and makes the next record discard
// the snapshot it undid, as a real edit after an undo does.
void DesignerRecord(benchmark::State& state) {
  DeepHistory h(state.range(0));
  h.selectText();
  for (auto _ : state) {
    h.designer->recordItemChange(h.designer->selection().item(), -999, "Move Text");
    state.PauseTiming();
    h.designer->undoChange();
    h.selectText();
    state.ResumeTiming();
  }
}
BENCHMARK(DesignerRecord)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void DesignerUndo(benchmark::State& state) {
  DeepHistory h(state.range(0));
  for (auto _ : state) {
    h.designer->undoChange();
    state.PauseTiming();
    h.designer->redoChange();
    state.ResumeTiming();
  }
}
BENCHMARK(DesignerUndo)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void DesignerRedo(benchmark::State& state) {
  DeepHistory h(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    h.designer->undoChange();
    state.ResumeTiming();
    h.designer->redoChange();
  }
}
BENCHMARK(DesignerRedo)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return lorvane::bench::runOffscreen<QApplication>(argc, argv);
}
