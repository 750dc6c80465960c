// Workbooks of the binary format (.xls) made to take the reader's memory
// and time: what the reader builds is bounded by the file's size.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "SourceFiles.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

// The most memory this process has held so far, in megabytes.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

TEST(XlsWorkbookTest, LargeHostileWorkbooksStayWithinTheirSize) {
  QTemporaryDir dir;
  QFile seed(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/gnumeric.xls"));
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
  [[maybe_unused]] const double before = peakMegabytes();

  // 4 MB of list sectors that name one allocation sector a million times.
  const QString amplified = dir.filePath("amplified.xls");
  test::WriteBytes(amplified, test::XlsWithAmplifiedAllocationTable(seed.readAll(), 4 << 20));
  try {
    Workbook::open(amplified);
    ADD_FAILURE() << "opened";
  } catch (const AppError& e) {
    EXPECT_EQ(e.description(), "The workbook is damaged: its allocation table lists the same sector more than once.");
  }

  // Half a million shared texts, each in a record of its own (4 MB).
  const QString spread = dir.filePath("spread.xls");
  const int count = 500000;
  test::WriteBytes(spread, test::XlsWithSpreadTexts(count));
  const auto book = Workbook::open(spread);
  const auto records = book->sheet("Data", false);
  QStringList values;
  ASSERT_TRUE(records->next(values));
  EXPECT_EQ(values, QStringList{"a"});
  ASSERT_TRUE(records->next(values));
  EXPECT_EQ(values, QStringList{QString(QChar('a' + (count - 1) % 26))});
  EXPECT_FALSE(records->next(values));

#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory aside, which the peak would count.
  EXPECT_LT(peakMegabytes() - before, 128.0);
#endif
}

// What the user reads for files of the damaged-workbook corpus.
TEST(XlsWorkbookTest, DamagedWorkbooksSayWhatIsWrong) {
  const QString corpus = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/xls-corpus/");
  const QString asXlsx = " Save the workbook as .xlsx and choose that file.";
  const QString olderCopy = "The workbook is damaged: the directory entry of its Excel 97 workbook stream is broken (the "
                            "older Excel 5.0/95 copy the file also holds was not read: its texts may have lost "
                            "characters).";
  const QString linksLoop = "The workbook is damaged: its directory cannot be read (its entries link in a loop).";
  const struct {
    const char* file;
    QString message;
  } cases[] = {
      {"gnumeric--bof0-0-400.xls", "The workbook is in a format older than Excel 5.0 and cannot be read." + asXlsx},
      {"gnumeric-95-japanese--codepage0-0-270f.xls",
       "The workbook cannot be imported: its texts are written in the code page 9999, which cannot be read here." +
           asXlsx},
      {"gnumeric--labelsst0-2-ffff.xls",
       "The workbook cannot be imported: the cell source.csv!CRXP1 lies beyond the last column (IV) a sheet of this "
       "workbook can have."},
      {"gnumeric-95-japanese--number0-6-7ff8000000000000.xls",
       "The workbook cannot be imported: the value of the cell Data!C2 cannot be read." + asXlsx},
      {"gnumeric--sst0-8-ffff.xls", "The workbook is damaged: its shared texts are cut short."},
      {"gnumeric--directory-loops.xls",
       "The workbook is damaged: its directory cannot be read (its sectors run in a loop)."},
      {"gnumeric-95--chain-0-end.xls",
       "The workbook is damaged: its list of sheets cannot be read (it ends before its stated size)."},
      // A file of both formats whose newer stream lost its name, or its
      // type, in the directory: its older copy is not read in its place.
      {"gnumeric-dual--older-stream.xls", olderCopy},
      {"gnumeric-dual--older-stream-no-name.xls", olderCopy},
      {"gnumeric-dual--older-stream-storage.xls", olderCopy},
      // Or whose directory's links loop: past the newer stream, which the
      // tree then no longer holds, or with it still in the tree.
      {"gnumeric-dual--directory-book-links-itself.xls", linksLoop},
      {"gnumeric-dual--directory-book-links-root.xls", linksLoop},
      {"gnumeric-dual--directory-workbook-links-book.xls", linksLoop},
      {"gnumeric--siblings-loop.xls", linksLoop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QString message;
    try {
      const auto book = Workbook::open(corpus + c.file);
      for (const QString& sheet : book->sheetNames()) book->sheet(sheet, true);
    } catch (const AppError& e) {
      message = e.description();
    }
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
}  // namespace lorvane
