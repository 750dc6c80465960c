// The records of a text file that another program changes while they are
// read: LibreOffice's CSV export, written on meanwhile as a program still
// writing it would, or put back with other contents.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "datasource/text/TextRecords.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

const QString kExport = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/text-utf-8.csv");

QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
  QFile file(path);
  ASSERT_TRUE(file.open(mode));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reads every record; the text of the error that stopped it, if one did.
QString readToTheEnd(DelimitedTextRecords& records, int& count) {
  std::vector<QByteArrayView> fields;
  try {
    while (records.next(fields)) ++count;
  } catch (const AppError& e) {
    return e.description();
  }
  return {};
}

TEST(TextRecordsTest, AFileChangedWhileItIsReadIsRefusedNamingTheLastLineRead) {
  const QByteArray exported = readAll(kExport);
  ASSERT_TRUE(exported.endsWith("end\n"));
  // The export's rows again and again, so that the file is read in many
  // blocks (its quoted line break makes each copy two lines).
  QByteArray large = exported;
  const QByteArray body = exported.mid(exported.indexOf('\n') + 1);
  for (int i = 0; i < 5000; ++i) large += body;
  ASSERT_GT(large.size(), 4 << 18);
  const qint64 largeLines = 1 + 5001 * 5;

  QTemporaryDir dir;
  const QString path = dir.filePath("rows.csv");
  struct Case {
    const char* what;
    QByteArray bytes;
    std::function<void()> change;  // done once the first record is read
    int records;                   // read before the end
    qint64 lastLine;               // named in the refusal; 0 when read whole
  };
  const Case cases[] = {
      {"read whole", exported, [] {}, 5, 0},
      {"a row being appended", exported, [&] { writeAll(path, "LV000006,Torn", QIODevice::Append); }, 5, 6},
      {"cut short", exported, [&] { QFile::resize(path, exported.size() / 2); }, 5, 6},
      {"the same size, written again",
       exported,
       [&] {
         writeAll(path, QByteArray(exported).replace("Last", "Lost"));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
       },
       5, 6},
      {"many blocks read whole", large, [] {}, 1 + 5001 * 4, 0},
      {"many blocks, a row being appended", large,
       [&] { writeAll(path, "LV000006,Torn", QIODevice::Append); }, 1 + 5001 * 4, largeLines},
      {"many blocks, cut short", large, [&] { QFile::resize(path, large.size() / 2); }, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(path, c.bytes);
    DelimitedTextRecords records(path, ",");
    std::vector<QByteArrayView> fields;
    ASSERT_TRUE(records.next(fields));
    c.change();
    int count = 1;
    const QString refusal = readToTheEnd(records, count);
    if (c.lastLine == 0) {
      EXPECT_EQ(refusal, "");
    } else {
      // Cut short in the middle: the line depends on where reading stood.
      const qint64 line = c.lastLine > 0 ? c.lastLine : records.recordLine();
      EXPECT_EQ(refusal, QString("The text file %1 changed while it was read: another program may still be writing "
                                 "it, and line %2, the last one read, may be cut short. Import it again once the "
                                 "file is complete.")
                             .arg(path)
                             .arg(line));
    }
    if (c.records >= 0) {
      EXPECT_EQ(count, c.records);
    }
  }
}

}  // namespace
}  // namespace lorvane
