// Laying out and rendering one preview page of 40 labels (three text items
// and a barcode each, values from 2,000 imported rows), on the first page
// and on page 40, whose walk counts the labels of the 39 pages before it;
// and the same pages of a 100,000-row source: the first and the last.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "base/ViewSettings.h"
#include "output/SheetPreview.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

// A scratch project of one 3600 x 1440 label with three "{Name}" texts, a "{Code}" barcode, a
// `rows`-row DataSource and a 10 x 4 page layout, so 40 labels fill a page.
class Project : public lorvane::bench::ScratchProject {
 public:
  explicit Project(int rows) {
    // Set before the settings write at the end, so that setting goes into this project's own
    // temporary folder.
    lorvane::bench::useAsDataFolder(dir.path());
    lorvane::Transaction fill(db);
    db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type",)"
               R"( "Print Unit QTY Value", "Label Shape") VALUES (1, 3600, 1440, 0, '1', 1))");
    // Each item also gets a History row in group 1 with Bookmark 1, its Type and ID matching the
    // item: 4 for the label, 2 for texts 10 to 12, and 1 for barcode 20.
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1))");
    for (int i = 0; i < 3; ++i) {
      // Text i sits at top 100 + 320 * i, giving 100, 420 and 740, each 300 high, so a 20-twip gap
      // separates them.
      db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
                 R"( "Display Value", "Font Size", "Font Type", "Fore Color", "Back Color") VALUES)"
                 R"( (?, ?, 100, ?, 2000, 300, 1, '{Name}', 9, 'DejaVu Sans', 0, -1))",
                 {10 + i, i + 1, 100 + 320 * i});
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 2, ?, ?, 1))",
                 {10 + i, i + 1});
    }
    db.execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height",)"
               R"( "Bar code Type", "Source Type", "Display Value", "Font Size", "Font Type", "Fore Color",)"
               R"( "Back Color", "Show Text") VALUES (20, 1, 2200, 100, 1300, 1200, 10, 1, '{Code}', 8,)"
               R"( 'DejaVu Sans', 0, 16777215, 1))");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 1, 20, 9, 1))");
    db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "Code" TEXT, "Remove" BOOLEAN,)"
               R"( "Print Label" BOOLEAN))");
    // The recursive CTE yields n = 1 to `rows`; for example, row 1 becomes "Customer 1" with code
    // "C100001", is not removed, and is marked for printing.
    db.execute(R"(WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?))"
               R"( INSERT INTO "DataSource" SELECT n, 'Customer ' || n, 'C' || (100000 + n), 0, 1 FROM k)",
               {rows});
    // 10 rows by 4 cols gives 40 labels a page: 2,000 rows fill 50 pages and 100,000 fill 2,500;
    // EndLabel 9000000 lies past either count.
    db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing",)"
               R"( "Rows", "Cols", "Orientation", "StartLabel", "EndLabel") VALUES (300, 300, 60, 60, 10, 4, 0, 1,)"
               R"( 9000000))");
    fill.commit();
    lorvane::writeSetting("PageSetup", "DontShow", "1");
  }
};

// The page the case's argument numbers, in a preview of `rows` rows.
void layOutPage(benchmark::State& state, int rows) {
  Project project(rows);
  lorvane::ViewSettings view;
  lorvane::SheetPreview preview(project.project, view);
  // Both progress callbacks do nothing, and progress always answers false.
  preview.hooks().progress = [](double, double, const QString&) { return false; };
  preview.hooks().progressDone = [] {};
  // Preparation runs once, outside the timed loop; only the layout below is measured.
  preview.prepareSheet();
  for (auto _ : state) {
    // Set before every layout, so each timed layout asks for the argument's page whatever the
    // previous one left.
    preview.pageNumber = state.range(0);
    benchmark::DoNotOptimize(preview.layOutSheet(lorvane::SheetPreview::ChangedPosition::None));
  }
}

void LayOutPage(benchmark::State& state) { layOutPage(state, 2000); }
BENCHMARK(LayOutPage)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

// 100,000 rows / 40 per page = 2,500 pages, so argument 2500 is the last page.
void LayOutPageOfALargeSource(benchmark::State& state) { layOutPage(state, 100000); }
BENCHMARK(LayOutPageOfALargeSource)->Arg(1)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return lorvane::bench::runOffscreen<QApplication>(argc, argv);
}
