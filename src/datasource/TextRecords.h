#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace lorvane {

// The records of a delimited text file, one at a time.
//
// The encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE);
// without one the file is UTF-8 when all of it is valid UTF-8, otherwise
// Windows-1252. NUL characters are dropped.
//
// A record ends at CR, LF or CR LF; a line break at the very end adds no
// empty record. A field that begins with a double quote ends at its
// matching quote: "" inside it is one quote, and it may hold the delimiter
// and line breaks (text after the closing quote up to the delimiter is kept
// too). Other fields end at the delimiter, whose letters match in any case.
// An empty delimiter makes the whole record one field.
class DelimitedTextRecords {
 public:
  // The most characters one record may have; a longer one cannot be a row.
  static constexpr qsizetype kMaxRecordChars = 8 * 1024 * 1024;

  // Throws AppError(kSourceError) when the file is not a regular file or
  // cannot be opened.
  DelimitedTextRecords(const QString& path, const QString& delimiter);

  // The next record's fields; false at the end of the file. Throws
  // AppError(kSourceError) for a record that is too long or a file that
  // cannot be read.
  bool next(QStringList& fields);

  // The line on which the last record began, counting from 1.
  qint64 recordLine() const { return recordLine_; }

 private:
  enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

  bool fill(qsizetype needed);
  bool atDelimiter();
  bool validUtf8();
  void decode(const QByteArray& bytes);

  QString path_;
  QFile file_;
  Encoding encoding_ = Encoding::Utf8;
  QStringDecoder decoder_;
  QString delimiter_;
  bool quotes_ = true;
  bool caseBlind_ = false;
  QString buffer_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  qint64 line_ = 1;
  qint64 recordLine_ = 0;
};

}  // namespace lorvane
