#include "store/ProjectRowLimits.h"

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
// imported rows' "Count".
QString plainDefinition(Database& db, const QString& name, QStringList& columns, bool& hasKey) {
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
  return "CREATE TABLE " + Database::quoteIdentifier(name) + " (" + defs.join(", ") + ")";
}

// Copies the table into its plain definition, rows in their order.
void rebuildPlain(Database& db, const QString& name, const QString& definition, const QStringList& columns,
                  bool hasKey) {
  QString temporary = name + " plain";
  while (!db.tableName(temporary).isEmpty()) temporary += "_";
  const QString q = Database::quoteIdentifier(name), t = Database::quoteIdentifier(temporary);
  db.execute("CREATE TABLE " + t + definition.mid(definition.indexOf(" (")));
  const QString list = columns.join(", ");
  bool copied = false;
  if (!hasKey) {
    // The row numbers keep the order the rows are read in.
    try {
      db.execute("INSERT INTO " + t + " (rowid, " + list + ") SELECT rowid, " + list + " FROM " + q);
      copied = true;
    } catch (const AppError&) {
      // A table without row numbers.
    }
  }
  if (!copied) db.execute("INSERT INTO " + t + " (" + list + ") SELECT " + list + " FROM " + q);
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
    const Recordset tables = entries(which);
    for (int r = 0; r < tables.recordCount(); ++r) {
      const QString name = tables.at(r, 1).toString();
      if (db.tableName(name).isEmpty()) continue;  // gone with its virtual table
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
