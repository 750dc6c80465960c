#pragma once

#include <QString>
#include <QStringList>

namespace lorvane {

// The records of a workbook sheet, an Access table or query, or an ODBC
// statement, read one at a time. Every value arrives as text; a null value
// is a null QString.
class SourceRecords {
 public:
  virtual ~SourceRecords() = default;
  // The source's own column names, in its column order.
  virtual QStringList fieldNames() const = 0;
  // Fills `values` with the next record (one entry per field); false once
  // the records are exhausted. Throws AppError when the source fails.
  virtual bool next(QStringList& values) = 0;
};

// Error number of a failure inside a source (a broken file, a missing sheet
// or table, a statement the source refuses): the import shows it as a plain
// message with its description.
inline constexpr long kSourceError = -2147467259;

}  // namespace lorvane
