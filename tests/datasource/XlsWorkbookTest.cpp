// Workbooks of the binary format (.xls) made to take the reader's memory
// and time: what the reader builds is bounded by the file's size.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "SourceFiles.h"
#include "datasource/Workbook.h"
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

}  // namespace
}  // namespace lorvane
