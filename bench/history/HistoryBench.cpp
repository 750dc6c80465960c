// Recording an edit, undo and redo on a label with 50 items, with 10 and with
// 10,000 snapshots of history behind it: the cost must not grow with the
// history. The disk is left out (no sync on commit) so the figures show the
// statements themselves.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "platform/Database.h"
#include "store/EditHistory.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

constexpr int kItems = 50;

// A project whose history holds `depth` snapshots of a label with 50
// barcodes, the last one current.
class Project : public lorvane::bench::ScratchProject {
 public:
  explicit Project(long depth) {
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -32000");
    lorvane::Transaction fill(db);
    db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height") VALUES (3000, 2000))");
    db.execute(QString(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1))"
                       R"( INSERT INTO "BarcodeProperties" ("Index", "Left", "Top", "Width", "Height"))"
                       R"( SELECT n, 10 * n, 10, 2700, 905 FROM k)")
                   .arg(kItems));
    db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1),)"
                       R"( k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < %2))"
                       R"( INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark"))"
                       R"( SELECT g.n, CASE k.n WHEN 0 THEN 4 ELSE 1 END, max(k.n, 1), k.n + 1, g.n = %1)"
                       R"( FROM g, k ORDER BY g.n, k.n)")
                   .arg(depth)
                   .arg(kItems));
    db.execute(QString(R"(WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1))"
                       R"( INSERT INTO "Group" ("ID", "Group") SELECT n, 'Move' FROM g)")
                   .arg(depth));
    fill.commit();
  }

  long someItemEntry() {
    return db.scalar(R"(SELECT "AutoID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 1 LIMIT 1 OFFSET 20)")
        .toLongLong();
  }
};

// One recorded move of an item: prune, new record, new snapshot. The undo
// afterwards (not timed) keeps the depth, and makes the next prune real.
void RecordEdit(benchmark::State& state) {
  Project project(state.range(0));
  for (auto _ : state) {
    lorvane::discardRedoSnapshots(project.db);
    project.db.execute(R"(INSERT INTO "BarcodeProperties" ("Index", "Left", "Top", "Width", "Height"))"
                       R"( VALUES (21, 500, 10, 2700, 905))");
    lorvane::replaceHistoryEntry(project.db, project.someItemEntry(), static_cast<long>(project.db.lastInsertId()), 0,
                                 "Move");
    state.PauseTiming();
    lorvane::undoSnapshot(project.db);
    state.ResumeTiming();
  }
}

void Undo(benchmark::State& state) {
  Project project(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lorvane::editMenuState(project.db));
    lorvane::undoSnapshot(project.db);
    state.PauseTiming();
    lorvane::redoSnapshot(project.db);
    state.ResumeTiming();
  }
}

void Redo(benchmark::State& state) {
  Project project(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    lorvane::undoSnapshot(project.db);
    state.ResumeTiming();
    benchmark::DoNotOptimize(lorvane::editMenuState(project.db));
    lorvane::redoSnapshot(project.db);
  }
}

BENCHMARK(RecordEdit)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Undo)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Redo)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return lorvane::bench::runBenchmarks(argc, argv);
}
