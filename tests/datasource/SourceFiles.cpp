#include "SourceFiles.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "platform/Database.h"

namespace lorvane::test {

namespace {

QString xmlEscape(const QString& s) { return s.toHtmlEscaped(); }

QString columnLetters(int col) {
  QString letters;
  for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
  return letters;
}

void addEntry(zipFile zip, const char* name, const QByteArray& data) {
  if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) !=
      ZIP_OK)
    throw std::runtime_error("zip entry");
  zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size()));
  zipCloseFileInZip(zip);
}

}  // namespace

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
  file.write(bytes);
}

QString SharedCell(int index) { return QString(R"(t="s"><v>%1</v>)").arg(index); }
QString NumberCell(const QString& value, int style) {
  return QString(R"(s="%1"><v>%2</v>)").arg(style).arg(value);
}
QString InlineCell(const QString& text) { return R"(t="inlineStr"><is><t>)" + xmlEscape(text) + "</t></is>"; }
QString BoolCell(bool value) { return QString(R"(t="b"><v>%1</v>)").arg(value ? 1 : 0); }

void WriteXlsx(const QString& path, const std::vector<XlsxSheet>& sheets, const QStringList& sharedStrings) {
  QFile::remove(path);
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zip open");
  QString book = R"(<?xml version="1.0" encoding="UTF-8"?><workbook )"
                 R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
  QString rels = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships )"
                 R"(xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (size_t i = 0; i < sheets.size(); ++i) {
    const QString n = QString::number(i + 1);
    book += R"(<sheet name=")" + xmlEscape(sheets[i].name) + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
    rels += R"(<Relationship Id="rId)" + n + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
            R"(relationships/worksheet" Target="worksheets/sheet)" + n + R"(.xml"/>)";
    QString sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )"
                    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (size_t r = 0; r < sheets[i].rows.size(); ++r) {
      const QString rowNumber = QString::number(r + 1);
      sheet += R"(<row r=")" + rowNumber + R"(">)";
      const QStringList& cells = sheets[i].rows[r];
      for (int c = 0; c < cells.size(); ++c) {
        if (cells[c].isEmpty()) continue;
        sheet += R"(<c r=")" + columnLetters(c + 1) + rowNumber + R"(" )" + cells[c] + "</c>";
      }
      sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    addEntry(zip, QString("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8().constData(), sheet.toUtf8());
  }
  book += "</sheets></workbook>";
  rels += "</Relationships>";
  QString strings = R"(<?xml version="1.0" encoding="UTF-8"?><sst )"
                    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
  for (const QString& s : sharedStrings) strings += "<si><t>" + xmlEscape(s) + "</t></si>";
  strings += "</sst>";
  const QString styles = R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet )"
                         R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2">)"
                         R"(<xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)";
  addEntry(zip, "xl/workbook.xml", book.toUtf8());
  addEntry(zip, "xl/_rels/workbook.xml.rels", rels.toUtf8());
  addEntry(zip, "xl/sharedStrings.xml", strings.toUtf8());
  addEntry(zip, "xl/styles.xml", styles.toUtf8());
  zipClose(zip, nullptr);
}

QString SetUpOdbcSource(const QString& folder) {
  const QDir dir(folder);
  const QString path = dir.filePath("source.db");
  Database source;
  source.open(path, Database::Mode::Create);
  source.execute(R"(CREATE TABLE "Parts" ("Code" TEXT, "Qty" INTEGER, "Note" TEXT))");
  source.execute(R"(INSERT INTO "Parts" VALUES ('A1', 5, NULL), ('B2', 7, ' x '))");
  source.close();
  WriteBytes(dir.filePath("odbcinst.ini"), QByteArray("[SQLite3]\nDriver=") + kSqliteOdbcDriver + "\n");
  WriteBytes(dir.filePath("odbc.ini"),
             ("[LorvaneParts]\nDriver=SQLite3\nDescription=SQLite3\nDatabase=" + path + "\n").toUtf8());
  qputenv("ODBCSYSINI", QFile::encodeName(folder));
  qputenv("ODBCINI", QFile::encodeName(dir.filePath("odbc.ini")));
  return path;
}

}  // namespace lorvane::test
