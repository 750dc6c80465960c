// Workbooks and text files written by the programs people use, imported and
// compared cell by cell with that program's own CSV export of the same sheet.
#include <QFile>
#include <QRegularExpression>
#include <set>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/workbook/CompoundFile.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

using test::ImportFixture;

const QString kProducers = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/");

// The records of a CSV export (UTF-8, quotes doubled inside quoted fields),
// read here on its own so that the import is not checked against itself.
std::vector<QStringList> readExport(const QString& name) {
  QFile file(kProducers + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  std::vector<QStringList> records(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += c, ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back() << field;
      field.clear();
    } else if (c == '\n') {
      records.back() << field;
      field.clear();
      records.emplace_back();
    } else {
      field += c;
    }
  }
  if (!field.isEmpty() || !records.back().isEmpty()) records.back() << field;
  if (records.back().isEmpty()) records.pop_back();
  return records;
}

// A cell as shown by the producer and as imported: the same text, or the
// same number where one writes it to more places or with a Unicode minus;
// True and False in any letter case.
bool sameCell(QString shown, QString imported) {
  if (imported == "~") imported.clear();
  shown = shown.trimmed();
  // LibreOffice's export keeps only the LF of a CR LF line break.
  if (!shown.contains('\r')) imported.replace("\r\n", "\n");
  shown.replace(QChar(0x2212), '-');
  if (shown == imported || (shown.compare(imported, Qt::CaseInsensitive) == 0 && (shown == "TRUE" || shown == "FALSE")))
    return true;
  bool a = false, b = false;
  const double x = shown.toDouble(&a), y = imported.toDouble(&b);
  return a && b && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x));
}

class ProducerFilesTest : public ImportFixture {
 protected:
  // Imports the source and compares its columns and rows with the export.
  void compare(const DBConnectionRow& source, const QString& exportName,
               const std::map<QString, QString>& shownOtherwise = {}) {
    connect(source);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const std::vector<QStringList> expected = readExport(exportName);
    ASSERT_FALSE(expected.empty());
    // The column names as the import cleans them.
    QStringList header;
    for (const QString& name : expected.front()) header << validFieldName(name, {});
    EXPECT_EQ(columns().mid(1, columns().size() - 3), header);
    const QStringList imported = rows();
    ASSERT_EQ(imported.size(), static_cast<qsizetype>(expected.size() - 1));
    for (size_t r = 1; r < expected.size(); ++r) {
      const QStringList cells = imported[static_cast<qsizetype>(r - 1)].split('|');
      ASSERT_EQ(cells.size(), header.size()) << "row " << r;
      for (qsizetype c = 0; c < header.size(); ++c) {
        QString shown = expected[r].value(c);
        const auto other = shownOtherwise.find(shown);
        if (other != shownOtherwise.end()) shown = other->second;
        EXPECT_TRUE(sameCell(shown, cells[c])) << exportName.toStdString() << " row " << r << " column "
                                               << header[c].toStdString() << ": shown " << shown.toStdString()
                                               << ", imported " << cells[c].toStdString();
      }
    }
  }

  DBConnectionRow book(const QString& name) {
    const QString path = kProducers + name;
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Workbook;
    row.DataSource = path;
    row.TableSource = Workbook::open(path)->sheetNames().value(0);
    row.FirstRowFieldNames = true;
    return row;
  }
};

TEST_F(ProducerFilesTest, WorkbooksImportWhatTheirProducerShows) {
  // LibreOffice shows its own code for an impossible square root when it
  // opens a workbook, and stores it in the file as #VALUE!.
  const std::map<QString, QString> libreOfficeCodes = {{"Err:502", "#VALUE!"}};
  compare(book("libreoffice-values.xls"), "libreoffice-values.xls.csv", libreOfficeCodes);
  compare(book("libreoffice.xlsx"), "libreoffice.xlsx.csv", libreOfficeCodes);
  compare(book("gnumeric.xls"), "gnumeric.xls.csv");
  // Gnumeric indents its .xlsx parts: the texts are their runs alone.
  compare(book("gnumeric.xlsx"), "gnumeric.xlsx.csv");
  // Shared texts that run over several records of the file.
  compare(book("gnumeric-texts.xls"), "gnumeric-texts.xls.csv");
  compare(book("libreoffice-texts.xls"), "libreoffice-texts.xls.csv");
  compare(book("phonetic.xlsx"), "phonetic.xlsx.csv");
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

// Texts with line breaks and underscores as each writer escapes them,
// times elapsed past a day, and dates (SheetJS writes them as ISO 8601
// date cells), against the writer's own read-back or LibreOffice's export;
// the same sheet as LibreOffice saves it in an .xls.
TEST_F(ProducerFilesTest, EscapedTextsTimesAndDatesImportWhatTheirProducerShows) {
  for (const char* name : {"xlsxwriter-escapes.xlsx", "pandas-escapes.xlsx", "sheetjs-escapes.xlsx",
                           "exceljs-escapes.xlsx", "libreoffice-escapes.xlsx", "libreoffice-escapes.xls"}) {
    SCOPED_TRACE(name);
    compare(book(name), QString(name) + ".csv");
  }
  // The carriage return each writer kept, and the underscore xlsxwriter
  // escaped.
  connect(book("xlsxwriter-escapes.xlsx"));
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows().value(0).split('|').mid(1, 2), (QStringList{"line1\r\nline2", "_x0041_ stays"}));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ProducerFilesTest, FormulaTextsAWorkbookDoesNotStoreStopTheImport) {
  // LibreOffice writes 0 as the stored result of every formula that gives a
  // text in an .xls file; the rows imported before stay.
  compare(book("phonetic.xlsx"), "phonetic.xlsx.csv");
  connect(book("libreoffice.xls"));
  QString message;
  EXPECT_EQ(import(&message), 2);
  const QString expected = "The workbook cannot be imported: the cell source!F2 holds a formula whose text the "
                           "workbook does not store. Save the workbook as .xlsx and choose that file.";
  EXPECT_EQ(message, expected);
  EXPECT_EQ(recorder.lastText(), "(3) - " + expected);
  EXPECT_EQ(rows().size(), 3);

  // Also a formula that only shows a text cell; one that shows a number
  // keeps its stored result.
  connect(book("libreoffice-refs.xls"));
  EXPECT_EQ(import(&message), 2);
  EXPECT_EQ(message, "The workbook cannot be imported: the cell refs-source!C2 holds a formula whose text the "
                     "workbook does not store. Save the workbook as .xlsx and choose that file.");
  EXPECT_EQ(rows().size(), 3);
}

// Python and Perl writers store formulas without working them out: an
// empty result (openpyxl), 0 in a workbook marked to work its formulas out
// when it opens (xlsxwriter, Excel::Writer::XLSX), 0 in a formula marked
// to be worked out always and when the workbook opens
// (Spreadsheet::WriteExcel), or an empty text also for a formula that
// gives a number (xlwt). Those cells come in empty, never as 0; the
// connection dialog's status line names the first of them, and any other
// window that imports shows the same in a message.
TEST_F(ProducerFilesTest, FormulasAWriterDidNotWorkOutComeInEmpty) {
  QStringList status;
  statusLine = [&status](const QString& text) { status << text; };
  const QString notice =
      "6 formula cells have no result stored in the workbook; they were imported empty. The first is Data!C2.";
  for (const char* name : {"openpyxl-formulas.xlsx", "xlsxwriter-formulas.xlsx", "excel-writer-xlsx-formulas.xlsx",
                           "writeexcel-formulas.xls", "xlwt-formulas.xls"}) {
    SCOPED_TRACE(name);
    connect(book(name));
    status.clear();
    QString message;
    ASSERT_EQ(import(&message, true, false, ImportProgress::ConnectionStatus), 1) << message.toStdString();
    EXPECT_EQ(columns(), (QStringList{"Count", "Code", "Qty", "Total", "Label", "Note", "Remove", "Print Label"}));
    EXPECT_EQ(rows(), (QStringList{"A1|4|||first", "B2|0|||", "C3|7|||last"}));
    EXPECT_EQ(status.value(status.size() - 1), notice);
    EXPECT_TRUE(recorder.messages.empty());

    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{notice});
    recorder.messages.clear();
  }
}

// Every text, also those cut where the shared texts run on into the next
// record of the file.
TEST(XlsWorkbookTest, SharedTextsRunningOnIntoContinuationsAreWhole) {
  for (const QString& name : QStringList{"gnumeric-texts.xls", "libreoffice-texts.xls"}) {
    SCOPED_TRACE(name.toStdString());
    const auto book = Workbook::open(kProducers + name);
    const auto records = book->sheet(book->sheetNames().value(0), false);
    const std::vector<QStringList> expected = readExport(name + ".csv");
    ASSERT_EQ(expected.size(), 701u);
    QStringList values;
    for (size_t r = 0; r < expected.size(); ++r) {
      ASSERT_TRUE(records->next(values)) << r;
      EXPECT_EQ(values.mid(1, 2), expected[r].mid(1, 2)) << r;
    }
    EXPECT_FALSE(records->next(values));
  }
}

// What a producer's CSV shows, written as the import writes the same
// value: a number shown with a currency sign, thousands separators or as a
// percentage as the number itself, a Unicode minus as '-', a time of day
// on the 24-hour clock, the hours of a time elapsed in two digits at
// least, TRUE and FALSE as True and False.
QString asImported(QString shown) {
  shown.replace(QChar(0x2212), '-');
  static const QRegularExpression money(R"(^(-?)\$?([0-9,]+(\.[0-9]+)?)( €)?$)");
  static const QRegularExpression share(R"(^(-?[0-9.]+)%$)");
  static const QRegularExpression clock(R"(^(\d\d):(\d\d):(\d\d) (AM|PM)$)");
  static const QRegularExpression hours(R"(^\d:\d\d:\d\d$)");
  if (const auto m = money.match(shown); m.hasMatch()) return m.captured(1) + m.captured(2).remove(',');
  if (const auto m = share.match(shown); m.hasMatch()) return QString::number(m.captured(1).toDouble() / 100, 'g', 15);
  if (const auto m = clock.match(shown); m.hasMatch()) {
    const int hour = m.captured(1).toInt() % 12 + (m.captured(4) == "PM" ? 12 : 0);
    return QString("%1:%2:%3").arg(hour, 2, 10, QChar('0')).arg(m.captured(2), m.captured(3));
  }
  if (hours.match(shown).hasMatch()) return '0' + shown;
  if (shown == "TRUE" || shown == "FALSE") return shown.left(1) + shown.mid(1).toLower();
  return shown;
}

// The binary workbooks (.xls) of every producer that writes them, each
// sheet imported and compared cell by cell with a CSV export of it: the
// producer's own, and for Excel 5.0/95 files also LibreOffice's. Also
// numbers of a day or more in a time-of-day format, which show the time
// alone, in both formats from both programs.
TEST_F(ProducerFilesTest, XlsWorkbooksOfEveryProducerImportWhatTheyShow) {
  using Columns = std::set<QString>;
  struct Case {
    const char* book;
    const char* sheet;
    const char* shown;  // the CSV export
    Columns only;       // the columns compared; all when empty
    Columns except;     // columns not compared
    std::map<QString, QString> shownOtherwise = {};  // cells the export shows wrongly, and what they hold
    QString notice = {};  // what the import tells of the sheet
  };
  // LibreOffice shows booleans as 1 and 0, and its own code for an
  // impossible square root (stored as #VALUE!).
  const Columns booleans = {"Big", "Flag"};
  // Gnumeric reads the texts of an Excel 5.0/95 text cell in its font's
  // code page, not in the workbook's; LibreOffice and the workbook agree.
  // LibreOffice computes the formulas of others' files again.
  const Columns texts = {"Code", "Name", "Note"};
  const Case cases[] = {
      {"gnumeric-97.xls", "Data", "gnumeric-97-Data.csv", {}, {}},
      {"gnumeric-97.xls", "Long", "gnumeric-97-Long.csv", {}, {}},
      {"gnumeric-97.xls", "Labels", "gnumeric-97-Labels.csv", {}, {}},
      {"gnumeric-95.xls", "Data", "gnumeric-95-Data.csv", {}, {"Name"}},
      {"gnumeric-95.xls", "Data", "gnumeric-95-Data.lo.csv", texts, {}},
      {"gnumeric-95.xls", "Long", "gnumeric-95-Long.csv", {}, {},
       {{"Bold and italic ÅëëçíéêÜ", "Bold and italic Ελληνικά"}}},
      {"gnumeric-95.xls", "Labels", "gnumeric-95-Labels.csv", {}, {}},
      {"gnumeric-95-japanese.xls", "Data", "gnumeric-95-japanese-Data.csv", {}, {"Name", "Euro"}},
      {"gnumeric-95-japanese.xls", "Data", "gnumeric-95-japanese-Data.lo.csv", {"Code", "Name", "Euro", "Note"}, {}},
      {"gnumeric-dual.xls", "Data", "gnumeric-dual-Data.csv", {}, {}},
      {"gnumeric-1904.xls", "Data", "gnumeric-1904-Data.csv", {}, {}},
      {"libreoffice-97.xls", "Data", "libreoffice-97-Data.csv", {}, {}},
      {"libreoffice-97.xls", "Long", "libreoffice-97-Long.csv", {}, {}},
      {"libreoffice-1904.xls", "Data", "libreoffice-1904-Data.csv", {}, {}},
      // xlwt stores an empty text for each formula's result, also where the
      // formula gives a number.
      {"xlwt-1904.xls", "Data", "xlwt-1904-Data.csv", {}, {}, {},
       "3 formula cells have no result stored in the workbook; they were imported empty. The first is Data!F2."},
      {"xlwt-1904.xls", "Long", "xlwt-1904-Long.csv", {}, {}},
      // The workbooks of 60 rows the damaged-workbook corpus is made from.
      {"libreoffice-60.xls", "rows-60", "libreoffice-60.xls.csv", {}, {}},
      {"gnumeric-60.xls", "rows-60.csv", "gnumeric-60.xls.csv", {}, {}},
      {"gnumeric-95-60.xls", "rows-60.csv", "gnumeric-95-60.xls.csv", {}, {}},
      {"libreoffice-two-60.xls", "rows-60", "libreoffice-two-60.xls-rows-60.csv", {}, {}},
      {"libreoffice-two-60.xls", "mixed", "libreoffice-two-60.xls-mixed.csv", {}, {}},
      {"gnumeric-two-60.xls", "rows-60", "gnumeric-two-60.xls-rows-60.csv", {}, {}},
      {"gnumeric-two-60.xls", "mixed", "gnumeric-two-60.xls-mixed.csv", {}, {}},
      // True/False cells a byte longer than their fields, and errors.
      {"libreoffice-flags.xls", "Flags", "libreoffice-flags.xls-Flags.csv", {}, {}},
      {"libreoffice-times.xls", "Times", "libreoffice-times.xls-Times.csv", {}, {}},
      {"gnumeric-times.xls", "Times", "gnumeric-times.xls-Times.csv", {}, {}},
      {"libreoffice-times.xlsx", "Times", "libreoffice-times.xlsx-Times.csv", {}, {}},
      {"gnumeric-times.xlsx", "Times", "gnumeric-times.xlsx-Times.csv", {}, {}},
      // The same sheet in the 1904 date system as .xlsx, from both programs.
      {"gnumeric-1904.xlsx", "Data", "gnumeric-1904.xlsx-Data.csv", {}, {}},
      {"libreoffice-1904.xlsx", "Data", "libreoffice-1904.xlsx-Data.csv", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown));
    const bool libreOffice = QString(c.shown).startsWith("libreoffice") || QString(c.shown).endsWith(".lo.csv");
    const std::vector<QStringList> expected = readExport(c.shown);
    ASSERT_GT(expected.size(), 1u);
    const QStringList header = expected.front();

    // The reader gives each text whole, however long.
    const auto book = Workbook::open(kProducers + c.book);
    const auto records = book->sheet(c.sheet, true);
    ASSERT_EQ(records->fieldNames(), header);
    QStringList values;
    for (size_t r = 1; r < expected.size(); ++r) {
      ASSERT_TRUE(records->next(values));
      for (qsizetype col = 0; col < header.size(); ++col) {
        if (expected[r][col].size() > 255 && !c.except.count(header[col]) &&
            (c.only.empty() || c.only.count(header[col]))) {
          EXPECT_EQ(values[col], expected[r][col]) << header[col].toStdString();
        }
      }
    }
    EXPECT_FALSE(records->next(values));

    // The import writes what the producer shows.
    connect(sheetSource(kProducers + c.book, c.sheet, true));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(recorder.texts(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
    recorder.messages.clear();
    EXPECT_EQ(columns().mid(1, columns().size() - 3), header);
    Recordset rs = project.db.query(R"(SELECT * FROM "DataSource" ORDER BY "Count")");
    ASSERT_EQ(rs.recordCount(), static_cast<int>(expected.size() - 1));
    for (int r = 0; r < rs.recordCount(); ++r) {
      for (qsizetype col = 0; col < header.size(); ++col) {
        const QString& name = header[col];
        if (c.except.count(name) || (!c.only.empty() && !c.only.count(name))) continue;
        QString shown = expected[static_cast<size_t>(r + 1)].value(col);
        if (const auto other = c.shownOtherwise.find(shown); other != c.shownOtherwise.end()) shown = other->second;
        if (libreOffice && booleans.count(name)) shown = shown == "1" ? "True" : shown == "0" ? "False" : shown;
        if (libreOffice && shown == "Err:502") shown = "#VALUE!";
        shown = asImported(shown).trimmed().left(255);
        const QString imported = rs.at(r, static_cast<int>(col) + 1).toString();
        EXPECT_TRUE(sameCell(shown, imported)) << "row " << r + 1 << " column " << name.toStdString() << ": shown "
                                               << shown.toStdString() << ", imported " << imported.toStdString();
      }
    }
  }
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

// A file holding both formats is read by its Excel 97 stream: the Excel
// 5.0/95 stream beside it has only question marks for the Greek,
// Cyrillic and Japanese texts, as its code page lacks them. So a file
// whose directory lost the newer stream is refused, not read from the
// older copy.
TEST(XlsWorkbookTest, BothFormatsInOneFileReadTheNewer) {
  QFile file(kProducers + "gnumeric-dual.xls");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QStringList streams = CompoundFile(bytes).streamNames();
  EXPECT_TRUE(streams.contains("Book") && streams.contains("Workbook")) << streams.join(", ").toStdString();
  QTemporaryDir dir;
  auto firstName = [&dir](const QByteArray& content) {
    const QString path = dir.filePath("book.xls");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    out.close();
    try {
      const auto book = Workbook::open(path);
      const auto records = book->sheet("Data", true);
      QStringList values;
      records->next(values);
      return values.value(1);
    } catch (const AppError& e) {
      return e.description();
    }
  };
  EXPECT_EQ(firstName(bytes), "Ελληνικά");
  // The newer stream's entry renamed, or made a storage.
  const qsizetype entry = bytes.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
  ASSERT_GE(entry, 0);
  QByteArray renamed = bytes, storage = bytes;
  renamed[entry] = 'X';
  storage[entry + 0x42] = 1;
  const QString refused = "The workbook is damaged: the directory entry of its Excel 97 workbook stream is broken (the "
                          "older Excel 5.0/95 copy the file also holds was not read: its texts may have lost characters).";
  EXPECT_EQ(firstName(renamed), refused);
  EXPECT_EQ(firstName(storage), refused);
}

TEST_F(ProducerFilesTest, TextFilesInEachEncodingImportTheSameRows) {
  const struct {
    const char* file;
    const char* delimiter;
  } files[] = {{"text-utf-8.csv", ","},     {"text-windows-1252.csv", ","}, {"text-utf-16.csv", ","},
               {"text-utf-16le.csv", ","},  {"text-utf-16be.csv", ","},     {"text-utf-8-tab.txt", "\t"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::TextFile;
    row.DataSource = kProducers + f.file;
    row.Delimiter = f.delimiter;
    row.FirstRowFieldNames = true;
    compare(row, "text-utf-8.csv");
    // Only the file that is not in a Unicode encoding says how it was read.
    const bool windows1252 = QString(f.file) == "text-windows-1252.csv";
    EXPECT_EQ(recorder.texts(), windows1252 ? QStringList{"The file is not UTF-8 and was read as Windows-1252. Line 2 "
                                                          "is the first that is not UTF-8."}
                                            : QStringList());
    recorder.messages.clear();
  }
}

// LibreOffice's UTF-8 export with bytes of another encoding put in, as a
// program that appends to it in Latin-1 leaves it. Marked as UTF-8, the
// file reads them as U+FFFD and every other value as exported; without the
// mark it would be read as Windows-1252 (TextImportTest). The notice names
// the line of the first such bytes; a quoted line break counts as a line.
TEST_F(ProducerFilesTest, TextFilesWithBytesThatAreNotUtf8SayOnWhichLine) {
  QFile source(kProducers + "text-utf-8.csv");
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray exported = source.readAll();
  const QString marked = "Some bytes are not UTF-8 and were read as \ufffd. The first are on line %1.";
  struct Case {
    const char* what;
    QByteArray bytes;
    QString notice;
    std::pair<QString, QString> shown;  // a value as exported, and as imported
  };
  const Case cases[] = {
      {"marked, a Latin-1 letter on line 2", "\xEF\xBB\xBF" + QByteArray(exported).replace("Bj\xC3\xB6rn", "Bj\xF6rn"),
       marked.arg(2), {"\u00c5ngstr\u00f6m, Bj\u00f6rn 1", "\u00c5ngstr\u00f6m, Bj\ufffdrn 1"}},
      {"marked, after the quoted line break", "\xEF\xBB\xBF" + QByteArray(exported).replace("lines", "l\xEEnes"),
       marked.arg(4), {"two\nlines", "two\nl\ufffdnes"}},
      {"marked, the last character cut off", "\xEF\xBB\xBF" + QByteArray(exported).replace("end\n", "end\xE2\x80"),
       marked.arg(6), {"end", "end\ufffd"}},
  };
  const QString path = file(QStringLiteral("mutant.csv"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteBytes(path, c.bytes);
    DBConnectionRow row;
    row.DataSource = path;
    row.Delimiter = QStringLiteral(",");
    row.FirstRowFieldNames = true;
    compare(row, "text-utf-8.csv", {{c.shown.first, c.shown.second}});
    EXPECT_EQ(recorder.texts(), QStringList{c.notice});
    recorder.messages.clear();
  }
}

}  // namespace
}  // namespace lorvane
