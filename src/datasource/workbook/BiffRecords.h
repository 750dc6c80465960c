#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace lorvane {

// The records of a binary workbook stream, as Excel 5.0/95 (BIFF5) and
// Excel 97 and later (BIFF8) write them: a type, a length and that many
// bytes, a text longer than one record running on in CONTINUE records.
namespace biff {

enum RecordType : quint16 {
  kFormula = 0x0006,
  kEof = 0x000A,
  kIndex = 0x020B,
  kDbCell = 0x00D7,
  kRow = 0x0208,
  kFilePass = 0x002F,
  kDateMode = 0x0022,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kSharedFormula = 0x04BC,
  kBof = 0x0809,
};

// The 8-bit texts of an Excel 5.0/95 workbook, in the code page its
// CODEPAGE record names.
class CodePage {
 public:
  explicit CodePage(int number = 1252);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  int number() const { return number_; }
  // The bytes as text. Throws AppError(kSourceError) when the text needs
  // a code page that cannot be read here.
  QString decode(QByteArrayView bytes) const;

 private:
  int number_;
  void* converter_ = nullptr;  // an iconv converter; none for an unknown code page
};

// One record, with the CONTINUE records after it joined on for the record
// types whose texts run on in them. Valid until the next record is read.
struct Record {
  quint16 type = 0;
  QByteArrayView data;
  // Where its header begins in the stream.
  qsizetype offset = 0;
  // Where each continuation begins within `data`.
  std::vector<qsizetype> breaks;
  // `where` of the stream it came from, for messages.
  const QString* where = nullptr;

  qsizetype size() const { return data.size(); }
  // Throw AppError(kSourceError) when the field lies beyond the record.
  quint8 u8(qsizetype at) const;
  quint16 u16(qsizetype at) const;
  quint32 u32(qsizetype at) const;
  double f64(qsizetype at) const;
  [[noreturn]] void cutShort() const;
};

// Reads the records of a stream from an offset on.
//
// A record whose length was damaged throws off every record after it: the
// reader would take bytes in the middle of a record for the next one's
// type and length, and lose the rows behind them without a sign. So each
// record is checked as it is read: no record is longer than the format
// allows, its type is one the format has, and a record whose length the
// format fixes (a cell, a row, the sheet's first records) has that length.
class RecordReader {
 public:
  // `where` names the part being read in messages ("the sheet 'Data'");
  // `damage` says why the stream ends early, empty when it was read whole.
  // `biff8` tells the format's lengths: Excel 97 (BIFF8) or Excel 5.0/95.
  RecordReader(const QByteArray& stream, qsizetype at, QString where, QString damage, bool biff8 = true);

  // The next record; false at the end of the stream. Throws
  // AppError(kSourceError) naming the part read when a record runs past
  // the end of the stream, or is not one the format has.
  bool next(Record& r);
  // Throws the message for a part that ends before its last record.
  [[noreturn]] void endedEarly() const;
  // Throws the message for a record that is not where or what it should
  // be, or whose length is not its own.
  [[noreturn]] void misplaced(qsizetype offset) const;
  const QString& where() const { return where_; }
  void setBiff8(bool biff8) { biff8_ = biff8; }

 private:
  void check(quint16 type, qsizetype length, qsizetype offset) const;

  QByteArrayView stream_;
  qsizetype pos_;
  QString where_;
  QString damage_;
  bool biff8_;
  QByteArray joined_;
};

// Reads texts from a record: BIFF8's Unicode texts (a flags byte says
// whether each run of characters is 8 or 16 bits wide, and is repeated
// where the text runs on into a CONTINUE record) or BIFF5's bytes in the
// workbook's code page.
class TextReader {
 public:
  // `codePage` null reads BIFF8 texts.
  TextReader(const Record& r, qsizetype at, const CodePage* codePage);

  // A text with a 16-bit length (8-bit with `shortLength`), skipping the
  // rich-text runs and phonetic data of BIFF8 texts.
  QString text(bool shortLength = false);
  // The same text appended to `out`.
  void appendText(QString& out, bool shortLength = false);
  qsizetype position() const { return pos_; }
  bool atEnd() const { return pos_ >= r_.size(); }

 private:
  qsizetype nextBreak() const;

  const Record& r_;
  qsizetype pos_;
  const CodePage* codePage_;
};

// A number as an RK value stores it: a 30-bit integer or the high bits of
// a double, perhaps divided by 100.
double rkNumber(quint32 rk);

}  // namespace biff
}  // namespace lorvane
