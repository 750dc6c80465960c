/*
 * Decides whether a file can be opened as a project and brings an opened working copy up to the
 * current schema. CheckProjectFile first reads the SQLite header for a newer format, then opens
 * the file read-only and has checkOpenedProjectFile test its pages, version stamp, tables, columns
 * and snapshot sizes. CheckProjectVersion then picks the first upgrade step from the stamp; each
 * UpgradeTo step runs in its own transaction through runStep and calls the next, until
 * UpgradeToV3_00 ends the chain. Afterwards missing kind tables and the history indexes are made;
 * an unknown stamp closes and deletes the working copy instead.
 */
#include "store/SchemaUpgrade.h"

#include "store/ProjectRowLimits.h"

#include <QFile>
#include <QStringList>
#include <optional>
#include <vector>

#include "Version.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Outcome.h"
#include "base/CommonUtils.h"
#include "store/ItemKind.h"
#include "store/KindRecords.h"
#include "store/ProjectRowLimits.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const char* const kModule = "MainWindow";

QString q(const QString& identifier) { return Database::quoteIdentifier(identifier); }

// Sets every row of Version, so whichever row is read first carries the new stamp.
void writeStamp(Database& db, const QString& stamp) {
  db.execute(R"(UPDATE "Version" SET "Version" = ?)", {stamp});
}

// Rows already in the table hold null in the new column, which is why some steps follow this with
// an UPDATE.
void addColumn(Database& db, const QString& tableName, const QString& column, const QString& type) {
  db.execute("ALTER TABLE " + q(tableName) + " ADD COLUMN " + q(column) + " " + type);
}

// Runs one step in a transaction and goes on with the next one; a failure
// names the step and ends the chain.
Done runStep(Database& db, std::vector<Failure>& notices, const char* name, const std::function<void()>& body,
             Done (*next)(Database&, std::vector<Failure>&)) {
  // A step commits before the next one starts, so steps already done stay committed when a later
  // step fails.
  try {
    Transaction transaction(db);
    body();
    transaction.commit();
  } catch (...) {
    QString reason;
    // Rethrowing inside the handler lets an AppError give its description; any other exception
    // leaves the reason empty.
    try {
      throw;
    } catch (const AppError& e) {
      reason = e.description();
    } catch (...) {
    }
    return failureFromCurrentException(name, kModule,
                                       "The project could not be brought up to the current version: " + reason);
  }
  // A null next ends the chain with success.
  return next ? next(db, notices) : done();
}

}  // namespace

void ChangeColumnType(Database& db, const QString& tableName, const QString& columnName, const QString& type) {
  // db.tableName gives the name as stored, or empty when there is no such table.
  const QString stored = db.tableName(tableName);
  if (stored.isEmpty()) throw AppError(errnum::kTableNotFound, "Table '" + tableName + "' not found.");
  Recordset info = db.query(R"(SELECT "name", "type", "notnull", "dflt_value", "pk" FROM pragma_table_info(?) ORDER BY "cid")",
                            {stored});
  bool found = false;
  int keyCount = 0;
  // Key columns are counted first: a single key column keeps an inline PRIMARY KEY (so "AutoID
  // INTEGER PRIMARY KEY" stays as it was), while several go into one table-level PRIMARY KEY
  // clause.
  for (int r = 0; r < info.recordCount(); ++r) keyCount += info.at(r, "pk").toInt() > 0 ? 1 : 0;
  QStringList defs;
  QStringList keys;
  for (int r = 0; r < info.recordCount(); ++r) {
    const QString name = info.at(r, "name").toString();
    QString columnType = info.at(r, "type").toString();
    if (name.compare(columnName, Qt::CaseInsensitive) == 0) {
      // A column already of that type (case ignored) leaves the table untouched.
      if (columnType.compare(type, Qt::CaseInsensitive) == 0) return;
      columnType = type;
      found = true;
    }
    QString def = q(name) + " " + columnType;
    if (info.at(r, "pk").toInt() > 0) {
      if (keyCount == 1)
        def += " PRIMARY KEY";
      else
        keys << q(name);
    }
    if (info.at(r, "notnull").toInt() != 0) def += " NOT NULL";
    // dflt_value holds the default as SQL text, so it is appended as it stands.
    if (!info.at(r, "dflt_value").isNull()) def += " DEFAULT " + info.at(r, "dflt_value").toString();
    defs << def;
  }
  if (!found) throw AppError(errnum::kFieldNotFound, "Field '" + columnName + "' not found in '" + stored + "'.");
  if (!keys.isEmpty()) defs << "PRIMARY KEY (" + keys.join(", ") + ")";

  // Read before DROP TABLE, which removes the table's indexes; automatic indexes have null sql and
  // are left out.
  Recordset indexes = db.query(
      "SELECT \"sql\" FROM sqlite_master WHERE \"type\" = 'index' AND \"tbl_name\" = ? AND \"sql\" IS NOT NULL",
      {stored});
  const QString rebuilt = stored + " rebuilt";
  db.execute("CREATE TABLE " + q(rebuilt) + " (" + defs.join(", ") + ")");
  // SELECT * copies by position, which holds because the new definition lists the columns in cid
  // order.
  db.execute("INSERT INTO " + q(rebuilt) + " SELECT * FROM " + q(stored));
  db.execute("DROP TABLE " + q(stored));
  // Renamed only after the drop, when the stored name is free again.
  db.execute("ALTER TABLE " + q(rebuilt) + " RENAME TO " + q(stored));
  for (int r = 0; r < indexes.recordCount(); ++r) db.execute(indexes.at(r, 0).toString());
}

// Always adds a DOUBLE column, and reports a failure (a missing table, or a column that already
// exists) as a result rather than throwing, so the caller can record it and go on.
Done AppendField(Database& db, const QString& tableName, const QString& fieldName) {
  try {
    const QString stored = db.tableName(tableName);
    if (stored.isEmpty()) throw AppError(errnum::kTableNotFound, "Table '" + tableName + "' not found.");
    addColumn(db, stored, fieldName, coltype::kDouble);
    return done();
  } catch (...) {
    return failureFromCurrentException("AppendField", kModule);
  }
}

Done UpgradeToV1_51(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV1_51", [&db, &notices] {
    const std::pair<const char*, QStringList> widened[] = {
        {table::kLabelProperties, {"Width", "Height"}},
        {table::kBarcodeProperties, {"Left", "Top", "Width", "Height"}},
        {table::kTextProperties, {"Left", "Top", "Width", "Height"}},
        {table::kPictureProperties, {"Left", "Top", "Width", "Height"}},
    };
    // SQLite cannot change a column's type in place, so each of these columns costs one rebuild of
    // its table.
    for (const auto& [tableName, columns] : widened)
      for (const QString& column : columns) ChangeColumnType(db, tableName, column, coltype::kDouble);
    // A column that cannot be appended becomes a notice; the step still goes on and writes its
    // stamp.
    for (const char* field : {"Vertical Spacing", "Horizontal Spacing", "Rows", "Cols"})
      if (const Done appended = AppendField(db, table::kPageLayout, field); !appended)
        notices.push_back(appended.failure());
    writeStamp(db, "V1.51");
  }, UpgradeToV1_55);
}

Done UpgradeToV1_55(Database& db, std::vector<Failure>& notices) {
  // This step changes only the stamp.
  return runStep(db, notices, "UpgradeToV1_55", [&db] { writeStamp(db, "V1.55"); }, UpgradeToV1_80);
}

Done UpgradeToV1_80(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV1_80", [&db] {
    addColumn(db, table::kTextProperties, "Decimal Places", coltype::kText2);
    writeStamp(db, "1.80");
  }, UpgradeToV1_90);
}

Done UpgradeToV1_90(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV1_90", [&db] {
    addColumn(db, table::kDBConnection, "AutoRefresh", coltype::kLong);
    // Existing connections get AutoRefresh 1 rather than null.
    db.execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 1)");
    const QString dataSource = db.tableName(table::kDataSource);
    // A project without imported data has no DataSource table, and then only the connection is
    // changed.
    if (!dataSource.isEmpty()) {
      addColumn(db, dataSource, "Print Label", coltype::kYesNo);
      db.execute("UPDATE " + q(dataSource) + R"( SET "Print Label" = 1)");
    }
    writeStamp(db, "1.90");
  }, UpgradeToV2_00);
}

Done UpgradeToV2_00(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV2_00", [&db] {
    addColumn(db, table::kTextProperties, "ShowOnlyDecimalPlaces", coltype::kLong);
    writeStamp(db, "2.00");
  }, UpgradeToV2_10);
}

Done UpgradeToV2_10(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV2_10", [&db] {
    addColumn(db, table::kTextProperties, "WordWrap", coltype::kLong);
    db.execute(R"(UPDATE "TextProperties" SET "WordWrap" = 1)");
    writeStamp(db, "2.10");
  }, UpgradeToV3_00);
}

Done UpgradeToV3_00(Database& db, std::vector<Failure>& notices) {
  return runStep(db, notices, "UpgradeToV3_00", [&db] {
    // Since kMemo is "TEXT", a column already declared TEXT is left as it is.
    ChangeColumnType(db, table::kDBConnection, "Table Source", coltype::kMemo);
    writeStamp(db, "3.00");
  }, nullptr);
}

namespace {

// Stamps the program reads, and whether the upgrade chain runs from them.
bool knownStamp(const QString& stamp, bool& current) {
  // Compared case-sensitively; "3.00" and the program's own stamp count as current, so no upgrade
  // runs from them.
  static const QStringList older = {"V1.00", "V1.20", "V1.30", "V1.40", "V1.50", "V1.51", "V1.52", "V1.53",
                                    "V1.54", "V1.55", "V1.56", "V1.58", "1.70",  "1.80",  "1.90",  "2.00",
                                    "2.10"};
  current = stamp == "3.00" || stamp == kVersionString;
  return current || older.contains(stamp, Qt::CaseSensitive);
}

// Columns an older file may lack because an upgrade step adds them.
bool addedByUpgrade(const QString& tableName, const QString& column) {
  static const QStringList added = {"Page Layout/Vertical Spacing", "Page Layout/Horizontal Spacing",
                                    "Page Layout/Rows",             "Page Layout/Cols",
                                    "TextProperties/Decimal Places", "TextProperties/ShowOnlyDecimalPlaces",
                                    "TextProperties/WordWrap",       "DBConnection/AutoRefresh"};
  // Looked up as "table/column", case ignored, e.g. "TextProperties/WordWrap".
  return added.contains(tableName + "/" + column, Qt::CaseInsensitive);
}

// The kind whose property table this is; nothing for any other table.
std::optional<ItemKind> kindOfTable(const QString& tableName) {
  for (const ItemKindRow& row : kItemKinds)
    if (tableName.compare(QLatin1String(row.table), Qt::CaseInsensitive) == 0) return row.kind;
  return std::nullopt;
}

ProjectFileCheck checkOpenedProjectFile(Database& db) {
  // Every page is read once, and every index against its table: a file
  // with a damaged page or index never becomes the working copy, where its
  // rows would be missed or its damage saved again.
  const Recordset pages = db.query("PRAGMA integrity_check(1)");
  // With a limit of one error, a sound file yields exactly one row reading "ok"; anything else is
  // refused.
  if (pages.recordCount() != 1 || pages.at(0, 0).toString() != QLatin1String("ok"))
    return ProjectFileCheck::InvalidProjectFile;
  if (!db.tableExists(table::kVersion)) return ProjectFileCheck::InvalidProjectFile;
  const QStringList versionColumns = db.columns(table::kVersion);
  if (!versionColumns.contains("Version", Qt::CaseInsensitive)) return ProjectFileCheck::InvalidProjectFile;
  Recordset rs = db.query(R"(SELECT "Version" FROM "Version" LIMIT 1)");
  // A Version table without rows leaves no stamp to read.
  if (rs.recordCount() == 0) return ProjectFileCheck::InvalidProjectFile;
  const QVariant value = rs.at(0, 0);
  bool current = false;
  if (!knownStamp(value.isNull() ? QString() : value.toString(), current))
    return ProjectFileCheck::InvalidProjectVersion;
  for (const TableDefinition& t : ProjectTables()) {
    if (!db.tableExists(t.name)) {
      const std::optional<ItemKind> kind = kindOfTable(t.name);
      // A kind's property table may be absent only when WithoutItsTable says it is made on
      // opening.
      if (kind && WithoutItsTable(*kind) == MissingKindTable::MadeOnOpening) continue;
      return ProjectFileCheck::InvalidProjectFile;
    }
    const QStringList present = db.columns(t.name);
    for (const ColumnDefinition& c : t.columns) {
      if (present.contains(c.name, Qt::CaseInsensitive)) continue;
      // A column that an upgrade step adds may be absent only from an older file; a current file
      // must already have it.
      if (!current && addedByUpgrade(t.name, c.name)) continue;
      return ProjectFileCheck::InvalidProjectFile;
    }
  }
  // Each snapshot is built as a label with its items; one larger than any
  // label the designer can show would hold up the window, or bring it down.
  const QString history = db.tableName(table::kHistory);
  // Any snapshot with more rows than the limit yields one row, e.g. 20,001 rows in group 7, and
  // the file is refused.
  if (!db.query("SELECT 1 FROM " + Database::quoteIdentifier(history) + R"( GROUP BY "Group" HAVING count(*) > ? LIMIT 1)",
                {static_cast<qlonglong>(kMostItemsOnALabel) + 1})
           .eof())
    return ProjectFileCheck::TooManyItems;
  // A history without a snapshot gets one of every item record
  // (RebuildEmptyHistory): as many as a label can show.
  if (db.scalar("SELECT 1 FROM " + Database::quoteIdentifier(history) + " LIMIT 1").isNull()) {
    qlonglong items = 0;
    for (const ItemKindRow& kind : kItemKinds) {
      const QString stored = db.tableName(kind.table);
      if (kind.kind != ItemKind::Label && !stored.isEmpty())
        items += db.scalar("SELECT count(*) FROM " + Database::quoteIdentifier(stored)).toLongLong();
    }
    if (items > kMostItemsOnALabel) return ProjectFileCheck::TooManyItems;
  }
  return ProjectFileCheck::Project;
}

// The empty property tables of kinds the file was saved without.
void makeMissingKindTables(Database& db) {
  for (const ItemKindRow& row : kItemKinds)
    if (WithoutItsTable(row.kind) == MissingKindTable::MadeOnOpening && !db.tableExists(row.table))
      db.execute(propertyTableDefinition(row.kind).createSql());
}

}  // namespace

// Tells whether a file may lack the property table of a kind; a kind outside the switch is refused
// as well.
MissingKindTable WithoutItsTable(ItemKind kind) {
  switch (kind) {
    // Every project file has held these since the first version.
    case ItemKind::Barcode:
    case ItemKind::Text:
    case ItemKind::Picture:
    case ItemKind::Label: return MissingKindTable::Refused;
  }
  return MissingKindTable::Refused;
}

QString NewerDatabaseFormat(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray header = file.read(100);
  // A file shorter than a header, or without the SQLite magic string, is left for the open to
  // judge.
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return {};
  const auto byte = [&](int at) { return static_cast<quint32>(static_cast<unsigned char>(header[at])); };
  // Versions 1 and 2 are the rollback journal and the write-ahead log.
  const bool newerAccess = byte(18) > 2 || byte(19) > 2;
  // Bytes 44 to 47 hold the schema format number, big-endian; formats 1 to 4 pass.
  const quint32 schemaFormat = byte(44) << 24 | byte(45) << 16 | byte(46) << 8 | byte(47);
  // For example, read version 2 with schema format 4 gives an empty string, and the file goes on
  // to be opened.
  if (!newerAccess && schemaFormat <= 4) return {};
  return QStringLiteral("It is a database of a newer format than this program can read and write.");
}

ProjectFileCheck CheckProjectFile(const QString& path) {
  // A newer format is refused before the file is opened at all.
  if (!NewerDatabaseFormat(path).isEmpty()) return ProjectFileCheck::InvalidProjectFile;
  Database db;
  try {
    db.open(path, Database::Mode::ReadOnly);
  } catch (const AppError& e) {
    // Only an unrecognised database becomes NotADatabase; any other failure to open is passed on.
    if (e.number() == QString::number(errnum::kUnrecognizedDatabase)) return ProjectFileCheck::NotADatabase;
    throw;
  }
  try {
    return checkOpenedProjectFile(db);
  } catch (const AppError&) {
    // A page that cannot be read is a damaged file, not a failure of ours.
    return ProjectFileCheck::InvalidProjectFile;
  }
}

VersionOutcome CheckProjectVersion(Database& db, const std::function<void()>& closeDataBase) {
  // The first row's stamp decides; an empty table is invalid and the working copy is kept.
  Recordset rs = db.query(R"(SELECT * FROM "Version")");
  if (rs.recordCount() == 0) {
    return {VersionCheck::InvalidProjectFile, {messageFailure("Invalid Project File")}, nullptr};
  }
  const QVariant value = rs.at(0, "Version");
  const QString stamp = value.isNull() ? QString() : value.toString();

  struct Group {
    QStringList stamps;
    Done (*firstStep)(Database&, std::vector<Failure>&);
  };
  // Each group names the step to start from; the chain then runs to the end, e.g. "1.70" runs
  // UpgradeToV1_80, V1_90, V2_00, V2_10 and V3_00.
  const Group groups[] = {
      {{"V1.00", "V1.20", "V1.30", "V1.40"}, UpgradeToV1_51},
      {{"V1.50", "V1.51", "V1.52", "V1.53", "V1.54"}, UpgradeToV1_55},
      {{"V1.55", "V1.56", "V1.58", "1.70"}, UpgradeToV1_80},
      {{"1.80"}, UpgradeToV1_90},
      {{"1.90"}, UpgradeToV2_00},
      {{"2.00"}, UpgradeToV2_10},
      {{"2.10"}, UpgradeToV3_00},
      {{"3.00", kVersionString}, nullptr},
  };
  for (const Group& group : groups) {
    if (!group.stamps.contains(stamp, Qt::CaseSensitive)) continue;
    VersionOutcome outcome{VersionCheck::Current, {}, nullptr};
    if (group.firstStep) {
      // Steps add their notices to outcome.failures, so a successful upgrade can still carry them.
      const Done upgraded = group.firstStep(db, outcome.failures);
      if (!upgraded) {
        outcome.failures.push_back(upgraded.failure());
        outcome.result = VersionCheck::UpgradeFailed;
        return outcome;
      }
      outcome.result = VersionCheck::Upgraded;
    }
    // Runs whether or not an upgrade ran; an exception here is kept in the outcome for the caller
    // rather than thrown.
    try {
      makeMissingKindTables(db);
      CreateProjectIndexes(db);
    } catch (...) {
      outcome.thrown = std::current_exception();
    }
    return outcome;
  }

  // The path is taken before closing; the working copy is closed through the callback when one is
  // given, then deleted.
  const QString workingCopy = db.path();
  if (closeDataBase)
    closeDataBase();
  else
    db.close();
  deleteFile(workingCopy);
  return {VersionCheck::InvalidProjectVersion, {messageFailure("Invalid Project Version")}, nullptr};
}

}  // namespace lorvane
