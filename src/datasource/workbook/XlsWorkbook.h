#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

namespace lorvane {

class ImportStop;

class Workbook;

// Opens a workbook of the binary format (.xls) with our own reader: Excel
// 97 and later (BIFF8, the "Workbook" stream, which a file holding both
// formats is read by) and Excel 5.0/95 (BIFF5, the "Book" stream, its
// texts in the code page the workbook names). Cells give what the
// workbook stores: texts, numbers (dates and times where the cell's
// number format shows one), True/False, errors as the workbook shows them
// (#DIV/0! and the like), and a formula's stored result. Throws
// AppError(kSourceError) when the file cannot be read as such a workbook.
std::unique_ptr<Workbook> openXlsWorkbook(const QString& path, const ImportStop* stop = nullptr);

// Whether a file beginning with `head` is a workbook of Excel 2.x to 4.0,
// which openXlsWorkbook() refuses with a message of its own.
bool isOlderWorkbook(QByteArrayView head);

}  // namespace lorvane
