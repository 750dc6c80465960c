#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace lorvane {

// The text cells and formula results of one sheet of an .xls workbook, read
// from the workbook's own records: by (row, column), both from 0.
struct XlsCell {
  QString text;
  // False when the record is there but its value cannot be read.
  bool readable = true;
  // A formula's result, which only these records give right.
  bool formula = false;
  // Why the value cannot be read, when it cannot.
  QString problem = {};
};
using XlsSheetCells = std::map<std::pair<int, int>, XlsCell>;

// Reads the sheets of the binary workbook format. A cell's text is its
// stored text; a formula's is its stored result: a number (a date when the
// cell's format shows one), its text, True/False, or the error as the
// workbook shows it (#DIV/0! and the like).
class XlsCellReader {
 public:
  // Throws AppError(kSourceError) when the file is not a workbook that can
  // be read this way.
  explicit XlsCellReader(const QString& path);

  // The cells of the sheet of that name; none when there is no such sheet.
  XlsSheetCells sheetCells(const QString& sheet) const;

 private:
  QByteArray stream_;  // the workbook's record stream
  std::map<QString, qsizetype> sheets_;
  QStringList strings_;
  std::vector<bool> dateStyles_;  // by style index
  bool from1904_ = false;
};

}  // namespace lorvane
