/*
 * Builds test input files byte by byte and sets up outside data sources for the import tests. Xlsx
 * workbooks are zip archives of hand-written XML parts written through minizip: WriteXlsx builds
 * them from sheets and cell fragments, and WriteRawXlsx goes through WriteZip so that a part can
 * be padded with blanks written in chunks. Xls workbooks are built from length-prefixed records
 * made by record() over little-endian put16/put32. WriteXls or XlsWithSpreadTexts assembles the
 * workbook stream, then XlsCompoundFile wraps it in header, allocation table and directory
 * sectors. SetUpOdbcSource changes process-wide environment variables that later ODBC calls read.
 */
#include "SourceFiles.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

#include "platform/Database.h"

namespace lorvane::test {

namespace {

// Qt's toHtmlEscaped turns <, >, & and double quotes into entities, so sheet names and texts can
// sit inside XML text and attribute values.
QString xmlEscape(const QString& s) { return s.toHtmlEscaped(); }

// Converts a 1-based column to bijective base 26: each step prepends letter (c-1)%26 and moves on
// to (c-1)/26. Example: 28 gives 'B' (27%26=1), then c=1 gives 'A', so "AB"; 26 gives 'Z' and then
// c=0 stops. Zero or less gives an empty string.
QString columnLetters(int col) {
  QString letters;
  for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
  return letters;
}

// Adds one entry deflated at the default level, holding all of `data` in a single write; an entry
// the zip refuses throws std::runtime_error.
void addEntry(zipFile zip, const char* name, const QByteArray& data) {
  if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) !=
      ZIP_OK)
    throw std::runtime_error("zip entry");
  zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size()));
  zipCloseFileInZip(zip);
}

}  // namespace

// Each part is opened with the zip64 flag (last argument 1), which lets an entry pass 4 GB, and
// padded parts use the fastest compression level.
void WriteZip(const QString& path, const std::vector<ZipPart>& parts) {
  QFile::remove(path);
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zip open");
  const QByteArray blanks(1 << 20, ' ');
  for (const ZipPart& part : parts) {
    if (zipOpenNewFileInZip64(zip, part.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, part.blanks > 0 ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
      throw std::runtime_error("zip entry");
    zipWriteInFileInZip(zip, part.head.constData(), static_cast<unsigned>(part.head.size()));
    // The blank run comes from one 1 MiB buffer written in pieces, so memory stays at 1 MiB
    // whatever `blanks` is: 2,500,000 blanks go out as 1,048,576 + 1,048,576 + 402,848.
    for (qint64 left = part.blanks; left > 0; left -= blanks.size())
      zipWriteInFileInZip(zip, blanks.constData(), static_cast<unsigned>(std::min<qint64>(left, blanks.size())));
    zipWriteInFileInZip(zip, part.tail.constData(), static_cast<unsigned>(part.tail.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

// The caller's sheet XML and shared strings are stored exactly as given, so damaged or oversized
// parts reach the reader unchanged. `bookProperties` is spliced verbatim between the workbook
// start tag and <sheets>, and `sheetTarget` verbatim into the relationship's Target attribute.
void WriteRawXlsx(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStrings, qint64 blanks,
                  const QByteArray& stringsTail, const QByteArray& bookProperties, const QByteArray& sheetTarget) {
  const QByteArray book = R"(<?xml version="1.0" encoding="UTF-8"?><workbook )"
                          R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
                          bookProperties +
                          R"(<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  // A cell's s attribute indexes cellXfs in order: 0 general, 1 built-in 14, 2 built-in 46, 3 the
  // format 164 that numFmts defines here.
  const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet )"
                            R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                            R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="[mm]:ss"/></numFmts>)"
                            R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>)"
                            R"(<xf numFmtId="46" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/>)"
                            R"(</cellXfs></styleSheet>)";
  const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships )"
                          R"(xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                          R"(relationships/worksheet" Target=")" + sheetTarget + R"("/></Relationships>)";
  // Only the shared strings part gets the blank padding and the tail; every other part is complete
  // in its head.
  WriteZip(path, {{"xl/workbook.xml", book, 0, {}},
                  {"xl/_rels/workbook.xml.rels", rels, 0, {}},
                  {"xl/worksheets/sheet1.xml", sheetXml, 0, {}},
                  {"xl/styles.xml", styles, 0, {}},
                  {"xl/sharedStrings.xml", sharedStrings, blanks, stringsTail}});
}

// Throws when the file cannot be opened for writing; the file closes when `file` leaves scope.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
  file.write(bytes);
}

// The wait is capped at 120000 ms, and a script still running then counts as failed, like a crash
// or a nonzero exit code. Output is read only after the process ends and is trimmed of surrounding
// whitespace.
QString RunPythonScript(const QString& script, const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error(("script failed: " + script + ": " + QString::fromUtf8(process.readAllStandardError()))
                                 .toStdString());
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The script gets kind, source and copy, plus the password only for kind "password"; its printed
// output is dropped.
void MakeProtectedAccess(const QString& kind, const QString& source, const QString& copy, const QString& password) {
  QStringList arguments{kind, source, copy};
  if (kind == "password") arguments << password;
  RunPythonScript(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/damaged/make-protected-access.py"),
                  arguments);
}

// Each fragment is the rest of a <c> start tag plus its content: WriteXlsx puts <c r="B3"  before
// it and </c> after it, so SharedCell(2) ends up as <c r="B3" t="s"><v>2</v></c>.
QString SharedCell(int index) { return QString(R"(t="s"><v>%1</v>)").arg(index); }
// The value goes in unescaped and unchanged, so callers pass the exact text the file should hold,
// such as "35675.5".
QString NumberCell(const QString& value, int style) {
  return QString(R"(s="%1"><v>%2</v>)").arg(style).arg(value);
}
// The text is XML-escaped and stored in the cell itself rather than in shared strings.
QString InlineCell(const QString& text) { return R"(t="inlineStr"><is><t>)" + xmlEscape(text) + "</t></is>"; }
// Booleans are stored as 1 or 0.
QString BoolCell(bool value) { return QString(R"(t="b"><v>%1</v>)").arg(value ? 1 : 0); }

// Worksheet entries are added to the zip inside the loop. The workbook and relationship parts are
// added after it, because each sheet appends its own <sheet> and <Relationship> to them.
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
    // One number n ties together the sheet's sheetId, its rId and its part name
    // worksheets/sheetN.xml.
    const QString n = QString::number(i + 1);
    book += R"(<sheet name=")" + xmlEscape(sheets[i].name) + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
    rels += R"(<Relationship Id="rId)" + n + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
            R"(relationships/worksheet" Target="worksheets/sheet)" + n + R"(.xml"/>)";
    QString sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )"
                    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    // Rows are numbered from 1 in list order; a row with no cells is still written as an empty
    // <row>.
    for (size_t r = 0; r < sheets[i].rows.size(); ++r) {
      const QString rowNumber = QString::number(r + 1);
      sheet += R"(<row r=")" + rowNumber + R"(">)";
      const QStringList& cells = sheets[i].rows[r];
      for (int c = 0; c < cells.size(); ++c) {
        // An empty fragment leaves a gap, but its position still counts, so {"", X} puts X in
        // column B.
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
  // Strings are listed in the given order, so a SharedCell index is a position in `sharedStrings`.
  for (const QString& s : sharedStrings) strings += "<si><t>" + xmlEscape(s) + "</t></si>";
  strings += "</sst>";
  // Two styles only: 0 general and 1 built-in format 14, which cells pick with s="1".
  const QString styles = R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet )"
                         R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2">)"
                         R"(<xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)";
  addEntry(zip, "xl/workbook.xml", book.toUtf8());
  addEntry(zip, "xl/_rels/workbook.xml.rels", rels.toUtf8());
  addEntry(zip, "xl/sharedStrings.xml", strings.toUtf8());
  addEntry(zip, "xl/styles.xml", styles.toUtf8());
  zipClose(zip, nullptr);
}

namespace {

// Writes low byte first: put16(b, 0x1234) appends 0x34 then 0x12. put32 is two put16 calls, low
// half first.
void put16(QByteArray& b, unsigned v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// A record is a 16-bit type, a 16-bit length of the data, then the data. The data must stay under
// 65536 bytes, because the length field keeps only the low 16 bits.
QByteArray record(unsigned type, const QByteArray& data) {
  QByteArray r;
  put16(r, type);
  put16(r, static_cast<unsigned>(data.size()));
  return r + data;
}
// The opening record of a substream; the calls here pass kind 0x0005 for the workbook globals and
// 0x10 for a sheet.
QByteArray bof(unsigned kind) {
  QByteArray d;
  put16(d, 0x0600);  // the format version of these workbooks
  put16(d, kind);
  put16(d, 0);
  put16(d, 0);
  put32(d, 0);
  put32(d, 0x0600);
  return record(0x0809, d);
}
// The entry holds the sheet's stream offset, two zero bytes, a one-byte name length and a zero
// flag, then Latin-1 characters. Names must therefore stay under 256 characters.
QByteArray boundSheet(quint32 offset, const QString& name) {
  QByteArray d;
  put32(d, offset);
  put16(d, 0);
  const QByteArray chars = name.toLatin1();
  d.append(static_cast<char>(chars.size()));
  d.append('\0');  // 8-bit characters
  return record(0x0085, d + chars);
}
// The first pass finds the extent as one past the highest row and column used: cells at (0,0) and
// (4,2) give 5 rows and 3 columns. That extent goes in the record after the opening one, and then
// each cell follows in the given order.
QByteArray sheetStream(const XlsSheet& sheet) {
  int rows = 0, cols = 0;
  for (const XlsCell& c : sheet.cells) {
    rows = std::max(rows, c.row + 1);
    cols = std::max(cols, c.col + 1);
  }
  QByteArray dims;
  put32(dims, 0);
  put32(dims, static_cast<quint32>(rows));
  put16(dims, 0);
  put16(dims, static_cast<unsigned>(cols));
  put16(dims, 0);
  QByteArray s = bof(0x10) + record(0x0200, dims);
  for (const XlsCell& c : sheet.cells) {
    QByteArray d;
    put16(d, static_cast<unsigned>(c.row));
    put16(d, static_cast<unsigned>(c.col));
    put16(d, 0);
    if (c.value.typeId() == QMetaType::QString) {
      const QByteArray chars = c.value.toString().toLatin1();
      put16(d, static_cast<unsigned>(chars.size()));
      d.append('\0');
      s += record(0x0204, d + chars);  // a text cell
    } else {
      const double v = c.value.toDouble();
      // The double's in-memory bytes are copied as they are, which yields the 8-byte little-endian
      // value only on a little-endian host.
      d.append(reinterpret_cast<const char*>(&v), sizeof v);
      s += record(0x0203, d);  // a number cell
    }
  }
  // Ends the sheet with the empty 0x000A record, the same end marker that closes the globals.
  return s + record(0x000A, {});
}
// Builds a 128-byte entry: a 64-byte name field of UTF-16 characters, whose stored length counts 2
// terminator bytes ("Root Entry" gives 22), or 0 for an unused entry of type 0. Then come the
// type, a byte of 1 for used entries, both siblings as 0xFFFFFFFF, the child, 36 zero bytes, the
// start sector, the size and a zero high size.
QByteArray directoryEntry(const QString& name, int type, quint32 child, quint32 start, quint32 size) {
  QByteArray e(64, '\0');
  const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  e.replace(0, utf16.size(), utf16);
  put16(e, type ? static_cast<unsigned>(utf16.size() + 2) : 0);
  e.append(static_cast<char>(type));
  e.append(static_cast<char>(type ? 1 : 0));
  put32(e, 0xFFFFFFFF);
  put32(e, 0xFFFFFFFF);
  put32(e, child);
  e.append(QByteArray(36, '\0'));
  put32(e, start);
  put32(e, size);
  put32(e, 0);
  return e;
}

}  // namespace

// The compound file around one workbook stream, in 512-byte sectors: the
// allocation table's sectors first, then the directory, then the stream.
QByteArray XlsCompoundFile(QByteArray stream) {
  const quint32 size = static_cast<quint32>(stream.size());
  // At least 4096 bytes, so the stream lives in ordinary sectors.
  stream.append(QByteArray(std::max<qsizetype>(4096, (size + 511) / 512 * 512) - size, '\0'));
  // Padding gives whole sectors: a 5000-byte stream pads to 5120 bytes, or 10 sectors, and a
  // 100-byte stream pads to 4096, or 8.
  const quint32 sectors = static_cast<quint32>(stream.size() / 512);
  // Each allocation sector holds 128 entries and must also cover itself and the directory sector,
  // so the count grows until it fits. Ten stream sectors need 1 (1+1+10=12), and 200 need 2
  // (2+1+200=203 is at most 256).
  quint32 fatSectors = 1;
  while (fatSectors * 128 < fatSectors + 1 + sectors) ++fatSectors;
  // The header lists at most 109 allocation sectors and no extra list sectors are written here, so
  // a larger stream is refused.
  if (fatSectors > 109) throw std::runtime_error("stream too large");
  const quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
  // Sectors are laid out as allocation sectors 0..fatSectors-1, then the one directory sector,
  // then the stream from `first` on.
  const quint32 directorySector = fatSectors, first = fatSectors + 1;
  QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
  for (unsigned v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u}) put16(header, v);
  header.append(QByteArray(6, '\0'));
  // Among these fields are the allocation sector count, the directory's start sector and the 4096
  // size cutoff that the padding above works to stay clear of.
  for (quint32 v : {0u, fatSectors, directorySector, 0u, 4096u, kEnd, 0u, kEnd, 0u}) put32(header, v);
  // The header's 109 list places name sectors 0..fatSectors-1 and mark the rest free.
  for (quint32 i = 0; i < 109; ++i) put32(header, i < fatSectors ? i : kFree);
  QByteArray fat;
  // The table's own sectors are marked as such and the directory sector ends its own chain. The
  // stream is one chain, first to first+1 and on, ending at its last sector, and free entries fill
  // out the last table sector.
  for (quint32 i = 0; i < fatSectors; ++i) put32(fat, kFatSector);
  put32(fat, kEnd);
  for (quint32 i = first; i < first + sectors - 1; ++i) put32(fat, i + 1);
  put32(fat, kEnd);
  while (fat.size() < fatSectors * 512) put32(fat, kFree);
  // Four 128-byte entries fill the single 512-byte directory sector: the root, whose child is
  // entry 1, the Workbook stream at `first` with its unpadded size, and two empty entries.
  QByteArray directory = directoryEntry("Root Entry", 5, 1, kEnd, 0) +
                         directoryEntry("Workbook", 2, kFree, first, size) + directoryEntry("", 0, kFree, 0, 0) +
                         directoryEntry("", 0, kFree, 0, 0);
  // Sector k starts at byte 512*(k+1), because the header takes the first 512 bytes: 76 bytes of
  // fields plus 109*4 bytes of list.
  return header + fat + directory + stream;
}

// Sheet offsets depend on the size of the globals, and the globals contain those offsets. Since a
// sheet list entry has the same size whatever offset it names, the globals are first measured with
// offset 0 and then rebuilt with the real offsets.
void WriteXls(const QString& path, const std::vector<XlsSheet>& sheets) {
  // The workbook stream: globals (version, UTF-16 code page, the sheet
  // list), then each sheet.
  QByteArray head = bof(0x0005);
  QByteArray codePage;
  put16(codePage, 1200);
  head += record(0x0042, codePage);
  std::vector<QByteArray> bodies;
  // The extra 4 is the empty end record that closes the globals.
  qsizetype globals = head.size() + 4;
  for (const XlsSheet& sheet : sheets) {
    bodies.push_back(sheetStream(sheet));
    globals += boundSheet(0, sheet.name).size();
  }
  QByteArray stream = head;
  // Each offset is where a sheet's body begins: the globals size plus all earlier bodies. Globals
  // of 60 bytes and bodies of 100 and 80 bytes give offsets 60 and 160.
  quint32 offset = static_cast<quint32>(globals);
  for (size_t i = 0; i < sheets.size(); ++i) {
    stream += boundSheet(offset, sheets[i].name);
    offset += static_cast<quint32>(bodies[i].size());
  }
  stream += record(0x000A, {});
  for (const QByteArray& body : bodies) stream += body;
  WriteBytes(path, XlsCompoundFile(stream));
}

// The count record holds `count` twice. Each text is a 16-bit length of 1, a zero flag byte and
// one letter cycling a..z, so text 27 is 'b'.
QByteArray XlsWithSpreadTexts(int count) {
  QByteArray globals = bof(0x0005);
  QByteArray counts;
  put32(counts, static_cast<quint32>(count));
  put32(counts, static_cast<quint32>(count));
  QByteArray texts = record(0x00FC, counts);
  for (int i = 0; i < count; ++i) {
    QByteArray text;
    put16(text, 1);
    text.append('\0');
    text.append(static_cast<char>('a' + i % 26));
    texts += record(0x003C, text);  // each text in a continuation of its own
  }
  const QByteArray sheetList = boundSheet(0, "Data");
  // The sheet comes after the globals, the sheet list entry, the texts and the 4-byte end record.
  // The entry is built twice, first only for its size, which does not depend on the offset.
  const quint32 offset = static_cast<quint32>(globals.size() + sheetList.size() + texts.size() + 4);
  QByteArray sheet = bof(0x10);
  // Two cells in column 0 point at shared texts: row 0 at text 0 and row 1 at text count-1. With a
  // count of 0, the second index wraps to 0xFFFFFFFF.
  for (const quint32 index : {0u, static_cast<quint32>(count - 1)}) {
    QByteArray d;
    put16(d, index == 0 ? 0 : 1);
    put16(d, 0);
    put16(d, 0);
    put32(d, index);
    sheet += record(0x00FD, d);
  }
  sheet += record(0x000A, {});
  return XlsCompoundFile(globals + boundSheet(offset, "Data") + texts + record(0x000A, {}) + sheet);
}

QByteArray XlsWithAmplifiedAllocationTable(QByteArray xls, qint64 size) {
  // The first allocation sector named in every place of the header's list
  // and in every list sector, the list sectors chained one after another.
  const QByteArray firstFat = xls.mid(0x4C, 4);
  for (int i = 1; i < 109; ++i) xls.replace(0x4C + 4 * i, 4, firstFat);
  // The new list sectors begin right after the input's last sector, numbered bytes/512 - 1 because
  // the header takes 512 bytes: a 6144-byte file ends at sector 10, so the first list is sector
  // 11.
  const quint32 firstList = static_cast<quint32>(xls.size() / 512 - 1);
  // The growth is rounded down to whole sectors: growing a 6144-byte file to 6600 bytes adds none,
  // and to 6656 bytes adds one.
  const quint32 lists = static_cast<quint32>((size - xls.size()) / 512);
  for (quint32 k = 0; k < lists; ++k) {
    // Each list sector holds 127 copies of the first allocation sector's number, then the next
    // list sector, or end of chain in the last one.
    QByteArray list = firstFat.repeated(127);
    put32(list, k + 1 < lists ? firstList + k + 1 : 0xFFFFFFFE);
    xls += list;
  }
  QByteArray where;
  put32(where, firstList);
  put32(where, lists);
  // Overwrites the header fields at 0x44 and 0x48, which XlsCompoundFile left as end of chain and
  // 0, with the first list sector and the list count.
  xls.replace(0x44, 8, where);
  return xls;
}

QString SetUpOdbcSource(const QString& folder) {
  const QDir dir(folder);
  const QString path = dir.filePath("source.db");
  Database source;
  source.open(path, Database::Mode::Create);
  source.execute(R"(CREATE TABLE "Parts" ("Code" TEXT, "Qty" INTEGER, "Note" TEXT))");
  source.execute(R"(INSERT INTO "Parts" VALUES ('A1', 5, NULL), ('B2', 7, ' x '))");
  source.close();
  // The section name SQLite3 here must match the Driver= entry in odbc.ini for the driver manager
  // to resolve the source.
  WriteBytes(dir.filePath("odbcinst.ini"), QByteArray("[SQLite3]\nDriver=") + kSqliteOdbcDriver + "\n");
  WriteBytes(dir.filePath("odbc.ini"),
             ("[LorvaneParts]\nDriver=SQLite3\nDescription=SQLite3\nDatabase=" + path + "\n").toUtf8());
  // These variables belong to this process and stay set for the rest of the test program, so every
  // later ODBC call sees the private lists.
  qputenv("ODBCSYSINI", QFile::encodeName(folder));
  qputenv("ODBCINI", QFile::encodeName(dir.filePath("odbc.ini")));
  return path;
}

// Creating a view runs neither function; blob_export and blob_import run only when a view is read.
void AddFileViews(const QString& path, const QString& written, const QString& secret) {
  Database db;
  db.open(path);
  // A view's text cannot take bound values; the test's own paths hold no quote.
  db.execute("CREATE VIEW \"Products\" AS SELECT 'P1' AS \"Code\", blob_export(x'5b44657369676e5d', '" + written +
             "') AS \"Note\"");
  db.execute("CREATE VIEW \"Keys\" AS SELECT CAST(blob_import('" + secret + "') AS TEXT) AS \"Code\"");
}

}  // namespace lorvane::test
