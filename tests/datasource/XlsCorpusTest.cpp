// The .xls reader over a corpus of damaged workbooks (xls-corpus/, made by
// its make-corpus.py from workbooks Gnumeric, LibreOffice and xlwt wrote):
// cut short, with their allocation tables, directories, chains of sectors,
// record lengths and counts changed, or bytes changed at random.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>

#include "datasource/Workbook.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

const QString kCorpus = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/xls-corpus/");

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

}  // namespace
}  // namespace lorvane
