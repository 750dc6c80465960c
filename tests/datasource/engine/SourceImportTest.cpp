/*
 * Runs whole imports from workbooks, Access databases and ODBC sources through ImportFixture. Each
 * test builds or picks a source, turns it into a connection row with sheetSource, accessSource or
 * odbcSource, calls connect and then import, and compares columns() and rows() with what the
 * source holds. The tests treat a return of 1 as rows imported and 2 as a refusal; they read the
 * refusal text from the message out-parameter and the recorded text from recorder. Most failing
 * cases first import good rows, then check that the failed import leaves rows() as it was and that
 * reports stays empty. The ODBC tests also check that connection strings, statements and views
 * that would load libraries or touch files are refused before anything connects.
 */
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

#include "ImportFixture.h"
#include "ImportedColumns.h"
#include "SameNumbers.h"
#include "SourceFiles.h"
#include "support/SharedFixtures.h"
#include "datasource/access/AccessDatabase.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/engine/SourceConsent.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

using test::ImportFixture;
using test::XlsxSheet;

// Folder of the shared Access files; both tests that use it skip themselves first when the shared
// fixtures are absent.
const QString kAccessFolder = test::SharedFixtures() + "/access/";

// Workbook fixture; writeBook writes the same two-sheet book under whatever name a case needs, so
// cases can vary only the file's extension and letter case.
class WorkbookImportTest : public ImportFixture {
 protected:
  // Two sheets: "Data" with a header, typed cells and a blank row; "Other".
  QString writeBook(const QString& name) {
    const QString path = file(name);
    // Row 1 is the header: shared text 0, an empty cell and the inline text "When". Row 2 holds
    // shared text 1, a plain number, and 35675 with style 1, which the cases expect as 1997-09-02.
    // Row 3 is empty, so the import must keep a blank record. Row 4 has padded text, a boolean and
    // 0.1.
    const XlsxSheet data{"Data",
                         {{test::SharedCell(0), "", test::InlineCell("When")},
                          {test::SharedCell(1), test::NumberCell("1995.5"), test::NumberCell("35675", 1)},
                          {},
                          {test::InlineCell("  padded  "), test::BoolCell(true), test::NumberCell("0.1")}}};
    // The second sheet's name holds a blank, and the third case below asks for it quoted and in
    // other letter case.
    const XlsxSheet other{"Other Sheet", {{test::InlineCell("x")}, {test::InlineCell("y")}}};
    // The last list is the shared texts, so SharedCell(0) reads "Name" and SharedCell(1) reads
    // "Widget".
    test::WriteXlsx(path, {data, other}, {"Name", "Widget"});
    return path;
  }
};

// With a header the empty second header cell gets the made-up name F2; without one every column is
// named by position, F1 to F3, and the header row becomes the first record.
TEST_F(WorkbookImportTest, SheetRowsBecomeRows) {
  struct Case {
    const char* what;
    QString file;
    QString sheet;
    bool names;
    QStringList columns;
    QStringList rows;
  };
  // Worked third case: "'other SHEET'" loses its quotes and matches "Other Sheet" in a .xlsm file,
  // so x becomes the one column and y the one record. In every case "  padded  " arrives trimmed
  // and true arrives as "True".
  const Case cases[] = {
      {"header row", "book.xlsx", "Data", true, {"Name", "F2", "When"},
       {"Widget|1995.5|1997-09-02", "||", "padded|True|0.1"}},
      {"no header", "BOOK.XLSX", "Data", false, {"F1", "F2", "F3"},
       {"Name||When", "Widget|1995.5|1997-09-02", "||", "padded|True|0.1"}},
      {"sheet name in other case, quotes lost", "book.xlsm", "'other SHEET'", true, {"x"}, {"y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // connect replaces the previous case's source, so each case reads only its own freshly written
    // book.
    connect(sheetSource(writeBook(c.file), c.sheet, c.names));
    QString message;
    // The message is streamed only when the import fails, so a failing case shows its refusal.
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns(), test::ImportedColumns(c.columns));
    EXPECT_EQ(rows(), c.rows);
  }
  // Every case here imports, so none may have recorded a message.
  EXPECT_TRUE(recorder.messages.empty());
}

// The same .xls bytes are written under an .xls and an .xlsx name. Both must open in the older
// format, list both sheets, and find "Data" when asked for "data".
TEST_F(WorkbookImportTest, OlderWorkbooksAreReadToo) {
  const std::vector<test::XlsSheet> sheets = {
      {"Data", {{0, 0, "Name"}, {0, 1, "Qty"}, {1, 0, "Widget"}, {1, 1, 2.5}, {2, 0, " Bolt "}, {2, 1, 7.0}}},
      {"Other", {{0, 0, "x"}}}};
  // The format is told by the content, not by the name.
  for (const QString& name : {QString("old.xls"), QString("renamed.xlsx")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = file(name);
    test::WriteXls(path, sheets);
    EXPECT_EQ(Workbook::open(path)->sheetNames(), (QStringList{"Data", "Other"}));
    connect(sheetSource(path, "data", true));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    // The fixed columns Count, Remove and Print Label frame the sheet's own Name and Qty. " Bolt "
    // is trimmed, and 7.0 is written as 7 while 2.5 keeps its fraction.
    EXPECT_EQ(columns(), (QStringList{"Count", "Name", "Qty", "Remove", "Print Label"}));
    EXPECT_EQ(rows(), (QStringList{"Widget|2.5", "Bolt|7"}));
  }
}

// The sheet has 250 header cells, c1 to c250, and one row holding the numbers 1 to 250; only the
// first 201 columns come in.
TEST_F(WorkbookImportTest, WideSheetKeepsFirstColumns) {
  QStringList header, values;
  for (int i = 1; i <= 250; ++i) {
    header << test::InlineCell("c" + QString::number(i));
    values << test::NumberCell(QString::number(i));
  }
  const QString path = file("wide.xlsx");
  test::WriteXlsx(path, {XlsxSheet{"Wide", {header, values}}});
  connect(sheetSource(path, "Wide", true));
  ASSERT_EQ(import(), 1);
  const QStringList cols = columns();
  // 201 sheet columns plus the three fixed ones make 204. Count sits at index 0, so index 201 is
  // c201.
  ASSERT_EQ(cols.size(), 201 + 3);
  EXPECT_EQ(cols[201], "c201");
  // The record's last value being 201 shows that values past the kept columns are dropped along
  // with their headers.
  EXPECT_EQ(rows()[0].split('|').last(), "201");
}

// Every case must return 2 and exactly the expected message, recorded once with the "(3) - "
// prefix. A plain text file and a file of four leading bytes and 100 filler bytes both read as not
// a workbook.
TEST_F(WorkbookImportTest, BadWorkbooksGiveClearMessages) {
  const QString book = writeBook("book.xlsx");
  const QString text = file("notes.xlsx");
  test::WriteBytes(text, "just text");
  const QString broken = file("broken.xlsx");
  test::WriteBytes(broken, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'));
  struct Case {
    QString path;
    QString sheet;
    QString message;
  };
  // Excel 2.x to 4.0 sheets and workbooks, whatever their name says.
  const QString older = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/older-excel/");
  const QString renamed = file("excel4.xlsx");
  // An Excel 4.0 sheet copied under an .xlsx name; the format is judged by the content, so it
  // still gets the older-format message.
  QFile::copy(older + "excel4.xls", renamed);
  const QString olderMessage = "The workbook is in a format older than Excel 5.0 and cannot be read. Save the "
                               "workbook as .xlsx and choose that file.";
  const Case cases[] = {
      {book, "Missing", "The sheet 'Missing' was not found in the workbook."},
      {text, "Data", "The file " + text + " is not a workbook that can be read."},
      {broken, "Data", "The file " + broken + " is not a workbook that can be read."},
      {older + "excel2.xls", "Sheet1", olderMessage},
      {older + "excel3.xls", "Sheet1", olderMessage},
      {older + "excel4.xls", "Sheet1", olderMessage},
      {older + "excel4-workbook.xls", "Sheet1", olderMessage},
      {renamed, "Sheet1", olderMessage},
  };
  for (const Case& c : cases) {
    // recorder.texts() is compared whole, so the recorded messages are cleared for each case to
    // keep them from piling up.
    recorder.messages.clear();
    connect(sheetSource(c.path, c.sheet, true));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + c.message});
  }
  EXPECT_TRUE(reports.isEmpty());
}

// A workbook that does not exist fails even with both extra import flags set. The returned message
// and the recorded text are worded differently, and both end with the path.
TEST_F(WorkbookImportTest, MissingWorkbookIsNoticedEvenWhenSilent) {
  const QString path = file("gone.xlsx");
  connect(sheetSource(path, "Data", true));
  QString message;
  // The test's name calls this run silent, yet the missing file must still be recorded.
  EXPECT_EQ(import(&message, true, true), 2);
  EXPECT_EQ(message, "Unable to Find the Excel File " + path);
  EXPECT_EQ(recorder.texts(), QStringList{"Unable to find your data source, please make sure it exists : " + path});
}

// A worksheet part around the given rows, with an optional prolog (a
// document type declaration).
QByteArray sheetXml(const QByteArray& rows, const QByteArray& prolog = {}) {
  // The optional prolog goes after the XML declaration and before the root element, the only place
  // a document type declaration may stand; the rows go inside sheetData.
  return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog +
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
         "</sheetData></worksheet>";
}
// Same shape for the shared-texts part: the items go inside the sst root, after the optional
// prolog.
QByteArray stringsXml(const QByteArray& items, const QByteArray& prolog = {}) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog +
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + items + "</sst>";
}
// The row number and the cell reference are passed separately so that cases can make them disagree
// or exceed the sheet's limits, as inlineRow(2000000000, "A2000000000", "x") does.
QByteArray inlineRow(int row, const QByteArray& ref, const QByteArray& text) {
  return "<row r=\"" + QByteArray::number(row) + "\"><c r=\"" + ref + R"(" t="inlineStr"><is><t>)" + text +
         "</t></is></c></row>";
}

// A good book is imported first and its rows kept. Each damaged case is then written as
// "hostile.xlsx", or an .xls is named instead, and must fail with 2, start with the expected
// message, be recorded once, and leave the earlier rows in place.
TEST_F(WorkbookImportTest, DamagedAndHostileWorkbooksKeepThePreviousRows) {
  connect(sheetSource(writeBook("good.xlsx"), "Data", true));
  ASSERT_EQ(import(), 1);
  // The rows to compare against after every failed case.
  const QStringList previous = rows();

  // A thousand names, each in its own row; the shared strings are cut in
  // the middle.
  QByteArray names, nameRows;
  // Shared text i is "Name i" and row i+1 points at it. Cutting the shared texts in half leaves
  // the later rows pointing at texts that were never read.
  for (int i = 0; i < 1000; ++i) {
    names += "<si><t>Name " + QByteArray::number(i) + "</t></si>";
    nameRows += "<row r=\"" + QByteArray::number(i + 1) + "\"><c r=\"A" + QByteArray::number(i + 1) +
                R"(" t="s"><v>)" + QByteArray::number(i) + "</v></c></row>";
  }
  const QByteArray allNames = stringsXml(names);
  // Each entity repeats the one before ten times: a is 10 characters, b 100, c 1,000 and d 10,000.
  // The expected message shows the part is refused for declaring a document type at all.
  const QByteArray laughs = R"(<!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
                            R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)";
  // An external entity in the worksheet's prolog. It is refused for the same document-type reason,
  // so nothing from outside the workbook can reach the rows.
  const QByteArray outside = R"(<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/hostname">]>)";
  const QByteArray good = inlineRow(1, "A1", "h") + inlineRow(2, "A2", "v");
  // Shared tail of the limit messages; each case puts the cell or row that lies too far out in
  // front of it.
  const QByteArray beyond = "lies beyond the last row (1048576) or column (XFD) that a sheet can have.";
  // .xls workbooks damaged where their chains of sectors run, from the
  // damaged-workbook corpus.
  const QString corpus = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/xls-corpus/");
  const QString amplified = file("amplified.xls");
  {
    QFile seed(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/gnumeric.xls"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    // The copy of a real .xls repeats its allocation table 1 << 20 (1,048,576) times; the expected
    // message says a sector is listed more than once.
    test::WriteBytes(amplified, test::XlsWithAmplifiedAllocationTable(seed.readAll(), 1 << 20));
  }
  struct Case {
    const char* what;
    QByteArray sheet;
    QByteArray strings;
    QString message;  // the start of it
    QString xls = {};  // an .xls workbook to import in place of the parts above
    // Defaults to the usual sheet part. Cases that set it make the workbook say its sheet is a
    // part that holds none, such as workbook.xml or sharedStrings.xml.
    QByteArray target = "worksheets/sheet1.xml";  // where the workbook says the sheet is
  };
  // Worked limits: ZZZZZZ lies past the last column, XFD. 2000000000 and the 20-digit row number
  // lie past row 1048576. 16385 cells without references put the last one at column 16385, one
  // past XFD's 16384. B1048577 in a row without a number is one past the last row. The 40-letter
  // reference is shortened and followed by "...".
  const Case cases[] = {
      {"shared strings cut in half", sheetXml(nameRows), allNames.left(allNames.size() / 2),
       "The workbook is damaged: xl/sharedStrings.xml cannot be read ("},
      {"a row out of order after a thousand good ones", sheetXml(nameRows + inlineRow(7, "A7", "late")), allNames,
       "The workbook is damaged: the sheet 'Data' lists its row 7 out of order."},
      {"a shared text the workbook lacks", sheetXml(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"),
       stringsXml("<si><t>one</t></si>"),
       "The workbook is damaged: a cell refers to the shared text 5, which the workbook does not have."},
      {"entities expanding", sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
       stringsXml("<si><t>&d;</t></si>", laughs),
       "The workbook is damaged: xl/sharedStrings.xml cannot be read (it declares a document type"},
      {"an entity from outside", sheetXml(inlineRow(1, "A1", "&x;"), outside), stringsXml(""),
       "The workbook is damaged: xl/worksheets/sheet1.xml cannot be read (it declares a document type"},
      {"an entity never declared", sheetXml(inlineRow(1, "A1", "&x;")), stringsXml(""),
       "The workbook is damaged: xl/worksheets/sheet1.xml cannot be read ("},
      {"the sheet cut short", sheetXml(good).left(200), stringsXml(""),
       "The workbook is damaged: xl/worksheets/sheet1.xml cannot be read ("},
      {"a column beyond the last", sheetXml(good + inlineRow(3, "ZZZZZZ3", "x")), stringsXml(""),
       "The workbook cannot be imported: its cell ZZZZZZ3 " + beyond},
      {"a reference too long for any number", sheetXml(good + inlineRow(3, QByteArray(40, 'A') + "3", "x")),
       stringsXml(""), "The workbook cannot be imported: its cell AAAAAAAAAAAAAAAAAAAAAAAA... " + beyond},
      {"a row beyond the last", sheetXml(good + inlineRow(2000000000, "A2000000000", "x")), stringsXml(""),
       "The workbook cannot be imported: its row 2000000000 " + beyond},
      {"a row number too long for any number",
       sheetXml(good + R"(<row r="99999999999999999999"><c t="inlineStr"><is><t>x</t></is></c></row>)"),
       stringsXml(""), "The workbook cannot be imported: its row 99999999999999999999 " + beyond},
      {"a cell beyond the last column without a reference",
       sheetXml(good + "<row r=\"3\">" + QByteArray("<c t=\"inlineStr\"><is><t>x</t></is></c>").repeated(16385) +
                "</row>"),
       stringsXml(""), "The workbook cannot be imported: its cell in row 3, column 16385 " + beyond},
      {"a cell beyond the last row in a row without a number",
       sheetXml(good + R"(<row><c r="B1048577" t="inlineStr"><is><t>x</t></is></c></row>)"), stringsXml(""),
       "The workbook cannot be imported: its cell B1048577 " + beyond},
      {"an Excel 5.0/95 workbook whose sectors loop inside its sheet", {}, {},
       "The workbook is damaged: the sheet 'Data' cannot be read (its sectors run in a loop).",
       corpus + "gnumeric-95--first-sheet-loops.xls"},
      {"an Excel 97 workbook whose sectors leave the file inside its sheet", {}, {},
       "The workbook is damaged: the sheet 'Data' cannot be read (its sectors run past the end of the file).",
       corpus + "xlwt-1904--first-sheet-leaves-file.xls"},
      {"an .xls allocation table listed over and over", {}, {},
       "The workbook is damaged: its allocation table lists the same sector more than once.", amplified},
      // Parts that hold no sheet, or in an encoding no workbook uses.
      {"a sheet that is the workbook's own part", sheetXml(good), stringsXml(""),
       "The workbook is damaged: the sheet 'Data' points at xl/workbook.xml, which holds no sheet.", {},
       "workbook.xml"},
      {"a sheet that is the shared texts", sheetXml(good), stringsXml("<si><t>a</t></si>"),
       "The workbook is damaged: the sheet 'Data' points at xl/sharedStrings.xml, which holds no sheet.", {},
       "sharedStrings.xml"},
      {"a sheet without its rows",
       R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",
       stringsXml(""), "The workbook is damaged: the sheet 'Data' points at xl/worksheets/sheet1.xml, which holds no sheet."},
      {"a chart", R"(<?xml version="1.0"?><chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",
       stringsXml(""), "The sheet 'Data' is a chart, which holds no rows."},
      {"a sheet in Latin-1", QByteArray(sheetXml(good)).replace("UTF-8", "ISO-8859-1"), stringsXml(""),
       "The workbook cannot be imported: its part xl/worksheets/sheet1.xml is written in the encoding ISO-8859-1, "
       "which workbooks do not use."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    // An empty xls field means the case supplies XML parts, packed into hostile.xlsx with the
    // case's target.
    QString path = c.xls;
    if (path.isEmpty()) {
      path = file("hostile.xlsx");
      test::WriteRawXlsx(path, c.sheet, c.strings, 0, {}, {}, c.target);
    }
    connect(sheetSource(path, "Data", true));
    QString message;
    EXPECT_EQ(import(&message), 2);
    // Only the start is compared, because several reasons carry the parser's own detail after "(".
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    // An inner reason is wrapped in parentheses, so its own closing period must not end up in
    // front of the closing parenthesis and the outer period.
    EXPECT_FALSE(message.endsWith(".).")) << message.toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
    // The failed import must neither replace nor clear the rows from the good book.
    EXPECT_EQ(rows(), previous);
  }
  EXPECT_TRUE(reports.isEmpty());
}

// The shared-texts part is cut just before its closing "</sst>" (6 characters). 300 MB of blanks
// (300LL << 20 bytes) are packed after it, and then "</sst>" closes it. Blanks pack so tightly
// that the file stays small, and the refusal rests on the ratio of unpacked to packed size.
TEST_F(WorkbookImportTest, APartUnpackingWithoutEndIsRefused) {
  connect(sheetSource(writeBook("good.xlsx"), "Data", true));
  ASSERT_EQ(import(), 1);
  const QStringList previous = rows();
  // A few hundred kilobytes that unpack to 300 MB of blanks.
  const QString path = file("bomb.xlsx");
  const QByteArray strings = stringsXml("<si><t>a</t></si>");
  test::WriteRawXlsx(path, sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
                     strings.left(strings.size() - 6), 300LL << 20, "</sst>");
  // The packed file is under 2 << 20 bytes (2 MB), so 300 MB is more than 150 times its size, well
  // past the 100 the message names.
  ASSERT_LT(QFileInfo(path).size(), 2 << 20);
  connect(sheetSource(path, "Data", true));
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_EQ(message, "The workbook cannot be imported: its part xl/sharedStrings.xml would unpack to 300 MB, more "
                     "than 100 times its packed size, which a workbook's parts never do.");
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
  EXPECT_EQ(rows(), previous);
}

// Only cells holding a value make rows or columns; formatting and empty text do not.
TEST_F(WorkbookImportTest, RowsEndAtTheLastThatHoldsData) {
  // Cells formatted but empty, far down and far right, and cells holding
  // empty text, make no rows and no columns.
  const QString path = file("sparse.xlsx");
  // A1 holds the header h and A3 holds v. Row 4 holds only a formatted empty cell at XFD4 and an
  // empty text at C4, and row 1048576 a formatted empty cell. So the result is one column, h, and
  // two records: row 2 blank and row 3 "v".
  test::WriteRawXlsx(path,
                     sheetXml(inlineRow(1, "A1", "h") + inlineRow(3, "A3", "v") +
                              R"(<row r="4"><c r="XFD4" s="1"/><c r="C4" t="inlineStr"><is><t></t></is></c></row>)"
                              R"(<row r="1048576"><c r="A1048576" s="1"/></row>)"),
                     stringsXml(""));
  connect(sheetSource(path, "Data", true));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(columns(), (QStringList{"Count", "h", "Remove", "Print Label"}));
  EXPECT_EQ(rows(), (QStringList{"", "v"}));

  // A value in the last cell a sheet has, beyond the 201 columns imported,
  // makes no rows of its own, whatever size the sheet states; nor in the
  // last cell of an .xls sheet.
  const QString far = file("far.xlsx");
  // far.xlsx states its size as the whole sheet, A1:XFD1048576, and puts 0 in the very last cell.
  // The .xls puts 1.0 at row 65535, column 255 (counted from zero), its own last cell.
  test::WriteRawXlsx(far,
                     R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/)"
                     R"(2006/main"><dimension ref="A1:XFD1048576"/><sheetData>)" +
                         inlineRow(1, "A1", "h") + inlineRow(3, "A3", "v") +
                         R"(<row r="1048576"><c r="XFD1048576"><v>0</v></c></row></sheetData></worksheet>)",
                     stringsXml(""));
  const QString farXls = file("far.xls");
  test::WriteXls(farXls, {{"Data", {{0, 0, "h"}, {2, 0, "v"}, {65535, 255, 1.0}}}});
  for (const QString& book : {far, farXls}) {
    SCOPED_TRACE(book.toStdString());
    connect(sheetSource(book, "Data", true));
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns().size(), 201 + 3);
    // Both books import 201 columns, yet the far cell adds no row. Row 2 is 201 empty fields (200
    // separators), and row 3 is "v" followed by 200 empty fields.
    EXPECT_EQ(rows(), (QStringList{QString(200, '|'), "v" + QString(200, '|')}));
  }
}

// The cells are B2 h, B3 v, C3 7 and C5 w. Whatever size is stated (exact, too wide, too narrow,
// one cell, or nonsense), the result is columns h and F2, since column C has no header, and the
// records "v|7", a blank row 4, and "|w".
TEST_F(WorkbookImportTest, ASheetsStatedSizeIsCheckedAgainstItsCells) {
  // Rows are handed out as they are read, with the columns the sheet states
  // for itself; when its cells say otherwise the columns come from the
  // cells.
  const QByteArray cells = inlineRow(2, "B2", "h") + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>v</t></is></c>"
                           "<c r=\"C3\"><v>7</v></c></row>" + inlineRow(5, "C5", "w");
  auto sheet = [&cells](const QByteArray& stated) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/)"
           R"(spreadsheetml/2006/main"><dimension ref=")" + stated + R"("/><sheetData>)" + cells +
           "</sheetData></worksheet>";
  };
  struct Case {
    QByteArray stated;
  } cases[] = {{"B2:C5"}, {"A1:C5"}, {"B2:B5"}, {"B2:F9"}, {"C2"}, {"nonsense"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated.toStdString());
    const QString path = file("stated.xlsx");
    test::WriteRawXlsx(path, sheet(c.stated), stringsXml(""));
    connect(sheetSource(path, "Data", true));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns(), (QStringList{"Count", "h", "F2", "Remove", "Print Label"}));
    EXPECT_EQ(rows(), (QStringList{"v|7", "|", "|w"}));
  }
}

// Indenting between the tags must not become part of the text.
TEST_F(WorkbookImportTest, TextsAreTheirRunsWhateverLiesBetweenTheTags) {
  // Indented as some programs write them, in formatting runs, with a
  // phonetic reading; shared and inline.
  const QByteArray strings = stringsXml(
      "<si>\n    <t>  Code</t>\n  </si>\n"
      "<si>\n  <r><rPr><b/></rPr><t>Bold</t></r>\n  <r><t xml:space=\"preserve\"> and plain</t></r>\n"
      "  <rPh sb=\"0\" eb=\"1\"><t>\xE3\x81\xB5</t></rPh>\n  <phoneticPr fontId=\"1\"/>\n</si>\n"
      "<si>\n  <t/>\n</si>\n");
  const QByteArray cells =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\">\n  <is>\n    <t>Name</t>\n"
      "  </is>\n</c></row>\n"
      "<row r=\"2\"><c r=\"A2\" t=\"s\">\n  <v>1</v>\n</c><c r=\"B2\" t=\"inlineStr\"><is>\n  <r><t>a</t></r>\n"
      "  <r><t>&amp;b</t></r>\n</is></c></row>\n"
      "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\" t=\"inlineStr\"><is><t><![CDATA[<c>]]></t></is></c>"
      "</row>";
  const QString path = file("runs.xlsx");
  test::WriteRawXlsx(path, sheetXml(cells), strings);
  connect(sheetSource(path, "Data", true));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  // The first shared text, "  Code", arrives trimmed as the header. The second joins its two runs
  // into "Bold and plain" and leaves out the phonetic reading. The empty <t/> reads as an empty
  // value.
  EXPECT_EQ(columns(), (QStringList{"Count", "Code", "Name", "Remove", "Print Label"}));
  // The inline runs join into "a&b" once the entity is read, and CDATA keeps "<c>" as plain text
  // in row 3.
  EXPECT_EQ(rows(), (QStringList{"Bold and plain|a&b", "|<c>"}));
}

// Worked values: 1.25 days with style 2 is 1.25 × 24 = 30 hours, and -0.5 is minus 12 hours. With
// style 3, 0.5 is 0.5 × 1440 = 720 minutes. As a date, 1.25 is serial day 1, 1900-01-01, plus a
// quarter day, 06:00. A date cell with style 2 at 1900-01-01T06:00 is that same serial 1.25, so it
// shows 30:00:00.
TEST_F(WorkbookImportTest, EscapedTextsDatesAndTimesReadAsTheSheetShowsThem) {
  // Texts write characters as _xHHHH_ (in either case of hex digit), an
  // underscore that begins such a pattern as _x005F_. Style 2 counts hours
  // elapsed, style 3 minutes, style 1 shows a date; a date cell (t="d")
  // holds an ISO 8601 date.
  const struct {
    const char* what;
    QByteArray cell;
    QString shown;
  } cases[] = {
      {"a shared text", R"(<c r="A2" t="s"><v>1</v></c>)", "line1\rline2"},
      {"an escaped underscore", R"(<c r="A2" t="s"><v>2</v></c>)", "_x0041_"},
      {"an inline text", "<c r=\"A2\" t=\"inlineStr\"><is><t>a_x000d_\nb</t></is></c>", "a\r\nb"},
      {"a formula's text", R"(<c r="A2" t="str"><f>"AB"</f><v>_x0041__x0042_</v></c>)", "AB"},
      {"line breaks as XML reads them", "<c r=\"A2\" t=\"inlineStr\"><is><t>a\r\nb\rc&#13;\nd</t></is></c>",
       "a\nb\nc\r\nd"},
      {"a character of two units", R"(<c r="A2" t="str"><v>_xD83D__xDE00_!</v></c>)", "\U0001F600!"},
      {"patterns that stand for nothing", R"(<c r="A2" t="str"><v>_x00G1_ _xDE00_ _x0000_ _X0041_</v></c>)",
       "_x00G1_ _xDE00_ _x0000_ _X0041_"},
      {"30 hours elapsed", R"(<c r="A2" s="2"><v>1.25</v></c>)", "30:00:00"},
      {"minus 12 hours elapsed", R"(<c r="A2" s="2"><v>-0.5</v></c>)", "-12:00:00"},
      {"minutes elapsed", R"(<c r="A2" s="3"><v>0.5</v></c>)", "720:00"},
      {"the same as a date", R"(<c r="A2" s="1"><v>1.25</v></c>)", "1900-01-01 06:00:00"},
      {"a date cell", R"(<c r="A2" t="d" s="1"><v>2024-01-15T00:00:00.000Z</v></c>)", "2024-01-15"},
      {"a date cell with a time and a zone", R"(<c r="A2" t="d"><v>2024-02-29T08:05:09+02:00</v></c>)",
       "2024-02-29 08:05:09"},
      {"a date cell with a time alone", R"(<c r="A2" t="d" s="1"><v>1899-12-30T06:00:00Z</v></c>)", "06:00:00"},
      {"a date cell before March 1900", R"(<c r="A2" t="d"><v>1900-02-28</v></c>)", "1900-02-28"},
      {"a date cell counted as time elapsed", R"(<c r="A2" t="d" s="2"><v>1900-01-01T06:00:00</v></c>)",
       "30:00:00"},
      {"a date cell that holds no date", R"(<c r="A2" t="d"><v>soon</v></c>)", "soon"},
  };
  // Shared text 0 reads "Name" once _x006D_ is undone, and it heads every case. Text 1 puts a
  // carriage return between its lines. In text 2, _x005F_ stands for the underscore, so the rest
  // stays the literal "_x0041_".
  const QByteArray strings = stringsXml("<si><t>Na_x006D_e</t></si><si><t>line1_x000D_line2</t></si>"
                                        "<si><t>_x005F_x0041_</t></si>");
  // Only well-formed patterns are undone. A non-hex digit, a lone low surrogate, a zero character
  // and an upper-case X stay as written, while the pair D83D DE00 joins into one character. Line
  // breaks follow XML reading: \r\n and a lone \r become \n, while &#13; stays \r.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file("shown.xlsx");
    test::WriteRawXlsx(path, sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2">)" + c.cell + "</row>"),
                       strings);
    connect(sheetSource(path, "Data", true));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns(), (QStringList{"Count", "Name", "Remove", "Print Label"}));
    EXPECT_EQ(rows(), QStringList{c.shown});
  }
}

TEST_F(WorkbookImportTest, PartsInUtf16AreRead) {
  // The sheet and its shared texts in UTF-16, with a byte-order mark or
  // without one, in either byte order.
  auto utf16 = [](const QByteArray& xml, bool bigEndian, bool mark) {
    const QString text = QString::fromUtf8(xml).replace("UTF-8", "UTF-16");
    QByteArray out = mark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
    for (const QChar ch : text) {
      const char high = static_cast<char>(ch.unicode() >> 8), low = static_cast<char>(ch.unicode() & 0xFF);
      out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
  };
  // The header "Name" is inline, row 2 is shared text 0 ("Björn") and row 3 is Greek inline text;
  // all four mixes of byte order and mark must give the same two records.
  const QByteArray sheet = sheetXml(inlineRow(1, "A1", "Name") + R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)" +
                                    inlineRow(3, "A3", "Ελληνικά"));
  const QByteArray strings = stringsXml("<si><t>Björn</t></si>");
  for (const bool bigEndian : {false, true}) {
    for (const bool mark : {true, false}) {
      SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") + (mark ? " with a mark" : ""));
      const QString path = file("wide.xlsx");
      test::WriteRawXlsx(path, utf16(sheet, bigEndian, mark), utf16(strings, bigEndian, mark));
      connect(sheetSource(path, "Data", true));
      QString message;
      ASSERT_EQ(import(&message), 1) << message.toStdString();
      EXPECT_EQ(columns(), (QStringList{"Count", "Name", "Remove", "Print Label"}));
      EXPECT_EQ(rows(), (QStringList{"Björn", "Ελληνικά"}));
    }
  }
}

// The lambda gathers every status text, and the last one must be the summary of formula cells left
// empty, or "Done". Worked first case: A2 and E2 have an empty <v> and B2 has none, so 3 are
// counted and A2 is the first. C2's formula yields an empty text, which counts as a stored result,
// and D2 keeps 2.
TEST_F(WorkbookImportTest, FormulasWithoutAStoredResultComeInEmpty) {
  QStringList status;
  statusLine = [&status](const QString& text) { status << text; };
  struct Case {
    const char* what;
    QByteArray book;  // elements of the workbook part
    QByteArray row2;
    QStringList rows;
    QString last;  // the status line at the end
  };
  // In the second case the workbook asks for full calculation on load, so a stored 0 under a
  // numeric formula is not taken as a result. B2 is emptied and counted, while A2 (a plain 0) and
  // E2 (a text formula holding "0") keep their values. With fullCalcOnLoad="0", the 0 under A2's
  // formula stands and nothing is counted. The fourth case keeps row 3 although every cell in it
  // is such a formula.
  const Case cases[] = {
      {"results left out or empty", "",
       R"(<c r="A2"><f>2+3</f><v></v></c><c r="B2" t="str"><f>"a"&amp;"b"</f></c>)"
       R"(<c r="C2" t="str"><f>""</f><v></v></c><c r="D2"><f>1+1</f><v>2</v></c><c r="E2" t="b"><f>1=1</f><v/></c>)",
       {"|||2|"},
       "3 formula cells have no result stored in the workbook; they were imported empty. The first is Data!A2."},
      {"results a writer that does not calculate stands in with 0",
       R"(<calcPr calcId="124519" fullCalcOnLoad="1"/>)",
       R"(<c r="A2"><v>0</v></c><c r="B2"><f>2+3</f><v>0</v></c><c r="D2"><f>2+3</f><v>5</v></c>)"
       R"(<c r="E2" t="str"><f>"0"</f><v>0</v></c>)",
       {"0|||5|0"},
       "1 formula cell has no result stored in the workbook; it was imported empty. The first is Data!B2."},
      {"every result stored", R"(<calcPr fullCalcOnLoad="0"/>)",
       R"(<c r="A2"><f>2+3</f><v>0</v></c><c r="E2"><v>1</v></c>)", {"0||||1"}, "Done"},
      {"a last row whose every cell is such a formula, kept", "",
       R"(<c r="A2"><v>1</v></c></row><row r="3"><c r="A3"><f>A2+1</f></c><c r="E3"><f>A2*2</f><v></v></c>)",
       {"1||||", "||||"},
       "2 formula cells have no result stored in the workbook; they were imported empty. The first is Data!A3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>A</t></is></c>)"
                              R"(<c r="E1" t="inlineStr"><is><t>E</t></is></c></row>)";
    const QString path = file("formulas.xlsx");
    // c.book goes into the workbook part, where calcPr is read. The header names only A and E, and
    // every record carries five fields.
    test::WriteRawXlsx(path, sheetXml(header + "<row r=\"2\">" + c.row2 + "</row>"), stringsXml(""), 0, {}, c.book);
    connect(sheetSource(path, "Data", true));
    status.clear();
    QString message;
    // ConnectionStatus is the progress kind whose texts reach statusLine here.
    ASSERT_EQ(import(&message, true, false, ImportProgress::ConnectionStatus), 1) << message.toStdString();
    EXPECT_EQ(rows(), c.rows);
    // status.value returns an empty string for an index out of range, so an empty status list
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(status.value(status.size() - 1), c.last);
  }
  EXPECT_TRUE(recorder.messages.empty());
}

// Worked: serial 35675 is 1997-09-02 in the 1900 system and 2001-09-03 in the 1904 one, 1462 days
// later. Serial 60 shows as 1900-02-29, a day the 1900 system counts, but as 1904-03-01 in the
// other. 0.5 is 12:00:00 in both. E1 has no date style and stays 35675. date1904 is honoured as
// "true" and as "1".
TEST_F(WorkbookImportTest, DatesFollowTheWorkbooksDateSystem) {
  // Style 1 shows a date; a time alone reads the same in both systems.
  const QByteArray cells = R"(<row r="1"><c r="A1" s="1"><v>35675</v></c><c r="B1" s="1"><v>1</v></c>)"
                           R"(<c r="C1" s="1"><v>0.5</v></c><c r="D1" s="1"><v>60</v></c><c r="E1"><v>35675</v></c>)"
                           "</row>";
  const struct {
    QByteArray book;
    QString row;
  } cases[] = {
      {"", "1997-09-02|1900-01-01|12:00:00|1900-02-29|35675"},
      {R"(<workbookPr date1904="false"/>)", "1997-09-02|1900-01-01|12:00:00|1900-02-29|35675"},
      {R"(<workbookPr date1904="true"/>)", "2001-09-03|1904-01-02|12:00:00|1904-03-01|35675"},
      {R"(<workbookPr date1904="1"/>)", "2001-09-03|1904-01-02|12:00:00|1904-03-01|35675"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book.toStdString());
    const QString path = file("dates.xlsx");
    test::WriteRawXlsx(path, sheetXml(cells), stringsXml(""), 0, {}, c.book);
    // Without a header, row 1 comes in as the only record.
    connect(sheetSource(path, "Data", false));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{c.row});
  }
}

// Numbers show at most 15 significant digits: 0.30000000000000004 becomes 0.3, the 15-digit
// integer stays whole, and the 16-digit one becomes 1.23456789012346E+15. An exponent starts at
// 0.00001 (1E-05) but not at 0.0001. Trailing zeros, leading zeros and the sign of minus zero are
// dropped.
TEST_F(WorkbookImportTest, NumbersAreWrittenOneWay) {
  // As the file writes them, or written again where that differs.
  const struct {
    const char* stored;
    const char* shown;
  } numbers[] = {{"42", "42"},          {"-3.25", "-3.25"},          {"0.1", "0.1"},
                 {"0.0001", "0.0001"},  {"0.00001", "1E-05"},        {"1.50", "1.5"},
                 {"-0", "0"},           {"1e3", "1000"},             {"007", "7"},
                 {"0.30000000000000004", "0.3"}, {"123456789012345", "123456789012345"},
                 {"1234567890123456", "1.23456789012346E+15"}};
  std::vector<QStringList> rows;
  // Each number is a one-cell row of its own, so the records line up with the table in order.
  for (const auto& n : numbers) rows.push_back({test::NumberCell(n.stored)});
  const QString path = file("numbers.xlsx");
  test::WriteXlsx(path, {{"Data", rows}});
  connect(sheetSource(path, "Data", false));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  QStringList expected;
  for (const auto& n : numbers) expected << n.shown;
  // this-> is needed because the local vector named rows hides the fixture's method.
  EXPECT_EQ(this->rows(), expected);
}

// The second sheet's name holds an apostrophe and double quotes; it must come back unchanged and
// in order.
TEST(WorkbookTest, ListsSheetsInOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("b.xlsx");
  test::WriteXlsx(path, {XlsxSheet{"First", {}}, XlsxSheet{"It's \"2\"", {}}});
  EXPECT_EQ(Workbook::open(path)->sheetNames(), (QStringList{"First", "It's \"2\""}));
  // An empty sheet has no columns and no records.
  auto records = Workbook::open(path)->sheet("First", true);
  // An empty sheet read with a header gives no field names, and its first next() call reports no
  // record.
  QStringList values;
  EXPECT_TRUE(records->fieldNames().isEmpty());
  EXPECT_FALSE(records->next(values));
}

// Skips the test before the fixture's own SetUp runs when the shared Access files are absent.
class AccessImportTest : public ImportFixture {
 protected:
  void SetUp() override {
    LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
    ImportFixture::SetUp();
  }
};

// The cases use type 1 for a table named as is and type 3 for a statement. The lower-case "asset
// items" still reads the table "Asset Items".
TEST_F(AccessImportTest, TablesAndStatementsBecomeRows) {
  struct Case {
    QString file;
    int type;
    QString source;
    int rows;
    QString firstRow;
  };
  const Case cases[] = {
      {"DateTestDatabase.mdb", 1, "DateTest", 6, "1|12/2/2021|12/2/2021|12/2/2021|Hello|Hello"},
      {"ASampleDatabase.accdb", 1, "asset items", 0, ""},
      {"ASampleDatabase.accdb", 3, "SELECT * FROM [Asset Items] WHERE Owner = 'Sales';", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    connect(accessSource(kAccessFolder + c.file, c.type, c.source));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const QStringList r = rows();
    // A nonzero count checks the number of rows and the first row exactly; zero only asks that
    // some rows came back.
    if (c.rows) {
      EXPECT_EQ(r.size(), c.rows);
      EXPECT_EQ(r[0], c.firstRow);
    } else {
      EXPECT_FALSE(r.isEmpty());
    }
  }
  // columns() reflects only the last import, the statement on Asset Items: Count and the table's
  // 13 fields, plus the three fixed columns, 16 in all.
  const QStringList cols = columns();
  EXPECT_EQ(cols.mid(0, 3), (QStringList{"Count", "Asset No", "Asset Category"}));
  EXPECT_EQ(cols.size(), 13 + 3);
}

TEST_F(AccessImportTest, SqlReadsDoubleQuotedTexts) {
  // A text in double quotes is a text in Access's dialect, as one in single
  // quotes is.
  QStringList bySingle;
  for (const QString& sql : {QStringLiteral("SELECT * FROM [Asset Items] WHERE Owner = 'Sales'"),
                             QStringLiteral("SELECT * FROM [Asset Items] WHERE Owner = \"Sales\"")}) {
    SCOPED_TRACE(sql.toStdString());
    connect(accessSource(kAccessFolder + "ASampleDatabase.accdb", 3, sql));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const QStringList r = rows();
    // Index 5 of each record is the Owner field, which must be Sales in all 25 rows.
    ASSERT_EQ(r.size(), 25);
    for (const QString& row : r) EXPECT_EQ(row.split('|')[5], "Sales");
    // The first pass stores its rows, so the double-quoted statement must give exactly the same 25
    // records as the single-quoted one.
    if (bySingle.isEmpty()) bySingle = r;
    EXPECT_EQ(r, bySingle);
  }
}

// A database password is checked as Access checks it: the right one
// opens the file, a wrong or missing one is refused, and an encrypted
// Access 2007 file is refused with the reason.
TEST_F(AccessImportTest, PasswordsAreChecked) {
  // The é makes the password non-ASCII. The cases show the check is exact: a lower-case s or one
  // trailing blank is refused, an empty password gets its own message, and a file without a
  // password ignores whatever is given.
  const QString password = QString::fromUtf8("S\u00e9same 42");
  const QString locked = file("locked.mdb"), encrypted = file("encrypted.accdb");
  test::MakeProtectedAccess("password", kAccessFolder + "DateTestDatabase.mdb", locked, password);
  test::MakeProtectedAccess("encrypted", kAccessFolder + "ASampleDatabase.accdb", encrypted);
  struct Case {
    QString path;
    QString password;
    QString message;  // empty when the rows import
  };
  const Case cases[] = {
      {locked, password, {}},
      {kAccessFolder + "DateTestDatabase.mdb", "anything", {}},  // a file without a password ignores one
      {locked, QString::fromUtf8("s\u00e9same 42"), "The password for the Access database " + locked + " is not valid."},
      {locked, password + " ", "The password for the Access database " + locked + " is not valid."},
      {locked, "", "The Access database " + locked + " is protected by a password: type it in the Password box."},
      {encrypted, "secret",
       "The Access database " + encrypted +
           " is encrypted with its password (Access 2007 and later encrypt a database when a password is set), and "
           "encrypted databases cannot be read here. Remove the password in Access (File > Info > Decrypt Database) "
           "and choose the file again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    recorder.messages.clear();
    // The encrypted copy comes from the other sample, so it names Asset Items; the locked copy and
    // the plain file read DateTest.
    DBConnectionRow row = accessSource(c.path, 1, c.path == encrypted ? "Asset Items" : "DateTest");
    row.Password = c.password;
    connect(row);
    QString message;
    if (c.message.isEmpty()) {
      ASSERT_EQ(import(&message), 1) << message.toStdString();
      EXPECT_EQ(rows().size(), 6);
      // section('|', 4) takes the fifth field through the end, the two "Hello" values.
      EXPECT_EQ(rows()[0].section('|', 4), "Hello|Hello");
    } else {
      EXPECT_EQ(import(&message), 2);
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + c.message});
    }
  }
  EXPECT_TRUE(reports.isEmpty());
}

// Each failure must return 2 and keep the six DateTest rows. box tells whether the import also
// recorded the message: an empty result and a missing file only return their text.
TEST_F(AccessImportTest, FailuresKeepPreviousRows) {
  connect(accessSource(kAccessFolder + "DateTestDatabase.mdb", 1, "DateTest"));
  ASSERT_EQ(import(), 1);
  const QString notAccess = file("x.mdb");
  test::WriteBytes(notAccess, QByteArray(4096, 'x'));
  const QString cut = file("cut.mdb");
  QFile whole(kAccessFolder + "DateTestDatabase.mdb");
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // The cut copy keeps five 4096-byte blocks and 100 bytes more, so it ends partway, and the
  // message calls the file cut short.
  test::WriteBytes(cut, whole.read(5 * 4096 + 100));
  struct Case {
    QString path;
    QString source;
    QString message;
    bool box;  // shown by the import itself
  };
  const Case cases[] = {
      {kAccessFolder + "ASampleDatabase.accdb", "SELECT * FROM [Asset Items] WHERE Owner = 'Nobody'",
       "There are no data in table \"SELECT * FROM [Asset Items] WHERE Owner = 'Nobody'\"", false},
      {cut, "DateTest", "The Access database " + cut + " is damaged: the file is cut short.", true},
      {kAccessFolder + "ASampleDatabase.accdb", "NoSuchTable", "The Access database has no table named \"NoSuchTable\".",
       true},
      {file("gone.mdb"), "DateTest", "Unable to Find the Access Database " + file("gone.mdb"), false},
      {notAccess, "DateTest", "The file " + notAccess + " cannot be read as an Access database.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    recorder.messages.clear();
    connect(accessSource(c.path, 1, c.source));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.texts(), c.box ? QStringList{"(3) - " + c.message} : QStringList{});
    EXPECT_EQ(rows().size(), 6);
  }
  EXPECT_TRUE(reports.isEmpty());
}

// Tables and saved queries are listed apart; the sample has one user table and three queries.
TEST(AccessDatabaseTest, ListsUserTablesAndQueries) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  AccessDatabase db(kAccessFolder + "ASampleDatabase.accdb");
  EXPECT_EQ(db.tables(), QStringList{"Asset Items"});
  EXPECT_EQ(db.queries(),
            (QStringList{"qryComputerHardwareInOwnerOrder", "qryCostsSummedByOwner", "qryGSTCalculations"}));
}

// A real ODBC data source: the SQLite driver, set up through a private
// odbcinst.ini and odbc.ini.
class OdbcImportTest : public ImportFixture {
 protected:
  // SetUpOdbcSource writes the ODBC set-up into the fixture folder and returns the SQLite file
  // behind the data source; other tests open that file directly or name it in connection strings.
  void SetUp() override {
    ImportFixture::SetUp();
    sourcePath = test::SetUpOdbcSource(folder.path());
  }

  QString sourcePath;
};

TEST_F(OdbcImportTest, TablesAndStatementsBecomeRows) {
  // DataSource is cleared so that only the custom string names the database. B2's Qty of 7 doubles
  // to 14.
  DBConnectionRow custom = odbcSource(3, "SELECT Code, Qty * 2 AS Twice FROM Parts WHERE Code = 'B2'");
  custom.ConnectionString = "DRIVER={SQLite3};Database=" + sourcePath + ";";
  custom.DataSource.clear();
  struct Case {
    const char* what;
    DBConnectionRow row;
    QStringList columns;
    QStringList rows;
  };
  // Worked third case: zeroblob(1500) gives 3,000 hex zeros. Replaced by blanks and followed by
  // "end", the leading blanks are dropped and "end" is left. Replaced by é, the 3,000 characters
  // are cut to 255.
  const Case cases[] = {
      {"table through a DSN", odbcSource(1, "Parts"), {"Code", "Qty", "Note"}, {"A1|5|", "B2|7|x"}},
      {"statement on a custom string", custom, {"Code", "Twice"}, {"B2|14"}},
      {"values longer than a fetch buffer",
       odbcSource(3, "SELECT replace(hex(zeroblob(1500)), '0', ' ') || 'end' AS Padded, "
                     "replace(hex(zeroblob(1500)), '0', 'é') AS Long FROM Parts"),
       {"Padded", "Long"}, {"end|" + QString(255, QChar(0xe9)), "end|" + QString(255, QChar(0xe9))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(c.row);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns(), test::ImportedColumns(c.columns));
    EXPECT_EQ(rows(), c.rows);
  }
}

// One value longer than the import takes ends it with a message naming
// its row and column, and the rows from before stay: just over the limit,
// in characters beyond U+FFFF (counted two each), and far over it (which is
// refused as its length shows, before it is read). A value as long as the
// limit imports, cut as any long value is.
TEST_F(OdbcImportTest, AValueLongerThanALabelCanShowEndsTheImport) {
  // The first import is exactly at the limit: the hex of 524,288 zero bytes is 1,048,576
  // characters, which import cut to 255. The cases: 1,048,576 characters plus "x" is one over, in
  // row 2. 262,145 bytes give 524,290 hex digits, each replaced by a character beyond U+FFFF and
  // counted as two, 1,048,580 units in row 1. 8,388,608 bytes give 16,777,216 characters, in row
  // 3.
  connect(odbcSource(3, "SELECT hex(zeroblob(524288)) AS Code, replace(hex(zeroblob(524288)), '0', 'é') AS Name"));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  // The limit-length import, cut to 255 characters per value; every later refusal must leave
  // exactly this.
  const QStringList before = {QString(255, '0') + "|" + QString(255, QChar(0xe9))};
  ASSERT_EQ(rows(), before);
  auto tooLong = [](int row, const char* column) {
    return QString("Row %1 holds a value of more than 1048576 characters in the column \"%2\", far more than a label "
                   "can show. Leave that column out of the import, or shorten the value, and try again.")
        .arg(row)
        .arg(column);
  };
  const std::pair<QString, QString> cases[] = {
      {"SELECT 'a' AS Code, 'b' AS Name UNION ALL SELECT 'c', hex(zeroblob(524288)) || 'x'", tooLong(2, "Name")},
      {"SELECT replace(hex(zeroblob(262145)), '0', '𝄞') AS Code", tooLong(1, "Code")},
      {"SELECT 'a' AS Code UNION ALL SELECT 'b' UNION ALL SELECT hex(zeroblob(8388608))", tooLong(3, "Code")},
  };
  for (const auto& [statement, refusal] : cases) {
    SCOPED_TRACE(statement.toStdString());
    recorder.messages.clear();
    connect(odbcSource(3, statement));
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, refusal);
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + refusal});
    EXPECT_EQ(rows(), before);
  }
}

// What SQLite holds, compared with what its own shell reads back: a blob
// imports empty as binary values do, whether its column has no declared
// type (which the driver then calls text, or binary when the blob comes
// first), another one, or BLOB; a text spelt as the driver spells a blob
// stays that text, and a REAL is written as other servers' are, whole
// (its driver gives fifteen digits).
TEST_F(OdbcImportTest, BlobsAndRealsArriveAsSqliteHoldsThem) {
  // The sqlite3 shell writes the table, so each value keeps the storage class it was written with.
  // The shell then reads it back, with blobs as empty text and reals in 17 significant digits, as
  // the reference for the import.
  const QString path = file("values.db");
  QProcess shell;
  shell.start("sqlite3", {path});
  shell.write(R"(CREATE TABLE "Values" ("Code" TEXT, "Untyped", "Text" TEXT, "Blob" BLOB, "Real" REAL);
INSERT INTO "Values" VALUES
  ('blob', x'00FF41', x'4142', x'00', 0.30000000000000004),
  ('spelt as a blob', 'X''00FF41''', 'X''41''', 'X''00''', 16777216),
  ('starts like one', 'X''mas tree', 'X''', 'text', 1e300),
  ('number', 5, '7', 1.5, -1e-7),
  ('empty blob', x'', x'', x'', 'not a number'),
  ('none', NULL, NULL, NULL, NULL);
)");
  shell.closeWriteChannel();
  ASSERT_TRUE(shell.waitForFinished(30000));
  ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  // The shell's own rows, a blob as the empty value a binary value imports
  // as, a floating-point number in as many digits as it holds.
  QProcess exported;
  // iif keeps every value that is not a blob as the shell shows it, and printf('%!.17g') writes a
  // real with all the digits it holds.
  exported.start("sqlite3", {"-list", "-separator", "|", path,
                             R"(SELECT "Code", iif(typeof("Untyped") = 'blob', '', "Untyped"),)"
                             R"( iif(typeof("Text") = 'blob', '', "Text"), iif(typeof("Blob") = 'blob', '', "Blob"),)"
                             R"( iif(typeof("Real") = 'real', printf('%!.17g', "Real"), "Real") FROM "Values")"});
  ASSERT_TRUE(exported.waitForFinished(30000));
  // Six lines, one per inserted row, or the comparison below is meaningless.
  const QStringList shown = QString::fromUtf8(exported.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(shown.size(), 6);

  // The statement sorts the one 'blob' row last, so the first value in each column is not a blob.
  const std::pair<int, QString> sources[] = {
      {1, "Values"},
      // The first value of each column of another kind.
      {3, R"(SELECT * FROM "Values" ORDER BY "Code" = 'blob', rowid)"},
  };
  for (const auto& [type, what] : sources) {
    SCOPED_TRACE(what.toStdString());
    DBConnectionRow row = odbcSource(type, what);
    row.ConnectionString = "DRIVER={SQLite3};Database=" + path + ";";
    row.DataSource.clear();
    connect(row);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    QStringList imported = rows();
    // For the statement, moving the last record back to the front puts the blob row first again,
    // so both sources line up with the shell's lines.
    if (type == 3) imported.move(imported.size() - 1, 0);
    test::ExpectSameRows(imported, shown, {{4}});
    // Blobs import empty, and texts spelt like blobs stay text. 16777216 stays whole,
    // 0.30000000000000004 keeps all its digits, and 1e300 and -1e-7 are written as 1E+300 and
    // -1E-07.
    EXPECT_EQ(imported, (QStringList{"blob||||0.30000000000000004", "spelt as a blob|X'00FF41'|X'41'|X'00'|16777216",
                                     "starts like one|X'mas tree|X'|text|1E+300", "number|5|7|1.5|-1E-07",
                                     "empty blob||||not a number", "none||||"}));
  }
}

// The four rows are an unknown data source, an unknown driver in a string that carries PWD=s3cret,
// a missing table and an empty statement. Each fails with one recorded message that never shows
// the password, and the two Parts rows stay.
TEST_F(OdbcImportTest, FailuresAreShownWithoutThePassword) {
  connect(odbcSource(1, "Parts"));
  ASSERT_EQ(import(), 1);
  DBConnectionRow badDsn = odbcSource(1, "Parts");
  badDsn.DataSource = "NoSuchSource";
  DBConnectionRow badString = odbcSource(1, "Parts");
  badString.ConnectionString = "Driver=NoDriver;PWD=s3cret;";
  const DBConnectionRow badTable = odbcSource(1, "Missing");
  const DBConnectionRow noSql = odbcSource(3, "");
  for (const DBConnectionRow& row : {badDsn, badString, badTable, noSql}) {
    SCOPED_TRACE(row.TableSource.toStdString());
    recorder.messages.clear();
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains("s3cret"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.lastText().startsWith("(3) - "));
    EXPECT_EQ(rows().size(), 2);
  }
  EXPECT_TRUE(reports.isEmpty());
}

// What the driver manager's narrowing reads as ';', '=' and '/': each of
// these characters is the one below it plus 0x100.
QString narrowedAway(const QString& text) {
  QString hidden;
  for (const QChar c : text)
    hidden += c == ';' || c == '=' || c == '/' ? QChar(c.unicode() + 0x100) : c;
  return hidden;
}

// A connection string or statement from a project never makes the program
// load a library, read or write a file or run a statement of its own: each
// is refused with its reason before anything connects (nobody is asked),
// the rows stay, the library that marks its loading never runs and no file
// appears. The PostgreSQL and MariaDB drivers are registered (never
// loaded) so that their settings are judged as theirs.
TEST_F(OdbcImportTest, HostileConnectionStringsAndStatementsAreRefusedWithTheirReason) {
  // Overwrites odbcinst.ini with SQLite plus PostgreSQL and MariaDB entries, then appends two data
  // sources with stored user names and passwords, so each setting is judged against the driver it
  // would reach.
  test::WriteBytes(folder.filePath("odbcinst.ini"),
                   QByteArray("[SQLite3]\nDriver=") + test::kSqliteOdbcDriver +
                       "\n[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
                       "[MariaDB]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n");
  QFile lists(folder.filePath("odbc.ini"));
  ASSERT_TRUE(lists.open(QIODevice::Append));
  lists.write("[PgSource]\nDriver=PostgreSQL\nServername=127.0.0.1\nUsername=owner\nPassword=stored\n"
              "[MariaSource]\nDriver=MariaDB\nServer=127.0.0.1\nUID=owner\nPWD=stored\n");
  lists.close();
  connect(odbcSource(1, "Parts"));
  ASSERT_EQ(import(), 1);
  const QStringList previous = rows();
  const QString mark = folder.filePath("mark.txt");
  // The mark library writes to the file named in LORVANE_MARK_FILE when loaded; that file
  // appearing would show that a case loaded it.
  qputenv("LORVANE_MARK_FILE", QFile::encodeName(mark));
  const QString library = QStringLiteral(LORVANE_MARK_LIBRARY);
  const QString created = folder.filePath("created.db");
  const QString exported = folder.filePath("exported.so");
  const QString trace = QDir::current().filePath(".bashrc-lorvane-test");
  const QString notRegistered = "which is not a driver registered with the ODBC driver manager.";
  // Builds the reason for a setting the named driver may not receive, e.g. cannot("LoadExt",
  // "SQLite").
  auto cannot = [](const char* key, const char* driver) {
    return QString("setting \"%1\" cannot be used with the %2 driver").arg(key, driver);
  };
  struct Case {
    const char* what;
    QString connection;  // empty: the data source with its own user and password
    QString statement;   // empty: the table "Parts"
    QString reason;      // a part of it
  };
  // Worked positions: "Description=x" is 13 characters, so the disguised ';' is at position 14.
  // "DSN=LorvaneParts" is 16, so its disguised ';' is at 17, and after the real ';' the zero
  // character is at 18. In "DELETE FROM Parts; SELECT * FROM Parts" the second statement starts at
  // 20, after 18 characters and a blank.
  const Case cases[] = {
      // The driver manager reads one byte of each character.
      {"a driver hidden in narrowed characters", "Description=x" + narrowedAway(";DRIVER=" + library), {},
       "holds \"\u013B\" (U+013B) at position 14, which the ODBC driver manager would read as \";\""},
      {"a trace file hidden in narrowed characters", "DSN=LorvaneParts" + narrowedAway(";Tracefile=" + trace), {},
       "at position 17"},
      {"a zero character", "DSN=LorvaneParts;" + QString(QChar(0)) + "Tracefile=" + trace, {},
       "a zero character at position 18"},
      {"a character beyond the basic plane", "Driver=SQLite3;Database=" + QString::fromUtf8("\U0001F600"), {},
       "would read as two other characters"},
      // Braces: what follows a closing brace is read as the next key.
      {"a second driver after a closing brace", "Driver={SQLite3}DRIVER=" + library, {},
       "gives the setting \"DRIVER\" twice"},
      {"a trace file after a closing brace", "Driver={SQLite3};Database={" + sourcePath + "}Tracefile=" + trace, {},
       cannot("Tracefile", "SQLite")},
      {"an extension in a key after a brace", "Driver={SQLite3}x;LoadExt=" + library + ";Database=" + sourcePath, {},
       cannot("x;LoadExt", "SQLite")},
      {"a doubled brace the driver cannot take", "Driver=SQLite3;Database={" + folder.path() + "/a}}b}", {},
       "holds ';', '{' or '}'"},
      // Settings that load or write files, run statements or send the
      // password elsewhere.
      {"a driver named by its file", "DRIVER=" + library + ";", {}, notRegistered},
      {"a driver's file in braces after blanks", " driver={" + library + "};Database=" + sourcePath, {},
       notRegistered},
      {"a library the loader would search for", "DRIVER=lorvane-mark.so;", {}, notRegistered},
      {"an extension loaded by the driver", "DSN=LorvaneParts;LoadExt=" + library, {}, cannot("LoadExt", "SQLite")},
      {"a trace file with a bare name", "DSN=LorvaneParts;Tracefile=" + QFileInfo(trace).fileName(), {},
       cannot("Tracefile", "SQLite")},
      {"a set-up library", "DSN=LorvaneParts;SETUP=" + library, {}, cannot("SETUP", "SQLite")},
      {"a file data source", "Driver=SQLite3;FILEDSN=" + created, {}, cannot("FILEDSN", "SQLite")},
      {"a data source saved to a file", "DSN=LorvaneParts;SAVEFILE=" + created, {}, cannot("SAVEFILE", "SQLite")},
      {"the driver manager's own attributes", "DSN=LorvaneParts;DMConnAttr=[1041]=1", {},
       cannot("DMConnAttr", "SQLite")},
      {"statements run at connection (PostgreSQL)", "DSN=PgSource;ConnSettings=DELETE FROM customers", {},
       cannot("ConnSettings", "PostgreSQL")},
      {"libpq's own options", "DSN=PgSource;pqopt={sslkey=" + created + "}", {}, cannot("pqopt", "PostgreSQL")},
      {"statements run at connection (MariaDB)", "DSN=MariaSource;INITSTMT=DELETE FROM customers", {},
       cannot("INITSTMT", "MariaDB")},
      {"plug-ins", "Driver=MariaDB;Server=localhost;PLUGIN_DIR=" + folder.path(), {}, cannot("PLUGIN_DIR", "MariaDB")},
      {"an authentication plug-in", "Driver=MariaDB;Server=localhost;default_auth=dialog", {},
       cannot("default_auth", "MariaDB")},
      {"an option file", "Driver=MariaDB;READ_DEFAULT_FILE=" + created, {}, cannot("READ_DEFAULT_FILE", "MariaDB")},
      {"an option group", "Driver=MariaDB;READ_DEFAULT_GROUP=client", {}, cannot("READ_DEFAULT_GROUP", "MariaDB")},
      {"option bits", "Driver=MariaDB;Server=localhost;OPTION=67108864", {}, cannot("OPTION", "MariaDB")},
      {"a key file", "Driver=MariaDB;SSLKEY=" + created, {}, cannot("SSLKEY", "MariaDB")},
      {"a certificate file", "Driver=MariaDB;SSLCERT=" + created, {}, cannot("SSLCERT", "MariaDB")},
      {"another host beside a data source", "DSN=PgSource;Servername=other-host;Port=5433", {},
       "gives \"Servername\" beside the data source \"PgSource\""},
      {"another port beside a data source", "DSN=MariaSource;PORT=3307", {}, "gives \"PORT\" beside the data source"},
      {"another socket beside a data source", "DSN=MariaSource;SOCKET=" + created, {},
       "gives \"SOCKET\" beside the data source"},
      // Repeats, blanks and what names nothing.
      {"a data source twice", "DSN=LorvaneParts;dsn=PgSource", {}, "gives the setting \"DSN\" twice"},
      {"one setting under two names", "Driver=MariaDB;Database=a;DB=b", {},
       "gives the setting \"DATABASE\" twice (once as \"DB\")"},
      {"a data source and a driver", "DSN=LorvaneParts;DRIVER=SQLite3", {}, "names both a data source"},
      {"blanks after a key", "DRIVER =SQLite3;Database=" + sourcePath, {}, "\"DRIVER \" has blanks around its name"},
      {"blanks around a value", "Driver=SQLite3;Database= " + sourcePath, {}, "has blanks at its ends"},
      {"no driver or data source", "Database=" + sourcePath, {}, "names neither a data source"},
      {"a data source that is not set up", "DSN=Elsewhere", {}, "\"Elsewhere\", which is not set up"},
      {"no database file", "Driver=SQLite3", {}, "names no database file"},
      {"a new database file", "Driver=SQLite3;Database=" + created, {}, "which does not exist"},
      {"a new database beside the program", "Driver=SQLite3;Database=created.db", {}, "which does not exist"},
      {"a new database over a data source", "DSN=LorvaneParts;Database=" + created, {}, "which does not exist"},
      // Statements that reach files on the engine inside the program.
      {"a file written by the driver's function", {}, "SELECT blob_export(x'41', '" + exported + "')",
       "uses BLOB_EXPORT"},
      {"the same function as a quoted name", {}, "SELECT \"Blob_Export\"(x'41', '" + exported + "')",
       "uses BLOB_EXPORT"},
      {"a file read by the driver's function", {}, "SELECT blob_import('/etc/passwd') AS p", "uses BLOB_IMPORT"},
      {"a file attached", {}, "ATTACH DATABASE '" + created + "' AS x", "uses ATTACH"},
      {"a file written by vacuuming", {}, "VACUUM INTO '" + created + "'", "uses VACUUM"},
      {"a library loaded", {}, "SELECT [load_extension]('" + library + "')", "uses LOAD_EXTENSION"},
      {"two statements", {}, "DELETE FROM Parts; SELECT * FROM Parts",
       "holds more than one statement (the second begins at position 20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    recorder.consentRequests.clear();
    // An empty statement means the table Parts (type 1), otherwise the statement (type 3). A
    // connection string clears DataSource, so only the string names the target.
    DBConnectionRow row = odbcSource(c.statement.isEmpty() ? 1 : 3, c.statement.isEmpty() ? "Parts" : c.statement);
    if (!c.connection.isEmpty()) {
      row.ConnectionString = c.connection;
      row.DataSource.clear();
    }
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    // The refusal is returned and recorded once with the same text.
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
    // What is refused is nobody's to allow.
    EXPECT_TRUE(recorder.consentRequests.empty());
    // The earlier rows stay, and none of the files below may exist, including created.db in the
    // working folder, which the bare-name case would make there.
    EXPECT_EQ(rows(), previous);
    for (const QString& path : {mark, created, exported, trace, QDir::current().filePath("created.db")})
      EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  }
  EXPECT_TRUE(reports.isEmpty());
  // The library does leave its mark when something loads it.
  QLibrary(library).load();
  // Loading the library directly does leave the mark, so its absence after each case above means
  // something.
  EXPECT_TRUE(QFile::exists(mark));
}

// The import's result is ignored; what matters is that Parts still holds its two rows, read
// through a separate Database on the same file.
TEST_F(OdbcImportTest, StatementsCannotChangeTheSource) {
  connect(odbcSource(3, "DELETE FROM Parts"));
  import();
  Database source;
  source.open(sourcePath);
  EXPECT_EQ(source.scalar(R"(SELECT count(*) FROM "Parts")").toInt(), 2);
}

// What a database holds runs nothing that reaches other files: a view that
// calls the driver's blob_export or blob_import, read by a project's
// statement, by one the user typed or as a table, in a plain database and
// in a project file that names itself, is refused with a message naming
// the view and the function; no file is written, no secret comes into the
// rows, and the rows from before stay.
TEST_F(OdbcImportTest, AViewInTheDatabaseReachesNoFiles) {
  // 16 runs: two databases (the data source's file and a copy of the program's template), two
  // views, each read as a table and as a statement, with and without the user's remembered choice.
  // Each must fail naming the view and its function, write no file, keep the earlier rows and
  // leave the secret's digits out of the message.
  connect(odbcSource(1, "Parts"));
  ASSERT_EQ(import(), 1);
  const QStringList previous = rows();
  const QString written = file("autostart.desktop");
  const QString secret = file("id_rsa");
  test::WriteBytes(secret, "PRIVATE KEY 0451");
  const QString labels = file("labels.tri");
  // The copy gets owner read and write permission before views are added to it.
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), labels));
  QFile(labels).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  for (const QString& database : {sourcePath, labels}) test::AddFileViews(database, written, secret);
  for (const QString& database : {sourcePath, labels}) {
    for (const char* view : {"Products", "Keys"}) {
      for (const bool table : {false, true}) {
        for (const bool typed : {false, true}) {
          SCOPED_TRACE(QString("%1 %2 %3 %4").arg(database, view).arg(table).arg(typed).toStdString());
          DBConnectionRow row = odbcSource(table ? 1 : 3, table ? view : QString("SELECT * FROM ") + view);
          row.ConnectionString = "DRIVER=SQLite3;Database=" + database;
          // rememberUsersChoice stores a choice for the row first, so the refusal is also checked
          // for a statement taken as typed by the user.
          if (typed) rememberUsersChoice(row, true, true);
          connect(row);
          recorder.messages.clear();
          QString message;
          EXPECT_EQ(import(&message), 2);
          // Keys is the view that reads the secret file; Products writes one.
          const QString function = view == QString("Keys") ? "blob_import" : "blob_export";
          EXPECT_TRUE(message.contains("view \"" + QString(view) + "\" calls " + function)) << message.toStdString();
          EXPECT_EQ(recorder.messages.size(), 1u);
          EXPECT_FALSE(QFile::exists(written));
          EXPECT_EQ(rows(), previous);
          EXPECT_FALSE(message.contains("0451"));
        }
      }
    }
  }
  // A statement or table of the database's own still reads.
  DBConnectionRow own = odbcSource(3, "SELECT Code FROM Parts ORDER BY 1");
  own.ConnectionString = "DRIVER=SQLite3;Database=" + sourcePath;
  connect(own);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  // The database's own statement on Parts still reads, giving both codes in order.
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
}

// The fixture's odbc.ini lists exactly one data source, LorvaneParts on the SQLite3 driver, and
// its only table is Parts.
TEST_F(OdbcImportTest, DataSourcesAndTablesAreListed) {
  bool ok = false;
  const std::vector<OdbcDataSource> sources = OdbcDataSources(&ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].name, "LorvaneParts");
  EXPECT_EQ(sources[0].driver, "SQLite3");
  EXPECT_EQ(OdbcTableNames(OdbcTarget{"", "LorvaneParts", "", "", {}, nullptr}), QStringList{"Parts"});
}

// A table name is quoted for the driver, whatever it holds: quotes, blanks
// and brackets read that table and no other.
TEST_F(OdbcImportTest, TableNamesKeepEveryCharacter) {
  {
    // The tables are made directly in the source file; the Database goes out of scope at the end
    // of the block, before any import opens the file.
    Database source;
    source.open(sourcePath);
    source.execute(R"(CREATE TABLE "Price ""list"" [2026]" ("Code" TEXT))");
    source.execute(R"(INSERT INTO "Price ""list"" [2026]" VALUES ('P1'))");
    source.execute(R"(CREATE TABLE "it's" ("Code" TEXT))");
    source.execute(R"(INSERT INTO "it's" VALUES ('Q1'))");
  }
  // The table list writes a name's double quotes twice; either way reads
  // the table.
  const std::pair<QString, QString> cases[] = {
      {"Price \"list\" [2026]", "P1"}, {"Price \"\"list\"\" [2026]", "P1"}, {"it's", "Q1"}};
  // The raw name and the one with its quotes doubled must both read P1, and "it's" reads Q1.
  for (const auto& [table, value] : cases) {
    SCOPED_TRACE(table.toStdString());
    connect(odbcSource(1, table));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{value});
  }
  // A quote character inside the name is doubled and the name is wrapped; a blank quote character,
  // which ODBC reports when a driver does no quoting, leaves the name as written.
  EXPECT_EQ(QuotedOdbcName("a`b", "`"), "`a``b`");
  EXPECT_EQ(QuotedOdbcName("a b", " "), "a b");
}

// The user name and password reach the driver as values of their own: a
// ';' or a brace in them connects like any other character and never adds
// a setting of its own (here: another database file).
TEST_F(OdbcImportTest, UserNameAndPasswordCannotAddSettings) {
  connect(odbcSource(1, "Parts"));
  ASSERT_EQ(import(), 1);
  const QStringList previous = rows();
  const QString other = folder.filePath("other.db");
  {
    Database db;
    db.open(other, Database::Mode::Create);
    db.execute(R"(CREATE TABLE "Parts" ("Code" TEXT, "Qty" INTEGER, "Note" TEXT))");
    db.execute(R"(INSERT INTO "Parts" VALUES ('Z9', 1, 'other'))");
  }
  // Each user name or password holds ';', braces or a Database setting for other.db, whose only
  // row is Z9.
  const std::pair<QString, QString> cases[] = {
      {"me", "x}};Database=" + other + ";"},
      {"me;Database=" + other, "s3cret"},
      {"{me}", "x}}{Database=" + other + "}"},
  };
  for (const auto& [user, password] : cases) {
    SCOPED_TRACE((user + " " + password).toStdString());
    recorder.messages.clear();
    DBConnectionRow row = odbcSource(1, "Parts");
    row.Username = user;
    row.Password = password;
    connect(row);
    QString message;
    // Success with no recorded message and the original A1 and B2 rows shows that none of these
    // values added a setting.
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(rows(), previous);
  }
}

}  // namespace
}  // namespace lorvane
