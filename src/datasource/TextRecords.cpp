/*
 * Reads a delimited text file record by record. Without a byte-order mark, the constructor scans
 * the whole file with checkUtf8 and then seeks back, so such a file is read twice. decode turns
 * each block into characters appended to buffer_, and fill keeps enough characters ahead of pos_
 * for next. next walks a small state machine over those characters, matching the delimiter through
 * atDelimiter and counting lines in line_.
 */
#include "datasource/TextRecords.h"

#include "datasource/SourceFile.h"
#include "datasource/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane {

namespace {

// Bytes read per call, both for the UTF-8 scan and for filling the character buffer.
constexpr qsizetype kBlockBytes = 1 << 16;

// The characters Windows-1252 puts at 0x80 to 0x9F; the five bytes it leaves
// undefined keep their own code, as Windows itself reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Checks `n` bytes for UTF-8. Returns false on an invalid sequence; a
// sequence cut off by the end of the block is left in `carry`.
bool checkUtf8(const unsigned char* p, qsizetype n, QByteArray& carry) {
  qsizetype i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    // Bounds for the second byte only; later bytes always lie in 0x80..0xBF. An E0 lead needs A0
    // or more and an F0 lead 90 or more, which refuses overlong forms; an F4 lead stops at 8F so
    // no code point passes U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2; F5 and
    // above and stray continuation bytes fall to the final else.
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      // The block ended inside this sequence. Its bytes so far go to carry, and validUtf8 prepends
      // them to the next block; for example, E2 82 at the end is checked again with the next
      // block's first byte.
      if (i + k >= n) {
        carry = QByteArray(reinterpret_cast<const char*>(p + i), n - i);
        return true;
      }
      const unsigned char c = p[i + k];
      if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

DelimitedTextRecords::DelimitedTextRecords(const QString& path, const QString& delimiter)
    : path_(path), delimiter_(delimiter) {
  const int fd = openRegularFile(path, QStringLiteral("text file"));
  if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    throw AppError(kSourceError, "The text file " + path + " cannot be opened.");
  // A delimiter with a quote in it leaves quotes as plain text.
  quotes_ = !delimiter_.contains('"');
  // Any letter in the delimiter makes atDelimiter compare case-folded characters, so a delimiter
  // "x" also splits at "X".
  for (const QChar ch : delimiter_)
    if (ch.isLetter()) caseBlind_ = true;

  // peek leaves the read position at 0. The seek below then skips only the mark, or rewinds after
  // validUtf8 has read the whole file.
  const QByteArray head = file_.peek(3);
  qint64 skip = 0;
  if (head.startsWith("\xEF\xBB\xBF")) {
    encoding_ = Encoding::Utf8;
    skip = 3;
  } else if (head.startsWith("\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    skip = 2;
  } else if (head.startsWith("\xFE\xFF")) {
    encoding_ = Encoding::Utf16BE;
    skip = 2;
  } else {
    encoding_ = validUtf8() ? Encoding::Utf8 : Encoding::Windows1252;
  }
  if (!file_.seek(skip)) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
  switch (encoding_) {
    case Encoding::Utf8: decoder_ = QStringDecoder(QStringDecoder::Utf8); break;
    case Encoding::Utf16LE: decoder_ = QStringDecoder(QStringDecoder::Utf16LE); break;
    case Encoding::Utf16BE: decoder_ = QStringDecoder(QStringDecoder::Utf16BE); break;
    // Windows-1252 needs no decoder: decode maps its bytes through the table.
    case Encoding::Windows1252: break;
  }
}

bool DelimitedTextRecords::validUtf8() {
  QByteArray carry;
  for (;;) {
    QByteArray block = file_.read(kBlockBytes);
    if (block.isEmpty()) {
      if (file_.error() != QFileDevice::NoError)
        throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
      // A leftover carry at the end means the file stops inside a multi-byte sequence, which is
      // not valid UTF-8.
      return carry.isEmpty();
    }
    if (!carry.isEmpty()) block.prepend(carry);
    carry.clear();
    if (!checkUtf8(reinterpret_cast<const unsigned char*>(block.constData()), block.size(), carry)) return false;
  }
}

void DelimitedTextRecords::decode(const QByteArray& bytes) {
  QString text;
  if (encoding_ == Encoding::Windows1252) {
    text.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      // Bytes below 0x80 and from 0xA0 up are their own code point; only 0x80..0x9F go through the
      // table.
      out[i] = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b);
    }
  } else {
    // The decoder keeps its state between calls, so a character split across two blocks comes out
    // whole.
    text = decoder_(bytes);
  }
  text.remove(QChar(0));
  buffer_ += text;
}

// Makes `needed` characters from the read position available when the file
// still has them; false when fewer are left.
bool DelimitedTextRecords::fill(qsizetype needed) {
  while (buffer_.size() - pos_ < needed) {
    if (eof_) return false;
    // Consumed characters are dropped only just before a new block is read, so the buffer does not
    // grow with the file.
    if (pos_ > 0) {
      buffer_.remove(0, pos_);
      pos_ = 0;
    }
    const QByteArray block = file_.read(kBlockBytes);
    if (block.isEmpty()) {
      if (file_.error() != QFileDevice::NoError)
        throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
      eof_ = true;
      return buffer_.size() - pos_ >= needed;
    }
    decode(block);
  }
  return true;
}

bool DelimitedTextRecords::atDelimiter() {
  const qsizetype n = delimiter_.size();
  // fill(n) asks for the whole delimiter ahead, so a delimiter split across two blocks still
  // matches; near the end of the file, too few characters mean no match.
  if (n == 0 || !fill(n)) return false;
  for (qsizetype k = 0; k < n; ++k) {
    const QChar a = buffer_[pos_ + k], b = delimiter_[k];
    if (a != b && !(caseBlind_ && a.toCaseFolded() == b.toCaseFolded())) return false;
  }
  return true;
}

bool DelimitedTextRecords::next(QStringList& fields) {
  fields.clear();
  if (!fill(1)) return false;
  // Taken before any line break inside a quoted field advances line_.
  recordLine_ = line_;
  enum class State { Start, Plain, Quoted, AfterQuote } state = State::Start;
  QString field;
  qsizetype size = 0;
  for (;;) {
    if (!fill(1)) break;
    // Counts one step per character, or per whole delimiter, so the limit bounds the text one
    // record can hold.
    if (++size > kMaxRecordChars)
      throw AppError(kSourceError, QString("The text file cannot be imported: line %1 is longer than %2 characters, "
                                           "more than one row can hold.")
                                       .arg(recordLine_)
                                       .arg(kMaxRecordChars));
    const QChar c = buffer_[pos_];
    if (state == State::Quoted) {
      ++pos_;
      if (c == '"') {
        // A quote followed by another quote is one literal quote. Any other quote closes the
        // field; the characters after it up to the delimiter are still appended, and a later quote
        // is plain text.
        if (fill(1) && buffer_[pos_] == '"') {
          ++pos_;
          field += c;
        } else {
          state = State::AfterQuote;
        }
        continue;
      }
      // A line break inside quotes stays in the field but still advances line_; a CR LF pair
      // counts once, on its LF.
      if (c == '\n' || (c == '\r' && !(fill(1) && buffer_[pos_] == '\n'))) ++line_;
      field += c;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      // CR LF ends the record as one break, as a lone CR or LF does.
      if (c == '\r' && fill(1) && buffer_[pos_] == '\n') ++pos_;
      ++line_;
      break;
    }
    if (atDelimiter()) {
      pos_ += delimiter_.size();
      fields << field;
      field.clear();
      state = State::Start;
      continue;
    }
    ++pos_;
    // Only a quote as the field's first character opens a quoted field; a quote later in a plain
    // field is kept as text.
    if (state == State::Start && c == '"' && quotes_) {
      state = State::Quoted;
      continue;
    }
    if (state == State::Start) state = State::Plain;
    field += c;
  }
  // The last field is always added, so an empty line yields one empty field and "a,b" yields two
  // fields.
  fields << field;
  return true;
}

}  // namespace lorvane
