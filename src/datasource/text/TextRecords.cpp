#include "datasource/text/TextRecords.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "datasource/engine/FilledAhead.h"
#include "datasource/engine/SourceFile.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"
#include "platform/SafeFiles.h"

namespace lorvane {

namespace {

constexpr qsizetype kBlockBytes = 1 << 18;
// How much of the file's start tells its encoding without a byte-order
// mark, and of its end whether Ctrl-Z characters end it.
constexpr qsizetype kSniffBytes = 1 << 16;

// A batch read ahead ends at this many records or bytes, whichever comes
// first; this many batches wait at most.
constexpr size_t kAheadRecords = 2048;
constexpr qsizetype kAheadBytes = 1 << 18;
constexpr size_t kAheadBatches = 4;

// What stops the scan of a field, by byte.
enum Stop : unsigned char { kLineEnd = 1, kDelimiter = 2, kNul = 4, kC1Lead = 8, kQuote = 16 };

// The characters Windows-1252 puts at 0x80 to 0x9F; the five bytes it leaves
// undefined keep their own code, as Windows itself reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each Windows-1252 byte from 0x80 on as UTF-8: its length, then its bytes.
struct Windows1252Table {
  unsigned char bytes[128][4];
  Windows1252Table() {
    for (int b = 0x80; b < 0x100; ++b) {
      const char16_t ch = b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b);
      unsigned char* out = bytes[b - 0x80];
      if (ch < 0x800) {
        out[0] = 2;
        out[1] = static_cast<unsigned char>(0xC0 | (ch >> 6));
        out[2] = static_cast<unsigned char>(0x80 | (ch & 0x3F));
      } else {
        out[0] = 3;
        out[1] = static_cast<unsigned char>(0xE0 | (ch >> 12));
        out[2] = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (ch & 0x3F));
      }
    }
  }
};

// The UTF-8 sequence of more than one byte at p[i] (i < n): its length
// when it is whole and valid; 0 when the end of the bytes cuts it off;
// otherwise minus the length of its longest start that could begin a valid
// sequence (at least one byte), which is replaced as one.
int utf8SequenceAt(const unsigned char* p, qsizetype n, qsizetype i) {
  const unsigned char b = p[i];
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;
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
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    if (i + k >= n) return 0;
    const unsigned char c = p[i + k];
    if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return -k;
  }
  return length;
}

// Checks `n` bytes for UTF-8. Returns where the first invalid sequence
// begins, or -1 when there is none; a sequence cut off by the end of the
// block is left in `carry`.
qsizetype checkUtf8(const unsigned char* p, qsizetype n, QByteArray& carry) {
  qsizetype i = 0;
  while (i < n) {
    // Plain ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      quint64 word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const int length = utf8SequenceAt(p, n, i);
    if (length < 0) return i;
    if (length == 0) {
      carry = QByteArray(reinterpret_cast<const char*>(p + i), n - i);
      return -1;
    }
    i += length;
  }
  return -1;
}

// Appends `bytes` to `out` with each sequence that is not UTF-8 (and one
// cut off by their end) replaced by one U+FFFD.
void appendRepairedUtf8(const QByteArray& bytes, QByteArray& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  out.reserve(out.size() + n);
  qsizetype i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      out += char(p[i++]);
      continue;
    }
    const int length = utf8SequenceAt(p, n, i);
    if (length > 0) {
      out.append(reinterpret_cast<const char*>(p + i), length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      i += length < 0 ? -length : n - i;
    }
  }
}

// Where a UTF-8 character that the end of `bytes` cuts off begins; the
// size of `bytes` when none is.
qsizetype unfinishedTail(const QByteArray& bytes) {
  const qsizetype n = bytes.size();
  for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(bytes[n - back]);
    if (b < 0x80) break;
    if (b < 0xC0) continue;  // a continuation byte
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return length > back ? n - back : n;
  }
  return n;
}

// The delimiter with each of its letters in every case, as UTF-8.
std::vector<QByteArray> delimiterForms(const QString& delimiter) {
  std::vector<QString> forms = {QString()};
  for (const QChar ch : delimiter) {
    std::set<char16_t> cases = {ch.unicode()};
    if (ch.isLetter())
      for (const QChar other : {ch.toLower(), ch.toUpper(), ch.toTitleCase(), ch.toCaseFolded()})
        cases.insert(other.unicode());
    std::vector<QString> longer;
    for (const QString& form : forms)
      for (const char16_t c : cases) longer.push_back(form + QChar(c));
    forms = std::move(longer);
  }
  std::vector<QByteArray> bytes;
  for (const QString& form : forms) {
    const QByteArray utf8 = form.toUtf8();
    if (!utf8.isEmpty() && std::find(bytes.begin(), bytes.end(), utf8) == bytes.end()) bytes.push_back(utf8);
  }
  return bytes;
}

// A file without a byte-order mark is UTF-16 when its NUL bytes fall on
// every other byte: the high byte of Latin letters, digits, separators and
// line breaks. Enough of them, and few on the other bytes (where a
// character such as U+4E00 puts one), tell the byte order; UTF-16 has an
// even number of bytes.
std::optional<DelimitedTextRecords::Encoding> utf16WithoutMark(QByteArrayView head, qint64 fileSize) {
  if (fileSize % 2 != 0) return std::nullopt;
  const qsizetype n = head.size() & ~qsizetype(1);
  qsizetype nuls[2] = {0, 0};
  for (qsizetype i = 0; i < n; ++i)
    if (head[i] == 0) ++nuls[i % 2];
  const qsizetype pairs = n / 2;
  if (nuls[1] * 8 >= pairs && nuls[0] * 4 < nuls[1]) return DelimitedTextRecords::Encoding::Utf16LE;
  if (nuls[0] * 8 >= pairs && nuls[1] * 4 < nuls[0]) return DelimitedTextRecords::Encoding::Utf16BE;
  return std::nullopt;
}

}  // namespace

DelimitedTextRecords::DelimitedTextRecords(const QString& path, const QString& delimiter) : path_(path) {
  const int fd = openRegularFile(path, QStringLiteral("text file"));
  if (!file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    throw AppError(kSourceError, "The text file " + path + " cannot be opened.");
  opened_ = FileStamp::ofOpen(fd);
  // A delimiter with a quote in it leaves quotes as plain text.
  quotes_ = !delimiter.contains('"');
  delimiters_ = delimiterForms(delimiter);
  oneByteDelimiter_ = std::all_of(delimiters_.begin(), delimiters_.end(), [](const QByteArray& d) { return d.size() == 1; });

  plainStops_['\r'] = plainStops_['\n'] = quotedStops_['\r'] = quotedStops_['\n'] = kLineEnd;
  plainStops_[0] = quotedStops_[0] = kNul;
  plainStops_[0xC2] = quotedStops_[0xC2] = kC1Lead;
  quotedStops_['"'] = kQuote;
  for (const QByteArray& d : delimiters_) plainStops_[static_cast<unsigned char>(d[0])] |= kDelimiter;

  const QByteArray head = file_.peek(kSniffBytes);
  qint64 skip = 0;
  if (head.startsWith("\xEF\xBB\xBF")) {
    encoding_ = Encoding::Utf8;
    skip = 3;
    repair_ = findBytesNotUtf8(skip);
  } else if (head.startsWith("\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    skip = 2;
  } else if (head.startsWith("\xFE\xFF")) {
    encoding_ = Encoding::Utf16BE;
    skip = 2;
  } else if (const auto wide = utf16WithoutMark(head, file_.size())) {
    encoding_ = *wide;
  } else {
    encoding_ = findBytesNotUtf8(0) ? Encoding::Windows1252 : Encoding::Utf8;
  }
  left_ = textBytes() - skip;
  if (!file_.seek(skip)) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
  switch (encoding_) {
    case Encoding::Utf8: break;
    case Encoding::Utf16LE: decoder_ = QStringDecoder(QStringDecoder::Utf16LE); break;
    case Encoding::Utf16BE: decoder_ = QStringDecoder(QStringDecoder::Utf16BE); break;
    case Encoding::Windows1252: break;
  }
}

// The bytes of the file before the Ctrl-Z characters that end it, as DOS
// programs marked the end of a text file.
qint64 DelimitedTextRecords::textBytes() {
  const bool wide = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE;
  const QByteArray mark = encoding_ == Encoding::Utf16LE ? QByteArray("\x1A\0", 2)
                          : encoding_ == Encoding::Utf16BE ? QByteArray("\0\x1A", 2)
                                                           : QByteArray("\x1A");
  qint64 end = file_.size();
  if (wide) end -= end % 2;
  // Read back from the end a block at a time while it holds only marks.
  for (;;) {
    const qint64 from = std::max<qint64>(0, end - kSniffBytes);
    if (!file_.seek(from)) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
    const QByteArray tail = file_.read(end - from);
    qsizetype at = tail.size();
    while (at >= mark.size() && QByteArrayView(tail).sliced(at - mark.size(), mark.size()) == mark) at -= mark.size();
    end = from + at;
    if (at > 0 || from == 0) return end;
  }
}

// Whether the file from byte `from` on holds bytes that are not UTF-8; the
// line of the first of them goes to firstLineNotUtf8_.
bool DelimitedTextRecords::findBytesNotUtf8(qint64 from) {
  if (!file_.seek(from)) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
  QByteArray carry;
  QByteArray block(kBlockBytes, Qt::Uninitialized);
  qint64 read = from;  // where the block's new bytes begin in the file
  for (;;) {
    const qsizetype kept = carry.size();
    if (kept > 0) std::memcpy(block.data(), carry.constData(), static_cast<size_t>(kept));
    carry.clear();
    const qint64 got = file_.read(block.data() + kept, kBlockBytes - kept);
    if (got < 0) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
    qsizetype invalid = -1;
    if (got == 0) {
      if (kept == 0) return false;
      invalid = 0;  // a character cut off by the end of the file
    } else {
      invalid = checkUtf8(reinterpret_cast<const unsigned char*>(block.constData()), kept + got, carry);
    }
    if (invalid >= 0) {
      firstLineNotUtf8_ = lineAt(from, read - kept + invalid);
      return true;
    }
    read += got;
  }
}

// The line the byte at `offset` is on, counting lines from the byte at
// `from` as the records count them: a line ends at CR, LF or CR LF.
qint64 DelimitedTextRecords::lineAt(qint64 from, qint64 offset) {
  if (!file_.seek(from)) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
  qint64 line = 1;
  bool afterReturn = false;
  for (qint64 left = offset - from; left > 0;) {
    const QByteArray block = file_.read(std::min<qint64>(kBlockBytes, left));
    if (block.isEmpty()) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
    left -= block.size();
    for (const char c : block) {
      if (c == '\n' || afterReturn) ++line;
      afterReturn = c == '\r';
    }
  }
  // The byte at `offset` is no line feed: a return just before it ended a line.
  if (afterReturn) ++line;
  return line;
}

// Adds a block of the file's bytes to the buffer as UTF-8.
void DelimitedTextRecords::appendDecoded(const QByteArray& block) {
  auto room = [this](qsizetype n) {
    if (buffer_.size() < end_ + n) buffer_.resize(std::max(2 * buffer_.size(), end_ + n));
  };
  if (encoding_ == Encoding::Windows1252) {
    static const Windows1252Table table;
    room(3 * block.size());
    auto* out = reinterpret_cast<unsigned char*>(buffer_.data()) + end_;
    const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
    for (qsizetype i = 0; i < block.size(); ++i) {
      const unsigned char b = in[i];
      if (b < 0x80) {
        *out++ = b;
      } else {
        const unsigned char* form = table.bytes[b - 0x80];
        for (int k = 1; k <= form[0]; ++k) *out++ = form[k];
      }
    }
    end_ = out - reinterpret_cast<unsigned char*>(buffer_.data());
    return;
  }
  QByteArray utf8;
  if (repair_) {
    // Each sequence that is not UTF-8 becomes U+FFFD. A character cut off
    // by the end of the block waits for the rest of it; at the end of the
    // text it is one that is not UTF-8 either.
    QByteArray bytes = unfinished_ + block;
    unfinished_.clear();
    if (left_ > 0) {
      const qsizetype cut = unfinishedTail(bytes);
      unfinished_ = bytes.sliced(cut);
      bytes.truncate(cut);
    }
    appendRepairedUtf8(bytes, utf8);
  } else {
    utf8 = QString(decoder_(block)).toUtf8();
  }
  room(utf8.size());
  std::memcpy(buffer_.data() + end_, utf8.constData(), static_cast<size_t>(utf8.size()));
  end_ += utf8.size();
}

// Reads on; false at the end of the file. What lies before the record
// being read is done with and moves out of the way, so positions shift:
// they are taken again after each call.
bool DelimitedTextRecords::readMore() {
  if (eof_) return false;
  if (start_ > 0) {
    const qsizetype keep = end_ - start_;
    if (keep > 0) std::memmove(buffer_.data(), buffer_.constData() + start_, static_cast<size_t>(keep));
    pos_ -= start_;
    end_ = keep;
    start_ = 0;
  }
  const bool direct = encoding_ == Encoding::Utf8 && !repair_;
  for (;;) {
    qint64 got = 0;
    const qint64 wanted = std::min<qint64>(kBlockBytes, left_);
    if (wanted == 0) {
      // The text ends here, whatever follows it in the file.
    } else if (direct) {
      if (buffer_.size() < end_ + kBlockBytes) buffer_.resize(std::max(2 * buffer_.size(), end_ + kBlockBytes));
      got = file_.read(buffer_.data() + end_, wanted);
      if (got > 0) {
        end_ += got;
        left_ -= got;
      }
    } else {
      block_.resize(kBlockBytes);
      got = file_.read(block_.data(), wanted);
      if (got > 0) {
        left_ -= got;
        block_.truncate(got);
        const qsizetype before = end_;
        appendDecoded(block_);
        if (end_ == before) continue;  // only part of a character so far
      }
    }
    if (got < 0) throw AppError(kSourceError, "The text file cannot be read: " + file_.errorString());
    if (got == 0) {
      eof_ = true;
      checkUnchanged();
      return false;
    }
    return true;
  }
}

// A file that another program wrote while it was read (one still writing
// it, or one that put new contents in its place) may end in half a row, or
// hold rows of two versions: it is not taken as the file's rows.
void DelimitedTextRecords::checkUnchanged() const {
  if (left_ == 0 && FileStamp::ofOpen(file_.handle()) == opened_) return;
  throw AppError(kSourceError, QString("The text file %1 changed while it was read: another program may still be "
                                       "writing it, and line %2, the last one read, may be cut short. Import it "
                                       "again once the file is complete.")
                                   .arg(path_)
                                   .arg(std::max<qint64>(recordLine_, 1)));
}

bool DelimitedTextRecords::have(qsizetype n) {
  while (end_ - pos_ < n)
    if (!readMore()) return false;
  return true;
}

// The length of the delimiter at the read position; 0 when there is none.
qsizetype DelimitedTextRecords::delimiterAt() {
  if (oneByteDelimiter_) return 1;
  for (const QByteArray& d : delimiters_)
    if (have(d.size()) && std::memcmp(buffer_.constData() + pos_, d.constData(), static_cast<size_t>(d.size())) == 0)
      return d.size();
  return 0;
}

// Refuses a C1 control character at the read position.
void DelimitedTextRecords::checkC1() {
  if (!have(2)) return;
  const auto next = static_cast<unsigned char>(buffer_[pos_ + 1]);
  if (next < 0x80 || next > 0x9F) return;
  refuseControl(next);
}

// No text holds a NUL or a C1 control character: a file that does was
// written in an encoding other than the one it was read in.
void DelimitedTextRecords::refuseControl(int code) const {
  throw AppError(kSourceError, QString("The text file %1 is in an encoding that is not recognised: line %2 holds the "
                                       "control character U+%3. Save it as UTF-8 and import it again.")
                                   .arg(path_)
                                   .arg(line_)
                                   .arg(QString::number(code, 16).toUpper().rightJustified(4, '0')));
}

// Refuses a record longer than a row can hold, counting its characters
// only once it has more bytes than that.
void DelimitedTextRecords::checkLength() {
  const qsizetype bytes = pos_ - start_;
  if (bytes <= kMaxRecordChars) return;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.constData()) + start_;
  for (qsizetype i = countedBytes_; i < bytes; ++i) {
    if ((p[i] & 0xC0) != 0x80) ++countedChars_;
    if (p[i] >= 0xF0) ++countedChars_;  // two UTF-16 characters
  }
  countedBytes_ = bytes;
  if (countedChars_ > kMaxRecordChars)
    throw AppError(kSourceError, QString("The text file cannot be imported: line %1 is longer than %2 characters, "
                                         "more than one row can hold.")
                                     .arg(recordLine_)
                                     .arg(kMaxRecordChars));
}

bool DelimitedTextRecords::next(std::vector<QByteArrayView>& fields) {
  fields.clear();
  spans_.clear();
  scratch_.resize(0);
  start_ = pos_;
  if (!have(1)) return false;
  recordLine_ = line_;
  countedBytes_ = countedChars_ = 0;
  auto copy = [this](qsizetype from, qsizetype to) {
    if (to > from) scratch_.append(buffer_.constData() + from, to - from);
  };
  for (bool recordEnds = false; !recordEnds;) {
    Span span{pos_ - start_, 0, false};
    if (quotes_ && have(1) && buffer_[pos_] == '"') {
      span = {scratch_.size(), 0, true};
      ++pos_;
      bool closed = false;
      while (!closed) {
        const auto* b = reinterpret_cast<const unsigned char*>(buffer_.constData());
        qsizetype q = pos_;
        while (q < end_ && !quotedStops_[b[q]]) ++q;
        copy(pos_, q);
        pos_ = q;
        if (pos_ == end_) {
          checkLength();
          if (!readMore()) break;  // a quote that never closes runs to the end
          continue;
        }
        const unsigned char c = b[pos_];
        if (c == '"') {
          ++pos_;
          if (have(1) && buffer_[pos_] == '"') {
            scratch_ += '"';
            ++pos_;
          } else {
            closed = true;
          }
        } else if (c == '\n') {
          scratch_ += '\n';
          ++pos_;
          ++line_;
        } else if (c == '\r') {
          scratch_ += '\r';
          ++pos_;
          if (!(have(1) && buffer_[pos_] == '\n')) ++line_;
        } else if (c == 0) {
          refuseControl(0);
        } else {
          checkC1();
          scratch_ += char(c);
          ++pos_;
        }
      }
    }
    // A plain field, or what follows a quoted one up to the delimiter.
    qsizetype fieldEnd = 0;
    for (;;) {
      const auto* b = reinterpret_cast<const unsigned char*>(buffer_.constData());
      qsizetype q = pos_;
      while (q < end_ && !plainStops_[b[q]]) ++q;
      if (span.copied) copy(pos_, q);
      pos_ = q;
      if (pos_ == end_) {
        checkLength();
        if (!readMore()) {
          fieldEnd = pos_ - start_;
          recordEnds = true;
          break;
        }
        continue;
      }
      const unsigned char c = b[pos_];
      const unsigned char stop = plainStops_[c];
      if (stop & kLineEnd) {
        fieldEnd = pos_ - start_;
        ++pos_;
        if (c == '\r' && have(1) && buffer_[pos_] == '\n') ++pos_;
        ++line_;
        recordEnds = true;
        break;
      }
      if (stop & kDelimiter) {
        if (const qsizetype n = delimiterAt()) {
          fieldEnd = pos_ - start_;
          pos_ += n;
          break;
        }
      }
      if (stop & kNul) refuseControl(0);
      if (stop & kC1Lead) checkC1();
      if (span.copied) scratch_ += char(c);
      ++pos_;
    }
    span.end = span.copied ? scratch_.size() : fieldEnd;
    spans_.push_back(span);
  }
  checkLength();
  fields.reserve(spans_.size());
  const char* record = buffer_.constData() + start_;
  for (const Span& s : spans_)
    fields.emplace_back((s.copied ? scratch_.constData() : record) + s.begin, s.end - s.begin);
  return true;
}

bool DelimitedTextRecords::next(QStringList& fields) {
  std::vector<QByteArrayView> views;
  fields.clear();
  if (!next(views)) return false;
  for (const QByteArrayView v : views) {
    QString text = QString::fromUtf8(v);
    if (text.isNull()) text = QStringLiteral("");
    fields << text;
  }
  return true;
}

TextRecordsAhead::TextRecordsAhead(DelimitedTextRecords& records)
    : records_(records),
      ahead_(std::make_unique<FilledAhead<Batch>>([this](Batch& batch) { return fill(batch); }, kAheadBatches)) {}

TextRecordsAhead::~TextRecordsAhead() = default;

bool TextRecordsAhead::fill(Batch& batch) {
  batch.bytes.resize(0);
  batch.fieldEnds.clear();
  batch.recordEnds.clear();
  batch.lines.clear();
  while (batch.recordEnds.size() < kAheadRecords && batch.bytes.size() < kAheadBytes) {
    if (!records_.next(reading_)) return false;
    qsizetype at = batch.bytes.size(), size = at;
    for (const QByteArrayView field : reading_) size += field.size();
    batch.bytes.resize(size);
    for (const QByteArrayView field : reading_) {
      if (!field.isEmpty()) std::memcpy(batch.bytes.data() + at, field.data(), static_cast<size_t>(field.size()));
      at += field.size();
      batch.fieldEnds.push_back(at);
    }
    batch.recordEnds.push_back(batch.fieldEnds.size());
    batch.lines.push_back(records_.recordLine());
  }
  return true;
}

bool TextRecordsAhead::next(std::vector<QByteArrayView>& fields) {
  fields.clear();
  while (taken_ >= taking_.recordEnds.size()) {
    taken_ = 0;
    if (!ahead_->take(taking_)) return false;
  }
  const size_t first = taken_ == 0 ? 0 : taking_.recordEnds[taken_ - 1];
  const size_t last = taking_.recordEnds[taken_];
  qsizetype begin = first == 0 ? 0 : taking_.fieldEnds[first - 1];
  fields.reserve(last - first);
  for (size_t i = first; i < last; ++i) {
    const qsizetype end = taking_.fieldEnds[i];
    fields.emplace_back(taking_.bytes.constData() + begin, end - begin);
    begin = end;
  }
  recordLine_ = taking_.lines[taken_++];
  return true;
}

}  // namespace lorvane
