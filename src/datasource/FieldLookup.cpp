#include "datasource/FieldLookup.h"

#include <QApplication>
#include <QCursor>
#include <optional>

#include "datasource/DataImport.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// The wait pointer for as long as the lookup runs.
class WaitCursor {
 public:
  WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Columns worked out in one statement: a wide table takes a pass for each
// part, within the engine's limit on a statement's columns.
constexpr int kColumnsAtOnce = 500;

// What is kept for one column: its longest marked value (null when every
// marked row holds none) and how many rows were marked.
struct KeptLongest {
  QVariant value;
  qint64 marked = 0;
};

std::optional<KeptLongest> keptLongest(Database& db, const QString& column) {
  if (db.tableName(table::kLongestValues).isEmpty()) return std::nullopt;
  const Recordset kept = db.query(QStringLiteral(R"(SELECT "Value", "Marked" FROM %1 WHERE "Column" = ? LIMIT 1)")
                                      .arg(Database::quoteIdentifier(table::kLongestValues)),
                                  {column});
  if (kept.recordCount() == 0) return std::nullopt;
  return KeptLongest{kept.at(0, 0), kept.at(0, 1).toLongLong()};
}

// The longest marked value of the column read from the rows themselves.
std::optional<KeptLongest> longestFromRows(Database& db, const QString& dataSource, const QString& column) {
  const QString quoted = Database::quoteIdentifier(column);
  Recordset rs = db.query("SELECT " + quoted + " FROM " + Database::quoteIdentifier(dataSource) +
                          " WHERE \"Print Label\" <> 0 ORDER BY length(" + quoted + ") DESC LIMIT 1");
  if (rs.recordCount() == 0) return KeptLongest{};
  return KeptLongest{rs.at(0, 0), 1};
}

}  // namespace

void rememberLongestValues(Database& db, const QString& rowsTable) {
  const QString rows = db.tableName(rowsTable);
  if (rows.isEmpty()) return;
  const QStringList columns = db.columns(rows);
  const QString kept = Database::quoteIdentifier(table::kLongestValues);
  // Within the caller's transaction when there is one: the import keeps
  // them with the rows it is about to put in place.
  WriteScope tx(db);
  if (db.tableName(table::kLongestValues).isEmpty())
    db.execute("CREATE TABLE " + kept + R"( ("Column" TEXT, "Value" TEXT, "Marked" INTEGER))");
  db.execute("DELETE FROM " + kept);
  PreparedStatement keep(db, "INSERT INTO " + kept + R"( ("Column", "Value", "Marked") VALUES (?, ?, ?))");
  for (qsizetype first = 0; first < columns.size(); first += kColumnsAtOnce) {
    const QStringList part = columns.mid(first, kColumnsAtOnce);
    QString sql = QStringLiteral("SELECT count(*)");
    for (const QString& column : part) sql += ", longest(" + Database::quoteIdentifier(column) + ")";
    sql += " FROM " + Database::quoteIdentifier(rows) + R"( WHERE "Print Label" <> 0)";
    const Recordset found = db.query(sql);
    const qint64 marked = found.at(0, 0).toLongLong();
    for (qsizetype c = 0; c < part.size(); ++c) {
      const QVariant value = found.at(0, static_cast<int>(c + 1));
      keep.bindText(1, part[c]);
      if (value.isNull())
        keep.bindNull(2);
      else
        keep.bindText(2, value.toString());
      keep.bindInt(3, marked);
      keep.run();
    }
  }
  tx.commit();
}

QString lookupFirstRowValue(Database* projectDb, const QString& text) {
  return guarded("firstRowValue", "FieldLookup", QString(), [&] {
    Database* db = &openProjectDatabase(projectDb);
    if (!text.contains('{')) return text;
    const QString dataSource = db->tableName("DataSource");
    if (dataSource.isEmpty()) return text;

    QString name = text;
    name.remove('{').remove('}');
    // Only a real column of the table gets into a statement, quoted.
    const QString column = db->columnName(dataSource, name);
    if (column.isEmpty()) return name;
    std::optional<KeptLongest> longest = keptLongest(*db, column);
    if (!longest) {
      WaitCursor wait;
      try {
        rememberLongestValues(*db, dataSource);
        longest = keptLongest(*db, column);
      } catch (const AppError&) {
        // A project that cannot keep them is read directly.
      }
      if (!longest) longest = longestFromRows(*db, dataSource, column);
    }
    if (longest->marked == 0) return name;
    return longest->value.isNull() ? QString() : longest->value.toString();
  });
}

}  // namespace lorvane
