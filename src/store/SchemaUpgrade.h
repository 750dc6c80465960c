#pragma once

#include <QString>
#include <functional>
#include <exception>
#include <vector>

#include "platform/Outcome.h"
#include "store/ItemKind.h"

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

// What the version check made of the working copy, and what the user is to
// be told about it, in the order it happened: "Invalid Project File" or
// "Invalid Project Version" for a file it refuses, the failures of an
// upgrade that stopped or of a column it could not append.
struct VersionOutcome {
  VersionCheck result = VersionCheck::Current;
  std::vector<Failure> failures;
  // What the last step (making the indexes) threw after the failures above:
  // the caller shows the failures first, then lets it go on.
  std::exception_ptr thrown;
};

// Reads the version stamp of the working copy open in `db` and brings an
// older file to the current schema, one step after the other, and makes the
// empty property tables of kinds it was saved without (WithoutItsTable). On an unknown
// stamp it also empties ProjectFile, closes the database (through
// `closeDataBase` when given, else db.close()) and deletes the file. Tells
// the user nothing itself: the caller shows the outcome's failures. Throws
// AppError when the Version table cannot be read.
VersionOutcome CheckProjectVersion(Database& db, const std::function<void()>& closeDataBase = {});

// What opening a project file that lacks a kind's property table does. Each
// kind answers in WithoutItsTable(), so a kind added later does not compile
// until it says whether the files saved before it existed open, its empty
// table made as they open, or are refused.
enum class MissingKindTable { Refused, MadeOnOpening };
MissingKindTable WithoutItsTable(ItemKind kind);

// What a file offered as a project is, read without changing it.
enum class ProjectFileCheck {
  Project,                // a project of a known version with every table and column it needs
  NotADatabase,           // not a database at all
  InvalidProjectFile,     // a database, but no version stamp or not the project tables and columns
  InvalidProjectVersion,  // stamped with a version the program does not know
  TooManyItems,           // a snapshot with more items than a label can have (kMostItemsOnALabel)
};
// Why the database file at `path` cannot be read here although it is an
// SQLite database: its header asks for a newer reader or writer, or a
// newer schema format, than this program's SQLite is. Empty when it asks
// for none of these (or is no SQLite file at all).
QString NewerDatabaseFormat(const QString& path);

// Checks the file at `path` (a staged copy, never the open working copy)
// before it may replace the working copy. A file of an older version passes
// when it lacks only what the upgrade steps add; a file of any version may
// lack the property tables of kinds that make theirs on opening.
ProjectFileCheck CheckProjectFile(const QString& path);

// True when the result lets the open go on.
inline bool VersionCheckPassed(VersionCheck result) {
  return result == VersionCheck::Current || result == VersionCheck::Upgraded;
}

// The upgrade steps, each one transaction that ends by writing its own stamp
// and then runs the next step. A failing step leaves the file as it was
// before that step and stops the chain: the result is its failure. A column
// that could not be appended on the way adds its failure to `notices`.
Done UpgradeToV1_51(Database& db, std::vector<Failure>& notices);
Done UpgradeToV1_55(Database& db, std::vector<Failure>& notices);
Done UpgradeToV1_80(Database& db, std::vector<Failure>& notices);
Done UpgradeToV1_90(Database& db, std::vector<Failure>& notices);
Done UpgradeToV2_00(Database& db, std::vector<Failure>& notices);
Done UpgradeToV2_10(Database& db, std::vector<Failure>& notices);
Done UpgradeToV3_00(Database& db, std::vector<Failure>& notices);

// Appends a floating-point column to a table; a failure ends only this call.
Done AppendField(Database& db, const QString& tableName, const QString& fieldName);

// Gives an existing column another declared type. SQLite cannot alter a
// column, so the table is rebuilt with its columns, rows and indexes in the
// same order. Nothing happens when the column already has that type.
void ChangeColumnType(Database& db, const QString& tableName, const QString& columnName, const QString& type);

}  // namespace lorvane
