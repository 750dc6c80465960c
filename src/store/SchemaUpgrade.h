#pragma once

#include <QString>
#include <functional>

namespace lorvane {

class Database;

// What the version check made of an opened working copy.
enum class VersionCheck {
  Current,                // stamped "3.00" or with the program's version: nothing to do
  Upgraded,               // an older file, now brought to the current schema
  InvalidProjectFile,     // no row in Version; the working copy stays open
  InvalidProjectVersion,  // unknown stamp; the working copy was closed and deleted
  UpgradeFailed,          // a step failed and was undone; the file keeps the last complete step
};

// Reads the version stamp of the working copy open in `db` and brings an
// older file to the current schema, one step after the other. Shows
// "Invalid Project File" or "Invalid Project Version" for a file it refuses;
// on an unknown stamp it also empties ProjectFile, closes the database
// (through `closeDataBase` when given, else db.close()) and deletes the
// file. Throws AppError when the Version table cannot be read.
VersionCheck CheckProjectVersion(Database& db, const std::function<void()>& closeDataBase = {});

// What a file offered as a project is, read without changing it.
enum class ProjectFileCheck {
  Project,                // a project of a known version with every table and column it needs
  NotADatabase,           // not a database at all
  InvalidProjectFile,     // a database, but no version stamp or not the project tables and columns
  InvalidProjectVersion,  // stamped with a version the program does not know
  TooManyItems,           // a snapshot with more items than a label can have (kMostItemsOnALabel)
};
// Checks the file at `path` (a staged copy, never the open working copy)
// before it may replace the working copy. A file of an older version passes
// when it lacks only what the upgrade steps add.
ProjectFileCheck CheckProjectFile(const QString& path);

// True when the result lets the open go on.
inline bool VersionCheckPassed(VersionCheck result) {
  return result == VersionCheck::Current || result == VersionCheck::Upgraded;
}

// The upgrade steps, each one transaction that ends by writing its own stamp
// and then runs the next step. A failing step is reported, leaves the file
// as it was before that step and stops the chain: the result is false.
bool UpgradeToV1_51(Database& db);
bool UpgradeToV1_55(Database& db);
bool UpgradeToV1_80(Database& db);
bool UpgradeToV1_90(Database& db);
bool UpgradeToV2_00(Database& db);
bool UpgradeToV2_10(Database& db);
bool UpgradeToV3_00(Database& db);

// Appends a floating-point column to a table; a failure is reported and ends
// only this call (false).
bool AppendField(Database& db, const QString& tableName, const QString& fieldName);

// Gives an existing column another declared type. SQLite cannot alter a
// column, so the table is rebuilt with its columns, rows and indexes in the
// same order. Nothing happens when the column already has that type.
void ChangeColumnType(Database& db, const QString& tableName, const QString& columnName, const QString& type);

}  // namespace lorvane
