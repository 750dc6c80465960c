/*
 * Lists the imported rows' columns for the property dialogs and answers whether a field or usable
 * rows exist. readFieldList imports through importRows when asked or when no "DataSource" table
 * exists, shows the import's messages, then reads the table's columns; the other two only read,
 * and any error in them is reported and gives false.
 */
#include "datasource/engine/FieldLists.h"

#include "datasource/engine/DataImport.h"
#include "platform/Database.h"
#include "datasource/engine/Refresh.h"
#include "platform/UserWindows.h"
#include "base/ErrorReporter.h"
#include "store/DesignReader.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Compared case ignored; these are left out of the source columns in the list.
bool isFixedField(const QString& name) {
  return name.compare("Count", Qt::CaseInsensitive) == 0 || name.compare("Remove", Qt::CaseInsensitive) == 0 ||
         name.compare("Print Label", Qt::CaseInsensitive) == 0;
}

}  // namespace

ImportResult readFieldList(Database* projectDb, QStringList& fieldList, bool reimport, bool& importFailed,
                           bool silent) {
  ImportResult result = ImportResult::NoConnection;
  try {
    showBusyPointer(true);
    Database& db = openProjectDatabase(projectDb);
    // No rows yet: an import is tried whatever `reimport` says.
    if (!db.tableExists(table::kDataSource)) reimport = true;
    if (reimport) {
      const ImportOutcome outcome = importRows(projectDb, ImportProgress::Hidden, ImportWhen::IfAutoRefresh,
                                               silent ? ImportErrors::Logged : ImportErrors::Told);
      const bool told = showImportMessages(outcome);
      result = outcome.result;
      // NoConnection counts as a failure too; `fieldList` then stays as it was.
      if (result != ImportResult::Imported) {
        // The reason is shown only when the import's own messages said nothing.
        if (!told && !outcome.reason.isEmpty())
          showFailure(messageFailure(MessagePrefix(1) + outcome.reason));
        importFailed = true;
        showBusyPointer(false);
        return result;
      }
    }
    const QString name = db.tableName(table::kDataSource);
    if (!name.isEmpty()) {
      const QStringList columns = db.columns(name);
      QStringList fields = {"Count"};
      for (const QString& c : columns)
        if (!isFixedField(c)) fields << c;
      while (fields.size() < columns.size() + 1) fields << QString("");
      fieldList = fields;
      result = ImportResult::Imported;
    }
    showBusyPointer(false);
    return result;
  } catch (...) {
    ReportError("readFieldList", "FieldLists");
    return result;
  }
}

bool fieldExists(Database* projectDb, const QString& fieldName) {
  return guarded("fieldExists", "FieldLists", false, [&] {
    Database& db = openProjectDatabase(projectDb);
    const QString name = db.tableName(table::kDataSource);
    if (name.isEmpty()) return false;
    return !db.columnName(name, fieldName).isEmpty();
  });
}

bool validDataExists(Database* projectDb) {
  return guarded("validDataExists", "FieldLists", false, [&] {
    Database& db = openProjectDatabase(projectDb);
    if (!db.tableExists(table::kDataSource)) return false;
    return designTakesData(readCurrentDesign(db));
  });
}

}  // namespace lorvane
