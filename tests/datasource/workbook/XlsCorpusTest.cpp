// The .xls reader over a corpus of damaged workbooks (xls-corpus/, made by
// its make-corpus.py from workbooks Gnumeric, LibreOffice and xlwt wrote):
// cut short, with their allocation tables, directories, chains of sectors,
// record lengths and counts changed, or bytes changed at random; and sound
// ones whose shared texts were laid out as their producers never lay them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QRegularExpression>
#include <map>

#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

const QString kCorpus = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/xls-corpus/");

// The most memory this process has held so far, in megabytes.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// What a damaged workbook ends in: every row of every sheet, or a message.
QString readWhole(const QString& path, int* rows) {
  try {
    const auto book = Workbook::open(path);
    for (const QString& sheet : book->sheetNames()) {
      const auto records = book->sheet(sheet, true, 201);
      QStringList values;
      while (records->next(values)) ++*rows;
    }
    return {};
  } catch (const AppError& e) {
    return e.description();
  }
}

// Each file ends in its values or in a message that says what is wrong;
// nothing crashes, loops for ever or takes memory out of proportion to the
// file (the largest file is 26 KB). The sanitizer build runs it too.
TEST(XlsCorpusTest, DamagedWorkbooksEndInValuesOrAMessage) {
  const QStringList files = QDir(kCorpus).entryList({"*.xls"}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 300);
  [[maybe_unused]] const double before = peakMegabytes();
  int read = 0, refused = 0, rows = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString message = readWhole(kCorpus + name, &rows);
    if (message.isEmpty()) {
      ++read;
      continue;
    }
    ++refused;
    EXPECT_TRUE(message.startsWith("The workbook ") || message.startsWith("The file ") ||
                message.startsWith("The sheet "))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith('.') && !message.endsWith("..")) << message.toStdString();
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory aside, which the peak would count.
  EXPECT_LT(peakMegabytes() - before, 64.0);
#endif
}

// Every row of every sheet, or the message of the workbook's refusal.
QStringList rowsOrMessage(const QString& path) {
  QStringList rows;
  try {
    const auto book = Workbook::open(path);
    for (const QString& sheet : book->sheetNames()) {
      const auto records = book->sheet(sheet, false, 201);
      QStringList values;
      while (records->next(values)) rows << values.join('|');
    }
    return rows;
  } catch (const AppError& e) {
    return {"refused: " + e.description()};
  }
}

// Workbooks of 60 rows whose record lengths were damaged at the start of a
// sheet and in the middle of its rows, or where the workbook says a sheet
// begins and what the sheet's first record says it is, whose last shared
// text lost its last character, or (of two sheets) whose sheets were said
// to begin at one place or whose first sheet lost its last record: a
// reader that took the damage at its word lost rows, or read another
// sheet's, and called it a success. Each gives every row its workbook
// holds, or is refused naming the damage.
TEST(XlsCorpusTest, DamagedLengthsGiveEveryRowOrNameTheDamage) {
  const QString producers = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/");
  const QStringList files = QDir(kCorpus).entryList({"*-60--*.xls"}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 200);
  std::map<QString, QStringList> seeds;
  int refused = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString seed = name.section("--", 0, 0) + ".xls";
    if (!seeds.count(seed)) {
      seeds[seed] = rowsOrMessage(producers + seed);
      ASSERT_EQ(seeds[seed].size(), seed.contains("two-60") ? 67 : 61);
    }
    const QStringList rows = rowsOrMessage(kCorpus + name);
    if (rows.size() == 1 && rows[0].startsWith("refused: ")) {
      ++refused;
      EXPECT_TRUE(rows[0].startsWith("refused: The workbook is damaged: the sheet 'rows-60") ||
                  rows[0].startsWith("refused: The workbook is damaged: the sheets 'rows-60' and 'mixed'") ||
                  rows[0].startsWith("refused: The workbook is damaged: the sheet 'mixed' begins inside") ||
                  rows[0].startsWith("refused: The workbook is damaged: its shared texts end"))
          << rows[0].toStdString();
      continue;
    }
    EXPECT_EQ(rows, seeds[seed]);
  }
  EXPECT_GT(refused, 0);

  // What the user reads, for a length at the start of a sheet (DELTA, 8
  // bytes, said to be 9: the record after it is found wrong), in its rows
  // (a row's record and a cell's), where the sheet begins and what its
  // first record says it is, a shared text cut short, and sheets said to
  // begin at one place or running into one another.
  const QString lengthWrong = "The workbook is damaged: the sheet 'rows-60%1' cannot be read (the record at byte %2 "
                              "of its stream does not fit the format: its length or one before it is wrong).";
  const QString notASheet = "The workbook is damaged: the sheet 'rows-60%1' does not begin as a sheet does.";
  const QString textsCut = "The workbook is damaged: its shared texts end at byte %1 of its stream, short of the end "
                           "of their record at byte %2.";
  const QString oneStart = "The workbook is damaged: the sheets 'rows-60' and 'mixed' both begin at byte %1 of its "
                           "stream.";
  const struct {
    const char* file;
    QString message;
  } cases[] = {
      {"libreoffice-60--sheet0-record4-0010-length-9.xls", lengthWrong.arg("").arg(2334)},
      {"gnumeric-60--sheet0-record6-0010-length-9.xls", lengthWrong.arg(".csv").arg(3049)},
      {"gnumeric-95-60--sheet0-record31-0208-length-17.xls", lengthWrong.arg(".csv").arg(2357)},
      {"gnumeric-60--sheet0-record209-027e-length-11.xls", lengthWrong.arg(".csv").arg(6108)},
      {"libreoffice-60--sheet0-offset-0.xls", notASheet.arg("")},
      {"gnumeric-95-60--sheet0-kind-5.xls", notASheet.arg(".csv")},
      {"libreoffice-60--sst-last-cut.xls", textsCut.arg(2239).arg(2240)},
      {"gnumeric-two-60--sst-last-cut.xls", textsCut.arg(2943).arg(2944)},
      {"libreoffice-two-60--sheet0-offset-sheet1.xls", oneStart.arg(7420)},
      {"gnumeric-two-60--sheet1-offset-sheet0.xls", oneStart.arg(3090)},
      {"libreoffice-two-60--first-sheet-eof-lost.xls",
       "The workbook is damaged: the sheet 'mixed' begins inside the sheet 'rows-60' (at byte 7420 of its stream)."},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOrMessage(kCorpus + c.file), QStringList{"refused: " + c.message}) << c.file;
}

// Each sheet's rows, or the message of its refusal, after the sheet's name.
QStringList rowsOfEachSheet(const QString& path) {
  QStringList rows;
  try {
    const auto book = Workbook::open(path);
    for (const QString& sheet : book->sheetNames()) {
      rows << "sheet: " + sheet;
      try {
        const auto records = book->sheet(sheet, false, 201);
        QStringList values;
        while (records->next(values)) rows << values.join('|');
      } catch (const AppError& e) {
        rows << "refused: " + e.description();
      }
    }
  } catch (const AppError& e) {
    rows << "refused: " + e.description();
  }
  return rows;
}

// Workbooks of Gnumeric, LibreOffice, xlwt and Spreadsheet::WriteExcel
// whose shared texts were laid out anew: a text's header ends its record
// and its characters begin in the next, after a byte saying how wide they
// are (8-bit or 16-bit, also the other width than the header said). xlrd
// and LibreOffice read each as its seed; a reader that took that byte for a
// character refused them as cut short or read other characters.
TEST(XlsCorpusTest, TextsWhoseCharactersBeginInTheNextRecordReadAsTheirSeed) {
  const QString producers = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/");
  const QStringList files = QDir(kCorpus).entryList({"*--sst-header-ends-record-*.xls"}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 25);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QStringList seed = rowsOfEachSheet(producers + name.section("--", 0, 0) + ".xls");
    ASSERT_GT(seed.filter(QRegularExpression("^(?!sheet: |refused: )")).size(), 3);
    EXPECT_EQ(rowsOfEachSheet(kCorpus + name), seed);
  }
}

}  // namespace
}  // namespace lorvane
