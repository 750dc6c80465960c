#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ImportFixture.h"
#include "ImportedColumns.h"
#include "windowkit/ProgressPopup.h"
#include "support/ProgressWindow.h"
#include "SourceFiles.h"

#include <sys/stat.h>

#include "windowkit/ScreenPointer.h"
#include "platform/UserWindows.h"
#include "datasource/engine/SourceConsent.h"
#include "store/ProjectRowLimits.h"
#include "store/StoreDatabase.h"
#include "support/LogCapture.h"

namespace lorvane {
namespace {

using test::ImportFixture;

TEST(FieldNameTest, ColumnNamesAreCleaned) {
  struct Case {
    QString name;
    QString used;
    QString expected;
  };
  const Case cases[] = {
      {"  Name  ", "", "Name"},
      {"a.b!c`d[e]f", "", "abcdef"},
      {"\tTabbed ", "", "Tabbed"},
      {"\t x", "", " x"},  // a blank behind a tab stays once the tab goes
      {"...", "", "Empty"},
      {"[]", "|Empty|", "Empty_1"},
      {"", "|empty||EMPTY_1|", "Empty_1_2"},
      {"Name", "|Name|", "Name"},  // only the empty name is made unique here
      {QString(70, 'x'), "", QString(58, 'x')},
      {QString(57, 'x') + ".y", "", QString(57, 'x')},  // cut first, then cleaned
  };
  for (const Case& c : cases) EXPECT_EQ(validFieldName(c.name, c.used), c.expected) << c.name.toStdString();
}

TEST(FieldNameTest, ValuesAreTrimmedAndCut) {
  EXPECT_EQ(fitFieldValue("  a b  "), "a b");
  EXPECT_EQ(fitFieldValue(QString(300, 'v')), QString(255, 'v'));
  EXPECT_EQ(fitFieldValue("\ttab\t"), "\ttab\t");
  EXPECT_EQ(fitFieldValue(QString()), "");
}

class TextImportTest : public ImportFixture {};

TEST_F(TextImportTest, TextFilesBecomeRows) {
  struct Case {
    const char* what;
    QByteArray content;
    QString delimiter;
    bool names;
    QStringList columns;  // the source columns
    QStringList rows;
    // What the window tells of the rows, as the connection dialog's status
    // line does.
    QString notice = {};
  };
  const Case cases[] = {
      {"equal header names", "Name,Name,Name\r\n1,2,3\r\n", ",", true, {"Name", "Name_2", "Name_2_3"}, {"1|2|3"}},
      {"empty header cell", ",x\r\na,b", ",", true, {"Field 1", "x"}, {"a|b"}},
      {"header cells with nothing left", "...,[]\r\n1,2", ",", true, {"Empty", "Empty_1"}, {"1|2"}},
      {"long and short lines", "a,b\r\n1,2,3\r\n4\r\n", ",", true, {"a", "b"}, {"1|2", "4|~"},
       "1 line has more fields than the first line; the extra fields were left out. The first is line 2."},
      {"no header", "a;b\n1;2\n", ";", false, {"Field 1", "Field 2"}, {"a|b", "1|2"}},
      {"empty lines are rows", "h\r\n\r\nx\r\n", ",", true, {"h"}, {"", "x"}},
      {"CR alone ends a line", "h\rx\ry", ",", true, {"h"}, {"x", "y"}},
      {"quoted fields", "h,i,j\n\"\u00c5ngstr\u00f6m, Bj\u00f6rn 1\",1.583,x\n\"say \"\"hi\"\"\",\"\",\"a\r\nb\nc\"\r\nlast,\"q\"z ,w",
       ",", true, {"h", "i", "j"}, {"\u00c5ngstr\u00f6m, Bj\u00f6rn 1|1.583|x", "say \"hi\"||a\r\nb\nc", "last|qz|w"}},
      {"quotes inside a plain field stay", "h,i\nsay \"hi\",5 \"", ",", true, {"h", "i"}, {"say \"hi\"|5 \""}},
      {"quoted field with the two-letter delimiter", "a;;b\n\"x;;y\";;z", ";;", true, {"a", "b"}, {"x;;y|z"}},
      {"a quote that never closes runs to the end", "h,i\n\"a,b\nc", ",", true, {"h", "i"}, {"a,b\nc|~"}},
      {"delimiter letters in any case", "aXb\n1x2", "x", true, {"a", "b"}, {"1|2"}},
      {"tab", "a\tb\n 1 \t2", "\t", true, {"a", "b"}, {"1|2"}},
      {"no delimiter", "a,b\nc,d", "", true, {"a,b"}, {"c,d"}},
      {"long value", "v\n" + QByteArray(300, 'z'), ",", true, {"v"}, {QString(255, 'z')}},
      {"a value as long as the import takes, in two-byte characters", "v\n" + QByteArray("\xC3\xA9").repeated(1 << 20),
       ",", true, {"v"}, {QString(255, QChar(0xe9))}},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFN\xC3\xA4me\ncaf\xC3\xA9", ",", true, {"Näme"}, {"café"}},
      {"other bytes read as Windows-1252", "N\n\xE9t\xE9 \x80 \x93q\x94 \x96 \x85 \x8C \x99\nna\xC3\xAFve", ",", true, {"N"},
       {"\u00e9t\u00e9 \u20ac \u201cq\u201d \u2013 \u2026 \u0152 \u2122", "na\u00c3\u00afve"},
       "The file is not UTF-8 and was read as Windows-1252. Line 2 is the first that is not UTF-8."},
      // A UTF-8 file with a stray byte of another encoding: without the
      // mark it is read as Windows-1252, with it the byte reads as U+FFFD;
      // either way the line is named, counted as the records count lines.
      {"a stray byte after a quoted line break", "N,M\r\n\"caf\xC3\xA9\r\n2\",x\rna\xEFve,y\n", ",", true, {"N", "M"},
       {"caf\u00c3\u00a9\r\n2|x", "na\u00efve|y"},
       "The file is not UTF-8 and was read as Windows-1252. Line 4 is the first that is not UTF-8."},
      {"UTF-8 with a byte-order mark and bytes that are not", "\xEF\xBB\xBFN\ncaf\xC3\xA9\nna\xEFve \xE2\x82\n\xC3", ",",
       true, {"N"}, {"caf\u00e9", "na\ufffdve \ufffd", "\ufffd"},
       "Some bytes are not UTF-8 and were read as \ufffd. The first are on line 3."},
      {"valid UTF-8 without a byte-order mark", "N\n\xE2\x82\xAC \xF0\x9F\x98\x80", ",", true, {"N"},
       {"\u20ac \U0001F600"}},
      {"UTF-16 LE with a byte-order mark", QByteArray("\xFF\xFEN\0,\0M\0\r\0\n\0\xAC\x20,\0\x01\x04\n\0", 20), ",", true,
       {"N", "M"}, {"\u20ac|\u0401"}},
      {"UTF-16 BE with a byte-order mark", QByteArray("\xFE\xFF\0N\0,\0M\0\n\x20\xAC\0,\x04\x01", 16), ",", true,
       {"N", "M"}, {"\u20ac|\u0401"}},
      {"UTF-16 LE without a byte-order mark", QByteArray("N\0,\0M\0\r\0\n\0\xAC\x20,\0\x01\x04\n\0", 18), ",", true,
       {"N", "M"}, {"\u20ac|\u0401"}},
      {"UTF-16 BE without a byte-order mark, U+4E00 too", QByteArray("\0N\0,\0M\0\n\x4E\0\0,\x04\x01", 14), ",", true,
       {"N", "M"}, {"\u4e00|\u0401"}},
      {"a Ctrl-Z at the end ends the file", "h\r\nx\r\n\x1A", ",", true, {"h"}, {"x"}},
      {"Ctrl-Z characters after the last line", "h,i\nx,\x1Ay\n" + QByteArray(200, '\x1A'), ",", true, {"h", "i"},
       {"x|\x1Ay"}},
      {"a Ctrl-Z in UTF-16", QByteArray("\xFF\xFEh\0\n\0x\0\x1A\0", 10), ",", true, {"h"}, {"x"}},
      {"header only", "a,b\r\n", ",", true, {"a", "b"}, {}},
      {"names equal but for case", "x,X\n1,2", ",", true, {"x", "X_2"}, {"1|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file("source.txt");
    test::WriteBytes(path, c.content);
    connect(textSource(path, c.delimiter, c.names));
    QString message;
    ASSERT_EQ(import(&message), 1);
    EXPECT_EQ(message, "");
    EXPECT_EQ(columns(), test::ImportedColumns(c.columns));
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(recorder.texts(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
    recorder.messages.clear();
  }
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TextImportTest, LargeFilesReadTheSameInEveryEncoding) {
  // Enough records that fields, quotes, line breaks, the two-character
  // delimiter and characters of several bytes fall on every kind of place
  // where the file is read in pieces.
  QString text = "a;;b;;c;;d\r\n";
  QStringList expected;
  for (int i = 0; i < 40000; ++i) {
    const QString n = QString::number(i);
    text += "r" + n + ";;\"q" + n + "\"\"x\r\ny;;\";;\u00e9\u20ac" + n + ";;" + (i % 3 == 0 ? "" : "\"\"") + "\r\n";
    expected << "r" + n + "|q" + n + "\"x\r\ny;;|\u00e9\u20ac" + n + "|";
  }
  const QByteArray utf16 = QByteArray("\xFF\xFE") +
                           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const struct {
    const char* what;
    QByteArray bytes;
    QStringList more = {};  // rows after the expected ones
  } files[] = {{"UTF-8", text.toUtf8()},
               {"Windows-1252", text.toLatin1().replace('?', "\x80")},
               {"UTF-16", utf16},
               // Marked as UTF-8, with a byte that is not at its very end.
               {"UTF-8 marked, a stray byte", "\xEF\xBB\xBF" + text.toUtf8() + "\xFF", {"\ufffd|~|~|~"}}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    ASSERT_GT(f.bytes.size(), 1 << 20);
    const QString path = file("large.csv");
    test::WriteBytes(path, f.bytes);
    connect(textSource(path, ";;", true));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), expected + f.more);
  }
}

TEST_F(TextImportTest, LinesWithExtraFieldsAreCounted) {
  QStringList status;
  statusLine = [&status](const QString& text) { status << text; };
  const QString path = file("ragged.csv");
  struct Case {
    QByteArray content;
    QString last;
  };
  const Case cases[] = {
      {"a,b\n1,2\n3,4,5\n6\n7,8,9,10\n", "2 lines have more fields than the first line; the extra fields were left out. "
                                         "The first is line 3."},
      // A quoted line break does not count as a line of its own.
      {"a,b\n\"x\ny\",2,3\n", "1 line has more fields than the first line; the extra fields were left out. The first "
                               "is line 2."},
      {"a,b\n1,2\n", "Done"},
      // Bytes that are not UTF-8 are read as Windows-1252, and the status
      // line says so.
      {"a,b\nd\xE9j\xE0,2\n", "The file is not UTF-8 and was read as Windows-1252. Line 2 is the first that is not "
                               "UTF-8."},
      {"a,b\n\x93x\x94,2,3\n", "1 line has more fields than the first line; the extra fields were left out. The first "
                                "is line 2. The file is not UTF-8 and was read as Windows-1252. Line 2 is the first "
                                "that is not UTF-8."},
      // Far enough down that the file is read ahead of the rows written.
      {"a,b\n" + QByteArray("1,2\n").repeated(20000) + "3,4,5\n6,7\n", "1 line has more fields than the first line; "
                                                                        "the extra fields were left out. The first is "
                                                                        "line 20002."},
  };
  for (const Case& c : cases) {
    test::WriteBytes(path, c.content);
    connect(textSource(path, ",", true));
    status.clear();
    ASSERT_EQ(import(nullptr, true, false, ImportProgress::ConnectionStatus), 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), c.last);
  }
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(TextImportTest, SourcesThatAreNotFilesAreRefused) {
  const QString fifo = file("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  DBConnectionRow book;
  book.ConnectionType = ConnectionKind::Workbook;
  book.TableSource = "Data";
  struct Case {
    DBConnectionRow row;
    QString message;
  };
  const Case cases[] = {
      {textSource(fifo, ",", true), "The text file " + fifo + " is not a file that can be read."},
      {textSource("/dev/zero", ",", true), "The text file /dev/zero is not a file that can be read."},
      {[&] { DBConnectionRow r = book; r.DataSource = fifo; return r; }(),
       "The workbook " + fifo + " is not a file that can be read."},
      {accessSource(fifo, 1, "Parts"), "The Access database " + fifo + " is not a file that can be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    recorder.messages.clear();
    connect(c.row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.lastText(), "(3) - " + c.message);
  }
}

TEST_F(TextImportTest, RowsAreNumberedAndMarkedForPrinting) {
  const QString path = file("n.csv");
  test::WriteBytes(path, "n\n1\n2\n3\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  Recordset rs = project.db.query(R"(SELECT "Count", "Remove", "Print Label" FROM "DataSource" ORDER BY rowid)");
  ASSERT_EQ(rs.recordCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rs.at(i, 0).toInt(), i + 1);
    EXPECT_EQ(rs.at(i, 1), QVariant(0LL));  // not taken out of the run
    EXPECT_EQ(rs.at(i, 2).toInt(), 1);
  }
  // Output reads the rows by "Count", which is their row number: in that
  // order without a sort or an index.
  const QString plan =
      project.db.query(R"(EXPLAIN QUERY PLAN SELECT * FROM "DataSource" WHERE "Count" > 1 ORDER BY "Count", rowid)")
          .at(0, 3)
          .toString();
  EXPECT_TRUE(plan.contains("INTEGER PRIMARY KEY")) << plan.toStdString();
  EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
}

TEST_F(TextImportTest, FailedImportKeepsThePreviousRows) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "a\nold\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  project.db.execute(R"(UPDATE "DataSource" SET "Remove" = 1)");

  struct Case {
    const char* what;
    QByteArray content;
    bool removeFile;
    QString message;
    QString box;
  };
  QByteArray wide, wider;
  for (int i = 1; i <= 2000; ++i) wide += (i > 1 ? "," : "") + QByteArray::number(i);
  for (int i = 1; i <= 40000; ++i) wider += (i > 1 ? ",c" : "c") + QByteArray::number(i);
  auto notRecognised = [&path](int line, const char* code) {
    return QString("The text file %1 is in an encoding that is not recognised: line %2 holds the control character "
                   "U+%3. Save it as UTF-8 and import it again.")
        .arg(path)
        .arg(line)
        .arg(code);
  };
  const QString tooWide = "The data source has 2000 columns, but a project can take at most 1997 columns. Leave out "
                          "the columns that the labels do not need and try again.";
  auto tooLong = [](int row, const char* column) {
    return QString("Row %1 holds a value of more than 1048576 characters in the column \"%2\", far more than a label "
                   "can show. Leave that column out of the import, or shorten the value, and try again.")
        .arg(row)
        .arg(column);
  };
  const Case cases[] = {
      {"missing file", "", true, "Unable to Find the Text File " + path, ""},
      {"empty file", "", false, "There are no data in the text file " + path, ""},
      {"too many columns", wide + "\n" + wide, false, tooWide, "(3) - " + tooWide},
      {"far too many columns", wider + "\n1", false,
       "The data source has 40000 columns, but a project can take at most 1997 columns. Leave out the columns "
       "that the labels do not need and try again.",
       "(3) - The data source has 40000 columns, but a project can take at most 1997 columns. Leave out the "
       "columns that the labels do not need and try again."},
      {"line too long for a row", "a\n\"" + QByteArray(9 * 1024 * 1024, 'x'), false,
       "The text file cannot be imported: line 2 is longer than 8388608 characters, more than one row can hold.",
       "(3) - The text file cannot be imported: line 2 is longer than 8388608 characters, more than one row can "
       "hold."},
      // Text that decodes to C1 control characters was written in another
      // encoding: Mac Roman's Å read as Windows-1252, a UTF-8 text that
      // holds U+0085, in a field over several lines.
      {"Mac Roman", "a\nM\x81nchen\n", false, notRecognised(2, "0081"), "(3) - " + notRecognised(2, "0081")},
      {"C1 in UTF-8", "a\n1\n\"x\ny\r\nz\xC2\x85\"\n", false, notRecognised(5, "0085"),
       "(3) - " + notRecognised(5, "0085")},
      {"C1 far down", "a\n" + QByteArray("1\n").repeated(30000) + "M\x81nchen\n", false, notRecognised(30002, "0081"),
       "(3) - " + notRecognised(30002, "0081")},
      // NUL is no character of a text, nor a Ctrl-Z inside it: an odd
      // number of bytes is no UTF-16.
      {"NUL", QByteArray("N\n\0a\0b\0", 7), false, notRecognised(2, "0000"), "(3) - " + notRecognised(2, "0000")},
      {"NUL in a quoted field", QByteArray("a\n\"x\ny\0\"\n", 9), false, notRecognised(3, "0000"),
       "(3) - " + notRecognised(3, "0000")},
      // A value longer than the import takes, counted as a text counts
      // characters: one beyond U+FFFF is two.
      {"a value too long for a label", "a,b\n1,2\n3,\"" + QByteArray((1 << 20) + 1, 'x') + "\"\n4,5\n", false,
       tooLong(2, "b"), "(3) - " + tooLong(2, "b")},
      {"four-byte characters too long for a label", "a\n" + QByteArray("\xF0\x9D\x84\x9E").repeated((1 << 19) + 1),
       false, tooLong(1, "a"), "(3) - " + tooLong(1, "a")},
      {"reserved name", "COUNT,b\n1,2", false, "Field 'COUNT' already exists.",
       "Duplicate Field Names in Source File, Please remove them or Uncheck 'First Row Contains Field Names' and "
       "try again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    if (c.removeFile)
      QFile::remove(path);
    else
      test::WriteBytes(path, c.content);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.lastText(), c.box);
    EXPECT_EQ(rows(), QStringList{"old"});
    EXPECT_EQ(project.db.scalar(R"(SELECT "Remove" FROM "DataSource")").toInt(), 1);
    EXPECT_EQ(project.db.tableNames().filter("DataSource").join('|'), "DataSource");
  }
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Default);
}

TEST_F(TextImportTest, AsManyColumnsAsAProjectTakes) {
  // 1,997 columns, named with duplicates and names that clean to nothing.
  QByteArray header, values;
  for (int i = 1; i <= 1997; ++i) {
    const QByteArray name = i == 1 || i == 4 ? "Name" : i == 3 || i == 6 ? "[]" : "c" + QByteArray::number(i);
    header += (i > 1 ? "," : "") + name;
    values += (i > 1 ? "," : "") + QByteArray::number(i);
  }
  const QString path = file("wide.csv");
  test::WriteBytes(path, header + "\n" + values + "\n");
  connect(textSource(path, ",", true));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  const QStringList cols = columns();
  ASSERT_EQ(cols.size(), 2000);
  EXPECT_EQ(cols.mid(1, 6), (QStringList{"Name", "c2", "Empty", "Name_2", "c5", "Empty_1"}));
  EXPECT_EQ(rows()[0].split('|').last(), "1997");
}

TEST_F(TextImportTest, RefreshRuleSkipsUnlessForced) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "a\nold\n");
  DBConnectionRow row = textSource(path, ",", true);
  row.AutoRefresh = 0;
  connect(row);
  EXPECT_EQ(import(nullptr, false), 1);
  EXPECT_FALSE(project.db.tableExists("DataSource"));  // a missing table stays missing
  ASSERT_EQ(import(nullptr, true), 1);
  test::WriteBytes(path, "a\nnew\n");
  EXPECT_EQ(import(nullptr, false), 1);
  EXPECT_EQ(rows(), QStringList{"old"});
  EXPECT_EQ(import(nullptr, true), 1);
  EXPECT_EQ(rows(), QStringList{"new"});
}

TEST_F(TextImportTest, NoConnectionRowDropsTheTable) {
  project.db.execute(R"(CREATE TABLE "datasource" ("Count" INTEGER))");
  QString message;
  EXPECT_EQ(import(&message, false), 0);
  EXPECT_EQ(message, "");
  EXPECT_FALSE(project.db.tableExists("DataSource"));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(TextImportTest, ConnectionDialogSeesProgress) {
  const QString path = file("s.csv");
  QByteArray content = "n\n";
  for (int i = 1; i <= 25; ++i) content += QByteArray::number(i) + "\n";
  test::WriteBytes(path, content);
  connect(textSource(path, ",", true));
  QStringList statuses;
  statusLine = [&](const QString& s) { statuses << s; };
  import(nullptr, true, false, ImportProgress::ConnectionStatus);
  // The count shows while the rows come in (a short import may end first).
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.last(), "Done");
  for (const QString& s : statuses.mid(0, statuses.size() - 1)) EXPECT_TRUE(s.startsWith("Reading row: ")) << s.toStdString();
  statuses.clear();
  import(nullptr, true, false, ImportProgress::Hidden);
  EXPECT_TRUE(statuses.isEmpty());
}

// A long import runs beside the window: the window's events keep running,
// the connection dialog's status line counts the rows as they come, and a
// click on the progress window, or Escape in the modal window that started
// the import (which keeps the keyboard), stops the import and keeps the
// rows from before; that window stays open.
TEST_F(TextImportTest, ALongImportStopsFromTheProgressWindow) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "n\nold\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  // Far more rows than any machine writes before the window shows.
  test::WriteBytes(path, "n\n" + QByteArray("1\n").repeated(5000000));
  struct Stop {
    const char* how;
    std::function<void(ProgressPopup&, QDialog&)> stop;
  };
  const Stop stops[] = {
      {"a click", [](ProgressPopup& popup, QDialog&) { QTest::mouseClick(popup.surfaceWidget(), Qt::LeftButton); }},
      {"Escape", [](ProgressPopup&, QDialog& starter) { QTest::keyClick(&starter, Qt::Key_Escape); }},
  };
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.how);
    QStringList statuses;
    statusLine = [&](const QString& line) { statuses << line; };
    int ticks = 0;
    bool stopped = false;
    // Started from a modal window, as the connection dialog does.
    QDialog starter;
    starter.setModal(true);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ++ticks;
      ProgressPopup* popup = test::progressWindow();
      if (!stopped && popup && popup->isVisible()) {
        stopped = true;
        s.stop(*popup, starter);
      }
    });
    watch.start(20);
    QString message;
    starter.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &starter);
    EXPECT_EQ(import(&message, true, false, ImportProgress::ConnectionStatus), 2);
    EXPECT_TRUE(starter.isVisible());
    starter.hide();
    watch.stop();
    EXPECT_TRUE(stopped);
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(message, "Operation cancelled");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(rows(), QStringList{"old"});
    EXPECT_EQ(project.db.tableNames().filter("DataSource").join('|'), "DataSource");
    EXPECT_EQ(test::progressWindow(), nullptr);
    // Counts that grow, then the emptied status line.
    ASSERT_GE(statuses.size(), 2);
    EXPECT_EQ(statuses.last(), "");
    qint64 last = 0;
    for (const QString& line : statuses.mid(0, statuses.size() - 1)) {
      ASSERT_TRUE(line.startsWith("Reading row: ")) << line.toStdString();
      const qint64 n = line.mid(13).toLongLong();
      EXPECT_GT(n, last);
      last = n;
    }
  }
}

// While an import runs, the other windows take no input; a message window
// that something else opens meanwhile can still be answered.
TEST_F(TextImportTest, AMessageOpenedDuringAnImportCanBeAnswered) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "n\n" + QByteArray("1\n").repeated(5000000));
  connect(textSource(path, ",", true));
  QPushButton behind("behind");
  bool behindClicked = false;
  QObject::connect(&behind, &QPushButton::clicked, [&] { behindClicked = true; });
  behind.show();
  enum { Start, Asked, Answered, Stopped } step = Start;
  bool answerLost = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (step == Start) {
      step = Asked;
      QTest::mouseClick(&behind, Qt::LeftButton);
      QMessageBox box(QMessageBox::Information, "Lorvane", "A message", QMessageBox::Ok);
      QTimer::singleShot(20, &box, [&] {
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        // A click that did not get through would leave the box open.
        if (box.isVisible()) {
          answerLost = true;
          box.done(QMessageBox::Ok);
        }
      });
      box.exec();
      step = Answered;
    } else if (step == Answered) {
      ProgressPopup* popup = test::progressWindow();
      if (popup && popup->isVisible()) {
        step = Stopped;
        QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
      }
    }
  });
  watch.start(20);
  QString message;
  EXPECT_EQ(import(&message), 2);
  watch.stop();
  EXPECT_EQ(step, Stopped);
  EXPECT_FALSE(answerLost);
  EXPECT_FALSE(behindClicked);
  EXPECT_EQ(message, "Operation cancelled");
}

// The import engine shows nothing itself: without the windows the program
// installs, a long import still runs beside the window's thread, but no
// progress window, busy pointer or message appears, and what the user
// would be told comes back in the outcome.
TEST_F(TextImportTest, WithoutWindowsAnImportShowsNothing) {
  struct Uninstalled {
    UserWindows* previous = setUserWindows(nullptr);
    ~Uninstalled() { setUserWindows(previous); }
  } uninstalled;
  const QString path = file("s.csv");
  test::WriteBytes(path, "n\n" + QByteArray("1\n").repeated(1000000));
  connect(textSource(path, ",", true));
  // Chosen in Connection Settings: read without a question, which only
  // windows could ask.
  rememberChosenFile(path);
  int ticks = 0;
  bool shown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++ticks;
    shown = shown || test::progressWindow() || ScreenMousePointer() != MousePointer::Default;
  });
  watch.start(20);
  QElapsedTimer took;
  took.start();
  EXPECT_TRUE(refreshImportNow(&project.db));
  watch.stop();
  // Long enough for the progress window, had there been windows.
  EXPECT_GT(took.elapsed(), 500);
  EXPECT_GT(ticks, 1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(project.db.scalar(R"(SELECT COUNT(*) FROM "DataSource")").toLongLong(), 1000000);
  QFile::remove(path);
  EXPECT_FALSE(refreshImportNow(&project.db));
  const ImportOutcome outcome = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_EQ(outcome.result, ImportResult::Failed);
  EXPECT_EQ(outcome.reason, "Unable to Find the Text File " + path);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(project.db.scalar(R"(SELECT COUNT(*) FROM "DataSource")").toLongLong(), 1000000);
}

TEST_F(TextImportTest, UnexpectedErrorIsReportedOrSilent) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "a\nold\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  // A DataSource name the import cannot drop: a view of that name.
  project.db.execute(R"(DROP TABLE "DataSource")");
  project.db.execute(R"(CREATE VIEW "DataSource" AS SELECT 1 AS "Count")");
  {
    // Silent: no window, no message, but a failure, and written to the log.
    test::LogCapture log;
    const ImportOutcome outcome = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always,
                                             ImportErrors::Logged);
    EXPECT_EQ(outcome.result, ImportResult::Failed);
    EXPECT_TRUE(outcome.reason.isEmpty());
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(recorder.messages.empty());
    const QStringList logged = log.of("lorvane.datasource");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("import failed: error ")) << logged[0].toStdString();
  }
  test::LogCapture log;
  const ImportOutcome outcome = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_EQ(outcome.result, ImportResult::Failed);
  const QString message = outcome.reason;
  EXPECT_FALSE(message.isEmpty());
  // The import reports nothing itself; the report the window makes of its
  // outcome names where it happened.
  EXPECT_TRUE(reports.isEmpty());
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_TRUE(outcome.messages[0].report);
  EXPECT_TRUE(showImportMessages(outcome));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : importRows"));
  EXPECT_TRUE(reports[0].contains("Class : DataImport"));
  const QStringList logged = log.of("lorvane.datasource");
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].startsWith("import failed: error ")) << logged[0].toStdString();
  EXPECT_TRUE(logged[0].endsWith(message)) << logged[0].toStdString();
}

// The project's disk fills up during an import: the user is told the disk
// is full, not asked to report a fault, and the earlier rows stay.
TEST_F(TextImportTest, AFullDiskIsSaidAsSuch) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "a\nold\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  QByteArray many = "a\n";
  for (int i = 0; i < 20000; ++i) many += "a much longer value than the old one, row " + QByteArray::number(i) + "\n";
  test::WriteBytes(path, many);
  // The database may grow no further: the same error as a full disk.
  project.db.execute("PRAGMA max_page_count = " + project.db.scalar("PRAGMA page_count").toString());
  EXPECT_EQ(import(), 2);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(recorder.texts(), QStringList{DiskFullText()});
  EXPECT_EQ(project.db.scalar(R"(SELECT "a" FROM "DataSource")").toString(), "old");
  EXPECT_EQ(project.db.tableNames().filter("DataSource").join('|'), "DataSource");
}

// In the program's working copy (a write-ahead log), a large import is
// written a part at a time beside the old rows and then put in their place:
// the table is as the import makes it, a project that opens it keeps it,
// and nothing is left in the log or beside it, not even a part table that
// an import cut short by the end of the program left behind.
TEST_F(TextImportTest, ALargeImportIsPutInPlaceWhole) {
  UseWorkingCopySettings(project.db);
  ASSERT_EQ(project.db.scalar("PRAGMA journal_mode").toString(), "wal");
  const QString path = file("s.csv");
  test::WriteBytes(path, "a\nold\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  project.db.execute(R"(CREATE TABLE "DataSource Import" ("Count" INTEGER PRIMARY KEY, "x" TEXT))");
  QByteArray many = "Code,Name\n";
  for (int i = 1; i <= 20000; ++i) many += "C" + QByteArray::number(i) + ",N" + QByteArray::number(i) + "\n";
  test::WriteBytes(path, many);
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(project.db.tableNames().filter("DataSource").join('|'), "DataSource");
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) || ' ' || min("Count") || ' ' || max("Count") || ' ' ||)"
                              R"( sum("Code" = 'C' || "Count") FROM "DataSource")")
                .toString(),
            "20000 1 20000 20000");
  const QString sql = R"(SELECT "sql" FROM sqlite_master WHERE "name" = 'DataSource')";
  const QString created = project.db.scalar(sql).toString();
  EXPECT_EQ(created, R"(CREATE TABLE "DataSource" ("Count" INTEGER PRIMARY KEY, "Code" TEXT, "Name" TEXT,)"
                     R"( "Remove" BOOLEAN, "Print Label" BOOLEAN))");
  DropForeignSchema(project.db);
  EXPECT_EQ(project.db.scalar(sql).toString(), created);
  // The log's frames are all in the file.
  const Recordset log = project.db.query("PRAGMA wal_checkpoint(PASSIVE)");
  EXPECT_EQ(log.at(0, 1).toInt(), log.at(0, 2).toInt());
}

}  // namespace
}  // namespace lorvane
