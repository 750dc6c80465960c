#include "datasource/engine/SourceKinds.h"

#include "datasource/engine/ImportWriter.h"
#include "datasource/odbc/OdbcSource.h"
#include "store/ProjectFileNames.h"

namespace lorvane {

OdbcTarget odbcTargetOf(const DBConnectionRow& row, const QString& projectFile) {
  OdbcTarget target;
  if (!projectFile.isEmpty()) target.folder = projectFolderOf(projectFile);
  if (!row.ConnectionString.isEmpty()) {
    // Read and checked as it stands: its double quotes are taken out there.
    target.connectionString = row.ConnectionString;
  } else {
    target.dsn = row.DataSource;
    target.user = row.Username;
    target.password = row.Password;
  }
  return target;
}

ImportResult importOdbc(Database& db, const DBConnectionRow& c, ImportReport& report) {
  OdbcTarget target = odbcTargetOf(c, report.projectFile);
  target.timeouts = report.odbcTimeouts;
  target.stop = report.stop;
  target.statementTyped = report.statementTyped;
  if (target.isEmpty()) throw AppError(kSourceError, "No ODBC data source or connection string is given.");
  const bool table = c.TableSourceType == TableSourceKind::Table;
  if (c.TableSource.trimmed().isEmpty())
    throw AppError(kSourceError, "No table or statement is given for the ODBC data source.");
  // A table's name is quoted for its driver there; a statement runs as
  // typed.
  std::unique_ptr<SourceRecords> records = table ? OdbcTable(target, c.TableSource) : OdbcQuery(target, c.TableSource);
  copyRecords(db, *records, 0, report);
  return ImportResult::Imported;
}

}  // namespace lorvane
