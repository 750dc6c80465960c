#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/Database.h"

namespace lorvane {

// The rows a print run takes: marked for printing and not taken out; a
// Remove that was never set does not take a row out.
inline constexpr const char* kPrintableRowFilter = R"(COALESCE("Remove", 0) = 0 AND "Print Label" <> 0)";

// One imported row as the labels read it: its Count and the values of the
// columns the design takes its values from, in the order they were asked
// for.
struct LabelRow {
  long count = -1;
  QStringList values;
};

// The copies of one label: a stored text read as a number and made whole;
// a negative count prints nothing.
long copiesOf(const QVariant& v);

// The row with that Count when it is marked for printing, with the values
// of `columns` (as the table names them); nothing when there is none.
std::optional<LabelRow> readMarkedRow(Database& db, const QString& table, const QStringList& columns, long count);

// The rows of `table` marked for printing.
qint64 countMarkedRows(Database& db, const QString& table);

// Whether `table` holds any row at all.
bool tableHasRows(Database& db, const QString& table);

// The marks a run reads on the imported rows: "Print Label" (the row is
// printed) and "Remove" (taken out of the run on the preview).
// Every row marked for printing again.
void markEveryRow(Database& db);
// Only the rows whose `column` (as the table names it) holds `value` marked
// for printing, in one transaction.
void markOnlyRowsWith(Database& db, const QString& column, const QString& value);
// No row taken out of the run.
void keepEveryRow(Database& db);
// The printable row with that Count taken out of the run.
void takeOutOfRun(Database& db, qint64 count);

// Lets the rows of the imported table be read in "Count" order a part at a
// time: without an index every part would sort the whole table again.
void indexRowsByCount(Database& db, const QString& table);

// The printable rows of the project in "Count" order, read a page at a time:
// a run holds no more than the rows of the page it draws. Pages read one
// after the other continue where the last one stopped; the first and last
// pages are found from the nearer end.
class RowStream {
 public:
  // The design's data columns; the copies come from copiesColumn (as the
  // table names it) when it is not empty, else every row has fixedCopies.
  RowStream(Database& db, QString table, QStringList columns, QString copiesColumn, long fixedCopies);

  qint64 rowCount();
  // Every printable row times its copies.
  qint64 labelCount();

  // A row with the number of the run's last label its copies reach.
  struct Entry {
    LabelRow row;
    qint64 end = 0;
  };
  // The rows that labels first..last of the run (1 the first) show, in
  // order; rows without copies are left out.
  std::vector<Entry> rowsFor(qint64 first, qint64 last);

 private:
  struct Key {
    qint64 count = 0;
    qint64 rowid = 0;
  };
  enum class From { Start, AtKey, AfterKey };
  struct Read {
    LabelRow row;
    Key key;
    long copies = 0;
  };
  std::vector<Read> read(From from, const Key& key, qint64 limit, qint64 offset = 0, bool backwards = false,
                         bool withValues = true);
  void remember(const Read& read, qint64 index, qint64 labelsBefore);

  Database& db_;
  QString table_;
  QStringList columns_;
  QString copiesColumn_;
  long fixedCopies_ = 1;
  std::optional<qint64> rowCount_;
  std::optional<qint64> labelCount_;
  // The last row read: its key, its place in the run (0 the first) and the
  // labels of the rows before it.
  bool haveCursor_ = false;
  Key cursorKey_;
  qint64 cursorIndex_ = 0;
  qint64 cursorLabelsBefore_ = 0;
};

// The rows marked for printing in "Count" order, read a part at a time: the
// row's label values and its value of the source's first column.
class MarkedRows {
 public:
  struct Row {
    LabelRow label;
    QString first;
  };

  MarkedRows(Database& db, const QString& table, const QString& firstColumn, const QStringList& shown);
  // The next row; nothing after the last.
  std::optional<Row> next();

 private:
  static constexpr int kPart = 256;
  void read();

  Database& db_;
  QString select_;
  Recordset part_;
  size_t at_ = 0;
  bool started_ = false;
  bool done_ = false;
  QVariant lastCount_, lastRowid_;
};

}  // namespace lorvane
