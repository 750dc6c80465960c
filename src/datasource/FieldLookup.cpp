#include "datasource/FieldLookup.h"

#include <QApplication>
#include <QCursor>

#include "datasource/DataImport.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

// The wait pointer for as long as the lookup runs.
class WaitCursor {
 public:
  WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

QString lookupFirstRowValue(Database* projectDb, const QString& text) {
  return guarded("firstRowValue", "FieldLookup", QString(), [&] {
    WaitCursor wait;
    Database* db = &openProjectDatabase(projectDb);
    const QString dataSource = db->tableName("DataSource");
    if (dataSource.isEmpty() || !text.contains('{')) return text;

    QString name = text;
    name.remove('{').remove('}');
    // Only a real column of the table gets into the statement, quoted.
    const QString column = db->columnName(dataSource, name);
    if (column.isEmpty()) return name;
    const QString quoted = Database::quoteIdentifier(column);
    Recordset rs = db->query("SELECT " + quoted + " FROM " + Database::quoteIdentifier(dataSource) +
                             " WHERE \"Print Label\" <> 0 ORDER BY length(" + quoted + ") DESC LIMIT 1");
    if (rs.recordCount() == 0) return name;
    const QVariant value = rs.at(0, 0);
    return value.isNull() ? QString() : value.toString();
  });
}

}  // namespace lorvane
