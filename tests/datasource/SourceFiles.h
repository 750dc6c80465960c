#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace lorvane::test {

// Writes `bytes` to `path`, replacing the file.
void WriteBytes(const QString& path, const QByteArray& bytes);

// A small .xlsx workbook: each sheet has a name and rows of cell XML
// fragments ("" for no cell), written as the <c> elements of its rows.
struct XlsxSheet {
  QString name;
  std::vector<QStringList> rows;
};
// Writes the workbook with the given shared strings; cell fragments refer
// to them by index. Style 1 is a date format.
void WriteXlsx(const QString& path, const std::vector<XlsxSheet>& sheets, const QStringList& sharedStrings = {});

// Cell fragments.
QString SharedCell(int index);
QString NumberCell(const QString& value, int style = 0);
QString InlineCell(const QString& text);
QString BoolCell(bool value);

}  // namespace lorvane::test
