// Opening a large project file as a user does: the "Open Project" button of
// the main window start-up makes, the file chosen in the open dialog, until
// the designer shows the project. Timed from the click until the project is
// shown, the window's thread held all along.
//
// OpenExtraTables/3000: a label of three items in a project file that also
// holds 3,000 tables of its own (16 rows each), about 50 MB.
// OpenHistoryRows/1000000: the same label with an edit history of 1,000,000
// rows (100,000 snapshots of ten entries), about 50 MB.
//
// Each run checks that the project opened: the window's caption names the
// file and the designer shows the label and its items; a message, a
// question or an error report ends it with its text.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "base/ErrorReporter.h"
#include "platform/Database.h"
#include "windowkit/Prompt.h"
#include "windowkit/ShownUserWindows.h"
#include "platform/Settings.h"
#include "store/Project.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

using namespace lorvane;

// Chooses the file to open in the open dialog; every message, question or
// dialog is a refusal that ends the run.
class OpenPrompt : public Prompt {
 public:
  QString file;
  QStringList refusals;

  MessageAnswer message(const QString& text, MessageButtons, MessageIcon, const QString&) override {
    refusals << text;
    return MessageAnswer::Cancel;
  }
  void showModal(QDialog& dialog) override {
    refusals << QStringLiteral("a dialog the run does not expect: ") + dialog.objectName();
    dialog.reject();
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }
};

// A project file, "Labels.tri" in a folder of its own: a 3000 x 1000 twip
// label holding a barcode and two texts, the rest as `fill` makes it,
// compacted as a save leaves it.
class LargeProjectFile : public bench::ScratchProject {
 public:
  template <class Fill>
  explicit LargeProjectFile(Fill fill) {
    db.execute("PRAGMA synchronous = OFF");
    {
      Transaction design(db);
      db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type",)"
                 R"( "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 3000, 1000, 0, '1', 2, 0))");
      db.execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height",)"
                 R"( "Bar code Type", "Source Type", "Alignment", "Display Value", "Rows", "Cols", "EC Level",)"
                 R"( "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",)"
                 R"( "Back Color", "Show Text", "Allow Full Scalling", "Orientation", "Locked") VALUES)"
                 R"( (1, 1, 150, 40, 2700, 600, 10, 0, 0, '123456', 13, 8, 2, 9, 'Arial', 0, 0, 0, 0, 0,)"
                 R"( 16777215, 1, 0, 0, 0))");
      for (int id : {1, 2})
        db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
                   R"( "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough",)"
                   R"( "Underline", "Fore Color", "Back Color", "Locked", "Decimal Places", "ShowOnlyDecimalPlaces",)"
                   R"( "WordWrap") VALUES (?, ?, 150, ?, 1200, 300, 0, 0, 'Text', 10, 'Arial', 0, 0, 0, 0,)"
                   R"( 0, 16777215, 0, '', 0, 1))",
                   {id, id, 640 * id});
      fill(db);
      design.commit();
    }
    project.setDatabase(nullptr);
    db.close();
    file = dir.filePath(QStringLiteral("Labels.tri"));
    Database source;
    source.open(path());
    source.compactInto(file);
  }
  QString file;
};

// The current snapshot: the label, the barcode and the two texts.
void currentLabel(Database& db, long group) {
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES)"
             R"( (?1, 4, 1, 1, 1), (?1, 1, 1, 2, 1), (?1, 2, 1, 3, 1), (?1, 2, 2, 4, 1))",
             {static_cast<qlonglong>(group)});
  db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (?, 'Insert Text'))", {static_cast<qlonglong>(group)});
}

void extraTables(Database& db, long tables) {
  currentLabel(db, 1);
  const QByteArray text(600, 'x');
  for (long t = 0; t < tables; ++t) {
    const QString name = Database::quoteIdentifier(QStringLiteral("Notes %1").arg(t));
    db.execute("CREATE TABLE " + name + " (Line INTEGER, Note TEXT)");
    db.execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 16) INSERT INTO " + name +
                   " SELECT n, ? FROM k",
               {QString::fromLatin1(text)});
  }
}

void historyRows(Database& db, long rows) {
  // Earlier snapshots of ten entries each, then the current one of four.
  const long snapshots = (rows - 4) / 10;
  db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1),)"
                     R"( k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 9))"
                     R"( INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark"))"
                     R"( SELECT g.n, CASE k.n WHEN 0 THEN 4 WHEN 1 THEN 1 ELSE 2 END, CASE k.n WHEN 0 THEN 1)"
                     R"( WHEN 1 THEN 1 ELSE 1 + k.n % 2 END, k.n + 1, 0 FROM g, k ORDER BY g.n, k.n)")
                 .arg(snapshots));
  db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1))"
                     R"( INSERT INTO "Group" ("ID", "Group") SELECT n, 'Move' FROM g)")
                 .arg(snapshots));
  currentLabel(db, snapshots + 1);
}

// Opens `file` through the program's main window again and again.
void openFromWindow(benchmark::State& state, const LargeProjectFile& made) {
  OpenPrompt prompt;
  prompt.file = made.file;
  setPrompt(&prompt);
  QTemporaryDir home;
  bench::useAsDataFolder(home.path());
  writeSetting("Check", "Updates", "1");
  StartupServices services = standardStartupServices();
  services.runUpdateCheck = nullptr;
  services.installErrorReportWindow = [&prompt](ErrorReporter& reporter) {
    QObject::connect(&reporter, &ErrorReporter::reportReady, [&prompt](const ErrorReport& report) {
      prompt.refusals << QStringLiteral("an error report: ") + report.fullText;
    });
  };
  // The program starts on the file, as a double click on it starts it.
  std::unique_ptr<RunningProgram> program = startProgram(made.file, false, services);
  MainWindow* frame = program ? program->mainWindow.get() : nullptr;
  const auto check = [&] {
    if (!prompt.refusals.isEmpty()) return QStringLiteral("refused: ") + prompt.refusals.first();
    if (!frame) return QStringLiteral("the program did not start");
    if (frame->windowTitle() != made.file) return "the window shows \"" + frame->windowTitle() + "\"";
    // The blank entry, the label and its three items.
    if (frame->itemSelector()->count() != 5)
      return QStringLiteral("the designer shows %1 entries, not 5").arg(frame->itemSelector()->count());
    return QString();
  };
  QString wrong = check();
  if (wrong.isEmpty()) {
    for (auto _ : state) {
      frame->openProjectButton()->click();
      if (!(wrong = check()).isEmpty()) break;
    }
  }
  state.counters["file_MB"] = static_cast<double>(QFileInfo(made.file).size()) / (1024.0 * 1024.0);
  if (program && program->mainWindow) program->mainWindow->close();
  program.reset();
  setPrompt(nullptr);
  if (!wrong.isEmpty()) bench::failRun(state, wrong);
}

void OpenExtraTables(benchmark::State& state) {
  const long tables = static_cast<long>(state.range(0));
  const LargeProjectFile made([tables](Database& db) { extraTables(db, tables); });
  openFromWindow(state, made);
}
BENCHMARK(OpenExtraTables)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenHistoryRows(benchmark::State& state) {
  const long rows = static_cast<long>(state.range(0));
  const LargeProjectFile made([rows](Database& db) { historyRows(db, rows); });
  openFromWindow(state, made);
}
BENCHMARK(OpenHistoryRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The windows the lower layers show their work and messages in, as the
  // program installs them.
  lorvane::ShownUserWindows windows;
  lorvane::setUserWindows(&windows);
  return lorvane::bench::runOffscreen<QApplication>(argc, argv);
}
