#include "datasource/workbook/Workbook.h"

#include <sys/mman.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "datasource/engine/FilledAhead.h"
#include "datasource/workbook/SheetValues.h"
#include "datasource/engine/SourceFile.h"
#include "datasource/workbook/XlsWorkbook.h"
#include "datasource/workbook/ZipArchive.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// UTF-8 texts added one after the other into room kept from row to row:
// a sheet's cells come through here millions of times.
class TextBuffer {
 public:
  qsizetype size() const { return size_; }
  const char* constData() const { return bytes_.get(); }
  char* data() { return bytes_.get(); }
  void clear() { size_ = 0; }
  void truncate(qsizetype size) { size_ = std::min(size, size_); }
  TextBuffer& operator+=(QByteArrayView text) {
    const qsizetype n = text.size();
    if (room_ - size_ < n) grow(n);
    if (n > 0) std::memcpy(bytes_.get() + size_, text.data(), static_cast<size_t>(n));
    size_ += n;
    return *this;
  }

 private:
  void grow(qsizetype n) {
    const qsizetype room = std::max<qsizetype>(2 * room_, size_ + n + 256);
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(room));
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), static_cast<size_t>(size_));
    bytes_ = std::move(bytes);
    room_ = room;
  }

  std::unique_ptr<char[]> bytes_;
  qsizetype size_ = 0, room_ = 0;
};

[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

// Names compared the way a sheet named in the settings is matched: case
// ignored, apostrophes and double quotes dropped.
QString looseSheetName(QString name) {
  name.remove('\'').remove('"');
  return name.toCaseFolded();
}

// --- .xlsx -----------------------------------------------------------------

// Unpacks a large part a few chunks ahead of its reader, so that unpacking
// and reading the XML overlap. At most kChunks chunks wait at a time,
// whatever the part's size; a failure is handed to the reader where it
// happened, after the bytes before it.
class ReadAhead {
 public:
  // `unpack` fills a buffer as ZipFile::unpack() does; 0 at the part's end.
  explicit ReadAhead(std::function<qsizetype(char*, qsizetype)> unpack)
      : unpack_(std::move(unpack)), chunks_([this](Chunk& chunk) { return fill(chunk); }, kChunks) {}

  // The next bytes into `buffer`; 0 at the part's end. Rethrows what
  // unpacking threw once the bytes before it are read.
  qsizetype read(char* buffer, qsizetype size) {
    while (taken_ == current_.size) {
      taken_ = 0;
      if (!chunks_.take(current_)) return 0;
    }
    const qsizetype n = std::min(size, current_.size - taken_);
    std::memcpy(buffer, current_.bytes.get() + taken_, static_cast<size_t>(n));
    taken_ += n;
    return n;
  }

 private:
  // A megabyte at a time: a hand-over may wait for the system to run the
  // other thread, which on a busy machine costs more than a small chunk.
  static constexpr qsizetype kChunkBytes = 1024 * 1024;
  static constexpr size_t kChunks = 4;
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    qsizetype size = 0;
  };

  // Fills the chunk, so that the reader takes few and large ones; true
  // when the part goes on after it.
  bool fill(Chunk& chunk) {
    if (!chunk.bytes) chunk.bytes = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    chunk.size = 0;
    while (chunk.size < kChunkBytes) {
      const qsizetype n = unpack_(chunk.bytes.get() + chunk.size, kChunkBytes - chunk.size);
      if (n == 0) break;
      chunk.size += n;
    }
    return chunk.size == kChunkBytes;
  }

  std::function<qsizetype(char*, qsizetype)> unpack_;
  Chunk current_;  // the reader's own
  qsizetype taken_ = 0;
  FilledAhead<Chunk> chunks_;  // last: its thread stops before the rest goes
};

// The workbook's archive with one part open at a time, unpacked a few
// chunks ahead of its reader when it is large.
class ZipFile {
 public:
  explicit ZipFile(const QString& path) : archive_(path) {}
  ~ZipFile() { closeEntry(); }
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  // The entry that holds the part called `name`; null when none does.
  const ZipArchive::Entry* find(const QString& name) const { return archive_.find(name); }

  // Opens the part for reading by readChunk(); false when the archive has
  // no such part. One part is open at a time.
  bool openEntry(const QString& name) {
    closeEntry();
    const ZipArchive::Entry* entry = archive_.find(name);
    if (!entry) return false;
    reader_ = std::make_unique<ZipArchive::Reader>(archive_, *entry);
    // Only a large part is worth a thread: a sheet's rows or its texts.
    wantAhead_ = entry->size >= kAheadBytes;
    return true;
  }

  // The next bytes of the open part; empty at its end.
  QByteArray readChunk() {
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    chunk.truncate(readInto(chunk.data(), chunk.size()));
    return chunk;
  }

  // Unpacks the next bytes of the open part into `buffer`; 0 at its end.
  qsizetype readInto(char* buffer, qsizetype size) {
    if (wantAhead_ && !ahead_)
      ahead_ = std::make_unique<ReadAhead>([this](char* into, qsizetype n) { return unpack(into, n); });
    if (ahead_) return ahead_->read(buffer, size);
    return unpack(buffer, size);
  }

  // The whole part; `found` false when the archive has no such part.
  QByteArray read(const QString& name, bool* found = nullptr) {
    if (found) *found = false;
    if (!openEntry(name)) return {};
    QByteArray data;
    for (QByteArray chunk = readChunk(); !chunk.isEmpty(); chunk = readChunk()) data += chunk;
    if (found) *found = true;
    return data;
  }

 private:
  static constexpr quint64 kAheadBytes = 1 << 20;

  qsizetype unpack(char* buffer, qsizetype size) { return reader_ ? reader_->read(buffer, size) : 0; }

  void closeEntry() {
    ahead_.reset();  // its thread has stopped unpacking before the part closes
    wantAhead_ = false;
    reader_.reset();
  }

  ZipArchive archive_;
  std::unique_ptr<ZipArchive::Reader> reader_;
  bool wantAhead_ = false;
  std::unique_ptr<ReadAhead> ahead_;
};

// The largest sheet there is.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;

[[noreturn]] void beyondSheet(QStringView ref, const char* what = "cell") {
  const QString shown = ref.size() > 24 ? ref.left(24).toString() + "..." : ref.toString();
  fail("The workbook cannot be imported: its " + QLatin1String(what) + " " + shown + " lies beyond the last row (1048576) or column (XFD) "
       "that a sheet can have.");
}

// "BC12" read straight from the part's bytes; false (and nothing read)
// for anything but plain letters and digits within the largest sheet,
// which parseCellRef() then reads or refuses.
bool parseCellRefBytes(QByteArrayView ref, int& col, int& row) {
  // At most three letters (XFD) and seven digits (1048576): the sums
  // cannot overflow before the limits are checked.
  const char* p = ref.data();
  const qsizetype n = ref.size();
  qsizetype i = 0;
  int c = 0, r = 0;
  for (; i < n && i < 4 && static_cast<unsigned char>(p[i] - 'A') < 26; ++i) c = c * 26 + (p[i] - 'A' + 1);
  const qsizetype letters = i;
  for (; i < n && i - letters < 8 && static_cast<unsigned char>(p[i] - '0') < 10; ++i) r = r * 10 + (p[i] - '0');
  col = row = 0;
  if (i != n || c > kMaxSheetCols || r > kMaxSheetRows) return false;
  col = c;
  row = r;
  return true;
}

// A number already written as formatNumber() writes it: no exponent, no
// leading or trailing zeros, at most 15 significant digits and not so
// small that it would be written with an exponent.
bool isPlainNumber(QByteArrayView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && text[i] == '-') ++i;
  const qsizetype wholeStart = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  const qsizetype whole = i - wholeStart;
  if (whole == 0 || (whole > 1 && text[wholeStart] == '0')) return false;
  const bool zeroWhole = whole == 1 && text[wholeStart] == '0';
  int digits = zeroWhole ? 0 : static_cast<int>(whole);
  if (i < n) {
    if (text[i] != '.') return false;
    ++i;
    const qsizetype fractionStart = i;
    int leadingZeros = 0;
    bool significant = !zeroWhole;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      if (significant || text[i] != '0') {
        significant = true;
        ++digits;
      } else {
        ++leadingZeros;
      }
      ++i;
    }
    if (i != n || i == fractionStart || text[n - 1] == '0') return false;
    if (zeroWhole && leadingZeros >= 4) return false;
  } else if (zeroWhole && wholeStart > 0) {
    return false;  // -0
  }
  return digits <= 15;
}

// What reading a number cell's value gave.
enum class NumberRead { Read, NotANumber, TooLarge };

// The value of a number cell, as writers spell it: digits with a point and
// an exponent, signed or not, with blanks around. A number too small to
// hold is 0. The largest number a cell holds, written to 16 digits
// (1.797693134862316E+308), lies just past it and stands for it.
NumberRead cellNumber(QByteArrayView text, double& number) {
  text = text.trimmed();
  if (text.startsWith('+')) text = text.sliced(1);
  if (text.isEmpty() || text.startsWith('+')) return NumberRead::NotANumber;
  for (const char c : text)
    if ((c < '0' || c > '9') && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') return NumberRead::NotANumber;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (stop != end) return NumberRead::NotANumber;
  if (error == std::errc()) return NumberRead::Read;
  long double wide = 0;
  if (error != std::errc::result_out_of_range || std::from_chars(text.data(), end, wide).ec != std::errc())
    return NumberRead::NotANumber;
  if (std::fabs(wide) < 1) {
    number = std::copysign(0.0, static_cast<double>(wide));
    return NumberRead::Read;
  }
  if (std::fabs(wide) > 1.797693134862316e308L) return NumberRead::TooLarge;
  number = std::copysign(std::numeric_limits<double>::max(), static_cast<double>(wide));
  return NumberRead::Read;
}

// "BC12" -> column 55, row 12. Zero for a part that is missing. A
// reference beyond the largest sheet is refused.
void parseCellRef(QStringView ref, int& col, int& row) {
  col = 0;
  row = 0;
  qsizetype i = 0;
  for (; i < ref.size(); ++i) {
    const char16_t ch = QChar(ref[i]).toUpper().unicode();
    if (ch < u'A' || ch > u'Z') break;
    col = col * 26 + (ch - u'A' + 1);
    if (col > kMaxSheetCols) beyondSheet(ref);
  }
  for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i) {
    row = row * 10 + (ref[i].unicode() - u'0');
    if (row > kMaxSheetRows) beyondSheet(ref);
  }
}

// A row number attribute; 0 when there is none.
int parseRowNumber(QStringView text) {
  if (text.isEmpty()) return 0;
  int row = 0;
  for (const QChar ch : text) {
    if (ch < u'0' || ch > u'9') fail("The workbook is damaged: the row number " + text.left(24).toString() + " is not a number.");
    row = row * 10 + (ch.unicode() - u'0');
    if (row > kMaxSheetRows) beyondSheet(text, "row");
  }
  return row;
}

// A cell's style number (s); -1 when the cell has none, 0 when it is not a
// plain number.
int styleNumber(QByteArrayView text) {
  if (text.data() == nullptr) return -1;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || n > 1000000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Reads the next XML token of a workbook part. Workbooks never declare a
// document type or entities of their own: a part that does is refused, so
// that nothing is expanded or fetched.
void readNextToken(QXmlStreamReader& xml) {
  xml.readNext();
  if (xml.tokenType() == QXmlStreamReader::DTD) xml.raiseError("it declares a document type, which a workbook never does");
  else if (xml.tokenType() == QXmlStreamReader::EntityReference)
    xml.raiseError("it refers to an entity, which a workbook never does");
}

// Fails when the part could not be read to its end.
void checkXml(const QXmlStreamReader& xml, const QString& part) {
  if (!xml.hasError()) return;
  QString reason = xml.errorString();
  if (reason.endsWith('.')) reason.chop(1);  // the message ends with its own full stop
  fail("The workbook is damaged: " + part + " cannot be read (" + reason + ").");
}

// The most text one cell may hold; a longer one cannot be part of a row.
constexpr qsizetype kMaxCellBytes = 4 * 1024 * 1024;

// One part of the archive read as XML a piece at a time, so that a sheet
// is never held whole. A plain scanner of tags: the parts a sheet's rows
// live in are large and simple, and this reads them many times faster than
// a general XML reader.
class XmlPart {
 public:
  enum class Kind { Start, End, Empty };

  // `found` false when the archive has no such part.
  XmlPart(ZipFile& zip, const QString& name, bool* found = nullptr) : zip_(zip), name_(name) {
    const bool there = zip_.openEntry(name);
    if (found) *found = there;
    else if (!there) fail("The workbook is damaged: " + name + " is missing.");
    done_ = !there;
    ended_ = !there;
  }

  // Moves to the next element tag, passing over text, comments and
  // declarations; false at the end of the part, which must have closed
  // every element it opened.
  bool next() {
    for (;;) {
      const qsizetype open = find('<');
      if (depth_ == 0) checkOutside(open < 0 ? data_.size() : open);
      if (open < 0) {
        pos_ = data_.size();
        if (!ended_) {
          ended_ = true;
          if (!rootSeen_) damaged("it holds no XML element");
          if (depth_ > 0) damaged("it ends before its elements are closed");
        }
        return false;
      }
      pos_ = open;
      if (!readTag()) continue;
      return true;
    }
  }

  // Reads the part to its end: whatever follows the elements read, the
  // part must close them and be whole, its check sum included.
  void finish() {
    while (next()) {
    }
  }

  Kind kind() const { return kind_; }
  bool is(Kind kind, const char* name) const { return kind_ == kind && isNamed(name); }
  bool isStart(const char* name) const { return kind_ != Kind::End && isNamed(name); }

  // An attribute of the tag as text; a null text when it has none.
  QString attribute(const char* wanted) const {
    const QByteArrayView raw = rawAttribute(wanted);
    if (raw.data() == nullptr) return {};
    return decode(raw);
  }
  bool hasAttribute(const char* wanted) const { return rawAttribute(wanted).data() != nullptr; }
  // The attribute as written in the part (entities not resolved); a view
  // with no data when the tag has none. Valid until the next read.
  QByteArrayView rawAttribute(const char* wanted) const { return findAttribute(wanted); }


  // The text up to the end of the element whose start tag was just read,
  // child elements' text included, except inside phonetic readings (rPh),
  // which show how a text is pronounced, not what it says. `where` names
  // the cell for the message when the text is too long.
  template <class Where>
  QString elementText(const Where& where) {
    if (kind_ == Kind::Empty) return QStringLiteral("");
    // Most elements hold only their text.
    const qsizetype found = find('<');
    const qsizetype length = found - pos_;
    if (found >= 0 && length <= kMaxCellBytes && have(length + 2) && data_.constData()[pos_ + length + 1] == '/') {
      QString text = decode(QByteArrayView(data_.constData() + pos_, length));
      pos_ += length;
      readTag();
      if (text.isNull()) text = QStringLiteral("");
      return text;
    }
    QByteArray bytes;
    elementBytes(bytes, where);
    QString text = QString::fromUtf8(bytes);
    if (text.isNull()) text = QStringLiteral("");
    return text;
  }

  // elementText() as UTF-8, added to `out`.
  template <class Where>
  void elementInto(QByteArray& out, const Where& where) {
    if (kind_ == Kind::Empty) return;
    const qsizetype found = find('<');
    const qsizetype length = found - pos_;
    if (found >= 0 && length <= kMaxCellBytes && have(length + 2) && data_.constData()[pos_ + length + 1] == '/') {
      decodeInto(QByteArrayView(data_.constData() + pos_, length), out);
      pos_ += length;
      readTag();
      return;
    }
    elementBytes(out, where);
  }

  // The common case of an element just started that holds one child and
  // nothing else, the child holding only text: `open` (as "<v") begins the
  // child's start tag and `close` (as "</v></c>") ends both. Adds the text
  // to `out` and moves past the element; false, with nothing read, for
  // anything else, which the general reading then takes.
  bool plainChild(QByteArrayView open, QByteArrayView close, QByteArray& out) {
    if (kind_ != Kind::Start) return false;
    const qsizetype n = open.size();
    if (!have(n + 1)) return false;
    const char* b = data_.constData() + pos_;
    const qsizetype avail = data_.size() - pos_;
    if (std::memcmp(b, open.data(), static_cast<size_t>(n)) != 0 || (b[n] != '>' && b[n] != ' ')) return false;
    const auto* gt = static_cast<const char*>(std::memchr(b + n, '>', static_cast<size_t>(avail - n)));
    if (!gt || gt[-1] == '/' || std::count(b + n, gt, '"') % 2 != 0 || std::find(b + n, gt, '\'') != gt) return false;
    const qsizetype textStart = gt - b + 1;
    const auto* lt = static_cast<const char*>(std::memchr(b + textStart, '<', static_cast<size_t>(avail - textStart)));
    if (!lt) return false;
    const qsizetype textEnd = lt - b;
    if (textEnd - textStart > kMaxCellBytes || !have(textEnd + close.size())) return false;
    b = data_.constData() + pos_;  // reading on may have moved it
    if (std::memcmp(b + textEnd, close.data(), static_cast<size_t>(close.size())) != 0) return false;
    // The element closed must be the one open, as written.
    const QByteArrayView parent = close.sliced(close.lastIndexOf('/') + 1).chopped(1);
    if (depth_ == 0 || std::string_view(stack_[depth_ - 1]) != std::string_view(parent.data(), parent.size()))
      return false;
    decodeInto(QByteArrayView(b + textStart, textEnd - textStart), out);
    pos_ += textEnd + close.size();
    kind_ = Kind::End;
    --depth_;
    return true;
  }

  // A shared text at the read position, inside the part's root, written the
  // way spreadsheet programs write most of them: "<si><t>" (or with the
  // t's xml:space="preserve") holding only text, then "</t></si>". Gives
  // its text, a view of the part's bytes until the next read or of
  // `decoded` where entities or line breaks had to be resolved, and moves
  // past it; false, with nothing read, for anything else, which next() and
  // the general reading then take.
  bool plainSharedText(QByteArray& decoded, QByteArrayView& text) {
    constexpr qsizetype kLook = 256;
    if (depth_ == 0 || (data_.size() - pos_ < kLook && !have(kLook))) return false;
    const char* const start = data_.constData() + pos_;
    const char* const end = data_.constData() + data_.size();
    qsizetype opened = 0;
    for (const QByteArrayView form : {QByteArrayView("<si><t>"), QByteArrayView(R"(<si><t xml:space="preserve">)")})
      if (std::memcmp(start, form.data(), static_cast<size_t>(form.size())) == 0) opened = form.size();
    if (opened == 0) return false;
    const char* const from = start + opened;
    const char* lt = from;
    bool plain = true;
    for (; lt < end && *lt != '<'; ++lt) plain &= *lt != '&' && *lt != '\r';
    if (lt - from > kMaxCellBytes || end - lt < 9 || std::memcmp(lt, "</t></si>", 9) != 0) return false;
    text = QByteArrayView(from, lt - from);
    if (!plain) {
      decodeInto(text, decoded);
      text = decoded;
    }
    pos_ = lt + 9 - data_.constData();
    kind_ = Kind::End;
    return true;
  }

  enum class PlainCell { No, Empty, Value };
  // A cell at the read position written the way spreadsheet programs write
  // most of them: "<c", attributes in double quotes, then "/>", or ">"
  // with one child "<v>" holding only text, and "</c>". Reads it in one
  // pass: its reference (a view with no data when it has none) with the
  // column and row it names, type and style as cellAttributes() gives
  // them, and its value: a view of the part's bytes until the next read, or
  // of `decoded` where entities or line breaks had to be resolved. No, with
  // nothing read, for any other cell or anything else, which next() and the
  // general reading then take; a reference that is not plain letters and
  // digits within the largest sheet is one of those.
  PlainCell plainCell(QByteArrayView& ref, QByteArrayView& type, int& style, int& col, int& row,
                      QByteArray& decoded, QByteArrayView& value) {
    // A plain cell's tag fits in this; one that does not is read the
    // general way, as is the end of the part.
    constexpr qsizetype kLook = 512;
    if (data_.size() - pos_ < kLook && !have(kLook)) return PlainCell::No;
    const char* const start = data_.constData() + pos_;
    const char* const end = data_.constData() + data_.size();
    if (start[0] != '<' || start[1] != 'c' || start[2] != ' ') return PlainCell::No;
    ref = type = QByteArrayView();
    QByteArrayView styleText;
    // Whatever the tag holds, reading stops here, with room after it for
    // its last few bytes.
    const char* const limit = start + kLook - 16;
    const char* p = start + 3;
    for (;;) {
      while (p < limit && *p == ' ') ++p;
      if (p >= limit) return PlainCell::No;
      if (*p == '>' || *p == '/') break;
      const char* name = p;
      while (p < limit && *p >= 'a' && *p <= 'z') ++p;
      if (p >= limit || p[0] != '=' || p[1] != '"') return PlainCell::No;
      const char* valueStart = p + 2;
      // Attribute values are a few bytes: a plain loop finds their end
      // sooner than a call would.
      const char* quote = valueStart;
      while (quote < limit && *quote != '"') ++quote;
      if (quote >= limit) return PlainCell::No;
      const QByteArrayView attributeValue(valueStart, quote - valueStart);
      if (p - name == 1) {
        if (*name == 'r') ref = attributeValue;
        else if (*name == 't') type = attributeValue;
        else if (*name == 's') styleText = attributeValue;
      }
      p = quote + 1;
    }
    col = row = 0;
    if (ref.data() != nullptr && !parseCellRefBytes(ref, col, row)) return PlainCell::No;
    PlainCell found = PlainCell::Empty;
    if (p[0] == '/') {
      if (p[1] != '>') return PlainCell::No;
      p += 2;
    } else {
      if (std::memcmp(p, "><v>", 4) != 0) return PlainCell::No;
      // A value is a few bytes too: one loop finds its end and whether it
      // holds an entity or a line break to resolve.
      const char* text = p + 4;
      const char* lt = text;
      bool plain = true;
      for (; lt < end && *lt != '<'; ++lt) plain &= *lt != '&' && *lt != '\r';
      if (lt >= end || end - lt < 8 || std::memcmp(lt, "</v></c>", 8) != 0) return PlainCell::No;
      const QByteArrayView raw(text, lt - text);
      if (plain) {
        value = raw;
      } else {
        decodeInto(raw, decoded);
        value = decoded;
      }
      p = lt + 8;
      found = PlainCell::Value;
    }
    style = styleNumber(styleText);
    pos_ = p - data_.constData();
    kind_ = Kind::End;
    return found;
  }

  // A cell's reference (r), type (t) and style number (s, -1 when it has
  // none) in one look at its tag; the views hold no data for attributes it
  // does not have, and last until the next read.
  void cellAttributes(QByteArrayView& ref, QByteArrayView& type, int& style) const {
    ref = type = QByteArrayView();
    QByteArrayView styleText;
    eachAttribute([&](QByteArrayView name, QByteArrayView value) {
      if (name.size() != 1) return false;  // no other attribute matters here
      if (name[0] == 'r') ref = value;
      else if (name[0] == 't') type = value;
      else if (name[0] == 's') styleText = value;
      return false;
    });
    style = styleNumber(styleText);
  }

  // The text of a shared or inline text (an si or is element just read):
  // its runs, the t elements, one after the other, outside phonetic
  // readings. What lies between the elements (the indentation some
  // programs write) is not part of it.
  template <class Where>
  QString runText(const Where& where) {
    QByteArray bytes;
    elementBytes(bytes, where, true);
    QString text = QString::fromUtf8(bytes);
    if (text.isNull()) text = QStringLiteral("");
    return text;
  }

  // elementText() as UTF-8, added to `out`; with `runsOnly`, runText().
  template <class Where>
  void elementBytes(QByteArray& out, const Where& where, bool runsOnly = false) {
    if (kind_ == Kind::Empty) return;
    const qsizetype start = out.size();
    int depth = 1, phonetic = 0, runs = 0;
    while (depth > 0) {
      const qsizetype open = find('<');
      if (open < 0) fail("The workbook is damaged: " + name_ + " cannot be read (it ends inside an element).");
      const bool keep = phonetic == 0 && (!runsOnly || runs > 0);
      if (keep && open > pos_) decodeInto(QByteArrayView(data_.constData() + pos_, open - pos_), out);
      pos_ = open;
      if (have(2) && data_.constData()[pos_ + 1] == '!' && startsWith("<![CDATA[")) {
        const qsizetype end = findText("]]>", pos_ + 9);
        if (keep) {
          // Only line breaks are read differently in it.
          const QByteArrayView text(data_.constData() + pos_ + 9, end - pos_ - 9);
          if (text.contains('\r')) appendLines(text, out);
          else out.append(text);
        }
        pos_ = end + 3;
      } else if (readTag()) {
        if (kind_ == Kind::Start) {
          ++depth;
          if (phonetic > 0 || name_view() == QByteArrayView("rPh")) ++phonetic;
          else if (name_view() == QByteArrayView("t")) ++runs;
        } else if (kind_ == Kind::End) {
          --depth;
          if (phonetic > 0) --phonetic;
          else if (runs > 0 && name_view() == QByteArrayView("t")) --runs;
        }
      }
      if (out.size() - start > kMaxCellBytes)
        fail(QString("The workbook cannot be imported: %1 holds more than %2 MB of text, more than a row can hold.")
                 .arg(where())
                 .arg(kMaxCellBytes / (1024 * 1024)));
    }
  }

  const QString& name() const { return name_; }

 private:
  // Whether the tag just read has the name given (without a prefix).
  bool isNamed(const char* name) const {
    const char* tag = data_.constData() + tagStart_ + nameBegin_;
    const qsizetype length = nameEnd_ - nameBegin_;
    qsizetype i = 0;
    for (; i < length && name[i] != '\0'; ++i)
      if (tag[i] != name[i]) return false;
    return i == length && name[i] == '\0';
  }

  // The tag just read lies in data_ until the next read.
  QByteArrayView tagView() const { return QByteArrayView(data_.constData() + tagStart_, tagLength_); }
  QByteArrayView name_view() const { return tagView().sliced(nameBegin_, nameEnd_ - nameBegin_); }

  bool startsWith(const char* text) {
    const qsizetype n = qstrlen(text);
    if (!have(n)) return false;
    return QByteArrayView(data_).sliced(pos_, n) == QByteArrayView(text, n);
  }

  // Makes `n` bytes from the read position available; false when the part
  // has fewer left.
  bool have(qsizetype n) {
    constexpr qsizetype kChunk = 1 << 16;
    while (data_.size() - pos_ < n) {
      if (done_) return false;
      // What has been read moves out of the way in place, so the buffer
      // keeps its room and nothing is copied again and again.
      if (pos_ > (1 << 20)) {
        const qsizetype rest = data_.size() - pos_;
        char* bytes = data_.data();
        std::memmove(bytes, bytes + pos_, static_cast<size_t>(rest));
        data_.truncate(rest);
        pos_ = 0;
      }
      if (readMore(kChunk) == 0) done_ = true;
    }
    return true;
  }

  // Adds up to `chunk` more bytes of the part to data_, as UTF-8; the
  // number of the part's bytes read, 0 at its end. A part written in
  // UTF-16 (with its byte-order mark, or without one) is read as such;
  // one that declares any other encoding but UTF-8 is refused.
  qsizetype readMore(qsizetype chunk) {
    const qsizetype before = data_.size();
    if (data_.capacity() < before + chunk) data_.reserve(std::max<qsizetype>(2 * data_.capacity(), before + chunk));
    if (!wide_) {
      data_.resize(before + chunk);
      qsizetype got = zip_.readInto(data_.data() + before, chunk);
      if (!sniffed_) {
        // The first bytes tell the encoding; a short read leaves too few.
        while (got > 0 && got < 4) {
          const qsizetype more = zip_.readInto(data_.data() + before + got, chunk - got);
          if (more == 0) break;
          got += more;
        }
        sniffed_ = true;
        const QByteArrayView head(data_.constData() + before, got);
        const bool le = head.startsWith("\xFF\xFE") || (head.size() >= 2 && head[0] == '<' && head[1] == 0);
        const bool be = head.startsWith("\xFE\xFF") || (head.size() >= 2 && head[0] == 0 && head[1] == '<');
        if (le || be) {
          wide_ = std::make_unique<QStringDecoder>(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
          const QByteArray raw = head.toByteArray();
          data_.truncate(before);
          data_ += QString(wide_->decode(raw)).toUtf8();
          return got;
        }
        checkDeclaredEncoding(head);
      }
      data_.truncate(before + got);
      return got;
    }
    wideRaw_.resize(chunk);
    const qsizetype got = zip_.readInto(wideRaw_.data(), chunk);
    data_ += QString(wide_->decode(QByteArrayView(wideRaw_.constData(), got))).toUtf8();
    return got;
  }

  // Refuses a part whose XML declaration names an encoding other than
  // UTF-8, which this reader does not read.
  void checkDeclaredEncoding(QByteArrayView head) const {
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    if (!head.startsWith("<?xml")) return;
    const qsizetype end = head.indexOf("?>");
    const QByteArrayView declaration = head.first(end < 0 ? head.size() : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return;
    qsizetype i = at + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=')) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return;
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    if (close < 0) return;
    const QByteArray encoding = declaration.sliced(i + 1, close - i - 1).toByteArray();
    const QByteArray plain = encoding.toLower();
    if (plain == "utf-8" || plain == "utf8") return;
    fail("The workbook cannot be imported: its part " + name_ + " is written in the encoding " +
         QString::fromLatin1(encoding.left(40)) + ", which workbooks do not use.");
  }

  // Where the next `c` lies from the read position on, reading on as
  // needed; -1 when the part ends first.
  qsizetype find(char c) {
    qsizetype from = pos_;
    for (;;) {
      const qsizetype at = data_.indexOf(c, from);
      if (at >= 0) return at;
      const qsizetype searched = data_.size() - pos_;
      if (!have(searched + 1)) return -1;
      from = pos_ + searched;
    }
  }
  qsizetype findText(const char* text, qsizetype from) {
    const qsizetype n = qstrlen(text);
    for (;;) {
      const qsizetype at = data_.indexOf(text, from);
      if (at >= 0) return at;
      const qsizetype resume = std::max<qsizetype>({from - pos_, data_.size() - pos_ - n + 1, 0});
      if (!have(data_.size() - pos_ + 1))
        fail("The workbook is damaged: " + name_ + " cannot be read (it ends inside a comment or declaration).");
      from = pos_ + resume;
    }
  }

  // Reads the tag at the read position; false for a comment,
  // processing instruction or CDATA, which are passed over.
  bool readTag() {
    if (have(2) && data_[pos_ + 1] != '?' && data_[pos_ + 1] != '!') {
      // An element's tag: the common case.
    } else if (startsWith("<?")) {
      pos_ = findText("?>", pos_ + 2) + 2;
      return false;
    } else if (startsWith("<!--")) {
      pos_ = findText("-->", pos_ + 4) + 3;
      return false;
    } else if (startsWith("<![CDATA[")) {
      pos_ = findText("]]>", pos_ + 9) + 3;
      return false;
    } else if (startsWith("<!")) {
      fail("The workbook is damaged: " + name_ +
           " cannot be read (it declares a document type, which a workbook never does).");
    }
    // The tag ends at the first > outside quotes. Most tags hold no > in
    // their attributes: the first > in the buffer ends them when no quote
    // before it is left open.
    qsizetype i = pos_ + 1;
    char quote = 0;
    const char* bytes = data_.constData();
    qsizetype end = data_.size();
    if (const void* gt = std::memchr(bytes + i, '>', static_cast<size_t>(end - i))) {
      const char* stop = static_cast<const char*>(gt);
      int quotes = 0;
      bool apostrophes = false;
      for (const char* p = bytes + i; p < stop; ++p) {
        quotes += *p == '"';
        apostrophes |= *p == '\'';
      }
      if (quotes % 2 == 0 && !apostrophes) {
        i = stop - bytes;
        end = -1;  // found
      }
    }
    for (; end >= 0; ++i) {
      if (i >= end) {
        const qsizetype offset = i - pos_;
        if (!have(offset + 1)) fail("The workbook is damaged: " + name_ + " cannot be read (it ends inside a tag).");
        i = pos_ + offset;
        bytes = data_.constData();
        end = data_.size();
      }
      if (i - pos_ > (1 << 20))
        fail("The workbook is damaged: " + name_ + " cannot be read (it has a tag too long to be one).");
      const char c = bytes[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    tagStart_ = pos_ + 1;
    tagLength_ = i - pos_ - 1;
    const qsizetype tagLength = tagLength_;
    pos_ = i + 1;
    const char* tag = data_.constData() + tagStart_;
    qsizetype b = 0, e = tagLength;
    kind_ = Kind::Start;
    if (b < e && tag[b] == '/') {
      kind_ = Kind::End;
      ++b;
    } else if (e > b && tag[e - 1] == '/') {
      kind_ = Kind::Empty;
      --e;
    }
    qsizetype n = b;
    while (n < e && !isBlank(tag[n])) ++n;
    track(std::string_view(tag + b, static_cast<size_t>(n - b)));
    // Names are compared without their namespace prefix.
    qsizetype local = b;
    for (qsizetype k = b; k < n; ++k)
      if (tag[k] == ':') local = k + 1;
    nameBegin_ = local;
    nameEnd_ = n;
    attrsBegin_ = n;
    attrsEnd_ = e;
    return true;
  }

  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  [[noreturn]] void damaged(const char* reason) const {
    fail("The workbook is damaged: " + name_ + " cannot be read (" + QLatin1String(reason) + ").");
  }

  // Keeps the elements open as the tag just read opens or closes one: a
  // part is one element, and each element is closed by its own end tag.
  void track(std::string_view name) {
    if (name.empty()) damaged("it has a tag without a name");
    if (kind_ == Kind::End) {
      if (depth_ == 0 || std::string_view(stack_[depth_ - 1]) != name)
        damaged("an element is closed by the end tag of another");
      --depth_;
      return;
    }
    if (depth_ == 0) {
      if (rootSeen_) damaged("it holds more than one root element");
      rootSeen_ = true;
    }
    if (kind_ == Kind::Start) {
      if (depth_ == stack_.size()) stack_.emplace_back();
      stack_[depth_++].assign(name);
    }
  }

  // Only blanks may lie outside the part's element, up to `end` (and the
  // byte order mark before it).
  void checkOutside(qsizetype end) {
    QByteArrayView text(data_.constData() + pos_, end - pos_);
    if (!rootSeen_ && pos_ == 0 && text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
    for (const char c : text)
      if (!isBlank(c)) damaged("it has text outside its elements");
  }

  // Calls take(name, value) for each attribute of the tag in turn, until it
  // answers true: the name as written (with its prefix) and the value (never
  // a view without data, an empty value included).
  template <class Take>
  void eachAttribute(Take take) const {
    const QByteArrayView tag_ = tagView();
    qsizetype i = attrsBegin_;
    while (i < attrsEnd_) {
      while (i < attrsEnd_ && isBlank(tag_[i])) ++i;
      const qsizetype nameStart = i;
      while (i < attrsEnd_ && tag_[i] != '=' && !isBlank(tag_[i])) ++i;
      const qsizetype nameEnd = i;
      while (i < attrsEnd_ && (isBlank(tag_[i]) || tag_[i] == '=')) ++i;
      if (i >= attrsEnd_) break;
      const char quote = tag_[i];
      if (quote != '"' && quote != '\'') break;
      const qsizetype valueStart = ++i;
      while (i < attrsEnd_ && tag_[i] != quote) ++i;
      const QByteArrayView value = tag_.sliced(valueStart, std::min(i, attrsEnd_) - valueStart);
      ++i;
      if (take(tag_.sliced(nameStart, nameEnd - nameStart), value.isNull() ? QByteArrayView("", 0) : value))
        return;
    }
  }

  QByteArrayView findAttribute(const char* wanted) const {
    const QByteArrayView want(wanted);
    QByteArrayView found;
    eachAttribute([&](QByteArrayView name, QByteArrayView value) {
      const QByteArrayView local = name.sliced(name.lastIndexOf(':') + 1);
      // A namespace declaration is not an attribute of the element.
      if (local != want || (local.size() < name.size() && name.startsWith("xmlns"))) return false;
      found = value;
      return true;
    });
    return found;
  }

  // UTF-8 text with the five named entities and character references.
  QString decode(QByteArrayView raw) const {
    if (raw.size() > kMaxCellBytes)
      fail(QString("The workbook cannot be imported: %1 holds a text of more than %2 MB, more than a row can hold.")
               .arg(name_)
               .arg(kMaxCellBytes / (1024 * 1024)));
    if (!raw.contains('&') && !raw.contains('\r')) return QString::fromUtf8(raw);
    QByteArray out;
    decodeInto(raw, out);
    return QString::fromUtf8(out);
  }

  // Adds text with its line breaks as XML reads them, CR LF and a CR alone
  // as LF.
  static void appendLines(QByteArrayView text, QByteArray& out) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] != '\r') {
        out += text[i];
        continue;
      }
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }

  // Adds UTF-8 text with its named entities and character references
  // resolved to `out`, and its line breaks as XML reads them: CR LF and a
  // CR alone are LF (a CR the text holds is written &#13; or _x000D_).
  void decodeInto(QByteArrayView raw, QByteArray& out) const {
    qsizetype i = 0;
    qsizetype cr = raw.indexOf('\r');
    while (i < raw.size()) {
      if (cr >= 0 && cr < i) cr = raw.indexOf('\r', i);
      qsizetype amp = raw.indexOf('&', i);
      if (cr >= 0 && (amp < 0 || cr < amp)) {
        out.append(raw.sliced(i, cr - i));
        out += '\n';
        i = cr + 1;
        if (i < raw.size() && raw[i] == '\n') ++i;
        continue;
      }
      if (amp < 0) {
        out.append(raw.sliced(i));
        return;
      }
      out.append(raw.sliced(i, amp - i));
      const qsizetype semi = raw.indexOf(';', amp);
      if (semi < 0) fail("The workbook is damaged: " + name_ + " cannot be read (a character reference is not closed).");
      const QByteArray entity = raw.sliced(amp + 1, semi - amp - 1).toByteArray();
      if (entity == "amp") out += '&';
      else if (entity == "lt") out += '<';
      else if (entity == "gt") out += '>';
      else if (entity == "quot") out += '"';
      else if (entity == "apos") out += '\'';
      else if (entity.startsWith('#')) {
        bool ok = false;
        const uint code = entity.startsWith("#x") ? entity.mid(2).toUInt(&ok, 16) : entity.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
          fail("The workbook is damaged: " + name_ + " cannot be read (a character reference is not valid).");
        const char32_t ch = code;
        out += QString::fromUcs4(&ch, 1).toUtf8();
      } else {
        fail("The workbook is damaged: " + name_ + " cannot be read (it refers to an entity, which a workbook never does).");
      }
      i = semi + 1;
    }
  }

  ZipFile& zip_;
  QString name_;
  QByteArray data_;
  qsizetype pos_ = 0;
  bool done_ = false;
  bool ended_ = false;  // its end has been read, and found whole
  bool rootSeen_ = false;
  std::vector<std::string> stack_;  // the names of the elements open, as written
  size_t depth_ = 0;                // how many of them
  bool sniffed_ = false;  // the part's first bytes have been looked at
  std::unique_ptr<QStringDecoder> wide_;  // for a part in UTF-16
  QByteArray wideRaw_;
  qsizetype tagStart_ = 0, tagLength_ = 0;
  Kind kind_ = Kind::Start;
  qsizetype nameBegin_ = 0, nameEnd_ = 0, attrsBegin_ = 0, attrsEnd_ = 0;
};

// Memory for a workbook's large tables, mapped a large block at a time and
// made ready in one step: memory touched for the first time a small page
// at a time can cost more than reading the XML that fills it. Each block
// lies on a boundary of its own size, so that the system can back it with
// whole large pages.
constexpr qsizetype kLargeBlockBytes = 2 << 20;
struct UnmapLargeBlock {
  size_t size = 0;
  void operator()(char* block) const { munmap(block, size); }
};
using LargeBlock = std::unique_ptr<char[], UnmapLargeBlock>;

// A block of at least `bytes`, whole large blocks of them.
LargeBlock largeBlock(qsizetype bytes = kLargeBlockBytes) {
  const auto align = static_cast<size_t>(kLargeBlockBytes);
  const size_t size = (static_cast<size_t>(bytes) + align - 1) / align * align;
  void* mapped = mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(mapped);
  const size_t before = (align - reinterpret_cast<uintptr_t>(start) % align) % align;
  char* const block = start + before;
  if (before > 0) munmap(start, before);
  if (align - before > 0) munmap(block + size, align - before);
  madvise(block, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(block, size, MADV_POPULATE_WRITE);  // an older system makes each page ready as it is first used
#endif
  return LargeBlock(block, UnmapLargeBlock{size});
}

// A workbook's texts write a character XML cannot hold (and any other,
// at the writer's choice) as _xHHHH_, the hex code of a UTF-16 unit; an
// underscore that begins such a pattern is written _x005F_, so that
// _x005F_x0041_ is the text _x0041_. Resolves them in `text` from `from`
// on, in place: a character never takes more bytes than its pattern.
template <class Text>
void decodeEscapes(Text& text, qsizetype from) {
  const qsizetype n = text.size();
  if (from >= n) return;
  const void* underscore = std::memchr(text.constData() + from, '_', static_cast<size_t>(n - from));
  if (!underscore) return;
  char* p = text.data();
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // The unit a pattern at `i` stands for; -1 when there is none.
  auto unitAt = [&](qsizetype i) {
    if (i + 7 > n || p[i] != '_' || p[i + 1] != 'x' || p[i + 6] != '_') return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
      const int d = digit(p[k]);
      if (d < 0) return -1;
      unit = unit * 16 + d;
    }
    return unit;
  };
  qsizetype in = static_cast<const char*>(underscore) - p, out = in;
  while (in < n) {
    const int unit = p[in] == '_' ? unitAt(in) : -1;
    char32_t ch = 0;
    qsizetype used = 7;
    if (unit >= 0xD800 && unit < 0xDC00) {
      // A character beyond the first 65,536 is two units.
      const int low = unitAt(in + 7);
      if (low >= 0xDC00 && low < 0xE000) {
        ch = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        used = 14;
      }
    } else if (unit > 0 && (unit < 0xDC00 || unit >= 0xE000)) {
      ch = char32_t(unit);
    }
    if (ch == 0) {  // no pattern, or one that stands for no character: kept as written
      p[out++] = p[in++];
      continue;
    }
    if (ch < 0x80) {
      p[out++] = static_cast<char>(ch);
    } else if (ch < 0x800) {
      p[out++] = static_cast<char>(0xC0 | (ch >> 6));
      p[out++] = static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      p[out++] = static_cast<char>(0xE0 | (ch >> 12));
      p[out++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      p[out++] = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      p[out++] = static_cast<char>(0xF0 | (ch >> 18));
      p[out++] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      p[out++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      p[out++] = static_cast<char>(0x80 | (ch & 0x3F));
    }
    in += used;
  }
  text.truncate(out);
}

// The shared texts of a workbook as UTF-8, kept in blocks that are filled
// one after the other and never moved: a workbook of a million different
// texts is held once, with no copies left behind by a growing buffer.
class SharedStrings {
 public:
  // Adds the text of the <si> element `xml` has just read.
  void read(XmlPart& xml) {
    text_.resize(0);  // keeps its room for the next text
    if (!xml.plainChild("<t", "</t></si>", text_))
      xml.elementBytes(text_, [this] { return QString("the shared text %1").arg(size()); }, true);
    add();
  }
  // Adds the next text where it is written as most are; false, with nothing
  // read, where it is not.
  bool readPlain(XmlPart& xml) {
    if (!text_.isEmpty()) text_.resize(0);
    QByteArrayView text;
    if (!xml.plainSharedText(text_, text)) return false;
    if (!std::memchr(text.data(), '_', static_cast<size_t>(text.size()))) {
      store(text);
      return true;
    }
    if (text.data() != text_.constData()) text_ = text.toByteArray();
    add();
    return true;
  }
  qsizetype size() const { return count_; }
  QString at(qsizetype i) const {
    const auto [block, begin, end] = bounds(i);
    QString text = QString::fromUtf8(blocks_[block].get() + begin, end - begin);
    if (text.isNull()) text = QStringLiteral("");
    return text;
  }
  bool isEmpty(qsizetype i) const {
    const auto [block, begin, end] = bounds(i);
    return begin == end;
  }
  void appendTo(qsizetype i, TextBuffer& out) const {
    const auto [block, begin, end] = bounds(i);
    out += QByteArrayView(blocks_[block].get() + begin, end - begin);
  }

 private:
  // Keeps the text just read, its escapes resolved.
  void add() {
    decodeEscapes(text_, 0);
    store(text_);
  }
  // Keeps `text` as the next shared text.
  void store(QByteArrayView text) {
    const qsizetype length = text.size();
    if (blocks_.empty() || blockRoom_ - blockUsed_ < length) {
      blocks_.push_back(largeBlock(std::max(kLargeBlockBytes, length)));
      blockRoom_ = std::max(kLargeBlockBytes, length);
      blockUsed_ = 0;
    }
    if (length > 0) std::memcpy(blocks_.back().get() + blockUsed_, text.data(), static_cast<size_t>(length));
    blockUsed_ += length;
    if (count_ % kPlacesPerPage == 0)
      places_.emplace_back(reinterpret_cast<Place*>(largeBlock().release()));
    places_.back()[count_ % kPlacesPerPage] = {static_cast<quint32>(blocks_.size() - 1),
                                               static_cast<quint32>(blockUsed_)};
    ++count_;
  }

  // Where a text ends: its block and the offset in it; it begins where the
  // text before it ended in the same block, or at the block's start.
  struct Place {
    quint32 block, end;
  };
  struct UnmapPlaces {
    void operator()(Place* places) const { munmap(places, static_cast<size_t>(kLargeBlockBytes)); }
  };
  static constexpr qsizetype kPlacesPerPage = kLargeBlockBytes / static_cast<qsizetype>(sizeof(Place));
  struct Bounds {
    size_t block;
    qsizetype begin, end;
  };
  const Place& place(qsizetype i) const {
    return places_[static_cast<size_t>(i / kPlacesPerPage)][i % kPlacesPerPage];
  }
  Bounds bounds(qsizetype i) const {
    const Place& p = place(i);
    const Place* before = i > 0 ? &place(i - 1) : nullptr;
    const qsizetype begin = before && before->block == p.block ? before->end : 0;
    return {p.block, begin, p.end};
  }

  std::vector<LargeBlock> blocks_;
  qsizetype blockRoom_ = 0, blockUsed_ = 0;
  std::vector<std::unique_ptr<Place[], UnmapPlaces>> places_;
  qsizetype count_ = 0;
  QByteArray text_;
};

QString columnLetters(int col) {
  QString letters;
  for (; col > 0; col = (col - 1) / 26) letters.prepend(QChar(u'A' + (col - 1) % 26));
  return letters;
}

class XlsxWorkbook;

// One row of a sheet as the part lists it: its number and its cells that
// hold a value.
struct SheetRow {
  struct Cell {
    int col;
    qsizetype begin, end;  // its text in `texts`
  };
  int number = 0;
  std::vector<Cell> cells;
  TextBuffer texts;  // UTF-8
};

// The number of the shared text a cell refers to; `ok` false when it is
// not a number.
qsizetype sharedIndex(QByteArrayView value, bool& ok) {
  if (value.size() > 0 && value.size() <= 9) {
    qsizetype i = 0;
    for (const char c : value) {
      if (c < '0' || c > '9') return value.trimmed().toLongLong(&ok);
      i = i * 10 + (c - '0');
    }
    ok = true;
    return i;
  }
  return value.trimmed().toLongLong(&ok);
}

// What a cell's t attribute says it holds.
enum class CellType { Number, Shared, Inline, Text, Error, Boolean, IsoDate };

CellType cellType(QByteArrayView t) {
  if (t.size() == 1) return t[0] == 's' ? CellType::Shared : t[0] == 'e' ? CellType::Error : t[0] == 'b' ? CellType::Boolean
                                : t[0] == 'd' ? CellType::IsoDate : CellType::Number;
  if (t.isEmpty()) return CellType::Number;
  if (t == "inlineStr") return CellType::Inline;
  if (t == "str") return CellType::Text;
  if (t == "e") return CellType::Error;
  if (t == "b") return CellType::Boolean;
  if (t == "d") return CellType::IsoDate;
  return CellType::Number;
}

// The used range of a sheet as records, read straight from the part and
// handed out row by row, blank rows in between included. The columns come
// from the size the sheet states for itself; when its cells prove it wrong
// the records throw Workbook::SizeMisstated and the sheet is read again
// with `exactRange`, which finds the columns in a first pass.
class XlsxSheetRecords : public SourceRecords {
 public:
  XlsxSheetRecords(const XlsxWorkbook& book, ZipFile& zip, const QString& part, const QString& sheet,
                   bool firstRowNames, int maxColumns, bool exactRange);
  ~XlsxSheetRecords() override;
  XlsxSheetRecords(const XlsxSheetRecords&) = delete;
  XlsxSheetRecords& operator=(const XlsxSheetRecords&) = delete;
  QStringList fieldNames() const override { return names_; }
  bool next(QStringList& values) override;
  bool nextUtf8(std::vector<QByteArrayView>& values) override;
  QString notice() const override;

 private:
  bool readRow(XmlPart& xml, SheetRow& row, bool wantValues);
  bool readDataRow(SheetRow& row);
  // The next row that holds a value, into pending_, from the rows read
  // ahead; false after the last.
  bool takeDataRow();
  // The row next() hands out; null when it is a blank row.
  const SheetRow* nextRow();
  void toSheetData(XmlPart& xml, int* statedFirst, int* statedLast);

  const XlsxWorkbook& book_;
  ZipFile& zip_;
  QString part_, sheet_;
  std::unique_ptr<XmlPart> xml_;
  QStringList names_;
  bool stated_ = false;  // the columns are the sheet's own statement
  int firstCol_ = 0, lastCol_ = 0, width_ = 0;
  int seenFirstCol_ = 0, seenLastCol_ = 0;
  int previousRow_ = 0;
  int nextRow_ = 0;  // the row next() hands out next; 0 before the first
  SheetRow pending_;
  bool havePending_ = false;
  qint64 resultless_ = 0;  // formula cells without a result
  QString firstResultless_;
  QByteArray value_, inline_;  // of the cell being read

  // The rows that hold a value are read on a thread of their own, a few
  // batches ahead of the rows handed out, so that reading the sheet and
  // writing its rows overlap. What reading throws is handed on after the
  // rows before it. A batch is large: a thread that waits for the other
  // may wait for the system to run it, which on a busy machine costs more
  // than a batch of rows.
  struct RowBatch {
    std::vector<SheetRow> rows;
    size_t count = 0;
  };
  static constexpr size_t kRowsPerBatch = 1024, kBatches = 4;
  bool fillBatch(RowBatch& batch);
  RowBatch taking_;  // the batch rows are taken from
  size_t taken_ = 0;
  std::unique_ptr<FilledAhead<RowBatch>> ahead_;
};

class XlsxWorkbook : public Workbook {
 public:
  explicit XlsxWorkbook(const QString& path) : zip_(path) {
    readSheetList();
    readSharedStrings();
    readStyles();
  }

  QStringList sheetNames() const override { return names_; }

  std::unique_ptr<SourceRecords> sheet(const QString& name, bool firstRowNames, int maxColumns,
                                       bool exactRange) override {
    const int index = findSheet(name);
    if (index < 0) fail("The sheet '" + name + "' was not found in the workbook.");
    const ZipArchive::Entry* part = zip_.find(parts_[index]);
    if (!part) fail("The workbook is damaged: the sheet '" + names_[index] + "' is missing.");
    // Two sheets cannot be one part: one of them lost its own.
    for (int other = 0; other < parts_.size(); ++other) {
      if (other == index || zip_.find(parts_[other]) != part) continue;
      fail("The workbook is damaged: the sheets '" + names_[std::min(index, other)] + "' and '" +
           names_[std::max(index, other)] + "' both point at " + part->name + ".");
    }
    return std::make_unique<XlsxSheetRecords>(*this, zip_, parts_[index], names_[index], firstRowNames, maxColumns,
                                              exactRange);
  }

  // Adds the cell's text as the sheet shows it, as UTF-8, to `out`; for a
  // number cell whose value is no number a cell can hold, nothing, and
  // what is wrong with it.
  NumberRead cellText(CellType type, int style, QByteArrayView value, QByteArrayView inlineText, TextBuffer& out) const {
    switch (type) {
      case CellType::Shared: {
        bool ok = false;
        const qsizetype i = sharedIndex(value, ok);
        if (!ok || i < 0 || i >= strings_.size())
          fail("The workbook is damaged: a cell refers to the shared text " +
               QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 24))) +
               ", which the workbook does not have.");
        strings_.appendTo(i, out);
        return NumberRead::Read;
      }
      case CellType::Inline: {
        const qsizetype begin = out.size();
        out += inlineText;
        decodeEscapes(out, begin);
        return NumberRead::Read;
      }
      case CellType::Text: {
        const qsizetype begin = out.size();
        out += value;
        decodeEscapes(out, begin);
        return NumberRead::Read;
      }
      case CellType::Error: out += value; return NumberRead::Read;
      case CellType::Boolean:
        if (!value.isEmpty()) out += QByteArrayView(value.trimmed() == "1" ? "True" : "False");
        return NumberRead::Read;
      case CellType::IsoDate: {
        // A date written out, shown as a date whatever the cell's format,
        // unless that counts the time elapsed.
        double serial = 0;
        if (!isoDateSerial(QString::fromUtf8(value), serial)) {
          out += value;
          return NumberRead::Read;
        }
        NumberShape shape = styleShape(style);
        if (shape == NumberShape::Plain) shape = NumberShape::Date;
        out += shapedNumberText(serial, shape).toUtf8();
        return NumberRead::Read;
      }
      case CellType::Number: break;
    }
    if (value.isEmpty()) return NumberRead::Read;
    const NumberShape shape = styleShape(style);
    if (shape == NumberShape::Plain && isPlainNumber(value)) {
      out += value;
      return NumberRead::Read;
    }
    double number = 0;
    if (const NumberRead read = cellNumber(value, number); read != NumberRead::Read) return read;
    out += shapedNumberText(number, shape, from1904_).toUtf8();
    return NumberRead::Read;
  }

  NumberShape styleShape(int style) const {
    return style >= 0 && style < static_cast<int>(styleShapes_.size()) ? styleShapes_[static_cast<size_t>(style)]
                                                                       : NumberShape::Plain;
  }

  // Whether cellText() would give an empty text, without building it.
  bool cellIsEmpty(CellType type, QByteArrayView value, QByteArrayView inlineText) const {
    if (type == CellType::Shared) {
      bool ok = false;
      const qsizetype i = sharedIndex(value, ok);
      if (!ok || i < 0 || i >= strings_.size()) return false;  // cellText() says what is wrong
      return strings_.isEmpty(i);
    }
    if (type == CellType::Inline) return inlineText.isEmpty();
    return value.isEmpty();
  }

  // Whether the workbook asks for its formulas to be worked out again when
  // it opens, as programs that write workbooks without calculating them do.
  bool recalculatesOnOpen() const { return recalculates_; }

 private:
  void readSheetList() {
    bool found = false;
    const QByteArray book = zip_.read("xl/workbook.xml", &found);
    if (!found) fail("The file is not a workbook: it has no list of sheets.");
    QHash<QString, QString> targets;
    {
      bool hasRels = false;
      QXmlStreamReader xml(zip_.read("xl/_rels/workbook.xml.rels", &hasRels));
      while (hasRels && !xml.atEnd()) {
        readNextToken(xml);
        if (xml.isStartElement() && xml.name() == u"Relationship") {
          const auto a = xml.attributes();
          // Chart sheets hold no rows and are not listed.
          if (a.value("Type").endsWith(u"/chartsheet")) continue;
          targets.insert(a.value("Id").toString(), a.value("Target").toString());
        }
      }
      if (hasRels) checkXml(xml, "xl/_rels/workbook.xml.rels");
    }
    QXmlStreamReader xml(book);
    auto isOn = [](QStringView value) { return value == u"1" || value == u"true"; };
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"workbookPr") from1904_ = isOn(xml.attributes().value("date1904"));
      if (xml.name() == u"calcPr") recalculates_ = isOn(xml.attributes().value("fullCalcOnLoad"));
      if (xml.name() != u"sheet") continue;
      const auto a = xml.attributes();
      QString target;
      for (const QXmlStreamAttribute& attr : a)
        if (attr.name() == u"id" && attr.namespaceUri().toString().contains("relationships"))
          target = targets.value(attr.value().toString());
      if (target.isEmpty()) continue;
      names_ << a.value("name").toString();
      // A target is the part's name from the archive's root, or from the
      // workbook's own folder.
      parts_ << QDir::cleanPath(target.startsWith('/') ? target.mid(1) : "xl/" + target);
    }
    checkXml(xml, "xl/workbook.xml");
  }

  void readSharedStrings() {
    bool found = false;
    XmlPart xml(zip_, "xl/sharedStrings.xml", &found);
    if (!found) return;
    QString listed;
    for (;;) {
      if (strings_.readPlain(xml)) continue;
      if (!xml.next()) break;
      if (xml.isStart("si")) strings_.read(xml);
      else if (xml.isStart("sst")) listed = xml.attribute("uniqueCount");
    }
    // The number of texts the part says it holds, where it says so (its
    // count is how many cells use them): a text lost would give every
    // later cell the text after its own.
    if (listed.isNull()) return;
    bool number = false;
    const qsizetype expected = listed.trimmed().toLongLong(&number);
    if (number && expected != strings_.size())
      fail(QString("The workbook is damaged: its shared texts (xl/sharedStrings.xml) number %1 where it says they "
                   "number %2.")
               .arg(strings_.size())
               .arg(expected));
  }

  void readStyles() {
    bool found = false;
    QXmlStreamReader xml(zip_.read("xl/styles.xml", &found));
    if (!found) return;
    QHash<int, NumberShape> customShapes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (xml.isStartElement()) {
        if (xml.name() == u"numFmt") {
          const auto a = xml.attributes();
          customShapes.insert(a.value("numFmtId").toInt(), numberFormatShape(a.value("formatCode").toString()));
        } else if (xml.name() == u"cellXfs") {
          inCellXfs = true;
        } else if (xml.name() == u"xf" && inCellXfs) {
          const int id = xml.attributes().value("numFmtId").toInt();
          styleShapes_.push_back(customShapes.contains(id) ? customShapes.value(id) : builtInNumberFormatShape(id));
        }
      } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
        inCellXfs = false;
      }
    }
    checkXml(xml, "xl/styles.xml");
  }

  mutable ZipFile zip_;
  QStringList names_;
  QStringList parts_;
  SharedStrings strings_;
  std::vector<NumberShape> styleShapes_;  // by style (xf) index
  bool from1904_ = false;
  bool recalculates_ = false;
};

XlsxSheetRecords::XlsxSheetRecords(const XlsxWorkbook& book, ZipFile& zip, const QString& part, const QString& sheet,
                                   bool firstRowNames, int maxColumns, bool exactRange)
    : book_(book), zip_(zip), part_(part), sheet_(sheet) {
  int statedFirst = 0, statedLast = 0;
  xml_ = std::make_unique<XmlPart>(zip_, part_);
  toSheetData(*xml_, &statedFirst, &statedLast);
  if (!exactRange && statedFirst > 0) {
    stated_ = true;
    firstCol_ = statedFirst;
    lastCol_ = statedLast;
  } else {
    // First pass: the columns of the cells that hold a value.
    XmlPart scan(zip_, part_);
    toSheetData(scan, nullptr, nullptr);
    SheetRow row;
    while (readRow(scan, row, false))
      for (const SheetRow::Cell& cell : row.cells) {
        if (firstCol_ == 0 || cell.col < firstCol_) firstCol_ = cell.col;
        lastCol_ = std::max(lastCol_, cell.col);
      }
    scan.finish();
    xml_ = std::make_unique<XmlPart>(zip_, part_);
    toSheetData(*xml_, nullptr, nullptr);
  }
  // No cell holding a value leaves no columns and no rows.
  if (firstCol_ == 0) return;
  width_ = lastCol_ - firstCol_ + 1;
  if (maxColumns > 0) width_ = std::min(width_, maxColumns);
  if (!readDataRow(pending_)) {
    width_ = 0;
    return;
  }
  havePending_ = true;
  nextRow_ = pending_.number;
  names_ = sheetFieldNames(*this, width_, firstRowNames);
}

// Moves up to the rows; reads the size the sheet states on the way.
void XlsxSheetRecords::toSheetData(XmlPart& xml, int* statedFirst, int* statedLast) {
  // A sheet's part holds its rows in sheetData under its root; a part that
  // does not (the workbook's own, its shared texts) is no sheet.
  bool root = true;
  while (xml.next()) {
    if (root) {
      root = false;
      if (xml.isStart("chartsheet")) fail("The sheet '" + sheet_ + "' is a chart, which holds no rows.");
      if (!xml.isStart("worksheet") && !xml.isStart("macrosheet") && !xml.isStart("dialogsheet")) break;
    }
    if (xml.isStart("sheetData")) return;
    if (statedFirst && xml.isStart("dimension")) {
      const QString ref = xml.attribute("ref");
      const qsizetype colon = ref.indexOf(':');
      int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
      try {
        parseCellRef(QStringView(ref).left(colon < 0 ? ref.size() : colon), c1, r1);
        parseCellRef(QStringView(ref).mid(colon < 0 ? 0 : colon + 1), c2, r2);
      } catch (const AppError&) {
        c1 = c2 = 0;  // only a hint: the cells decide
      }
      if (c1 > 0 && c2 >= c1) {
        *statedFirst = c1;
        *statedLast = c2;
      }
    }
  }
  fail("The workbook is damaged: the sheet '" + sheet_ + "' points at " + part_ + ", which holds no sheet.");
}

XlsxSheetRecords::~XlsxSheetRecords() {
  // The reading thread stops before what it reads from goes.
  ahead_.reset();
}

// Reads on to the next row that holds a value, into `row`.
bool XlsxSheetRecords::readDataRow(SheetRow& row) {
  for (;;) {
    // A row without a number follows the one read last.
    row.number = previousRow_;
    if (!readRow(*xml_, row, true)) {
      // The rows are read: the rest of the part is read too, so that a
      // part whose end was lost, or whose bytes changed, is refused.
      xml_->finish();
      if (stated_ && seenFirstCol_ != 0 && (seenFirstCol_ != firstCol_ || seenLastCol_ != lastCol_))
        throw Workbook::SizeMisstated();
      return false;
    }
    if (row.number <= previousRow_)
      fail("The workbook is damaged: the sheet '" + sheet_ + "' lists its row " + QString::number(row.number) +
           " out of order.");
    previousRow_ = row.number;
    if (row.cells.empty()) continue;
    bool kept = false;  // a value in the columns imported
    for (const SheetRow::Cell& cell : row.cells) {
      if (stated_ && (cell.col < firstCol_ || cell.col > lastCol_)) throw Workbook::SizeMisstated();
      if (seenFirstCol_ == 0 || cell.col < seenFirstCol_) seenFirstCol_ = cell.col;
      seenLastCol_ = std::max(seenLastCol_, cell.col);
      kept |= cell.col < firstCol_ + width_;
    }
    // Values only beyond the columns imported make no row of their own:
    // the rows end at the last that shows something.
    if (kept) return true;
  }
}

const SheetRow* XlsxSheetRecords::nextRow() {
  if (nextRow_ == 0) return nullptr;
  if (!havePending_) {
    if (!takeDataRow()) {
      nextRow_ = 0;
      return nullptr;
    }
    havePending_ = true;
  }
  static const SheetRow blank;
  const SheetRow* row = &blank;
  if (nextRow_ >= pending_.number) {
    row = &pending_;
    havePending_ = false;
  }
  ++nextRow_;
  return row;
}

bool XlsxSheetRecords::fillBatch(RowBatch& batch) {
  batch.count = 0;
  while (batch.count < kRowsPerBatch) {
    if (batch.rows.size() <= batch.count) batch.rows.emplace_back();
    if (!readDataRow(batch.rows[batch.count])) return false;
    ++batch.count;
  }
  return true;
}

bool XlsxSheetRecords::takeDataRow() {
  // The rows before are all handed out: the reading is the thread's alone
  // from here on.
  if (!ahead_) ahead_ = std::make_unique<FilledAhead<RowBatch>>([this](RowBatch& b) { return fillBatch(b); }, kBatches);
  while (taken_ >= taking_.count) {
    taken_ = 0;
    if (!ahead_->take(taking_)) return false;
  }
  // The row handed out before goes back with the batch, its room kept.
  std::swap(pending_, taking_.rows[taken_++]);
  return true;
}

bool XlsxSheetRecords::next(QStringList& values) {
  const SheetRow* row = nextRow();
  if (!row) return false;
  values.clear();
  values.reserve(width_);
  for (int i = 0; i < width_; ++i) values << QString();
  for (const SheetRow::Cell& cell : row->cells) {
    const int i = cell.col - firstCol_;
    if (i >= 0 && i < width_)
      values[i] = QString::fromUtf8(row->texts.constData() + cell.begin, cell.end - cell.begin);
  }
  return true;
}

bool XlsxSheetRecords::nextUtf8(std::vector<QByteArrayView>& values) {
  const SheetRow* row = nextRow();
  if (!row) return false;
  values.assign(static_cast<size_t>(width_), QByteArrayView());
  for (const SheetRow::Cell& cell : row->cells) {
    const int i = cell.col - firstCol_;
    if (i >= 0 && i < width_)
      values[static_cast<size_t>(i)] = QByteArrayView(row->texts.constData() + cell.begin, cell.end - cell.begin);
  }
  return true;
}

QString XlsxSheetRecords::notice() const {
  if (resultless_ == 0) return {};
  return resultlessNotice(resultless_, firstResultless_);
}

// Reads up to the end of the next row element. Only cells with a value are
// kept; with `wantValues` false their texts stay empty.
bool XlsxSheetRecords::readRow(XmlPart& xml, SheetRow& row, bool wantValues) {
  bool found = false;
  while (!found && xml.next()) {
    if (xml.is(XmlPart::Kind::End, "sheetData")) return false;
    found = xml.isStart("row");
  }
  if (!found) return false;
  // The row's number read straight from the tag when it is plain digits.
  const QByteArrayView rawNumber = xml.rawAttribute("r");
  int r = 0;
  if (rawNumber.size() > 0 && rawNumber.size() <= 7 &&
      std::all_of(rawNumber.begin(), rawNumber.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    for (const char c : rawNumber) r = r * 10 + (c - '0');
  } else {
    r = parseRowNumber(xml.attribute("r"));
  }
  row.number = r > 0 ? r : row.number + 1;
  if (row.number > kMaxSheetRows) beyondSheet(QString::number(row.number), "row");
  row.cells.clear();
  row.texts.clear();
  if (xml.kind() == XmlPart::Kind::Empty) return true;
  int col = 0;
  for (;;) {
    int c = 0, cellRow = 0;
    QByteArrayView rawRef, rawType, value;  // the value in value_ or, read in one pass, in the part
    int style = -1;
    QString ref;
    if (!value_.isEmpty()) value_.resize(0);
    if (!inline_.isEmpty()) inline_.resize(0);
    // Most cells are read in one pass; the rest, and whatever else the row
    // holds, tag by tag.
    const XmlPart::PlainCell plain = xml.plainCell(rawRef, rawType, style, c, cellRow, value_, value);
    if (plain == XmlPart::PlainCell::No) {
      if (!xml.next()) break;
      if (xml.is(XmlPart::Kind::End, "row")) return true;
      if (!xml.isStart("c")) continue;
      xml.cellAttributes(rawRef, rawType, style);
      if (!parseCellRefBytes(rawRef, c, cellRow)) ref = xml.attribute("r");
      if (!ref.isNull()) parseCellRef(ref, c, cellRow);
    }
    col = c > 0 ? c : col + 1;
    if (cellRow > 0 && cellRow != row.number)
      fail("The workbook is damaged: the cell " + QString::fromLatin1(rawRef.first(std::min<qsizetype>(rawRef.size(), 24))) + " of the sheet '" + sheet_ + "' is listed in row " +
           QString::number(row.number) + ".");
    if (col > kMaxSheetCols) beyondSheet(c > 0 ? ref : QString("in row %1, column %2").arg(row.number).arg(col));
    const CellType type = cellType(rawType);
    const int at = col;
    auto where = [this, at, &row] { return "the cell " + sheet_ + "!" + columnLetters(at) + QString::number(row.number); };
    bool formula = false, stored = plain == XmlPart::PlainCell::Value;
    // The cell's children up to its end tag.
    if (plain != XmlPart::PlainCell::No) {
      // read already
    } else if (xml.kind() == XmlPart::Kind::Start && xml.plainChild("<v", "</v></c>", value_)) {
      stored = true;
      value = value_;
    } else if (xml.kind() == XmlPart::Kind::Start) {
      while (xml.next()) {
        if (xml.is(XmlPart::Kind::End, "c")) break;
        if (xml.kind() == XmlPart::Kind::End) continue;
        if (xml.isStart("v")) {
          value_.resize(0);
          xml.elementInto(value_, where);
          stored = true;
          value = value_;
        } else if (xml.isStart("is")) {
          xml.elementBytes(inline_, where, true);
        } else if (xml.isStart("f")) {
          formula = true;
        }
      }
    }
    // A formula whose result the workbook does not hold comes in empty,
    // never as the 0 that stands in for it; the import says where. A
    // workbook that has its formulas worked out again when it opens stores
    // 0 for each result its writer did not work out. The cell still counts
    // as one that holds something, so its row and column are kept.
    if (formula && (!stored || (value.isEmpty() && type != CellType::Text) ||
                    (type == CellType::Number && value == "0" && book_.recalculatesOnOpen()))) {
      if (wantValues && resultless_++ == 0) firstResultless_ = sheet_ + "!" + columnLetters(col) + QString::number(row.number);
      row.cells.push_back({col, row.texts.size(), row.texts.size()});
      continue;
    }
    if (wantValues) {
      const qsizetype begin = row.texts.size();
      const NumberRead read = book_.cellText(type, style, value, inline_, row.texts);
      if (read != NumberRead::Read) {
        QString shown = QString::fromUtf8(value.trimmed());
        if (shown.size() > 24) shown = shown.left(24) + "...";
        fail("The workbook cannot be imported: " + where() + " holds " + shown +
             (read == NumberRead::TooLarge ? ", a number larger than any a cell can hold." : ", which is not a number."));
      }
      if (row.texts.size() > begin) row.cells.push_back({col, begin, row.texts.size()});
    } else if (!book_.cellIsEmpty(type, value, inline_)) {
      row.cells.push_back({col, 0, 0});
    }
  }
  fail("The workbook is damaged: " + part_ + " cannot be read (it ends inside a row).");
}

}  // namespace

namespace {

// A sheet's name as the sheet list has always shown it: doubled
// apostrophes made single, double quotes doubled, apostrophes left out.
QString shownSheetName(QString name) {
  name.replace("''", "'");
  name.replace("\"", "\"\"");
  name.remove('\'');
  return name;
}

// The sheet `name` finds among `names`: its own name, then the name the
// list shows for it, each first as written and then in any letter case,
// and last a name that lost or gained apostrophes and double quotes.
int findSheetIn(const QStringList& names, const QString& name) {
  for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(name, cs) == 0) return i;
    for (int i = 0; i < names.size(); ++i)
      if (shownSheetName(names[i]).compare(name, cs) == 0) return i;
  }
  const QString loose = looseSheetName(name);
  for (int i = 0; i < names.size(); ++i)
    if (looseSheetName(names[i]) == loose) return i;
  return -1;
}

}  // namespace

int Workbook::findSheet(const QString& name) const { return findSheetIn(sheetNames(), name); }

QStringList Workbook::listedSheetNames(const QStringList& sheets) {
  QStringList listed;
  for (int i = 0; i < sheets.size(); ++i) {
    // Two sheets the list would show alike ("Bobs" and "Bob's") keep their
    // own rows: the one the shown name does not find is shown as it is.
    const QString shown = shownSheetName(sheets[i]);
    listed << (findSheetIn(sheets, shown) == i ? shown : sheets[i]);
  }
  return listed;
}

std::unique_ptr<Workbook> Workbook::open(const QString& path, const ImportStop* stop) {
  requireRegularFile(path, QStringLiteral("workbook"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("The workbook " + path + " cannot be opened.");
  const QByteArray head = file.read(8);
  file.close();
  if (head.startsWith("PK\x03\x04")) return std::make_unique<XlsxWorkbook>(path);
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || isOlderWorkbook(head))
    return openXlsWorkbook(path, stop);
  fail("The file " + path + " is not a workbook that can be read.");
}

}  // namespace lorvane
