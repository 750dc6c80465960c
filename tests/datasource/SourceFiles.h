#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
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

// One part of a zip archive: `head`, then `blanks` spaces, then `tail`
// (the blanks are written a piece at a time, never held whole).
struct ZipPart {
  QString name;
  QByteArray head;
  qint64 blanks = 0;
  QByteArray tail;
};
void WriteZip(const QString& path, const std::vector<ZipPart>& parts);
// A one-sheet workbook ("Data") made of the given worksheet and shared
// strings parts as they are, for damaged and hostile files; `blanks` spaces
// and `stringsTail` follow the shared strings. `bookProperties` are
// elements of the workbook part (as <workbookPr date1904="1"/>). Style 1 is
// a date format, style 2 the built-in [h]:mm:ss and style 3 [mm]:ss.
// `sheetTarget` is where the workbook says the sheet's part is.
void WriteRawXlsx(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStrings,
                  qint64 blanks = 0, const QByteArray& stringsTail = {}, const QByteArray& bookProperties = {},
                  const QByteArray& sheetTarget = "worksheets/sheet1.xml");

// Cell fragments.
QString SharedCell(int index);
QString NumberCell(const QString& value, int style = 0);
QString InlineCell(const QString& text);
QString BoolCell(bool value);

// A small .xls workbook (the older binary format inside a compound file):
// each sheet has a name and cells given by row, column (from 0) and a text
// or a number.
struct XlsCell {
  int row, col;
  QVariant value;  // QString or double
};
struct XlsSheet {
  QString name;
  std::vector<XlsCell> cells;
};
void WriteXls(const QString& path, const std::vector<XlsSheet>& sheets);
// The compound file that holds a workbook stream (in ordinary sectors).
QByteArray XlsCompoundFile(QByteArray stream);
// A one-sheet workbook ("Data") whose shared texts are `count` one-letter
// texts, each in a record of its own; A1 shows the first, A2 the last.
QByteArray XlsWithSpreadTexts(int count);
// The workbook grown to `size` bytes of list sectors that name its first
// allocation sector again and again.
QByteArray XlsWithAmplifiedAllocationTable(QByteArray xls, qint64 size);

// Runs a script of the tests with the system's Python and gives what it
// printed, or throws std::runtime_error with what it said on failing.
QString RunPythonScript(const QString& script, const QStringList& arguments);

// A copy of a real Access database as Access protects it: `kind`
// "password" gives an Access 2000-2003 file its database password,
// "encrypted" marks an Access 2007 and later file as encrypted.
void MakeProtectedAccess(const QString& kind, const QString& source, const QString& copy,
                         const QString& password = {});

// The SQLite ODBC driver's file.
inline constexpr const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Views of the SQLite database at `path` that would reach other files
// through the SQLite driver's functions when read: "Products" writes
// `written` (blob_export), "Keys" brings `secret` into its rows
// (blob_import).
void AddFileViews(const QString& path, const QString& written, const QString& secret);

// Makes a real ODBC data source "LorvaneParts" for this test program: a
// SQLite file in `folder` with the table Parts (Code, Qty, Note: A1 5 null,
// B2 7 " x "), and private driver and source lists that the ODBC driver
// manager is pointed at. Returns the database file's path.
QString SetUpOdbcSource(const QString& folder);

}  // namespace lorvane::test
