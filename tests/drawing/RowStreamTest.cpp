#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/OutputFixture.h"
#include "drawing/SheetRenderer.h"
#include "platform/Numbers.h"

namespace lorvane {
namespace {

// The rows of a run, read a page at a time, against the run worked out by
// hand: every printable row in "Count" order (ties by their place in the
// table), each repeated by its copies.
class RowStreamTest : public test::OutputFixture {
 protected:
  struct Source {
    qint64 count;
    QString name;
    QString copies;
    bool remove;
    bool print;
  };

  // Rows stored out of "Count" order, with ties, rows taken out or not
  // marked, and copies as odd texts.
  void fill(int n) {
    db().execute(R"(DROP TABLE IF EXISTS "DataSource")");
    db().execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "Qty" TEXT, "Remove" BOOLEAN,)"
                 R"( "Print Label" BOOLEAN))");
    const QStringList copies = {"1", "2", "0", "3", "-1", "2.5", "1x", ""};
    Transaction writing(db());
    for (int i = 0; i < n; ++i) {
      Source s{(i * 37) % n / 2 + 1, "Row" + QString::number(i), copies[i % copies.size()], i % 11 == 5, i % 13 != 7};
      db().execute(R"(INSERT INTO "DataSource" VALUES (?, ?, ?, ?, ?))",
                   {s.count, s.name, s.copies, s.remove ? 1 : 0, s.print ? 1 : 0});
      source.push_back(s);
    }
    writing.commit();
  }

  // The Count of each label of the run, from the stored rows.
  std::vector<QString> expectedRun(bool fromColumn, long fixed) const {
    std::vector<std::pair<qint64, int>> order;
    for (int i = 0; i < static_cast<int>(source.size()); ++i)
      if (!source[i].remove && source[i].print) order.push_back({source[i].count, i});
    std::sort(order.begin(), order.end());
    std::vector<QString> run;
    for (const auto& [count, i] : order) {
      long copies = fixed;
      if (fromColumn) copies = std::max(0L, static_cast<long>(RoundToLong(leadingNumber(source[i].copies))));
      for (long c = 0; c < copies; ++c) run.push_back(source[i].name);
    }
    return run;
  }

  // Labels first..last as the stream gives them.
  static std::vector<QString> labels(RowStream& stream, qint64 first, qint64 last) {
    std::vector<QString> out;
    const std::vector<RowStream::Entry> rows = stream.rowsFor(first, last);
    size_t k = 0;
    for (qint64 j = first; j <= last; ++j) {
      while (k < rows.size() && rows[k].end < j) ++k;
      out.push_back(k < rows.size() ? rows[k].row.values.value(0) : QStringLiteral("(none)"));
    }
    return out;
  }

  std::vector<Source> source;
};

TEST_F(RowStreamTest, PagesInAnyOrderShowTheRunsLabels) {
  fill(500);
  struct Case {
    const char* name;
    bool fromColumn;
    long fixed;
    qint64 pageSize;
  };
  const Case cases[] = {
      {"one copy", false, 1, 36},
      {"three copies, pages ending inside a row", false, 3, 10},
      {"no copies", false, 0, 12},
      {"copies from the column", true, 0, 7},
      {"copies from the column, large pages", true, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QString> run = expectedRun(c.fromColumn, c.fixed);
    RowStream stream(db(), "DataSource", {"Name"}, c.fromColumn ? "Qty" : "", c.fixed);
    ASSERT_EQ(stream.labelCount(), static_cast<qint64>(run.size()));
    const qint64 total = stream.labelCount();
    const qint64 pages = (total + c.pageSize - 1) / c.pageSize;
    // Every page in order, as a print run reads them, then the last page,
    // the first, a middle one and the last but one, as the page buttons do.
    std::vector<qint64> order;
    for (qint64 p = 0; p < pages; ++p) order.push_back(p);
    if (pages > 0) order.insert(order.end(), {pages - 1, 0, pages / 2, std::max<qint64>(0, pages - 2), pages / 2 + 1});
    for (qint64 p : order) {
      if (p >= pages) continue;
      const qint64 first = p * c.pageSize + 1;
      const qint64 last = std::min(total, first + c.pageSize - 1);
      const std::vector<QString> expected(run.begin() + (first - 1), run.begin() + last);
      ASSERT_EQ(labels(stream, first, last), expected) << "page " << p;
    }
  }
}

// The rows are read through an index on "Count", made when the stream is.
TEST_F(RowStreamTest, TheTableIsIndexedByCount) {
  fill(10);
  RowStream stream(db(), "DataSource", {"Name"}, "", 1);
  const QString plan =
      db().query(R"(EXPLAIN QUERY PLAN SELECT rowid FROM "DataSource" ORDER BY "Count", rowid LIMIT 5)").at(0, 3).toString();
  EXPECT_TRUE(plan.contains("DataSource Count")) << plan.toStdString();
}

}  // namespace
}  // namespace lorvane
