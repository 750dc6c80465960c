#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "platform/SafeFiles.h"

namespace lorvane {

// The records of a delimited text file, one at a time, read in one pass
// over its bytes.
//
// The encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE);
// without one the file is UTF-16 when NUL bytes fill every other byte of
// its start, UTF-8 when all of it is valid UTF-8, otherwise Windows-1252.
// A file marked as UTF-8 that holds bytes that are not is read with U+FFFD
// in their place; firstLineNotUtf8() tells where the first such bytes are,
// in that file and in one read as Windows-1252. Text that holds a NUL or a
// C1 control character (U+0080 to U+009F) once decoded was written in an
// encoding other than these, and is refused with the line where it first
// appears. Ctrl-Z characters at the very end of the file (the old
// end-of-file mark) end the text. A file whose size or contents change
// while it is read (another program still writing it) is refused when its
// end is reached, naming the last line read.
//
// A record ends at CR, LF or CR LF; a line break at the very end adds no
// empty record. A field that begins with a double quote ends at its
// matching quote: "" inside it is one quote, and it may hold the delimiter
// and line breaks (text after the closing quote up to the delimiter is kept
// too). Other fields end at the delimiter, whose letters match in any case.
// An empty delimiter makes the whole record one field.
class DelimitedTextRecords {
 public:
  enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

  // The most characters one record may have; a longer one cannot be a row.
  static constexpr qsizetype kMaxRecordChars = 8 * 1024 * 1024;

  // Throws AppError(kSourceError) when the file is not a regular file or
  // cannot be opened.
  DelimitedTextRecords(const QString& path, const QString& delimiter);

  // The next record's fields as UTF-8, each valid until the next call;
  // false at the end of the file. Throws AppError(kSourceError) for a
  // record that is too long, text in an encoding that is not recognised or
  // a file that cannot be read.
  bool next(std::vector<QByteArrayView>& fields);
  // The same as texts.
  bool next(QStringList& fields);

  // The line on which the last record began, counting from 1.
  qint64 recordLine() const { return recordLine_; }
  // How the file's text was read.
  Encoding encoding() const { return encoding_; }
  // The line of the first bytes that are not UTF-8, counting from 1, in a
  // file marked as UTF-8 or read as Windows-1252; 0 when there are none.
  qint64 firstLineNotUtf8() const { return firstLineNotUtf8_; }

 private:
  // Where a field's bytes lie: in the record as read (from its start), or
  // in scratch_ when the field had to be written out again (quotes taken
  // away).
  struct Span {
    qsizetype begin, end;
    bool copied;
  };

  bool readMore();
  bool have(qsizetype n);
  qsizetype delimiterAt();
  void checkC1();
  [[noreturn]] void refuseControl(int code) const;
  qint64 textBytes();
  void checkLength();
  void appendDecoded(const QByteArray& block);
  bool findBytesNotUtf8(qint64 from);
  qint64 lineAt(qint64 from, qint64 offset);
  void checkUnchanged() const;

  QString path_;
  QFile file_;
  FileStamp opened_;  // the file as it was when opened
  Encoding encoding_ = Encoding::Utf8;
  bool repair_ = false;  // UTF-8 with a byte-order mark that is not valid
  QByteArray unfinished_;  // of repair_: a character the last block cut off
  qint64 firstLineNotUtf8_ = 0;
  QStringDecoder decoder_;
  // The delimiter in each letter case, as UTF-8.
  std::vector<QByteArray> delimiters_;
  bool oneByteDelimiter_ = false;
  bool quotes_ = true;
  // What stops the scan of a plain field and of a quoted one, by byte.
  std::array<unsigned char, 256> plainStops_{};
  std::array<unsigned char, 256> quotedStops_{};

  QByteArray buffer_;  // UTF-8; the record being read starts at start_
  qsizetype start_ = 0, pos_ = 0, end_ = 0;
  bool eof_ = false;
  qint64 left_ = 0;  // bytes of the text still to read from the file
  QByteArray block_;
  QByteArray scratch_;
  std::vector<Span> spans_;
  qsizetype countedBytes_ = 0, countedChars_ = 0;  // of the record being read
  qint64 line_ = 1;
  qint64 recordLine_ = 0;
};

template <class Batch>
class FilledAhead;

// The records of a DelimitedTextRecords, read on a thread of its own some
// thousands of records ahead of the caller, so that reading the file and
// writing its rows overlap.
class TextRecordsAhead {
 public:
  // Reads on from where `records` stands; until this goes, `records` is
  // the reading thread's alone.
  explicit TextRecordsAhead(DelimitedTextRecords& records);
  ~TextRecordsAhead();
  TextRecordsAhead(const TextRecordsAhead&) = delete;
  TextRecordsAhead& operator=(const TextRecordsAhead&) = delete;

  // As DelimitedTextRecords::next. What reading throws comes out here,
  // once the records before it are handed out.
  bool next(std::vector<QByteArrayView>& fields);
  // The line on which the last record handed out began.
  qint64 recordLine() const { return recordLine_; }

  // A batch of records, their fields' bytes one after another.
  struct Batch {
    QByteArray bytes;
    std::vector<qsizetype> fieldEnds;  // in bytes, one per field
    std::vector<size_t> recordEnds;    // in fieldEnds, one per record
    std::vector<qint64> lines;         // where each record began
  };

 private:
  bool fill(Batch& batch);

  DelimitedTextRecords& records_;
  std::vector<QByteArrayView> reading_;  // the reading thread's
  Batch taking_;
  size_t taken_ = 0;
  qint64 recordLine_ = 0;
  std::unique_ptr<FilledAhead<Batch>> ahead_;  // last: its thread stops first
};

}  // namespace lorvane
