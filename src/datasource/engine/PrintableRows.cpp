/*
 * Reads and marks the rows labels are printed from. Rows with a nonzero "Print Label" are marked;
 * marks and "Remove" are set by whole-table updates that write only rows whose value changes.
 * RowStream pages through the rows kPrintableRowFilter lets through, in ("Count", rowid) order,
 * finding the rows of a range of label numbers from fixed copies or a copies column, and keeps a
 * cursor at the last row it handed out so the next page reads on by key rather than by offset.
 * MarkedRows walks the marked rows a part at a time in the same key order.
 */
#include "datasource/engine/PrintableRows.h"

#include <algorithm>

#include "datasource/engine/FieldLookup.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Rows read at once while walking past rows a page does not show.
constexpr qint64 kWalkChunk = 512;

}  // namespace

// The number the text starts with, rounded by RoundToLong; anything below zero counts as zero
// copies.
long copiesOf(const QVariant& v) { return std::max(0L, static_cast<long>(RoundToLong(leadingNumber(v.toString())))); }

// One row by its "Count", and only while it is marked; nullopt when no marked row has that number.
std::optional<LabelRow> readMarkedRow(Database& db, const QString& table, const QStringList& columns, long count) {
  QString sql = R"(SELECT "Count")";
  for (const QString& c : columns) sql += ", " + Database::quoteIdentifier(c);
  sql += " FROM " + Database::quoteIdentifier(table) + R"( WHERE "Count" = ? AND "Print Label" <> 0 LIMIT 1)";
  const Recordset found = db.query(sql, {qlonglong(count)});
  if (found.recordCount() == 0) return std::nullopt;
  LabelRow row;
  row.count = static_cast<long>(found.at(0, 0).toLongLong());
  // "Count" is column 0, so the values start at column 1, in the order of `columns`.
  for (int c = 1; c < found.columnCount(); ++c) row.values << found.at(0, c).toString();
  return row;
}

qint64 countMarkedRows(Database& db, const QString& table) {
  // A null mark is not counted: NULL <> 0 is not true.
  return db
      .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Database::quoteIdentifier(table) +
              QStringLiteral(" WHERE \"Print Label\" <> 0"))
      .toLongLong();
}

bool tableHasRows(Database& db, const QString& table) {
  // Reads at most one row, so an empty table answers false without counting.
  return !db.scalar("SELECT 1 FROM " + Database::quoteIdentifier(table) + " LIMIT 1").isNull();
}

// The marks are written only on the rows where they change: a million rows
// that already carry the mark are read, not written again.

void markEveryRow(Database& db) {
  Transaction tx(db);
  // COALESCE makes a null mark count as unmarked, so it is set too; the longest values are
  // remembered again only when some row changed, inside the same transaction.
  if (db.execute(R"(UPDATE "DataSource" SET "Print Label" = 1 WHERE COALESCE("Print Label", 0) = 0)") > 0)
    rememberLongestValues(db, table::kDataSource);
  tx.commit();
}

void markOnlyRowsWith(Database& db, const QString& column, const QString& value) {
  const QString matches = Database::quoteIdentifier(column) + " = ?";
  Transaction tx(db);
  // First unmarks marked rows that do not match, then marks unmarked ones that do. COALESCE turns
  // a null comparison into 0, so a null in the column never matches. With value "A": a marked "B"
  // row is unmarked, an "A" row with a null mark is marked, an already marked "A" row is left
  // alone.
  const int changed =
      db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Print Label" <> 0 AND COALESCE()" + matches + ", 0) = 0",
                 {value}) +
      db.execute(R"(UPDATE "DataSource" SET "Print Label" = 1 WHERE COALESCE("Print Label", 0) = 0 AND )" + matches,
                 {value});
  if (changed > 0) rememberLongestValues(db, table::kDataSource);
  tx.commit();
}

// A null "Remove" is left as it is: NULL <> 0 is not true.
void keepEveryRow(Database& db) { db.execute(R"(UPDATE "DataSource" SET "Remove" = 0 WHERE "Remove" <> 0)"); }

void takeOutOfRun(Database& db, qint64 count) {
  // An unmarked row or an unknown "Count" changes nothing.
  db.execute(R"(UPDATE "DataSource" SET "Remove" = 1 WHERE "Count" = ? AND "Print Label" <> 0)", {qlonglong(count)});
}

void indexRowsByCount(Database& db, const QString& table) {
  // A project that cannot take the index is read without it, only slower.
  try {
    // Rows the import numbered by their row number are in "Count" order
    // already.
    const Recordset keys =
        db.query(R"(SELECT "name", "type" FROM pragma_table_info(?) WHERE "pk" > 0)", {table});
    // A single key "Count" of type INTEGER is the rowid itself, so an index on it would add
    // nothing.
    if (keys.recordCount() == 1 && keys.at(0, 0).toString().compare("Count", Qt::CaseInsensitive) == 0 &&
        keys.at(0, 1).toString().compare("INTEGER", Qt::CaseInsensitive) == 0)
      return;
    // IF NOT EXISTS lets each reader call this again on the same table.
    db.execute("CREATE INDEX IF NOT EXISTS " + Database::quoteIdentifier(table + QStringLiteral(" Count")) + " ON " +
               Database::quoteIdentifier(table) + R"( ("Count"))");
  } catch (const AppError&) {
  }
}

RowStream::RowStream(Database& db, QString table, QStringList columns, QString copiesColumn, long fixedCopies)
    : db_(db),
      table_(std::move(table)),
      columns_(std::move(columns)),
      copiesColumn_(std::move(copiesColumn)),
      fixedCopies_(fixedCopies) {
  indexRowsByCount(db_, table_);
}

qint64 RowStream::rowCount() {
  // Counted once and kept: rows changed after this are not seen by this stream.
  if (!rowCount_) {
    rowCount_ = db_.scalar("SELECT COUNT(*) FROM " + Database::quoteIdentifier(table_) + " WHERE " +
                           QString::fromLatin1(kPrintableRowFilter))
                    .toLongLong();
  }
  return *rowCount_;
}

qint64 RowStream::labelCount() {
  if (labelCount_) return *labelCount_;
  if (copiesColumn_.isEmpty()) {
    // 100 rows at 3 copies make 300 labels.
    labelCount_ = rowCount() * fixedCopies_;
    return *labelCount_;
  }
  // Each row's copies are a text read as a number: summed here, a chunk of
  // rows at a time.
  qint64 total = 0;
  From from = From::Start;
  Key key;
  for (;;) {
    // Only keys and copies, no values, 8 × kWalkChunk rows at a time.
    const std::vector<Read> chunk = read(from, key, 8 * kWalkChunk, 0, false, false);
    for (const Read& r : chunk) total += r.copies;
    // A short chunk is the last one.
    if (static_cast<qint64>(chunk.size()) < 8 * kWalkChunk) break;
    // The next chunk starts after the last key rather than at an offset, so every chunk costs
    // about the same.
    from = From::AfterKey;
    key = chunk.back().key;
  }
  labelCount_ = total;
  return total;
}

std::vector<RowStream::Read> RowStream::read(From from, const Key& key, qint64 limit, qint64 offset, bool backwards,
                                             bool withValues) {
  // The columns are rowid, "Count", the copies column (NULL when copies are fixed), then the
  // values when asked, so values start at index 3.
  QString sql = R"(SELECT rowid, "Count")";
  sql += copiesColumn_.isEmpty() ? QStringLiteral(", NULL") : ", " + Database::quoteIdentifier(copiesColumn_);
  if (withValues)
    for (const QString& c : columns_) sql += ", " + Database::quoteIdentifier(c);
  sql += " FROM " + Database::quoteIdentifier(table_) + " WHERE " + QString::fromLatin1(kPrintableRowFilter);
  QVariantList params;
  if (from != From::Start) {
    // Row values compare "Count" first and rowid second, so rows sharing a "Count" keep one order:
    // AtKey includes the key's row, AfterKey starts past it.
    sql += from == From::AtKey ? QStringLiteral(R"( AND ("Count", rowid) >= (?, ?))")
                               : QStringLiteral(R"( AND ("Count", rowid) > (?, ?))");
    params << key.count << key.rowid;
  }
  sql += backwards ? QStringLiteral(R"( ORDER BY "Count" DESC, rowid DESC)") : QStringLiteral(R"( ORDER BY "Count", rowid)");
  sql += QStringLiteral(" LIMIT ? OFFSET ?");
  params << limit << offset;
  const Recordset found = db_.query(sql, params);
  std::vector<Read> rows;
  rows.reserve(static_cast<size_t>(found.recordCount()));
  for (int r = 0; r < found.recordCount(); ++r) {
    const QVariantList& values = found.row(r);
    Read read;
    read.key = {values.at(1).toLongLong(), values.at(0).toLongLong()};
    read.row.count = static_cast<long>(read.key.count);
    // A copies column is read as a number per row; otherwise every row has the fixed copies.
    read.copies = copiesColumn_.isEmpty() ? fixedCopies_ : copiesOf(values.at(2));
    for (int c = 3; c < values.size(); ++c) read.row.values << values.at(c).toString();
    rows.push_back(std::move(read));
  }
  // Rows read backwards are turned round, so callers always get ascending order.
  if (backwards) std::reverse(rows.begin(), rows.end());
  return rows;
}

void RowStream::remember(const Read& read, qint64 index, qint64 labelsBefore) {
  // The cursor: a row's key, its index from 0 among the printable rows, and the labels before it.
  haveCursor_ = true;
  cursorKey_ = read.key;
  cursorIndex_ = index;
  cursorLabelsBefore_ = labelsBefore;
}

std::vector<RowStream::Entry> RowStream::rowsFor(qint64 first, qint64 last) {
  std::vector<Entry> entries;
  // An empty or reversed range, or one ending before label 1, gives no rows.
  if (first > last || last < 1) return entries;

  if (copiesColumn_.isEmpty()) {
    const qint64 copies = fixedCopies_;
    if (copies <= 0) return entries;
    // Labels are numbered from 1; row r (from 0) holds labels r*copies+1 to (r+1)*copies. With 3
    // copies, labels 7 to 12 are rows 2 and 3.
    const qint64 firstRow = (first - 1) / copies;
    const qint64 lastRow = std::min((last - 1) / copies, rowCount() - 1);
    if (lastRow < firstRow) return entries;
    const qint64 n = lastRow - firstRow + 1;
    std::vector<Read> rows;
    // A page starting in the cursor's row reads it again from its key; one starting on the row
    // after reads past it; neither skips rows by offset.
    if (haveCursor_ && firstRow == cursorIndex_) {
      rows = read(From::AtKey, cursorKey_, n);
    } else if (haveCursor_ && firstRow == cursorIndex_ + 1) {
      rows = read(From::AfterKey, cursorKey_, n);
    } else if (firstRow > rowCount() / 2) {
      rows = read(From::Start, {}, n, rowCount() - 1 - lastRow, true);
    } else {
      rows = read(From::Start, {}, n, firstRow);
    }
    if (rows.empty()) return entries;
    // The next page may start in the last row of this one.
    remember(rows.back(), firstRow + static_cast<qint64>(rows.size()) - 1, 0);
    entries.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
      entries.push_back({std::move(rows[k].row), (firstRow + static_cast<qint64>(k) + 1) * copies});
    return entries;
  }

  // Copies from a column: walk from the last row read when the page starts
  // after it, else from the first row, adding up the copies.
  From from = From::Start;
  Key key;
  qint64 index = 0;
  qint64 labelsBefore = 0;
  // The cursor helps only when its row starts before `first`; reading AtKey counts that row again
  // from the labels before it.
  if (haveCursor_ && cursorLabelsBefore_ < first) {
    from = From::AtKey;
    key = cursorKey_;
    index = cursorIndex_;
    labelsBefore = cursorLabelsBefore_;
  }
  for (;;) {
    std::vector<Read> chunk = read(from, key, kWalkChunk);
    for (Read& r : chunk) {
      // end is the number of the row's last label; a row of 0 copies prints nothing and is passed
      // over.
      const qint64 end = labelsBefore + r.copies;
      // Rows ending before `first` are only counted. With first = 5 and rows of 2, 2 and 3 copies,
      // they end at 2, 4 and 7, and only the third is taken.
      if (r.copies > 0 && end >= first) {
        remember(r, index, labelsBefore);
        entries.push_back({std::move(r.row), end});
      }
      labelsBefore = end;
      ++index;
      // Stops at the row that reaches `last`, even in the middle of a chunk.
      if (labelsBefore >= last) return entries;
    }
    // A short chunk means the table has no more rows.
    if (static_cast<qint64>(chunk.size()) < kWalkChunk) return entries;
    from = From::AfterKey;
    key = chunk.back().key;
  }
}

MarkedRows::MarkedRows(Database& db, const QString& table, const QString& firstColumn, const QStringList& shown)
    : db_(db) {
  indexRowsByCount(db, table);
  // Built once: rowid, "Count", the first column (NULL when none), then the shown columns; read()
  // adds the key condition, order and limit.
  select_ = QStringLiteral(R"(SELECT rowid, "Count", )") +
            (firstColumn.isEmpty() ? QStringLiteral("NULL") : Database::quoteIdentifier(firstColumn));
  for (const QString& c : shown) select_ += QStringLiteral(", ") + Database::quoteIdentifier(c);
  select_ += QStringLiteral(" FROM ") + Database::quoteIdentifier(table) + QStringLiteral(R"( WHERE "Print Label" <> 0)");
}

std::optional<MarkedRows::Row> MarkedRows::next() {
  // When the part is used up, the next is read, unless the last one was short.
  if (at_ >= static_cast<size_t>(part_.recordCount())) {
    if (done_) return std::nullopt;
    read();
    // An empty part ends the walk.
    if (part_.recordCount() == 0) return std::nullopt;
  }
  const QVariantList& values = part_.row(static_cast<int>(at_++));
  Row row;
  // "Count" is a whole number; read as one it cannot bend the path.
  row.label.count = static_cast<long>(values.at(1).toLongLong());
  // A null first column reads as empty text.
  row.first = values.at(2).toString();
  for (int c = 3; c < values.size(); ++c) row.label.values << values.at(c).toString();
  return row;
}

void MarkedRows::read() {
  QString sql = select_;
  QVariantList params;
  // After the first part, reading goes on past the last key read, so parts neither overlap nor
  // skip rows that share a "Count".
  if (started_) {
    sql += QStringLiteral(R"( AND ("Count", rowid) > (?, ?))");
    params << lastCount_ << lastRowid_;
  }
  sql += QStringLiteral(R"( ORDER BY "Count", rowid LIMIT ?)");
  params << kPart;
  part_ = db_.query(sql, params);
  at_ = 0;
  started_ = true;
  const int n = part_.recordCount();
  // A part shorter than kPart is the last; next() reads no further.
  if (n < kPart) done_ = true;
  if (n > 0) {
    // The last row's key is kept for the next part; an empty part leaves the old key.
    lastRowid_ = part_.at(n - 1, 0);
    lastCount_ = part_.at(n - 1, 1);
  }
}

}  // namespace lorvane
