#include "datasource/engine/SourceKinds.h"

#include "datasource/engine/ImportWriter.h"
#include "datasource/workbook/Workbook.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

// Only this many columns of a worksheet are taken.
constexpr int kMaxSheetColumns = 201;

}  // namespace

ImportResult importWorkbook(Database& db, const DBConnectionRow& c, ImportReport& report) {
  QString& message = report.message;
  QString& notice = report.notice;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Excel File " + c.DataSource;
    return ImportResult::Failed;
  }
  std::unique_ptr<Workbook> book = Workbook::open(c.DataSource, report.stop);
  try {
    std::unique_ptr<SourceRecords> records = book->sheet(c.TableSource, c.FirstRowFieldNames, kMaxSheetColumns);
    notice = copyRecords(db, *records, kMaxSheetColumns, report);
  } catch (const Workbook::SizeMisstated&) {
    // The sheet's cells lie outside the size it states: read it again,
    // finding its columns first.
    const QString written = db.tableName(report.rowsTable);
    if (!written.isEmpty()) db.execute("DROP TABLE " + Database::quoteIdentifier(written));
    std::unique_ptr<SourceRecords> records = book->sheet(c.TableSource, c.FirstRowFieldNames, kMaxSheetColumns, true);
    notice = copyRecords(db, *records, kMaxSheetColumns, report);
  }
  return ImportResult::Imported;
}

}  // namespace lorvane
