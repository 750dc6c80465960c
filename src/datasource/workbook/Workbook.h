#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "datasource/engine/SourceRecords.h"

namespace lorvane {

// A spreadsheet workbook read straight from its file: the zip-and-XML
// format (.xlsx, .xlsm) or the older binary format (.xls), told apart by
// the file's first bytes, not by its name.
class Workbook {
 public:
  virtual ~Workbook() = default;

  // Opens the workbook. Throws AppError(kSourceError) with a plain
  // description when the file cannot be read as a workbook.
  // `stop`, when given, is looked at while a sheet is read.
  static std::unique_ptr<Workbook> open(const QString& path, const ImportStop* stop = nullptr);

  // The worksheets' names in the workbook's order.
  virtual QStringList sheetNames() const = 0;

  // The records of a worksheet's used range. With `firstRowNames` its first
  // row names the columns (an empty cell is named F1, F2, ... by position);
  // otherwise the columns are F1, F2, ... and every row is a record. The
  // sheet is found by its name or the name the sheet list shows for it,
  // exactly before letter case ignored, and also when the name given has
  // lost or gained apostrophes and double quotes. Throws
  // AppError(kSourceError) when there is no such sheet, or when the sheet
  // is damaged or larger than any sheet can be. `maxColumns` above 0 keeps
  // only that many of the first columns.
  //
  // The records of an .xlsx sheet take its columns from the size the sheet
  // states, so that its rows can be handed out as they are read; when the
  // cells prove that size wrong, next() throws SizeMisstated, and the sheet
  // must be read again with `exactRange`, which finds the columns first.
  virtual std::unique_ptr<SourceRecords> sheet(const QString& name, bool firstRowNames, int maxColumns = 0,
                                               bool exactRange = false) = 0;
  struct SizeMisstated {};

  // The names the sheet list shows for `sheets` (sheetNames()), in their
  // order: each without its apostrophes and with its double quotes
  // written twice, or, where that name would find another of the sheets,
  // as it is. sheet() finds each sheet by the name shown for it.
  static QStringList listedSheetNames(const QStringList& sheets);

 protected:
  // Index of the sheet called `name` in sheetNames(), -1 when none.
  int findSheet(const QString& name) const;
};

}  // namespace lorvane
