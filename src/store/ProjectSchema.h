#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lorvane {

class Database;

// Declared column types. SQLite keeps a value in the kind its column's type
// asks for: lengths as floating point, codes and counts as integers, yes/no
// flags as 0 and 1.
namespace coltype {
inline constexpr const char* kAutoNumber = "INTEGER PRIMARY KEY";
inline constexpr const char* kDouble = "DOUBLE";
inline constexpr const char* kLong = "INTEGER";
inline constexpr const char* kYesNo = "BOOLEAN";
inline constexpr const char* kText = "TEXT";
inline constexpr const char* kMemo = "TEXT";
inline constexpr const char* kText2 = "VARCHAR(2)";
// What older files used for label and item geometry and for the data-source
// table text before they were widened.
inline constexpr const char* kOldWhole = "INTEGER";
inline constexpr const char* kOldText = "VARCHAR(255)";
}  // namespace coltype

// Names of the project tables, as stored.
namespace table {
inline constexpr const char* kVersion = "Version";
inline constexpr const char* kUnits = "Units";
inline constexpr const char* kPaperSizes = "Paper Sizes";
inline constexpr const char* kLabelProperties = "LabelProperties";
inline constexpr const char* kBarcodeProperties = "BarcodeProperties";
inline constexpr const char* kTextProperties = "TextProperties";
inline constexpr const char* kPictureProperties = "PictureProperties";
inline constexpr const char* kHistory = "History";
inline constexpr const char* kGroup = "Group";
inline constexpr const char* kPageLayout = "Page Layout";
inline constexpr const char* kDBConnection = "DBConnection";
inline constexpr const char* kDataSource = "DataSource";
// The longest value of each imported column among the rows marked for
// printing, kept with the rows for the designer (datasource/FieldLookup).
inline constexpr const char* kLongestValues = "Longest Values";
inline constexpr const char* kFontNames = "Font Names";
inline constexpr const char* kFillSheetNamesCombo = "FillSheetNamesCombo";
inline constexpr const char* kFillDSNTableNamesCombo = "FillDSNTableNamesCombo";
inline constexpr const char* kFillAccessTablesAndQueriesCombo = "FillAccessTablesAndQueriesCombo";
}  // namespace table

struct ColumnDefinition {
  QString name;
  QString type;
};

struct TableDefinition {
  QString name;
  std::vector<ColumnDefinition> columns;

  QStringList columnNames() const;
  // The CREATE TABLE statement for this table.
  QString createSql() const;
};

// Every table a project file holds (the imported DataSource excepted), with
// its columns in their stored order. The clipboard file copies property rows
// by position, so this order is part of the file format.
const std::vector<TableDefinition>& ProjectTables();
// The table of that name (case ignored), nullptr when it is not ours.
const TableDefinition* ProjectTable(const QString& name);

// Creates every project table and index in an empty database.
void CreateProjectSchema(Database& db);
// Creates the indexes the edit history needs where they are missing; safe on
// any project file.
void CreateProjectIndexes(Database& db);
// Every index the program makes on a project, as the database keeps its
// statement; a project holds no other.
QStringList ProjectIndexStatements();
// The rows a new project starts with: the version stamp, both display units
// (none active), and the paper sizes with A4 as the default.
void FillTemplateRows(Database& db);

// Writes a complete template database to `path`, replacing any file there.
// The file appears only once it is complete. Throws AppError on failure.
void WriteTemplateDatabase(const QString& path);

}  // namespace lorvane
