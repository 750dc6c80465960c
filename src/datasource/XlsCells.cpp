/*
 * Reads cell texts from a legacy binary workbook (.xls). The constructor loads the file, opens its
 * compound-file container to find the "Workbook" or "Book" stream, then scans the workbook's
 * global records for the 1904 date flag, each sheet's offset, which styles show dates, and the
 * shared string table. sheetCells then walks one sheet's records from that stored offset and turns
 * formula, label and shared-string records into entries keyed by (row, column). Formula cells that
 * store a number while their tokens end in a text are marked as not stored; shared formulas and
 * references are settled only after the whole sheet is read. Every structural problem throws
 * AppError through damaged.
 */
#include "datasource/XlsCells.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "datasource/SheetValues.h"
#include "datasource/SourceRecords.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// Every check below ends here; being [[noreturn]], it can close a branch that would otherwise need
// a value.
[[noreturn]] void damaged(const QString& what) {
  throw AppError(kSourceError, "The workbook is damaged: " + what);
}

// Larger .xls files are not read; the format holds at most 65,536 rows of
// 256 columns, far below it.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

// Little-endian read with a bounds check, e.g. bytes 0x34 0x12 give 0x1234; a read past the end
// throws instead of touching memory.
quint16 u16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) damaged("a record is cut short.");
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 u32(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 4 > b.size()) damaged("a record is cut short.");
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// --- the compound file that holds the workbook stream ----------------------

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Parses the container header, builds the sector allocation table and the directory at
// construction, and reads streams from them on request.
class CompoundFile {
 public:
  explicit CompoundFile(QByteArray data) : data_(std::move(data)) {
    // The container must hold at least its 512-byte header and begin with the 8-byte signature.
    if (data_.size() < 512 || !data_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) damaged("it is not a workbook.");
    // The sector shift at 0x1E: 9 gives 512-byte sectors and 12 gives 4096-byte ones.
    const int shift = u16(data_, 0x1E);
    if (shift != 9 && shift != 12) damaged("its sector size is not known.");
    sectorSize_ = qsizetype(1) << shift;
    // The mini sector size must lie between 8 bytes and one sector, e.g. a shift of 6 gives 64.
    miniSize_ = qsizetype(1) << u16(data_, 0x20);
    if (miniSize_ < 8 || miniSize_ > sectorSize_) damaged("its mini sector size is not known.");
    // Streams smaller than this cutoff are kept in the mini stream rather than in ordinary
    // sectors.
    miniCutoff_ = u32(data_, 0x38);
    // The sectors of the allocation table: 109 listed in the header, the
    // rest in a chain of list sectors.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
      const quint32 s = u32(data_, 0x4C + 4 * i);
      // Values from 0xFFFFFFFA up are markers, not sector numbers, so they are skipped.
      if (s < 0xFFFFFFFA) fatSectors.push_back(s);
    }
    quint32 list = u32(data_, 0x44);
    // A chain of list sectors can visit no more sectors than the file holds; more means a cycle.
    for (qsizetype guard = 0; list < 0xFFFFFFFA; ++guard) {
      if (guard > sectorCount()) damaged("its allocation list loops.");
      const qsizetype at = offsetOf(list);
      // Each list sector holds sectorSize/4 - 1 entries and links to the next one in its last
      // word: with 512-byte sectors, 127 entries and a link.
      const qsizetype per = sectorSize_ / 4 - 1;
      for (qsizetype i = 0; i < per; ++i) {
        const quint32 s = u32(data_, at + 4 * i);
        if (s < 0xFFFFFFFA) fatSectors.push_back(s);
      }
      list = u32(data_, at + 4 * per);
    }
    for (const quint32 s : fatSectors) {
      const qsizetype at = offsetOf(s);
      // fat_ joins every table sector in order, so fat_[s] is the sector that follows s in its
      // chain.
      for (qsizetype i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(data_, at + 4 * i));
    }
    // The directory's size is not recorded, so its whole chain is read (-1).
    const QByteArray directory = chain(fat_, u32(data_, 0x30), -1, false);
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
      // The name length at 0x40 counts bytes including the terminating null and is capped at 64;
      // nameBytes / 2 - 1 drops the terminator, so a name stored in 18 bytes gives 8 characters.
      const int nameBytes = std::min<int>(u16(directory, at + 0x40), 64);
      const int type = static_cast<unsigned char>(directory[at + 0x42]);
      Entry e;
      e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                  std::max(0, nameBytes / 2 - 1));
      e.type = type;
      e.start = u32(directory, at + 0x74);
      e.size = u32(directory, at + 0x78);
      entries_.push_back(e);
    }
    // entries_[0] is taken as the root, whose chain stream() reads as the mini stream.
    if (entries_.empty()) damaged("it has no directory.");
  }

  // The stream of that name (letter case ignored); empty when there is none.
  QByteArray stream(const QString& name, bool* found) {
    *found = false;
    // Only entries of type 2 (streams) are matched.
    for (const Entry& e : entries_) {
      if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
      *found = true;
      // Some writers keep a small stream in ordinary sectors and give the
      // file no mini stream at all.
      if (e.size >= miniCutoff_ || entries_[0].start == kEndOfChain || entries_[0].size == 0)
        return chain(fat_, e.start, e.size, false);
      // Small streams live in the mini stream, kept in the root's chain.
      if (miniFat_.empty()) {
        // The mini table and mini stream are read on the first small stream and kept for later
        // calls.
        const QByteArray table = chain(fat_, u32(data_, 0x3C), -1, false);
        for (qsizetype i = 0; i + 4 <= table.size(); i += 4) miniFat_.push_back(u32(table, i));
        miniStream_ = chain(fat_, entries_[0].start, entries_[0].size, false);
      }
      return chain(miniFat_, e.start, e.size, true);
    }
    return {};
  }

 private:
  // One 128-byte directory entry: its name, type, first sector and byte size.
  struct Entry {
    QString name;
    int type = 0;
    quint32 start = 0;
    qint64 size = 0;
  };

  qsizetype sectorCount() const { return data_.size() / sectorSize_; }
  qsizetype offsetOf(quint32 sector) const {
    // Sector n starts after the header sector, at (n + 1) * sectorSize: sector 0 with 512-byte
    // sectors lies at byte 512.
    const qsizetype at = (qsizetype(sector) + 1) * sectorSize_;
    if (at + sectorSize_ > data_.size()) damaged("a sector lies beyond the end of the file.");
    return at;
  }

  // The bytes of a chain of sectors (mini sectors with `mini`), cut to
  // `size` when it is not -1.
  QByteArray chain(const std::vector<quint32>& table, quint32 start, qint64 size, bool mini) const {
    QByteArray out;
    const qsizetype unit = mini ? miniSize_ : sectorSize_;
    // The reservation is capped at the file's size, so a huge claimed stream size cannot reserve
    // more.
    if (size > 0) out.reserve(static_cast<qsizetype>(std::min<qint64>(size, data_.size())));
    quint32 s = start;
    // Reading stops at the end-of-chain marker or once enough bytes are gathered; a sector past
    // the table, or more steps than the table has entries, means a broken chain.
    for (qsizetype guard = 0; s != kEndOfChain && (size < 0 || out.size() < size); ++guard) {
      if (s >= table.size() || guard > static_cast<qsizetype>(table.size())) damaged("a stream's chain is broken.");
      if (mini) {
        const qsizetype at = qsizetype(s) * unit;
        if (at + unit > miniStream_.size()) damaged("a small stream lies beyond its container.");
        out.append(miniStream_.constData() + at, unit);
      } else {
        out.append(data_.constData() + offsetOf(s), unit);
      }
      s = table[s];
    }
    // Whole units are always appended, so the result is cut to the stated size: a 100-byte stream
    // read in 64-byte mini sectors gives 128 bytes, cut to 100.
    if (size >= 0) {
      if (out.size() < size) damaged("a stream is shorter than it says.");
      out.truncate(static_cast<qsizetype>(size));
    }
    return out;
  }

  QByteArray data_;
  qsizetype sectorSize_ = 512, miniSize_ = 64;
  quint32 miniCutoff_ = 4096;
  std::vector<quint32> fat_, miniFat_;
  QByteArray miniStream_;
  std::vector<Entry> entries_;
};

// --- records -----------------------------------------------------------------

enum : quint16 {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kContinue = 0x003C,
  kBoundSheet = 0x0085,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kLabel = 0x0204,
  kString = 0x0207,
  kFormat = 0x041E,
  kSharedFormula = 0x04BC,
  kBof = 0x0809,
};

// One record with the CONTINUE records after it: their data joined, and
// where each continuation begins (a text cut there starts again with its
// flags byte).
struct Record {
  quint16 type = 0;
  QByteArray data;
  std::vector<qsizetype> breaks;
};

// Walks records of the form: 2-byte type, 2-byte length, data. s_ is a reference, so the stream
// given must outlive the reader.
class RecordStream {
 public:
  RecordStream(const QByteArray& stream, qsizetype at) : s_(stream), pos_(at) {}

  bool next(Record& r) {
    if (pos_ + 4 > s_.size()) return false;
    r.type = u16(s_, pos_);
    qsizetype length = u16(s_, pos_ + 2);
    if (pos_ + 4 + length > s_.size()) damaged("a record runs past the end of the workbook.");
    r.data = s_.mid(pos_ + 4, length);
    r.breaks.clear();
    pos_ += 4 + length;
    // Each CONTINUE record that follows is appended to the data, and its starting offset in the
    // joined data goes into breaks.
    while (pos_ + 4 <= s_.size() && u16(s_, pos_) == kContinue) {
      length = u16(s_, pos_ + 2);
      if (pos_ + 4 + length > s_.size()) damaged("a record runs past the end of the workbook.");
      r.breaks.push_back(r.data.size());
      r.data.append(s_.constData() + pos_ + 4, length);
      pos_ += 4 + length;
    }
    return true;
  }

 private:
  const QByteArray& s_;
  qsizetype pos_;
};

// Reads the texts of a record from `at` on.
class TextReader {
 public:
  TextReader(const Record& r, qsizetype at) : r_(r), pos_(at) {}

  // A text with a 16-bit length (or 8-bit with `shortLength`), its flags
  // and its characters, skipping rich-text runs and phonetic data.
  QString text(bool shortLength = false) {
    // (pos_ += 2) - 2 reads the field at the old position and moves past it in one step.
    qsizetype count = shortLength ? byte() : u16(r_.data, (pos_ += 2) - 2);
    const quint8 flags = byte();
    // Flag 0x08 adds a count of rich-text runs, 0x04 a phonetic block size, and 0x01 marks
    // two-byte characters.
    const quint16 runs = (flags & 0x08) ? u16(r_.data, (pos_ += 2) - 2) : 0;
    const quint32 extra = (flags & 0x04) ? u32(r_.data, (pos_ += 4) - 4) : 0;
    bool wide = flags & 0x01;
    QString out;
    out.reserve(count);
    while (count > 0) {
      // The characters up to the next continuation.
      const qsizetype end = nextBreak();
      const qsizetype width = wide ? 2 : 1;
      // The characters that fit before the next break: 10 two-byte characters with 8 bytes left
      // take 4 now and 6 after the break.
      const qsizetype fits = std::min<qsizetype>(count, (end - pos_) / width);
      if (pos_ + fits * width > r_.data.size()) damaged("a text is cut short.");
      for (qsizetype i = 0; i < fits; ++i) {
        const char* p = r_.data.constData() + pos_ + i * width;
        out += wide ? QChar(qFromLittleEndian<quint16>(p)) : QChar(static_cast<unsigned char>(*p));
      }
      pos_ += fits * width;
      count -= fits;
      if (count > 0) {
        // A split text must end exactly at a break; the piece after it begins with a flags byte
        // that states the character width again.
        if (pos_ != end || end >= r_.data.size()) damaged("a text is cut short.");
        wide = byte() & 0x01;  // a continuation says again how wide its characters are
      }
    }
    // Rich-text runs take 4 bytes each and the phonetic block takes extra bytes; skipping both
    // puts pos_ on the next text.
    pos_ += 4 * qsizetype(runs) + extra;
    return out;
  }

  qsizetype position() const { return pos_; }

 private:
  quint8 byte() {
    if (pos_ >= r_.data.size()) damaged("a text is cut short.");
    return static_cast<quint8>(r_.data[pos_++]);
  }
  // The first break after pos_, or the end of the data when none is left.
  qsizetype nextBreak() const {
    for (const qsizetype b : r_.breaks)
      if (b > pos_) return b;
    return r_.data.size();
  }

  const Record& r_;
  qsizetype pos_;
};

// What a formula's last step gives, as far as its tokens tell.
enum class FormulaResult { Unknown, Text, Shared, Reference };

// Functions whose result is always a text.
bool isTextFunction(int index) {
  // A linear search; the list is short.
  static const int text[] = {13, 14, 30, 31, 48, 111, 112, 113, 114, 115, 116, 118, 119, 120, 130, 162, 336};
  return std::find(std::begin(text), std::end(text), index) != std::end(text);
}

// Follows the parsed formula in `tokens` to its last step. A shared
// formula's cell says where its tokens are kept (`sharedAt`).
FormulaResult lastStep(const QByteArray& tokens, std::pair<int, int>* sharedAt = nullptr,
                       std::pair<int, int>* refersTo = nullptr) {
  // Each token is identified and skipped by the size of its operands; the last recognised token
  // decides the result. Tokens from 0x20 up fold their class bits, so 0x44 and 0x64 both become
  // 0x24.
  FormulaResult result = FormulaResult::Unknown;
  qsizetype i = 0;
  auto at = [&](qsizetype k) { return k < tokens.size() ? static_cast<unsigned char>(tokens[k]) : 0; };
  while (i < tokens.size()) {
    const int ptg = at(i);
    const int base = ptg < 0x20 ? ptg : ((ptg & 0x1F) | 0x20);
    qsizetype size = 0;
    switch (base) {
      case 0x01:
        // The shared formula's anchor (row, column) later serves as the key into sheetCells'
        // sharedTokens.
        if (sharedAt) *sharedAt = {at(i + 1) | (at(i + 2) << 8), at(i + 3) | (at(i + 4) << 8)};
        return FormulaResult::Shared;
      case 0x02: return FormulaResult::Unknown;
      case 0x15: i += 1; continue;  // parentheses change nothing
      // A literal text: a length byte and a flags byte, then its characters at one or two bytes
      // each.
      case 0x17: size = 2 + at(i + 1) * ((at(i + 2) & 1) ? 2 : 1); result = FormulaResult::Text; break;
      case 0x08: result = FormulaResult::Text; break;  // &
      case 0x19: {
        const int flags = at(i + 1);
        const int count = at(i + 2) | (at(i + 3) << 8);
        // Three bytes, plus a jump table of count + 1 two-byte entries when flag 0x04 is set:
        // count 2 skips 3 + 6 = 9 bytes. Other flags leave the result as it was.
        size = 3 + ((flags & 0x04) ? 2 * (count + 1) : 0);
        if (flags & 0x10) result = FormulaResult::Unknown;  // a sum
        i += 1 + size;
        continue;
      }
      case 0x1C: case 0x1D: size = 1; result = FormulaResult::Unknown; break;
      case 0x1E: size = 2; result = FormulaResult::Unknown; break;
      case 0x1F: size = 8; result = FormulaResult::Unknown; break;
      case 0x21: size = 2; result = isTextFunction(at(i + 1) | (at(i + 2) << 8)) ? FormulaResult::Text : FormulaResult::Unknown; break;
      case 0x22: size = 3; result = isTextFunction((at(i + 2) | (at(i + 3) << 8)) & 0x7FFF) ? FormulaResult::Text : FormulaResult::Unknown; break;
      case 0x20: size = 7; result = FormulaResult::Unknown; break;
      case 0x24:
        size = 4;
        result = FormulaResult::Reference;
        // The row, and the column with its top two flag bits masked off by 0x3FFF.
        if (refersTo) *refersTo = {at(i + 1) | (at(i + 2) << 8), (at(i + 3) | (at(i + 4) << 8)) & 0x3FFF};
        break;
      case 0x23: case 0x2A: case 0x2C: size = 4; result = FormulaResult::Unknown; break;
      case 0x25: case 0x2B: case 0x2D: size = 8; result = FormulaResult::Unknown; break;
      case 0x26: case 0x27: case 0x28: size = 6; result = FormulaResult::Unknown; break;
      case 0x29: size = 2; result = FormulaResult::Unknown; break;
      case 0x39: case 0x3A: case 0x3C: size = 6; result = FormulaResult::Unknown; break;
      case 0x3B: case 0x3D: size = 10; result = FormulaResult::Unknown; break;
      default:
        // Tokens 0x03 to 0x16 not matched above carry no operands, so only the result is reset.
        if (base >= 0x03 && base <= 0x16) {
          result = FormulaResult::Unknown;
          break;
        }
        // The size of an unknown token is unknown, so the rest of the tokens cannot be walked.
        return FormulaResult::Unknown;  // a token not known here
    }
    i += 1 + size;
  }
  return result;
}

// Attached to cells whose shown text the file does not hold.
const char* const kTextNotStored =
    "holds a formula whose text the workbook does not store. Save the workbook as .xlsx and choose that file";

// Unknown codes give an empty text, which sheetCells marks as unreadable.
QString errorText(int code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return {};
  }
}

}  // namespace

XlsCellReader::XlsCellReader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw AppError(kSourceError, "The workbook " + path + " cannot be opened.");
  // The size is checked before reading, so at most kMaxFileBytes are ever read.
  if (file.size() > kMaxFileBytes)
    throw AppError(kSourceError, QString("The workbook is too large to import: it is larger than %1 MB.")
                                     .arg(kMaxFileBytes / (1024 * 1024)));
  CompoundFile compound(file.read(kMaxFileBytes));
  bool found = false;
  stream_ = compound.stream("Workbook", &found);
  if (!found) stream_ = compound.stream("Book", &found);
  if (!found) damaged("it has no workbook stream.");

  RecordStream records(stream_, 0);
  Record r;
  if (!records.next(r) || r.type != kBof) damaged("it does not begin as a workbook does.");
  // Only the current binary format is read here; older files keep what
  // the general reader gives.
  if (u16(r.data, 0) != 0x0600) return;
  std::map<int, bool> formatIsDate;
  // The global records end at the first EOF; the sheets after it are reached through their stored
  // offsets.
  while (records.next(r) && r.type != kEof) {
    switch (r.type) {
      case kDateMode: from1904_ = u16(r.data, 0) == 1; break;
      case kBoundSheet: {
        TextReader name(r, 6);
        // The offset of the sheet's BOF lies at 0 and its name at 6 with an 8-bit length; for a
        // repeated name, the last one wins.
        sheets_[name.text(true)] = u32(r.data, 0);
        break;
      }
      case kFormat: {
        TextReader code(r, 2);
        formatIsDate[u16(r.data, 0)] = isDateFormatCode(code.text());
        break;
      }
      case kXf: {
        const int format = u16(r.data, 2);
        const auto it = formatIsDate.find(format);
        // Styles are pushed in the file's order, so a cell's style index indexes dateStyles_; a
        // format defined in the file takes precedence over a built-in one.
        dateStyles_.push_back(it != formatIsDate.end() ? it->second : isBuiltInDateFormat(format));
        break;
      }
      case kSst: {
        const quint32 unique = u32(r.data, 4);
        TextReader texts(r, 8);
        // The unique count sits at 4; reading also stops at the end of the data when fewer texts
        // are present.
        for (quint32 i = 0; i < unique && texts.position() < r.data.size(); ++i) strings_ << texts.text();
        break;
      }
      default: break;
    }
  }
}

XlsSheetCells XlsCellReader::sheetCells(const QString& sheet) const {
  XlsSheetCells cells;
  const auto at = sheets_.find(sheet);
  if (at == sheets_.end()) return cells;
  RecordStream records(stream_, at->second);
  Record r;
  if (!records.next(r) || r.type != kBof) damaged("the sheet '" + sheet + "' does not begin as a sheet does.");
  // The row sits at byte 0 and the column at byte 2 of each cell record.
  auto place = [&](const Record& rec) { return std::make_pair(int(u16(rec.data, 0)), int(u16(rec.data, 2))); };
  auto numberText = [this](double value, int style) {
    if (style >= 0 && style < static_cast<int>(dateStyles_.size()) && dateStyles_[static_cast<size_t>(style)])
      return serialDateText(from1904_ ? value + 1462 : value);
    return formatNumber(value);
  };
  // The cell whose text result comes in the next STRING record; each formula record clears it.
  std::pair<int, int> awaitingText{-1, -1};
  // Cells whose tokens end in a text but whose stored result is a number:
  // the workbook does not hold what they show. Shared formulas are looked
  // up once their tokens have been read.
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> sharedNumbers;
  std::map<std::pair<int, int>, QByteArray> sharedTokens;
  // Cells that show another cell of the sheet and store a number.
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> numberReferences;
  // A 2-byte token length at `at`, then the tokens; a record too short for the length gives no
  // tokens.
  auto tokensOf = [](const Record& rec, qsizetype at) {
    if (at + 2 > rec.data.size()) return QByteArray();
    return rec.data.mid(at + 2, u16(rec.data, at));
  };
  while (records.next(r) && r.type != kEof) {
    switch (r.type) {
      case kFormula: {
        const auto cell = place(r);
        awaitingText = {-1, -1};
        // Too short to hold a result: the cell is marked as a formula but unreadable.
        if (r.data.size() < 14) {
          cells[cell] = {QString(), false, true};
          break;
        }
        // The result occupies bytes 6 to 13: 0xFFFF in bytes 12 and 13 marks a non-number whose
        // kind is in byte 6; otherwise the 8 bytes are a double.
        if (u16(r.data, 12) != 0xFFFF) {
          double value = 0;
          // Copying the bytes avoids an unaligned read; the value is then converted from
          // little-endian.
          std::memcpy(&value, r.data.constData() + 6, sizeof value);
          value = qFromLittleEndian(value);
          cells[cell] = {numberText(value, u16(r.data, 4)), true, true};
          std::pair<int, int> shared, target;
          // Both out-pairs are filled only for the matching result; the token length sits at 20.
          const FormulaResult step = lastStep(tokensOf(r, 20), &shared, &target);
          if (step == FormulaResult::Text) cells[cell] = {QString(), false, true, kTextNotStored};
          else if (step == FormulaResult::Shared) sharedNumbers.push_back({cell, shared});
          else if (step == FormulaResult::Reference) numberReferences.push_back({cell, target});
          break;
        }
        const int kind = static_cast<unsigned char>(r.data[6]);
        const int code = static_cast<unsigned char>(r.data[8]);
        if (kind == 0) {
          // The text follows in a record of its own.
          cells[cell] = {QString(), false, true};
          awaitingText = cell;
        } else if (kind == 1) {
          cells[cell] = {code ? QStringLiteral("True") : QStringLiteral("False"), true, true};
        } else if (kind == 2) {
          const QString text = errorText(code);
          cells[cell] = {text, !text.isEmpty(), true};
        } else if (kind == 3) {
          // Kind 3 is an empty text, which counts as readable.
          cells[cell] = {QStringLiteral(""), true, true};
        } else {
          cells[cell] = {QString(), false, true};
        }
        break;
      }
      case kString:
        // A STRING record counts only right after a formula whose result is text.
        if (awaitingText.first >= 0) {
          TextReader text(r, 0);
          cells[awaitingText] = {text.text(), true, true};
          awaitingText = {-1, -1};
        }
        break;
      case kSharedFormula:
        if (r.data.size() >= 10)
          sharedTokens[{u16(r.data, 0), static_cast<unsigned char>(r.data[4])}] = tokensOf(r, 8);
        break;
      case kLabel:
      case kRString: {
        TextReader text(r, 6);
        // The text lies at 6 with a 16-bit length; any formatting runs after it are not read.
        cells[place(r)] = {text.text(), true};
        break;
      }
      case kLabelSst: {
        const quint32 index = u32(r.data, 6);
        // An index beyond the table gives an unreadable cell rather than a throw.
        if (index < static_cast<quint32>(strings_.size())) cells[place(r)] = {strings_[index], true};
        else cells[place(r)] = {QString(), false};
        break;
      }
      default: break;
    }
  }
  // A number stored for a cell that shows a text cell is not what it shows.
  for (const auto& [cell, target] : numberReferences) {
    // Done after the loop because the shown cell may come later in the sheet; a readable
    // non-formula entry is a label or a shared text, so the stored number is not what the cell
    // shows.
    const auto shown = cells.find(target);
    if (shown != cells.end() && !shown->second.formula && shown->second.readable)
      cells[cell] = {QString(), false, true, kTextNotStored};
  }
  // Shared tokens can appear after the cells that use them, so the lookup waits until the whole
  // sheet is read.
  for (const auto& [cell, shared] : sharedNumbers) {
    const auto tokens = sharedTokens.find(shared);
    if (tokens != sharedTokens.end() && lastStep(tokens->second) == FormulaResult::Text)
      cells[cell] = {QString(), false, true, kTextNotStored};
  }
  return cells;
}

}  // namespace lorvane
