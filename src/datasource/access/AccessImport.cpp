/*
 * Copies one table of an Access file into the program's database, passing each record to a writer
 * under the column names from cleanedNames, and fails with a message when the file is missing or
 * the writer counts no records.
 */
#include "datasource/engine/SourceKinds.h"

#include "datasource/access/AccessDatabase.h"
#include "datasource/engine/ImportWriter.h"
#include "base/CommonUtils.h"

namespace lorvane {

ImportResult importAccess(Database& db, const DBConnectionRow& c, ImportReport& report) {
  // A reference, so each message set below lands in the caller's report.
  QString& message = report.message;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Access Database " + c.DataSource;
    return ImportResult::Failed;
  }
  AccessDatabase access(c.DataSource, c.Password);
  std::unique_ptr<SourceRecords> records = access.open(c.TableSource);
  QStringList columns = cleanedNames(records->fieldNames());
  DataSourceWriter writer(db, columns, report);
  QStringList values;
  while (records->next(values)) writer.add(values);
  // Judged by the writer's count, not by whether next returned any values.
  if (writer.count() == 0) {
    message = "There are no data in table \"" + c.TableSource + "\"";
    return ImportResult::Failed;
  }
  return ImportResult::Imported;
}

}  // namespace lorvane
