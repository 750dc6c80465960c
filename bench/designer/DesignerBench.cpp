// The designer with a crowded label: rebuilding the surface after an edit,
// one step of dragging an item, recording an edit, and undo and redo with a
// short and a long history behind them. 100 texts and 50 barcodes lie on the
// crowded label; the label with a history has 100 of each. Then edits as a
// user makes them in the main window, with items bound to imported rows
// (DesignerEdit, DesignerDragRelease; see below).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWindow>
#include <memory>

#include "app/DesignerWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "datasource/engine/DataImport.h"
#include "designer/DesignerLinks.h"
#include "designer/LabelDesigner.h"
#include "items/TextItem.h"
#include "platform/Database.h"
#include "windowkit/Prompt.h"
#include "windowkit/ShownUserWindows.h"
#include "platform/Settings.h"
#include "store/EditHistory.h"
#include "store/StoreDatabase.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

using lorvane::Database;

constexpr int kTexts = 100;
constexpr int kBarcodes = 50;

// The text item the designer shows at `index` ("Index"), found among its
// widgets as on the label; null when there is none.
lorvane::TextItem* shownText(const lorvane::LabelDesigner& d, int index) {
  for (lorvane::TextItem* c : d.findChildren<lorvane::TextItem*>())
    if (c->arrayIndex() == index) return c;
  return nullptr;
}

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
    designer = std::make_unique<lorvane::LabelDesigner>(history, view, &frame, lorvane::ItemControlServices{});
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


// ---- edits in the main window ------------------------------------------------
//
// DesignerEdit/rows:R/bound:B: the main window start-up makes, on a project
// file whose label holds B items bound to the data (texts showing {Name} and
// barcodes showing {Code}, one after the other) and R rows imported from a
// text file through the real import ("Code,Name", row i "C%07d" and
// "Customer i"; with R 0 the file holds only its header). One iteration is a
// click on the toolbar's "Add Text" and then Edit > Undo, as the mouse does
// them; add_ms and undo_ms time each. After each step the designer is read
// back: the items it shows, the new text selected, and a bound text showing
// the longest name of the rows.
//
// DesignerDragRelease/rows:R/bound:B: the same window; a bound text is
// pressed and moved with the mouse, and the release (which records the move)
// is timed. The move is undone afterwards, untimed, so every release records
// on the same history.

// Answers nothing: every message or dialog ends the run with its text.
class RefusingPrompt : public lorvane::Prompt {
 public:
  QStringList refusals;
  lorvane::MessageAnswer message(const QString& text, lorvane::MessageButtons, lorvane::MessageIcon,
                                 const QString&) override {
    refusals << text;
    return lorvane::MessageAnswer::Cancel;
  }
  void showModal(QDialog& dialog) override {
    refusals << QStringLiteral("a dialog the run does not expect: ") + dialog.objectName();
    dialog.reject();
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }
};

// A project file of a 9000 x 6000 twips label with `bound` bound items and
// `rows` imported rows, in a folder of its own.
class BoundProject : public lorvane::bench::ScratchProject {
 public:
  BoundProject(long rows, int bound) {
    lorvane::bench::useAsDataFolder(dir.path());
    db.execute("PRAGMA synchronous = OFF");
    {
      lorvane::Transaction fill(db);
      db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 9000, 6000, 0, '1', 1, 0))");
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1))");
      db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
      for (int n = 1; n <= bound; ++n) {
        const int index = (n + 1) / 2;
        const qlonglong left = 300 * ((n - 1) % 20), top = 220 * (((n - 1) / 20) % 25);
        if (n % 2 == 1) {
          db.execute(R"(INSERT INTO "TextProperties" ("Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Locked", "Decimal Places", "ShowOnlyDecimalPlaces", "WordWrap") VALUES (?, ?, ?, 1215, 360, 1, 0, '{Name}', 10, 'Arial', 0, 0, 0, 0, 0, 16777215, 0, '', 0, 0))",
                     {index, left, top});
          db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 2, ?, ?, 1))",
                     {db.lastInsertId(), n});
        } else {
          db.execute(R"(INSERT INTO "BarcodeProperties" ("Index", "Left", "Top", "Width", "Height", "Bar code Type", "Source Type", "Alignment", "Display Value", "Rows", "Cols", "EC Level", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling", "Orientation", "Locked") VALUES (?, ?, ?, 2700, 905, 10, 1, 0, '{Code}', 13, 8, 2, 9, 'Arial', 0, 0, 0, 0, 0, 16777215, 1, 0, 0, 0))",
                     {index, left, top});
          db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 1, ?, ?, 1))",
                     {db.lastInsertId(), n});
        }
      }
      fill.commit();
    }
    const QString data = dir.filePath("rows.txt");
    {
      QFile file(data);
      file.open(QIODevice::WriteOnly | QIODevice::Text);
      QTextStream out(&file);
      out << "Code,Name\n";
      for (long i = 1; i <= rows; ++i) out << QString::asprintf("C%07ld,Customer %ld\n", i, i);
    }
    lorvane::DBConnectionRow connection;
    connection.ConnectionType = lorvane::ConnectionKind::TextFile;
    connection.DataSource = data;
    connection.Delimiter = QStringLiteral(",");
    connection.FirstRowFieldNames = true;
    connection.AutoRefresh = 0;
    lorvane::writeConnection(db, connection);
    const lorvane::ImportOutcome imported = lorvane::importRows(
        &db, lorvane::ImportProgress::Hidden, lorvane::ImportWhen::Always, lorvane::ImportErrors::Logged);
    if (!imported.imported()) qFatal("import failed: %s", qPrintable(imported.reason));
    project.setDatabase(nullptr);
    db.close();
    file = files.filePath(QStringLiteral("Labels.tri"));
    QFile::copy(path(), file);
  }

  QTemporaryDir files;
  QString file;
};

// What the label shows: the bound texts the longest name, the barcodes the
// first code, with no row "Name" and "Code".
struct Expected {
  explicit Expected(long rows)
      : name(rows > 0 ? QStringLiteral("Customer %1").arg(rows) : QStringLiteral("Name")) {}
  QString name;
};

// The program on a BoundProject, in a data folder of its own, with no update
// check; an error report ends the run.
class ProgramOnLabel {
 public:
  ProgramOnLabel(long rows, int bound) : project_(rows, bound) {
    lorvane::bench::useAsDataFolder(home_.path());
    lorvane::writeSetting("Check", "Updates", "1");
    lorvane::setPrompt(&prompt);
    lorvane::StartupServices services = lorvane::standardStartupServices();
    services.runUpdateCheck = nullptr;
    services.installErrorReportWindow = [this](lorvane::ErrorReporter& reporter) {
      QObject::connect(&reporter, &lorvane::ErrorReporter::reportReady, [this](const lorvane::ErrorReport& report) {
        prompt.refusals << QStringLiteral("an error report: ") + report.fullText;
      });
    };
    program_ = lorvane::startProgram(project_.file, false, services);
    if (window()) {
      window()->resize(1400, 900);
      window()->show();
      QApplication::processEvents();
    }
  }
  ~ProgramOnLabel() {
    if (program_ && program_->mainWindow) program_->mainWindow->close();
    program_.reset();
    lorvane::setPrompt(nullptr);
  }

  lorvane::MainWindow* window() const { return program_ ? program_->mainWindow.get() : nullptr; }
  lorvane::LabelDesigner* designer() const {
    lorvane::DesignerWindow* d = window() ? window()->designer() : nullptr;
    return d ? qobject_cast<lorvane::LabelDesigner*>(d->widget()) : nullptr;
  }

  // Lets the window paint what changed, as it does before the user sees it.
  static void paint() { QApplication::processEvents(); }

  // A click of the mouse on `button`.
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Opens `title` in the menu bar and clicks its entry named `entry`
  // (object name), as the mouse does; false when it is not there.
  bool clickMenu(const QString& title, const QString& entry) {
    QMenuBar* bar = window()->menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
      if (a->text().remove('&') == title) top = a;
    if (!top) return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    if (!menu || !menu->isVisible()) return false;
    QAction* action = menu->findChild<QAction*>(entry);
    if (!action) {
      for (QAction* a : menu->actions())
        if (a->objectName() == entry) action = a;
    }
    if (!action || !action->isEnabled()) {
      menu->close();
      return false;
    }
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    return true;
  }

  // "" when the label shows `items` items, its bound texts showing `name`;
  // else what is wrong.
  QString checkShown(int items, const QString& name) const {
    lorvane::LabelDesigner* d = designer();
    if (!d) return QStringLiteral("no designer");
    QComboBox* list = window()->itemSelector();
    if (list->count() != items + 2)
      return QStringLiteral("the item selector lists %1 items, not %2").arg(list->count() - 2).arg(items);
    lorvane::TextItem* first = shownText(*d, 1);
    if (!first || !first->isVisible()) return QStringLiteral("the first text is not shown");
    if (first->resolvedText() != name)
      return QStringLiteral("the first text shows \"%1\", not \"%2\"").arg(first->resolvedText(), name);
    return {};
  }

  RefusingPrompt prompt;

 private:
  BoundProject project_;
  QTemporaryDir home_;
  std::unique_ptr<lorvane::RunningProgram> program_;
};

bool refused(benchmark::State& state, const RefusingPrompt& prompt) {
  if (prompt.refusals.isEmpty()) return false;
  lorvane::bench::failRun(state, QStringLiteral("refused: ") + prompt.refusals.first());
  return true;
}

void DesignerEdit(benchmark::State& state) {
  const long rows = static_cast<long>(state.range(0));
  const int bound = static_cast<int>(state.range(1));
  ProgramOnLabel program(rows, bound);
  lorvane::MainWindow* frame = program.window();
  if (!frame || !program.designer()) return lorvane::bench::failRun(state, QStringLiteral("the program did not start"));
  const Expected expected(rows);
  QString wrong = program.checkShown(bound, expected.name);
  if (!wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  const int texts = (bound + 1) / 2;

  QElapsedTimer clock;
  double adding = 0, undoing = 0;
  for (auto _ : state) {
    clock.start();
    ProgramOnLabel::click(frame->addTextButton());
    ProgramOnLabel::paint();
    adding += static_cast<double>(clock.nsecsElapsed());
    state.PauseTiming();
    lorvane::LabelDesigner* d = program.designer();
    wrong = program.checkShown(bound + 1, expected.name);
    if (wrong.isEmpty() && d->selection().item() != shownText(*d, texts + 1))
      wrong = QStringLiteral("the new text is not selected");
    if (wrong.isEmpty() && shownText(*d, texts + 1)->resolvedText() != QLatin1String("New Text"))
      wrong = QStringLiteral("the new text shows \"%1\"").arg(shownText(*d, texts + 1)->resolvedText());
    if (!wrong.isEmpty() || refused(state, program.prompt)) break;
    state.ResumeTiming();

    clock.start();
    const bool undone = program.clickMenu(QStringLiteral("Edit"), QStringLiteral("undoAction"));
    ProgramOnLabel::paint();
    undoing += static_cast<double>(clock.nsecsElapsed());
    state.PauseTiming();
    wrong = undone ? program.checkShown(bound, expected.name) : QStringLiteral("Edit > Undo is not offered");
    if (wrong.isEmpty() && shownText(*d, texts + 1)) wrong = QStringLiteral("the undone text is still there");
    if (!wrong.isEmpty() || refused(state, program.prompt)) break;
    state.ResumeTiming();
  }
  if (!wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  if (refused(state, program.prompt)) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["add_ms"] = adding / n / 1e6;
  state.counters["undo_ms"] = undoing / n / 1e6;
}
BENCHMARK(DesignerEdit)
    ->ArgNames({"rows", "bound"})
    ->Args({0, 20})
    ->Args({1000000, 20})
    ->Args({0, 100})
    ->Args({0, 500})
    ->Unit(benchmark::kMillisecond);

void DesignerDragRelease(benchmark::State& state) {
  const long rows = static_cast<long>(state.range(0));
  const int bound = static_cast<int>(state.range(1));
  ProgramOnLabel program(rows, bound);
  lorvane::MainWindow* frame = program.window();
  lorvane::LabelDesigner* d = program.designer();
  if (!frame || !d) return lorvane::bench::failRun(state, QStringLiteral("the program did not start"));
  const Expected expected(rows);
  QString wrong;
  QWindow* window = frame->windowHandle();
  lorvane::TextItem* item = shownText(*d, 1);
  for (auto _ : state) {
    state.PauseTiming();
    item = shownText(*d, 1);
    const double left = item->realLeft();
    // Pressed near its top-left corner, where no other item lies over it.
    QPoint at = item->mapTo(frame, QPoint(4, 4));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // One pixel at a time, as a hand moves a mouse.
    for (int step = 0; step < 10; ++step) {
      at += QPoint(1, 0);
      QTest::mouseMove(window, at);
    }
    ProgramOnLabel::paint();
    state.ResumeTiming();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    ProgramOnLabel::paint();
    state.PauseTiming();
    item = shownText(*d, 1);
    if (!item || item->realLeft() <= left) wrong = QStringLiteral("the text did not move");
    if (wrong.isEmpty()) wrong = program.checkShown(bound, expected.name);
    if (!wrong.isEmpty() || refused(state, program.prompt)) break;
    if (!program.clickMenu(QStringLiteral("Edit"), QStringLiteral("undoAction"))) {
      wrong = QStringLiteral("Edit > Undo is not offered after the move");
      break;
    }
    state.ResumeTiming();
  }
  if (!wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  refused(state, program.prompt);
}
BENCHMARK(DesignerDragRelease)
    ->ArgNames({"rows", "bound"})
    ->Args({0, 100})
    ->Args({0, 500})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The windows the lower layers show their work and messages in, as the
  // program installs them.
  lorvane::ShownUserWindows windows;
  lorvane::setUserWindows(&windows);
  return lorvane::bench::runOffscreen<QApplication>(argc, argv);
}
