#include "store/ProjectRowLimits.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "store/KindRecords.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

constexpr double kLongMin = -2147483648.0;
constexpr double kLongMax = 2147483647.0;

}  // namespace

namespace limit {

ColumnLimit length(const char* column) {
  return {column, ColumnLimit::Rule::Number, 0.0, -kLargestPageTwips, kLargestPageTwips, -kLargestPageTwips};
}
ColumnLimit size(const char* column, double fallback) {
  return {column, ColumnLimit::Rule::Number, fallback, 0, kLargestPageTwips, 0};
}
ColumnLimit whole(const char* column, qlonglong fallback, double low, double high) {
  return {column, ColumnLimit::Rule::Number, fallback, low, high, low};
}
ColumnLimit nullableWhole(const char* column) {
  return {column, ColumnLimit::Rule::NullableNumber, QVariant(), kLongMin, kLongMax, kLongMin};
}
ColumnLimit flag(const char* column, int fallback) { return {column, ColumnLimit::Rule::Flag, fallback}; }
ColumnLimit text(const char* column, const char* fallback) {
  return {column, ColumnLimit::Rule::Text, QString::fromLatin1(fallback)};
}

}  // namespace limit

namespace {

using namespace limit;

struct TableRules {
  QString table;
  std::vector<ColumnLimit> rules;
};

const std::vector<TableRules>& allRules() {
  static const std::vector<TableRules> rules = [] {
    std::vector<TableRules> all = {
        {table::kHistory,
         {whole("Group", 0), whole("Type", 0), whole("ID", 0), whole("Order", 0), flag("Bookmark", 0)}},
        {table::kGroup, {whole("ID", 0), text("Group", "")}},
        {table::kPageLayout,
         {length("Top Margin"), length("Left Margin"), length("Vertical Spacing"), length("Horizontal Spacing"),
          whole("Rows", 0), whole("Cols", 0), whole("Orientation", 0), whole("StartLabel", 1),
          whole("EndLabel", 9000000), whole("Paper Size", 9), size("Paper Width", kLargestPageTwips),
          size("Paper Height", kLargestPageTwips)}},
        {table::kDBConnection, {whole("AutoRefresh", 1)}},
        {table::kUnits, {flag("Active", 0)}},
    };
    for (const KindRecord& kind : kindRecords()) all.push_back({PropertyTable(kind.kind), kind.limits()});
    return all;
  }();
  return rules;
}

QString number(double v) { return QString::number(v, 'g', 17); }

// The value as it may stay, and what it becomes otherwise; `params`
// collects the fallbacks, which go in bound.
void clauses(const ColumnLimit& rule, const QString& c, QStringList& fits, QStringList& sets, QVariantList& params) {
  const QString isNumber = "typeof(" + c + ") IN ('integer', 'real')";
  switch (rule.rule) {
    case ColumnLimit::Rule::Number:
    case ColumnLimit::Rule::NullableNumber: {
      const QString lo = number(rule.low), hi = number(rule.high);
      const QString inRange = isNumber + " AND " + c + " BETWEEN " + lo + " AND " + hi;
      // Text in a number column reads as the number it starts with.
      const QString asNumber = "CASE WHEN " + isNumber + " THEN " + c + " ELSE CAST(" + c + " AS REAL) END";
      QString set = "CASE WHEN " + c + " IS NULL THEN ? WHEN (" + asNumber + ") < " + lo + " THEN " +
                    number(rule.lowBecomes) + " WHEN (" + asNumber + ") > " + hi + " THEN " + hi + " ELSE " +
                    asNumber + " END";
      const bool nullable = rule.rule == ColumnLimit::Rule::NullableNumber;
      fits << (nullable ? "(" + c + " IS NULL OR (" + inRange + "))" : "(" + inRange + ")");
      sets << c + " = " + set;
      params << rule.fallback;
      break;
    }
    case ColumnLimit::Rule::Flag:
    case ColumnLimit::Rule::Text:
      fits << c + " IS NOT NULL";
      sets << c + " = coalesce(" + c + ", ?)";
      params << rule.fallback;
      break;
    case ColumnLimit::Rule::ShortText:
      fits << "(" + c + " IS NULL OR length(" + c + ") <= 2)";
      sets << c + " = substr(" + c + ", 1, 2)";
      break;
  }
}

}  // namespace

namespace {

// The table as the program itself would create it: each column with its
// declared type, and the key only where the template has one, or on the
// imported rows' "Count". `schema` names the database it is created in
// (empty: the main one).
QString plainDefinition(Database& db, const QString& name, QStringList& columns, bool& hasKey,
                        const QString& schema = QString()) {
  const TableDefinition* known = ProjectTable(name);
  const Recordset info = db.query(R"(SELECT "name", "type", "pk", "hidden" FROM pragma_table_xinfo(?) ORDER BY "cid")",
                                  {name});
  int keys = 0;
  for (int r = 0; r < info.recordCount(); ++r) keys += info.at(r, "pk").toInt() > 0 ? 1 : 0;
  static const QRegularExpression plainType(QStringLiteral("^[A-Za-z0-9_ (),+-]*$"));
  QStringList defs;
  hasKey = false;
  for (int r = 0; r < info.recordCount(); ++r) {
    if (info.at(r, "hidden").toInt() == 1) continue;  // a virtual table's own column
    const QString column = info.at(r, "name").toString();
    QString type = info.at(r, "type").toString();
    if (!plainType.match(type).hasMatch()) type.clear();
    bool key = false;
    if (known && keys == 1 && info.at(r, "pk").toInt() == 1 && type.compare("INTEGER", Qt::CaseInsensitive) == 0) {
      for (const ColumnDefinition& c : known->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.type == QLatin1String(coltype::kAutoNumber))
          key = true;
    }
    if (!known && keys == 1 && info.at(r, "pk").toInt() == 1 && type.compare("INTEGER", Qt::CaseInsensitive) == 0 &&
        name.compare(table::kDataSource, Qt::CaseInsensitive) == 0 && column.compare("Count", Qt::CaseInsensitive) == 0)
      key = true;
    QString def = Database::quoteIdentifier(column);
    if (key) def += " INTEGER PRIMARY KEY";
    else if (!type.isEmpty()) def += " " + type;
    hasKey = hasKey || key;
    defs << def;
    columns << Database::quoteIdentifier(column);
  }
  const QString prefix = schema.isEmpty() ? QString() : Database::quoteIdentifier(schema) + ".";
  return "CREATE TABLE " + prefix + Database::quoteIdentifier(name) + " (" + defs.join(", ") + ")";
}

// Copies the rows of `from` into `to`, keeping their row numbers (and so
// their order) where the table has them.
void copyRows(Database& db, const QString& from, const QString& to, const QStringList& columns, bool hasKey) {
  const QString list = columns.join(", ");
  if (!hasKey) {
    try {
      db.execute("INSERT INTO " + to + " (rowid, " + list + ") SELECT rowid, " + list + " FROM " + from);
      return;
    } catch (const AppError&) {
      // A table without row numbers.
    }
  }
  db.execute("INSERT INTO " + to + " (" + list + ") SELECT " + list + " FROM " + from);
}

// Copies the table into its plain definition, rows in their order.
void rebuildPlain(Database& db, const QString& name, const QString& definition, const QStringList& columns,
                  bool hasKey) {
  QString temporary = name + " plain";
  while (!db.tableName(temporary).isEmpty()) temporary += "_";
  const QString q = Database::quoteIdentifier(name), t = Database::quoteIdentifier(temporary);
  db.execute("CREATE TABLE " + t + definition.mid(definition.indexOf(" (")));
  copyRows(db, q, t, columns, hasKey);
  db.execute("DROP TABLE " + q);
  db.execute("ALTER TABLE " + t + " RENAME TO " + q);
}

}  // namespace

void DropForeignSchema(Database& db) {
  const auto entries = [&db](const QString& where) {
    return db.query(R"(SELECT "type", "name", "sql" FROM sqlite_master WHERE )" + where);
  };
  Transaction transaction(db);
  bool changed = false;
  const Recordset extras = entries(R"("type" IN ('trigger', 'view'))");
  for (int r = 0; r < extras.recordCount(); ++r) {
    const QString kind = extras.at(r, 0).toString() == QLatin1String("view") ? "VIEW" : "TRIGGER";
    db.execute("DROP " + kind + " IF EXISTS " + Database::quoteIdentifier(extras.at(r, 1).toString()));
    changed = true;
  }
  // Statistics would steer the planner away from the program's indexes.
  for (const char* stats : {"sqlite_stat1", "sqlite_stat4"}) {
    if (!entries(QString(R"("type" = 'table' AND "name" = '%1')").arg(stats)).eof()) {
      db.execute(QString("DROP TABLE %1").arg(stats));
      changed = true;
    }
  }
  // Virtual tables first: dropping one takes its own shadow tables along.
  for (const char* which : {R"("type" = 'table' AND "sql" LIKE 'CREATE VIRTUAL%')",
                            R"("type" = 'table' AND "name" NOT LIKE 'sqlite\_%' ESCAPE '\')"}) {
    const bool virtualTables = QLatin1String(which).contains(QLatin1String("VIRTUAL"));
    const Recordset tables = entries(which);
    for (int r = 0; r < tables.recordCount(); ++r) {
      const QString name = tables.at(r, 1).toString();
      // Gone with an earlier virtual table; the plain tables are listed
      // after the virtual ones are done.
      if (virtualTables && db.tableName(name).isEmpty()) continue;
      QStringList columns;
      bool hasKey = false;
      const QString plain = plainDefinition(db, name, columns, hasKey);
      if (tables.at(r, 2).toString() == plain) continue;
      rebuildPlain(db, name, plain, columns, hasKey);
      changed = true;
    }
  }
  const QStringList own = ProjectIndexStatements();
  const Recordset indexes = entries(R"("type" = 'index' AND "sql" IS NOT NULL)");
  for (int r = 0; r < indexes.recordCount(); ++r) {
    if (own.contains(indexes.at(r, 2).toString(), Qt::CaseSensitive)) continue;
    db.execute("DROP INDEX IF EXISTS " + Database::quoteIdentifier(indexes.at(r, 1).toString()));
    changed = true;
  }
  if (changed) transaction.commit();
}

bool HasForeignTables(Database& db) {
  const Recordset tables = db.query(R"(SELECT "name", "sql" FROM sqlite_master WHERE "type" = 'table')"
                                    R"( AND "name" NOT LIKE 'sqlite\_%' ESCAPE '\')");
  for (int r = 0; r < tables.recordCount(); ++r) {
    QStringList columns;
    bool hasKey = false;
    if (tables.at(r, 1).toString() != plainDefinition(db, tables.at(r, 0).toString(), columns, hasKey)) return true;
  }
  return false;
}

void WritePlainCopy(Database& source, const QString& target) {
  const QString plain = QStringLiteral("plain copy");
  const QString schema = Database::quoteIdentifier(plain);
  // An empty file is an empty database; the connection, opened without
  // leave to create files, can attach it.
  {
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      throw AppError(75, "Path/File access error: '" + target + "' (" + file.errorString() + ")");
  }
  source.execute("ATTACH DATABASE ? AS " + schema, {target});
  struct Detach {
    Database& db;
    QString schema;
    ~Detach() {
      try {
        db.execute("DETACH DATABASE " + schema);
      } catch (...) {
        // The connection goes with the copy it was made for.
      }
    }
  } detach{source, schema};
  // A new file: nothing of it is worth a journal until it is whole.
  source.execute("PRAGMA " + schema + ".journal_mode = OFF");
  source.execute("PRAGMA " + schema + ".synchronous = OFF");
  // The tables as the file lists them, virtual tables as plain ones, and
  // none of the tables that belong to a virtual table or to the engine.
  const Recordset tables =
      source.query(R"(SELECT m."name" FROM "main".sqlite_master m JOIN pragma_table_list t)"
                   R"( ON t."schema" = 'main' AND t."name" = m."name")"
                   R"( WHERE m."type" = 'table' AND t."type" IN ('table', 'virtual'))"
                   R"( AND m."name" NOT LIKE 'sqlite\_%' ESCAPE '\' ORDER BY m.rowid)");
  Transaction transaction(source);
  for (int r = 0; r < tables.recordCount(); ++r) {
    const QString name = tables.at(r, 0).toString();
    QStringList columns;
    bool hasKey = false;
    source.execute(plainDefinition(source, name, columns, hasKey, plain));
    copyRows(source, "\"main\"." + Database::quoteIdentifier(name), schema + "." + Database::quoteIdentifier(name),
             columns, hasKey);
  }
  // Of the indexes only the program's own, built once over the copied rows.
  const QStringList own = ProjectIndexStatements();
  const Recordset indexes = source.query(R"(SELECT "sql" FROM "main".sqlite_master WHERE "type" = 'index')"
                                         R"( AND "sql" IS NOT NULL)");
  for (int r = 0; r < indexes.recordCount(); ++r) {
    const QString sql = indexes.at(r, 0).toString();
    if (!own.contains(sql, Qt::CaseSensitive)) continue;
    // "CREATE INDEX "name" ON ..." made in the copy.
    const qsizetype name = sql.indexOf('"');
    source.execute(sql.left(name) + schema + "." + sql.mid(name));
  }
  transaction.commit();
}

void BringRowsIntoRange(Database& db) {
  Transaction transaction(db);
  for (const TableRules& t : allRules()) {
    const QString stored = db.tableName(t.table);
    if (stored.isEmpty()) continue;
    QStringList fits, sets;
    QVariantList params;
    for (const ColumnLimit& rule : t.rules) {
      const QString column = db.columnName(stored, rule.column);
      if (!column.isEmpty()) clauses(rule, Database::quoteIdentifier(column), fits, sets, params);
    }
    if (sets.isEmpty()) continue;
    db.execute("UPDATE " + Database::quoteIdentifier(stored) + " SET " + sets.join(", ") + " WHERE NOT (" +
                   fits.join(" AND ") + ")",
               params);
  }
  // Items are made and resized inside their label, so none is larger than
  // the largest label of the project's history; drawing one of page size
  // would hold up the designer.
  const QString labels = db.tableName(PropertyTable(ItemKind::Label));
  for (const KindRecord& kind : kindRecords()) {
    if (kind.kind == ItemKind::Label) continue;
    const QString stored = db.tableName(PropertyTable(kind.kind));
    if (stored.isEmpty() || labels.isEmpty()) continue;
    for (const char* side : {"Width", "Height"}) {
      const QString column = db.columnName(stored, side);
      const QString labelColumn = db.columnName(labels, side);
      if (column.isEmpty() || labelColumn.isEmpty()) continue;
      const QString largest = "(SELECT max(" + Database::quoteIdentifier(labelColumn) + ") FROM " +
                              Database::quoteIdentifier(labels) + ")";
      db.execute("UPDATE " + Database::quoteIdentifier(stored) + " SET " + Database::quoteIdentifier(column) + " = " +
                 largest + " WHERE " + Database::quoteIdentifier(column) + " > " + largest);
    }
  }
  // Each unit has its own factor; a row of any other name is millimetres.
  const QString units = db.tableName(table::kUnits);
  if (!units.isEmpty() && !db.columnName(units, "Value").isEmpty() && !db.columnName(units, "Units").isEmpty()) {
    db.execute("UPDATE " + Database::quoteIdentifier(units) +
               R"( SET "Value" = CASE WHEN "Units" = 'in' THEN 1440.0 ELSE 56.7 END)"
               R"( WHERE "Value" IS NOT (CASE WHEN "Units" = 'in' THEN 1440.0 ELSE 56.7 END))");
  }
  transaction.commit();
}

}  // namespace lorvane
