#include "datasource/workbook/BiffRecords.h"

#include <iconv.h>

#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

namespace lorvane::biff {

namespace {

// The converter names of the code pages workbooks name.
const char* converterName(int number) {
  switch (number) {
    case 367: return "ASCII";
    case 1200: return "UTF-16LE";
    case 10000: case 32768: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    case 32769: return "CP1252";
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860: case 861: case 862:
    case 863: case 864: case 865: case 866: case 869: case 874: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
    case 1361:
      return nullptr;  // named "CP" and the number
    default: return "";
  }
}

}  // namespace

CodePage::CodePage(int number) : number_(number) {
  const char* name = converterName(number);
  if (name && !*name) return;
  const QByteArray from = name ? QByteArray(name) : "CP" + QByteArray::number(number);
  iconv_t converter = iconv_open("UTF-16LE", from.constData());
  if (converter != reinterpret_cast<iconv_t>(-1)) converter_ = converter;
}

CodePage::~CodePage() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

QString CodePage::decode(QByteArrayView bytes) const {
  if (!converter_) {
    // Plain ASCII reads the same in every code page.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return QString::fromLatin1(bytes);
    throw AppError(kSourceError, QString("The workbook cannot be imported: its texts are written in the code page %1, "
                                         "which cannot be read here. Save the workbook as .xlsx and choose that file.")
                                     .arg(number_));
  }
  iconv_t converter = static_cast<iconv_t>(converter_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  QString out(bytes.size(), Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* dest = reinterpret_cast<char*>(out.data());
  size_t destLeft = static_cast<size_t>(out.size()) * 2;
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &dest, &destLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen: no byte gives more than one UTF-16 unit here
    // A byte the code page does not have, or a double-byte character cut
    // short: a replacement character in its place.
    if (destLeft < 2) break;
    const char16_t replacement = 0xFFFD;
    std::memcpy(dest, &replacement, 2);
    dest += 2;
    destLeft -= 2;
    ++in;
    --inLeft;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  out.truncate(static_cast<qsizetype>((dest - reinterpret_cast<char*>(out.data())) / 2));
  return out;
}

quint8 Record::u8(qsizetype at) const {
  if (at < 0 || at + 1 > data.size()) cutShort();
  return static_cast<quint8>(data[at]);
}
quint16 Record::u16(qsizetype at) const {
  if (at < 0 || at + 2 > data.size()) cutShort();
  return qFromLittleEndian<quint16>(data.data() + at);
}
quint32 Record::u32(qsizetype at) const {
  if (at < 0 || at + 4 > data.size()) cutShort();
  return qFromLittleEndian<quint32>(data.data() + at);
}
double Record::f64(qsizetype at) const {
  if (at < 0 || at + 8 > data.size()) cutShort();
  const quint64 bits = qFromLittleEndian<quint64>(data.data() + at);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void Record::cutShort() const {
  throw AppError(kSourceError, "The workbook is damaged: " + (where ? *where : QString("it")) +
                                   " holds a record that is cut short.");
}

RecordReader::RecordReader(const QByteArray& stream, qsizetype at, QString where, QString damage, bool biff8)
    : stream_(stream), pos_(at), where_(std::move(where)), damage_(std::move(damage)), biff8_(biff8) {}

void RecordReader::endedEarly() const {
  if (!damage_.isEmpty())
    throw AppError(kSourceError, "The workbook is damaged: " + where_ + " cannot be read (" + damage_ + ").");
  throw AppError(kSourceError, "The workbook is damaged: " + where_ + " is cut short.");
}

void RecordReader::misplaced(qsizetype offset) const {
  throw AppError(kSourceError, QString("The workbook is damaged: %1 cannot be read (the record at byte %2 of its "
                                       "stream does not fit the format: its length or one before it is wrong).")
                                   .arg(where_)
                                   .arg(offset));
}

namespace {

// The most bytes a record holds; longer data runs on in CONTINUE records.
constexpr qsizetype kMaxRecordBytes = 8224;

// Types below 0x1000 that only the formats before Excel 5.0 have: their
// cells, BOF and formula records.
bool onlyInOlderFormats(quint16 type) {
  return type <= 0x0005 || (type >= 0x0007 && type <= 0x0009) || type == 0x000B || type == 0x0206 ||
         type == 0x0209 || type == 0x0406 || type == 0x0409;
}

// The length of the fields the format gives a record of `type`, -1 when
// its length is not fixed; `biff8` for Excel 97 and later.
int fieldsLength(quint16 type, bool biff8) {
  switch (type) {
    case kEof: return 0;
    case kBof: return 8;
    case 0x000C: case 0x000D: case 0x000E: case 0x000F:  // CALCCOUNT, CALCMODE, PRECISION, REFMODE
    case 0x0011: case 0x0012: case 0x0013:               // ITERATION, PROTECT, PASSWORD
    case kDateMode: case 0x002A: case 0x002B:            // PRINTHEADERS, PRINTGRIDLINES
    case kCodePage: case 0x0055: case 0x005F:            // DEFCOLWIDTH, SAVERECALC
    case 0x0081: case 0x0082: case 0x0083: case 0x0084:  // WSBOOL, GRIDSET, HCENTER, VCENTER
      return 2;
    case 0x008C: case 0x0225: return 4;                  // COUNTRY, DEFAULTROWHEIGHT
    case 0x0010: case 0x0080:                            // DELTA, GUTS
    case 0x0026: case 0x0027: case 0x0028: case 0x0029:  // the margins
      return 8;
    case kBlank: return 6;
    case kBoolErr: return 8;
    case kRk: return 10;
    case kLabelSst: return biff8 ? 10 : -1;
    case kNumber: return 14;
    case kRow: return 16;
    case 0x0200: return biff8 ? 14 : 10;                 // DIMENSIONS
    default: return -1;
  }
}

}  // namespace

// A record that breaks these rules is not where a record begins: the
// length of one before it is wrong. A record of fixed fields may be longer
// than they are (LibreOffice writes a True/False cell's value in two bytes
// where the format has one), as long as a record begins where it ends; a
// record whose fields say how many follow is exactly as long as they say.
void RecordReader::check(quint16 type, qsizetype length, qsizetype offset) const {
  auto known = [](quint16 t, qsizetype n) {
    return n <= kMaxRecordBytes && !onlyInOlderFormats(t) && (t < 0x0900 || (t >= 0x1000 && t < 0x1100));
  };
  // Whether a record of a known type, within the stream, begins at `at`,
  // or the stream ends there.
  auto recordAt = [this, &known](qsizetype at) {
    if (at == stream_.size()) return true;
    if (at + 4 > stream_.size()) return false;
    const auto* p = reinterpret_cast<const uchar*>(stream_.data() + at);
    const qsizetype n = p[2] | (p[3] << 8);
    return known(static_cast<quint16>(p[0] | (p[1] << 8)), n) && at + 4 + n <= stream_.size();
  };
  bool fits = known(type, length);
  auto u16At = [this, offset](qsizetype at) {
    const auto* p = reinterpret_cast<const uchar*>(stream_.data() + offset + 4 + at);
    return p[0] | (p[1] << 8);
  };
  if (fits) {
    const int fields = fieldsLength(type, biff8_);
    if (fields >= 0) {
      fits = length == fields || (length > fields && recordAt(offset + 4 + length));
    } else {
      switch (type) {
        // A run of cells: its row and first column, a style (and a number)
        // for each column, and its last column.
        case kMulRk:
          fits = length >= 12 && (length - 6) % 6 == 0 && u16At(length - 2) == u16At(2) + (length - 6) / 6 - 1;
          break;
        case kMulBlank:
          fits = length >= 8 && length % 2 == 0 && u16At(length - 2) == u16At(2) + (length - 6) / 2 - 1;
          break;
        case kDbCell: fits = length >= 4 && length % 2 == 0; break;
        case kIndex: fits = length >= (biff8_ ? 16 : 12) && length % 4 == 0; break;
        case kFormula: {
          // Its parsed formula's length, then the formula.
          fits = length >= 22 && length >= 22 + u16At(20);
          break;
        }
        default: break;
      }
    }
  }
  if (!fits) misplaced(offset);
}

bool RecordReader::next(Record& r) {
  const qsizetype size = stream_.size();
  if (pos_ >= size) return false;
  // A record's type and length; the whole record must lie in the stream.
  auto header = [this, size](qsizetype at, quint16* type, qsizetype* length) {
    if (at + 4 > size) endedEarly();
    const QByteArrayView head = stream_.sliced(at, 4);
    *type = static_cast<quint16>(quint8(head[0]) | (quint8(head[1]) << 8));
    *length = quint8(head[2]) | (quint8(head[3]) << 8);
    if (at + 4 + *length > size) endedEarly();
  };
  qsizetype length = 0;
  header(pos_, &r.type, &length);
  check(r.type, length, pos_);
  r.where = &where_;
  r.offset = pos_;
  r.breaks.clear();
  r.data = stream_.sliced(pos_ + 4, length);
  pos_ += 4 + length;
  // Only texts run on into continuations; other records' continuations
  // (drawings and the like) are passed over as records of their own.
  const bool joins = r.type == kSst || r.type == kString || r.type == kLabel || r.type == kRString;
  if (!joins) return true;
  bool first = true;
  for (;;) {
    quint16 type = 0;
    if (pos_ + 4 > size) break;
    header(pos_, &type, &length);
    if (type != kContinue) break;
    if (length > kMaxRecordBytes) misplaced(pos_);
    if (first) {
      joined_.clear();
      joined_.append(r.data.data(), r.data.size());
      first = false;
    }
    r.breaks.push_back(joined_.size());
    joined_.append(stream_.sliced(pos_ + 4, length));
    pos_ += 4 + length;
  }
  if (!first) r.data = QByteArrayView(joined_);
  return true;
}

TextReader::TextReader(const Record& r, qsizetype at, const CodePage* codePage)
    : r_(r), pos_(at), codePage_(codePage) {}

qsizetype TextReader::nextBreak() const {
  const auto it = std::upper_bound(r_.breaks.begin(), r_.breaks.end(), pos_);
  return it == r_.breaks.end() ? r_.size() : *it;
}

QString TextReader::text(bool shortLength) {
  QString out;
  appendText(out, shortLength);
  return out;
}

void TextReader::appendText(QString& out, bool shortLength) {
  qsizetype count = shortLength ? r_.u8(pos_) : r_.u16(pos_);
  pos_ += shortLength ? 1 : 2;
  if (codePage_) {
    // Bytes in the code page; a continuation adds nothing of its own.
    if (pos_ + count > r_.size()) r_.cutShort();
    out += codePage_->decode(r_.data.sliced(pos_, count));
    pos_ += count;
    return;
  }
  const quint8 flags = r_.u8(pos_++);
  const quint16 runs = (flags & 0x08) ? r_.u16(pos_) : 0;
  if (flags & 0x08) pos_ += 2;
  const quint32 extra = (flags & 0x04) ? r_.u32(pos_) : 0;
  if (flags & 0x04) pos_ += 4;
  bool wide = flags & 0x01;
  // A text whose header fills its record to the end has its characters in
  // the continuation, which says first how wide they are.
  if (count > 0 && std::binary_search(r_.breaks.begin(), r_.breaks.end(), pos_)) wide = r_.u8(pos_++) & 0x01;
  while (count > 0) {
    // The characters up to the next continuation.
    const qsizetype end = nextBreak();
    const qsizetype width = wide ? 2 : 1;
    const qsizetype fits = std::min<qsizetype>(count, (end - pos_) / width);
    const char* p = r_.data.data() + pos_;
    if (wide) {
      for (qsizetype i = 0; i < fits; ++i) out += QChar(qFromLittleEndian<quint16>(p + 2 * i));
    } else {
      out += QLatin1String(p, fits);
    }
    pos_ += fits * width;
    count -= fits;
    if (count > 0) {
      // A continuation says again how wide its characters are.
      if (pos_ != end || end >= r_.size()) r_.cutShort();
      wide = r_.u8(pos_++) & 0x01;
    }
  }
  pos_ += 4 * qsizetype(runs) + qsizetype(extra);
}

double rkNumber(quint32 rk) {
  double value = 0;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<qint32>(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

}  // namespace lorvane::biff
