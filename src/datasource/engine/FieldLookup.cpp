#include "datasource/engine/FieldLookup.h"

#include <QCursor>
#include <QGuiApplication>
#include <optional>

#include "datasource/engine/DataImport.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "store/ItemRecordStore.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// The wait pointer for as long as it lives.
class WaitCursor {
 public:
  WaitCursor() {
    if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qGuiApp && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Columns worked out in one statement: a design bound to very many takes a
// pass for each part, within the engine's limit on a statement's columns.
constexpr int kColumnsAtOnce = 500;

// What is kept for one column: its longest marked value (null when every
// marked row holds none) and how many rows were marked.
struct KeptLongest {
  QVariant value;
  qint64 marked = 0;
};

QString keptTable() { return Database::quoteIdentifier(table::kLongestValues); }

std::optional<KeptLongest> keptLongest(Database& db, const QString& column) {
  if (db.tableName(table::kLongestValues).isEmpty()) return std::nullopt;
  const Recordset kept =
      db.query("SELECT \"Value\", \"Marked\" FROM " + keptTable() + " WHERE \"Column\" = ? LIMIT 1", {column});
  if (kept.recordCount() == 0) return std::nullopt;
  return KeptLongest{kept.at(0, 0), kept.at(0, 1).toLongLong()};
}

// The column a field reference names in `rows` (as the table names it);
// empty for plain text and for a name the table lacks.
QString referencedColumn(Database& db, const QString& rows, const QString& text) {
  if (!text.contains('{')) return {};
  QString name = text;
  name.remove('{').remove('}');
  return db.columnName(rows, name);
}

// The columns of `rows` the current design shows values of.
QStringList boundColumns(Database& db, const QString& rows) {
  QStringList columns;
  for (const ItemKindRow& kind : kItemKinds) {
    if (kind.kind == ItemKind::Label) continue;
    for (const auto& [id, item] : currentSnapshotRecords(db, kind.kind, RecordReading::Tolerant)) {
      const QString* value = storedValueOf(item);
      if (!value) break;  // the kind shows no value
      const QString column = referencedColumn(db, rows, *value);
      if (!column.isEmpty() && !columns.contains(column)) columns << column;
    }
  }
  return columns;
}

// Works out the longest marked values of `columns` of `rows` in one pass
// (a part of the columns at a time) and keeps them, in place of any kept
// for those columns before.
void keepLongest(Database& db, const QString& rows, const QStringList& columns) {
  WriteScope tx(db);
  if (db.tableName(table::kLongestValues).isEmpty())
    db.execute("CREATE TABLE " + keptTable() + R"( ("Column" TEXT, "Value" TEXT, "Marked" INTEGER))");
  PreparedStatement drop(db, "DELETE FROM " + keptTable() + R"( WHERE "Column" = ?)");
  PreparedStatement keep(db, "INSERT INTO " + keptTable() + R"( ("Column", "Value", "Marked") VALUES (?, ?, ?))");
  for (qsizetype first = 0; first < columns.size(); first += kColumnsAtOnce) {
    const QStringList part = columns.mid(first, kColumnsAtOnce);
    QString sql = QStringLiteral("SELECT count(*)");
    for (const QString& column : part) sql += ", longest(" + Database::quoteIdentifier(column) + ")";
    sql += " FROM " + Database::quoteIdentifier(rows) + R"( WHERE "Print Label" <> 0)";
    const Recordset found = db.query(sql);
    const qint64 marked = found.at(0, 0).toLongLong();
    for (qsizetype c = 0; c < part.size(); ++c) {
      drop.bindText(1, part[c]);
      drop.run();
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

}  // namespace

void rememberLongestValues(Database& db, const QString& rowsTable) {
  const QString rows = db.tableName(rowsTable);
  if (rows.isEmpty()) return;
  // Within the caller's transaction when there is one: the import keeps
  // them with the rows it is about to put in place.
  WriteScope tx(db);
  if (!db.tableName(table::kLongestValues).isEmpty()) db.execute("DELETE FROM " + keptTable());
  keepLongest(db, rows, boundColumns(db, rows));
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
      // A column the design has just been bound to, or a project from
      // before: worked out once, then kept.
      WaitCursor wait;
      keepLongest(*db, dataSource, {column});
      longest = keptLongest(*db, column);
      if (!longest) throw AppError(errnum::kDatabaseGeneric, QStringLiteral("The longest value was not kept."));
    }
    if (longest->marked == 0) return name;
    return longest->value.isNull() ? QString() : longest->value.toString();
  });
}

}  // namespace lorvane
