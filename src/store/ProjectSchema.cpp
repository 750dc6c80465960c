#include "store/ProjectSchema.h"

#include <QFile>

#include "Version.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "store/KindRecords.h"

namespace lorvane {

namespace {

using namespace coltype;

std::vector<TableDefinition> makeTables() {
  std::vector<TableDefinition> tables = {
      {table::kVersion, {{"Version", kText}}},
      {table::kUnits, {{"Units", kText}, {"Value", kDouble}, {"Active", kYesNo}}},
      {table::kPaperSizes, {{"Default", kYesNo}, {"Paper Width", kDouble}, {"Paper Height", kDouble}}},
  };
  // The label's table and then the items', as every project file has made
  // them.
  tables.push_back(propertyTableDefinition(ItemKind::Label));
  for (const KindRecord& kind : kindRecords())
    if (kind.kind != ItemKind::Label) tables.push_back(propertyTableDefinition(kind.kind));
  const std::vector<TableDefinition> rest = {
      {table::kHistory,
       {{"AutoID", kAutoNumber}, {"Group", kLong}, {"Type", kLong}, {"ID", kLong}, {"Order", kLong},
        {"Bookmark", kYesNo}}},
      {table::kGroup, {{"ID", kLong}, {"Group", kText}}},
      {table::kPageLayout,
       {{"Top Margin", kDouble}, {"Left Margin", kDouble}, {"Vertical Spacing", kDouble},
        {"Horizontal Spacing", kDouble}, {"Rows", kDouble}, {"Cols", kDouble}, {"Orientation", kLong},
        {"StartLabel", kLong}, {"EndLabel", kLong}, {"Paper Size", kLong}, {"Paper Width", kDouble},
        {"Paper Height", kDouble}}},
      {table::kDBConnection,
       {{"Connection Type", kLong}, {"Connection String", kText}, {"Data Source", kText}, {"Username", kText},
        {"Password", kText}, {"Table Source Type", kLong}, {"Table Source", kMemo}, {"Delimiter", kText},
        {"First Row Field Names", kYesNo}, {"AutoRefresh", kLong}}},
      {table::kFontNames, {{"Font Names", kText}}},
      {table::kFillSheetNamesCombo, {{"FillSheetNamesCombo", kText}}},
      {table::kFillDSNTableNamesCombo, {{"FillDSNTableNamesCombo", kText}}},
      {table::kFillAccessTablesAndQueriesCombo, {{"FillAccessTablesAndQueriesCombo", kText}, {"ItemData", kLong}}},
  };
  tables.insert(tables.end(), rest.begin(), rest.end());
  return tables;
}

// The history is read by snapshot number and by its current rows (of one
// item type); without these every edit, undo and redo would scan the whole
// history. There is deliberately no index by property record: every new
// snapshot would then touch one index page per item, and recording would
// slow down as the history grows. The project files are never analysed, so
// the planner goes by these indexes alone.
const char* const kIndexes[] = {
    R"(CREATE INDEX IF NOT EXISTS "History Group" ON "History" ("Group"))",
    R"(CREATE INDEX IF NOT EXISTS "History Bookmark" ON "History" ("Bookmark", "Type", "Group"))",
    R"(CREATE INDEX IF NOT EXISTS "Group ID" ON "Group" ("ID"))",
};

}  // namespace

QStringList ProjectIndexStatements() {
  QStringList statements;
  // As the database keeps them: without "IF NOT EXISTS".
  for (const char* sql : kIndexes) statements << QString::fromLatin1(sql).remove(QStringLiteral(" IF NOT EXISTS"));
  // The imported rows are read in "Count" order.
  statements << "CREATE INDEX " + Database::quoteIdentifier(QString(table::kDataSource) + " Count") + " ON " +
                    Database::quoteIdentifier(table::kDataSource) + R"( ("Count"))";
  return statements;
}

QStringList TableDefinition::columnNames() const {
  QStringList names;
  for (const ColumnDefinition& c : columns) names << c.name;
  return names;
}

QString TableDefinition::createSql() const {
  QStringList defs;
  for (const ColumnDefinition& c : columns) defs << Database::quoteIdentifier(c.name) + " " + c.type;
  return "CREATE TABLE " + Database::quoteIdentifier(name) + " (" + defs.join(", ") + ")";
}

const std::vector<TableDefinition>& ProjectTables() {
  static const std::vector<TableDefinition> tables = makeTables();
  return tables;
}

const TableDefinition* ProjectTable(const QString& name) {
  for (const TableDefinition& t : ProjectTables())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

void CreateProjectSchema(Database& db) {
  Transaction transaction(db);
  for (const TableDefinition& t : ProjectTables()) db.execute(t.createSql());
  CreateProjectIndexes(db);
  transaction.commit();
}

void CreateProjectIndexes(Database& db) {
  for (const char* sql : kIndexes) db.execute(sql);
}

void FillTemplateRows(Database& db) {
  Transaction transaction(db);
  db.execute(R"(INSERT INTO "Version" ("Version") VALUES (?))", {QString(kVersionString)});
  const QString units = R"(INSERT INTO "Units" ("Units", "Value", "Active") VALUES (?, ?, 0))";
  db.execute(units, {QStringLiteral("mm"), 56.7});
  db.execute(units, {QStringLiteral("in"), 1440.0});
  const QString paper = R"(INSERT INTO "Paper Sizes" ("Default", "Paper Width", "Paper Height") VALUES (?, ?, ?))";
  db.execute(paper, {1, 210 * 56.7, 297 * 56.7});  // A4
  db.execute(paper, {0, 8.5 * 1440, 11.0 * 1440});  // Letter
  transaction.commit();
}

void WriteTemplateDatabase(const QString& path) {
  const QString partial = path + ".partial";
  QFile::remove(partial);
  {
    Database db;
    db.open(partial, Database::Mode::Create);
    CreateProjectSchema(db);
    FillTemplateRows(db);
    db.close();
  }
  QFile::remove(path);
  if (!QFile::rename(partial, path)) {
    QFile::remove(partial);
    throw AppError(errnum::kPermissionDenied, "Could not write '" + path + "'.");
  }
}

}  // namespace lorvane
