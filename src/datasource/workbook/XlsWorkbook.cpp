#include "datasource/workbook/XlsWorkbook.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "datasource/workbook/BiffRecords.h"
#include "datasource/workbook/CompoundFile.h"
#include "datasource/workbook/SheetValues.h"
#include "datasource/engine/SourceRecords.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

using namespace biff;

[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }
[[noreturn]] void damaged(const QString& what) { fail("The workbook is damaged: " + what); }

// Larger .xls files are not read; the format holds at most 65,536 rows of
// 256 columns, far below it.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
// Column IV, the last the format has.
constexpr int kLastColumn = 255;

QString columnLetters(int col) {
  QString letters;
  for (int n = col; n > 0; n = (n - 1) / 26) letters.prepend(QChar('A' + (n - 1) % 26));
  return letters;
}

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

// --- formula tokens ----------------------------------------------------------

// What a formula's last step gives, as far as its tokens tell: a text, a
// number, truth value or error (never a text), the tokens of a shared
// formula, a reference to one cell, or what cannot be told.
enum class FormulaResult { Unknown, Text, NotText, Shared, Reference };

// Functions whose result is always a text.
bool isTextFunction(int index) {
  static const int text[] = {13, 14, 30, 31, 48, 111, 112, 113, 114, 115, 116, 118, 119, 120, 130, 162, 336};
  return std::find(std::begin(text), std::end(text), index) != std::end(text);
}

// Common functions whose result is a number or a truth value, never a text:
// COUNT, ISNA, ISERROR, SUM, AVERAGE, MIN, MAX, ROW, COLUMN, PI to ROUND,
// LEN, VALUE, TRUE to MOD, RAND, DATE to NOW, COUNTA, PRODUCT, ROUNDUP,
// ROUNDDOWN, TODAY, SUMIF and COUNTIF.
bool isNumberFunction(int index) {
  static const int number[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  19, 20, 21, 22,  23,  24,  25,  26,  27,  32,  33,
                               34, 35, 36, 37, 38, 39, 63, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 169, 183, 212, 213,
                               221, 345, 346};
  return std::find(std::begin(number), std::end(number), index) != std::end(number);
}

FormulaResult functionResult(int index) {
  if (isTextFunction(index)) return FormulaResult::Text;
  return isNumberFunction(index) ? FormulaResult::NotText : FormulaResult::Unknown;
}

// Follows the parsed formula (BIFF8 tokens) to its last step. A shared
// formula's cell says where its tokens are kept (`sharedAt`), a reference
// which cell it shows (`refersTo`).
FormulaResult lastStep(QByteArrayView tokens, std::pair<int, int>* sharedAt = nullptr,
                       std::pair<int, int>* refersTo = nullptr) {
  FormulaResult result = FormulaResult::Unknown;
  qsizetype i = 0;
  auto at = [&](qsizetype k) { return k < tokens.size() ? static_cast<unsigned char>(tokens[k]) : 0; };
  while (i < tokens.size()) {
    const int ptg = at(i);
    const int base = ptg < 0x20 ? ptg : ((ptg & 0x1F) | 0x20);
    qsizetype size = 0;
    switch (base) {
      case 0x01:
        if (sharedAt) *sharedAt = {at(i + 1) | (at(i + 2) << 8), at(i + 3) | (at(i + 4) << 8)};
        return FormulaResult::Shared;
      case 0x02: return FormulaResult::Unknown;
      case 0x15: i += 1; continue;  // parentheses change nothing
      case 0x17: size = 2 + at(i + 1) * ((at(i + 2) & 1) ? 2 : 1); result = FormulaResult::Text; break;
      case 0x08: result = FormulaResult::Text; break;  // &
      case 0x19: {
        const int flags = at(i + 1);
        const int count = at(i + 2) | (at(i + 3) << 8);
        size = 3 + ((flags & 0x04) ? 2 * (count + 1) : 0);
        if (flags & 0x10) result = FormulaResult::NotText;  // a sum
        i += 1 + size;
        continue;
      }
      case 0x1C: case 0x1D: size = 1; result = FormulaResult::NotText; break;  // an error, a truth value
      case 0x1E: size = 2; result = FormulaResult::NotText; break;
      case 0x1F: size = 8; result = FormulaResult::NotText; break;
      case 0x21: size = 2; result = functionResult(at(i + 1) | (at(i + 2) << 8)); break;
      case 0x22: size = 3; result = functionResult((at(i + 2) | (at(i + 3) << 8)) & 0x7FFF); break;
      case 0x20: size = 7; result = FormulaResult::Unknown; break;
      case 0x24:
        size = 4;
        result = FormulaResult::Reference;
        if (refersTo) *refersTo = {at(i + 1) | (at(i + 2) << 8), (at(i + 3) | (at(i + 4) << 8)) & 0x3FFF};
        break;
      case 0x23: case 0x2A: case 0x2C: size = 4; result = FormulaResult::Unknown; break;
      case 0x25: case 0x2B: case 0x2D: size = 8; result = FormulaResult::Unknown; break;
      case 0x26: case 0x27: case 0x28: size = 6; result = FormulaResult::Unknown; break;
      case 0x29: size = 2; result = FormulaResult::Unknown; break;
      case 0x39: case 0x3A: case 0x3C: size = 6; result = FormulaResult::Unknown; break;
      case 0x3B: case 0x3D: size = 10; result = FormulaResult::Unknown; break;
      default:
        // Arithmetic, comparisons, minus and percent give numbers and truth
        // values; the other operators references.
        if ((base >= 0x03 && base <= 0x07) || (base >= 0x09 && base <= 0x0E) || base == 0x13 || base == 0x14) {
          result = FormulaResult::NotText;
          break;
        }
        if (base >= 0x03 && base <= 0x16) {
          result = FormulaResult::Unknown;
          break;
        }
        return FormulaResult::Unknown;  // a token not known here
    }
    i += 1 + size;
  }
  return result;
}

// A FORMULA record's flags: its result is to be worked out always, and
// when the workbook opens.
constexpr quint16 kWorkedOutAlwaysAndOnOpen = 0x0003;

const char* const kTextNotStored =
    "holds a formula whose text the workbook does not store. Save the workbook as .xlsx and choose that file";

[[noreturn]] void olderThanExcel5() {
  fail("The workbook is in a format older than Excel 5.0 and cannot be read. Save the workbook as .xlsx and "
       "choose that file.");
}

// --- the part before the sheets ----------------------------------------------

struct SheetEntry {
  QString name;
  quint32 offset = 0;
  int listed = 0;  // its place in the workbook's list of sheets
  bool worksheet = true;  // not a chart or macro sheet
};

// Whether a file that is read by its Excel 5.0/95 stream also holds an
// Excel 97 one that its directory no longer names as such: an entry called
// "Workbook" that is no stream, or a stream of another name that begins as
// an Excel 97 workbook does.
bool holdsNewerStreamUnnamed(const CompoundFile& compound) {
  if (compound.hasEntry("Workbook")) return true;
  for (const QString& name : compound.streamNames()) {
    if (name.compare("Book", Qt::CaseInsensitive) == 0) continue;
    const QByteArray head = compound.stream(name).bytes.left(8);
    // A BOF record of the workbook's first part, for Excel 97.
    if (head.size() == 8 && head.startsWith("\x09\x08") && quint8(head[2]) >= 8 && head[3] == 0 &&
        head.mid(4) == QByteArray("\x00\x06\x05\x00", 4))
      return true;
  }
  return false;
}

// The workbook's stream and what its first part says: the sheets, the
// shared texts, the number formats and the date system.
class XlsBook {
 public:
  explicit XlsBook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail("The workbook " + path + " cannot be opened.");
    if (isOlderWorkbook(file.peek(8))) olderThanExcel5();
    if (file.size() > kMaxFileBytes)
      fail(QString("The workbook is too large to import: it is larger than %1 MB.").arg(kMaxFileBytes / (1024 * 1024)));
    const CompoundFile compound(file.read(file.size()));
    file.close();
    // A file that holds both formats is read by the newer one. The older
    // copy beside it has only the characters of one code page: where the
    // directory lost the newer stream, the copy is not read in its place.
    const bool newer = compound.hasStream("Workbook");
    if (!newer && !compound.hasStream("Book")) damaged("it has no workbook stream.");
    if (!newer && holdsNewerStreamUnnamed(compound))
      damaged("the directory entry of its Excel 97 workbook stream is broken (the older Excel 5.0/95 copy the file "
              "also holds was not read: its texts may have lost characters).");
    CompoundFile::Stream s = compound.stream(newer ? "Workbook" : "Book");
    stream = std::move(s.bytes);
    damage = std::move(s.damage);
    readGlobals();
  }

  // A number as the cell shows it: a date or time when its format is one.
  QString numberText(double value, int style) const {
    if (style >= 0 && style < static_cast<int>(styleShapes.size()))
      return shapedNumberText(value, styleShapes[static_cast<size_t>(style)], from1904);
    return formatNumber(value);
  }

  QByteArray stream;
  QString damage;  // why the stream ends early
  // The running import's stop, looked at while a sheet is read; none for a
  // book read outside an import.
  const ImportStop* stop = nullptr;
  bool biff8 = true;
  std::unique_ptr<CodePage> codePage;  // the texts' code page (BIFF5)
  bool from1904 = false;
  std::vector<SheetEntry> sheets;  // the worksheets
  std::vector<SheetEntry> listed;  // every sheet the workbook lists: also charts and macro sheets
  std::vector<NumberShape> styleShapes;  // by style (XF) index
  // The shared texts, one after another: text i runs from sharedStarts[i]
  // to sharedStarts[i + 1].
  QString sharedText;
  std::vector<qsizetype> sharedStarts{0};

  qsizetype sharedCount() const { return static_cast<qsizetype>(sharedStarts.size()) - 1; }
  QString shared(qsizetype i) const { return sharedText.mid(sharedStarts[i], sharedStarts[i + 1] - sharedStarts[i]); }

  // Refuses a sheet that begins where another does: it would give the
  // other sheet's rows.
  void checkStart(const SheetEntry& sheet) const {
    for (const SheetEntry& other : listed) {
      if (other.listed == sheet.listed || other.offset != sheet.offset) continue;
      const SheetEntry& first = other.listed < sheet.listed ? other : sheet;
      const SheetEntry& second = other.listed < sheet.listed ? sheet : other;
      damaged(QString("the sheets '%1' and '%2' both begin at byte %3 of its stream.")
                  .arg(first.name, second.name)
                  .arg(sheet.offset));
    }
  }

  // The sheet other than `sheet` that the workbook says begins at
  // `offset`; none when there is no such sheet.
  const SheetEntry* sheetAt(qsizetype offset, const SheetEntry& sheet) const {
    for (const SheetEntry& other : listed)
      if (other.listed != sheet.listed && other.offset == offset) return &other;
    return nullptr;
  }

 private:
  void readGlobals() {
    RecordReader records(stream, 0, QStringLiteral("its list of sheets"), damage);
    Record r;
    if (!records.next(r) || r.type != kBof) damaged("it does not begin as a workbook does.");
    const quint16 version = r.u16(0);
    if (version == 0x0500) biff8 = false;
    else if (version != 0x0600) olderThanExcel5();
    records.setBiff8(biff8);
    int codePageNumber = 1252;
    // Excel 5.0/95 sheet names and formats, read once the code page is known.
    std::vector<std::pair<QByteArray, quint32>> rawNames;
    std::vector<bool> worksheets;
    std::vector<std::pair<int, QByteArray>> rawFormats;
    std::map<int, QString> formats;
    std::vector<int> styleFormats;
    bool ended = false;
    while (!ended && records.next(r)) {
      switch (r.type) {
        case kEof: ended = true; break;
        case kFilePass: fail("The workbook is protected by a password and cannot be read.");
        case kCodePage: codePageNumber = r.u16(0); break;
        case kDateMode: from1904 = r.u16(0) == 1; break;
        case kBoundSheet: {
          // Charts and macro sheets hold no rows, but their records take
          // their own place in the stream.
          const quint32 offset = r.u32(0);
          worksheets.push_back((r.u16(4) >> 8) == 0);
          if (biff8) {
            listed.push_back({TextReader(r, 6, nullptr).text(true), offset});
          } else {
            const int count = r.u8(6);
            if (7 + count > r.size()) r.cutShort();
            rawNames.emplace_back(r.data.sliced(7, count).toByteArray(), offset);
          }
          break;
        }
        case kFormat: {
          const int index = r.u16(0);
          if (biff8) {
            formats[index] = TextReader(r, 2, nullptr).text();
          } else {
            const int count = r.u8(2);
            if (3 + count > r.size()) r.cutShort();
            rawFormats.emplace_back(index, r.data.sliced(3, count).toByteArray());
          }
          break;
        }
        case kXf: styleFormats.push_back(r.u16(2)); break;
        case kSst:
          if (biff8) readSharedTexts(r);
          break;
        default: break;
      }
    }
    if (!ended) records.endedEarly();
    if (!biff8) {
      codePage = std::make_unique<CodePage>(codePageNumber);
      for (const auto& [name, offset] : rawNames) listed.push_back({codePage->decode(name), offset});
      for (const auto& [index, code] : rawFormats) formats[index] = codePage->decode(code);
    }
    for (size_t i = 0; i < listed.size(); ++i) {
      listed[i].listed = static_cast<int>(i);
      listed[i].worksheet = worksheets[i];
      if (worksheets[i]) sheets.push_back(listed[i]);
    }
    styleShapes.reserve(styleFormats.size());
    for (const int format : styleFormats) {
      const auto it = formats.find(format);
      styleShapes.push_back(it != formats.end() ? numberFormatShape(it->second) : builtInNumberFormatShape(format));
    }
  }

  // The shared texts: never more than the record has bytes for, whatever
  // count it states.
  void readSharedTexts(const Record& r) {
    const quint32 unique = r.u32(4);
    TextReader texts(r, 8, nullptr);
    sharedStarts.reserve(std::min<size_t>(unique, static_cast<size_t>(r.size() / 3)) + 1);
    try {
      for (quint32 i = 0; i < unique && !texts.atEnd(); ++i) {
        texts.appendText(sharedText);
        sharedStarts.push_back(sharedText.size());
      }
    } catch (const AppError&) {
      damaged("its shared texts are cut short.");
    }
    // Bytes after the last text: a text's length or the count was damaged,
    // and a text would be read short.
    if (!texts.atEnd()) {
      const qsizetype at = texts.position();
      const auto headers = std::upper_bound(r.breaks.begin(), r.breaks.end(), at) - r.breaks.begin();
      const qsizetype end = r.offset + 4 + r.size() + 4 * static_cast<qsizetype>(r.breaks.size());
      damaged(QString("its shared texts end at byte %1 of its stream, short of the end of their record at byte %2.")
                  .arg(r.offset + 4 + at + 4 * headers)
                  .arg(end));
    }
  }
};

// --- the cells of a sheet ------------------------------------------------------

struct Cell {
  enum class Kind { Text, Number, Unreadable };
  int row = 0, col = 0;
  Kind kind = Kind::Text;
  QString text;  // texts, True/False, errors
  qsizetype shared = -1, sharedLength = 0;  // a shared text, by its index
  double number = 0;
  int style = 0;
  QString problem;  // why it cannot be read; empty for the plain message
  bool plainText = false;  // a text cell, not a formula
  // A formula whose result the workbook does not hold: it shows nothing,
  // but takes its place in the sheet.
  bool resultless = false;
  // A formula whose stored result is an empty text (BIFF8); `cannotBeText`
  // when its last step gives a number or a truth value, so that the empty
  // text stands in for a result not worked out.
  bool emptyResult = false, cannotBeText = false;
  // A formula whose stored number may stand for a text (BIFF8): a
  // reference to the cell `key`, or a shared formula kept at `key`.
  enum class Check { None, Reference, Shared } check = Check::None;
  std::pair<int, int> key;

  bool holdsValue() const {
    return resultless || kind == Kind::Number ||
           (kind == Kind::Text && (shared >= 0 ? sharedLength > 0 : !text.isEmpty()));
  }
};

bool isCellRecord(quint16 type) {
  switch (type) {
    case kFormula: case kNumber: case kRk: case kMulRk: case kLabel: case kLabelSst: case kRString: case kBoolErr:
    case kBlank: case kMulBlank:
      return true;
    default: return false;
  }
}

// The cells of one sheet in the order the workbook keeps them. Cells of
// charts embedded in the sheet (nested between their own BOF and EOF) are
// passed over.
class SheetCells {
 public:
  SheetCells(const XlsBook& book, const SheetEntry& sheet)
      : book_(book),
        sheet_(sheet),
        reader_(book.stream, sheet.offset, "the sheet '" + sheet.name + "'", book.damage, book.biff8) {
    if (sheet.offset >= static_cast<quint32>(book.stream.size()) && !book.damage.isEmpty()) reader_.endedEarly();
    // A worksheet's records begin with a BOF record that says so.
    const QByteArrayView at = QByteArrayView(book.stream).sliced(std::min<qsizetype>(sheet.offset, book.stream.size()));
    if (!at.startsWith("\x09\x08") || !reader_.next(r_) || r_.type != kBof || r_.size() < 4 || r_.u16(2) != 0x0010)
      damaged("the sheet '" + sheet.name + "' does not begin as a sheet does.");
  }

  // The next cell; false after the sheet's last.
  bool next(Cell& c) {
    for (;;) {
      if (mulNext_ < mulEnd_) {
        c = Cell{};
        c.row = mulRow_;
        c.col = mulCol_++;
        c.style = mulRecord_.u16(mulNext_);
        setNumber(c, rkNumber(mulRecord_.u32(mulNext_ + 2)));
        mulNext_ += 6;
        return true;
      }
      if (done_) return false;
      if (!haveRecord_) {
        if (!reader_.next(r_)) reader_.endedEarly();
        followIndex();
        if (depth_ == 1) followCellTable();
      }
      haveRecord_ = false;
      if (++records_ % 4096 == 0)
        if (book_.stop) book_.stop->check();
      if (r_.type == kBof) {
        // A chart embedded in the sheet begins inside it; another sheet's
        // first record does not (the sheet's last was lost).
        const SheetEntry* other = book_.sheetAt(r_.offset, sheet_);
        if (other && (!other->worksheet || (r_.size() >= 4 && r_.u16(2) == 0x0010)))
          damaged(QString("the sheet '%1' begins inside the sheet '%2' (at byte %3 of its stream).")
                      .arg(other->name, sheet_.name)
                      .arg(r_.offset));
        ++depth_;
        continue;
      }
      if (r_.type == kEof) {
        if (--depth_ > 0) continue;
        done_ = true;
        if (nextBlock_ < blocks_.size()) reader_.misplaced(blocks_[nextBlock_]);
        if (awaiting_) return giveAwaited(c, false);
        return false;
      }
      if (depth_ > 1) continue;
      if (awaiting_) {
        // A formula's text follows in a STRING record, perhaps after the
        // records of a shared or array formula.
        if (r_.type == kString) {
          checkTextLength(book_.biff8 ? 3 : 2, 0);
          const QString text = TextReader(r_, 0, book_.codePage.get()).text();
          awaited_.text = text;
          return giveAwaited(c, true);
        }
        if (isCellRecord(r_.type)) {
          haveRecord_ = true;
          return giveAwaited(c, false);
        }
      }
      if (r_.type == kSharedFormula) {
        if (book_.biff8 && r_.size() >= 10) {
          const qsizetype length = std::min<qsizetype>(r_.u16(8), r_.size() - 10);
          sharedTokens_[{r_.u16(0), r_.u8(4)}] = r_.data.sliced(10, length).toByteArray();
        }
        continue;
      }
      if (!isCellRecord(r_.type)) continue;
      if (readCell(c)) return true;
    }
  }

  const std::map<std::pair<int, int>, QByteArray>& sharedTokens() const { return sharedTokens_; }

 private:
  // A sheet keeps its rows and cells in one run of records: rows, cells,
  // the records a formula brings along, and a DBCELL after each block of
  // rows. A row or cell after that run has ended was read from the wrong
  // bytes.
  void followCellTable() {
    const quint16 t = r_.type;
    const bool opens = isCellRecord(t) || t == kRow;
    const bool belongs = opens || t == kString || t == kSharedFormula || t == kContinue || t == kDbCell ||
                         t == 0x0221 || t == 0x0236 || t == 0x01C2;  // ARRAY, TABLE, ENTEXU2
    if (table_ == Table::Before && opens) table_ = Table::In;
    else if (table_ == Table::In && !belongs) table_ = Table::After;
    else if (table_ == Table::After && opens) reader_.misplaced(r_.offset);
  }

  // A text record not run on into CONTINUE records holds its text and
  // nothing more: the text's header (`header` bytes from `at`), then its
  // characters, one or two bytes each.
  void checkTextLength(qsizetype header, qsizetype at) const {
    if (!r_.breaks.empty() || r_.size() < at + header) return;
    const qsizetype count = r_.u16(at);
    const bool wide = book_.biff8 && (r_.u8(at + 2) & 0x01);
    if (r_.size() != at + header + count * (wide ? 2 : 1)) reader_.misplaced(r_.offset);
  }

  // The sheet's INDEX record lists where the DBCELL record after each block
  // of rows lies in the stream. Reading must meet each of them there: one
  // passed over, or another record in its place, shows that a length
  // before it was wrong and rows were read from the wrong bytes.
  void followIndex() {
    if (r_.type == kIndex && !indexRead_ && depth_ == 1) {
      indexRead_ = true;
      for (qsizetype at = book_.biff8 ? 16 : 12; at + 4 <= r_.size(); at += 4) {
        const qsizetype block = r_.u32(at);
        if (!blocks_.empty() && block <= blocks_.back()) reader_.misplaced(r_.offset);
        blocks_.push_back(block);
      }
      return;
    }
    if (nextBlock_ < blocks_.size() && blocks_[nextBlock_] < r_.offset) reader_.misplaced(blocks_[nextBlock_]);
    if (nextBlock_ < blocks_.size() && blocks_[nextBlock_] == r_.offset) {
      if (r_.type != kDbCell) reader_.misplaced(r_.offset);
      ++nextBlock_;
    }
  }

  // Reads the cell record in r_; false when it gives no cell of its own.
  bool readCell(Cell& c) {
    c = Cell{};
    c.row = r_.u16(0);
    c.col = r_.u16(2);
    if (r_.type == kMulRk) {
      // Style and number for each column from the first on; the last
      // column closes the record.
      mulRecord_ = r_;
      mulRow_ = c.row;
      mulCol_ = c.col;
      mulNext_ = 4;
      mulEnd_ = 4 + (r_.size() - 6) / 6 * 6;
      return false;
    }
    if (r_.type == kBlank || r_.type == kMulBlank) return false;
    c.style = r_.u16(4);
    switch (r_.type) {
      case kNumber: setNumber(c, r_.f64(6)); break;
      case kRk: setNumber(c, rkNumber(r_.u32(6))); break;
      case kLabel:
      case kRString:
        if (r_.type == kLabel) checkTextLength(book_.biff8 ? 3 : 2, 6);
        c.text = TextReader(r_, 6, book_.codePage.get()).text();
        c.plainText = true;
        break;
      case kLabelSst: {
        const quint32 index = r_.u32(6);
        c.plainText = true;
        if (index < book_.sharedCount()) {
          c.shared = index;
          c.sharedLength = book_.sharedStarts[index + 1] - book_.sharedStarts[index];
        } else {
          c.kind = Cell::Kind::Unreadable;
        }
        break;
      }
      case kBoolErr: {
        const int value = r_.u8(6);
        if (r_.u8(7) == 0) {
          c.text = value ? QStringLiteral("True") : QStringLiteral("False");
        } else {
          c.text = errorText(value);
          if (c.text.isEmpty()) c.kind = Cell::Kind::Unreadable;
        }
        break;
      }
      case kFormula: return readFormula(c);
      default: return false;
    }
    return true;
  }

  bool readFormula(Cell& c) {
    if (r_.size() < 20) {
      c.kind = Cell::Kind::Unreadable;
      return true;
    }
    // Writers that do not work their formulas out store 0 for each and mark
    // it to be worked out always and when the workbook opens; Excel marks
    // only formulas that change on their own (NOW(), RAND()), and only to
    // be worked out always.
    if ((r_.u16(14) & kWorkedOutAlwaysAndOnOpen) == kWorkedOutAlwaysAndOnOpen && r_.u32(6) == 0 && r_.u32(10) == 0) {
      c.resultless = true;
      return true;
    }
    if (r_.u16(12) != 0xFFFF) {
      setNumber(c, r_.f64(6));
      // LibreOffice stores 0 as the result of a formula that gives a
      // text; the formula's last step shows it.
      if (c.kind != Cell::Kind::Number || !book_.biff8 || r_.size() < 22) return true;
      const QByteArrayView tokens = r_.data.sliced(22, std::min<qsizetype>(r_.u16(20), r_.size() - 22));
      std::pair<int, int> shared, target;
      switch (lastStep(tokens, &shared, &target)) {
        case FormulaResult::NotText: break;
        case FormulaResult::Text:
          c.kind = Cell::Kind::Unreadable;
          c.problem = kTextNotStored;
          break;
        case FormulaResult::Shared:
          c.check = Cell::Check::Shared;
          c.key = shared;
          break;
        case FormulaResult::Reference:
          c.check = Cell::Check::Reference;
          c.key = target;
          break;
        case FormulaResult::Unknown: break;
      }
      return true;
    }
    const int code = r_.u8(8);
    switch (r_.u8(6)) {
      case 0:  // the text follows in a record of its own
        awaited_ = c;
        awaiting_ = true;
        return false;
      case 1: c.text = code ? QStringLiteral("True") : QStringLiteral("False"); break;
      case 2:
        c.text = errorText(code);
        if (c.text.isEmpty()) c.kind = Cell::Kind::Unreadable;
        break;
      case 3:  // an empty text
        c.emptyResult = true;
        if (book_.biff8 && r_.size() >= 22)
          c.cannotBeText = lastStep(r_.data.sliced(22, std::min<qsizetype>(r_.u16(20), r_.size() - 22))) ==
                           FormulaResult::NotText;
        break;
      default: c.kind = Cell::Kind::Unreadable; break;
    }
    return true;
  }

  static void setNumber(Cell& c, double value) {
    c.kind = std::isfinite(value) ? Cell::Kind::Number : Cell::Kind::Unreadable;
    c.number = value;
  }

  bool giveAwaited(Cell& c, bool found) {
    awaiting_ = false;
    c = awaited_;
    if (!found) c.kind = Cell::Kind::Unreadable;
    return true;
  }

  const XlsBook& book_;
  const SheetEntry& sheet_;
  RecordReader reader_;
  Record r_;
  enum class Table { Before, In, After } table_ = Table::Before;  // the run of rows and cells
  bool indexRead_ = false;
  std::vector<qsizetype> blocks_;  // where the INDEX says the DBCELL records lie
  size_t nextBlock_ = 0;
  bool haveRecord_ = false;
  bool done_ = false;
  int depth_ = 1;
  qint64 records_ = 0;
  Record mulRecord_;
  int mulRow_ = 0, mulCol_ = 0;
  qsizetype mulNext_ = 0, mulEnd_ = 0;
  bool awaiting_ = false;
  Cell awaited_;
  std::map<std::pair<int, int>, QByteArray> sharedTokens_;
};

// An Excel 5.0/95 cell this reader cannot read may still open in a
// program that saves it again in the newer format.
[[noreturn]] void unreadable(const QString& sheet, const Cell& c, bool biff8) {
  const QString cell = sheet + "!" + columnLetters(c.col + 1) + QString::number(c.row + 1);
  if (!c.problem.isEmpty()) fail("The workbook cannot be imported: the cell " + cell + " " + c.problem + ".");
  fail("The workbook cannot be imported: the value of the cell " + cell + " cannot be read." +
       (biff8 ? "" : " Save the workbook as .xlsx and choose that file."));
}

// The used range of a sheet as records: every row from the first that
// holds a value to the last, blank rows in between included, and the
// columns from the first that holds a value to the last. The sheet is
// read through once to find them and to refuse what cannot be read before
// any row is handed out; then its rows are read as they are asked for.
class XlsSheetRecords : public SourceRecords {
 public:
  XlsSheetRecords(const XlsBook& book, const SheetEntry& sheet, bool firstRowNames, int maxColumns)
      : book_(book), sheet_(sheet) {
    book_.checkStart(sheet_);
    scan(maxColumns);
    if (lastRow_ < 0) return;
    nextRow_ = firstRow_;
    if (!ordered_) {
      SheetCells cells(book_, sheet_);
      Cell c;
      while (cells.next(c))
        if (c.holdsValue()) grid_[c.row][c.col] = textOf(c);
    } else {
      cells_ = std::make_unique<SheetCells>(book_, sheet_);
    }
    names_ = sheetFieldNames(*this, width_, firstRowNames);
  }

  QStringList fieldNames() const override { return names_; }

  QString notice() const override { return notice_; }

  bool next(QStringList& values) override {
    if (lastRow_ < 0 || nextRow_ > lastRow_) return false;
    values.clear();
    values.reserve(width_);
    for (int i = 0; i < width_; ++i) values << QString();
    auto place = [&](int col, const QString& text) {
      const int i = col - firstCol_;
      if (i >= 0 && i < width_) values[i] = text;
    };
    if (cells_) {
      while (havePending_ || (havePending_ = cells_->next(pending_))) {
        if (pending_.row > nextRow_) break;
        if (pending_.row == nextRow_ && pending_.holdsValue()) place(pending_.col, textOf(pending_));
        havePending_ = false;
      }
    } else if (const auto row = grid_.find(nextRow_); row != grid_.end()) {
      for (const auto& [col, text] : row->second) place(col, text);
    }
    ++nextRow_;
    return true;
  }

 private:
  QString textOf(const Cell& c) const {
    if (c.kind == Cell::Kind::Number) return book_.numberText(c.number, c.style);
    return c.shared >= 0 ? book_.shared(c.shared) : c.text;
  }

  // Finds the used range and whether the rows come in order; refuses the
  // sheet when a cell's value cannot be read, naming the first such cell.
  // The rows run from the first to the last that holds a value in the
  // columns imported (at most `maxColumns` of them, when above 0).
  void scan(int maxColumns) {
    SheetCells cells(book_, sheet_);
    Cell c;
    int previousRow = -1;
    // The first and last row that holds a value, by column.
    std::vector<std::pair<int, int>> columnRows(kLastColumn + 1, {-1, -1});
    std::vector<Cell> checks;
    std::optional<Cell> problem;
    auto refuse = [&problem](const Cell& cell) {
      if (!problem || std::make_pair(cell.row, cell.col) < std::make_pair(problem->row, problem->col)) problem = cell;
    };
    // Formulas whose result the workbook does not hold, by column: how
    // many, and the first row of one.
    std::vector<std::pair<int, int>> resultless(kLastColumn + 1, {0, -1});
    // Takes a cell that holds a value into the used range.
    auto take = [&](int row, int col, bool withoutResult) {
      if (firstCol_ < 0) firstCol_ = lastCol_ = col;
      firstCol_ = std::min(firstCol_, col);
      lastCol_ = std::max(lastCol_, col);
      auto& [first, last] = columnRows[static_cast<size_t>(col)];
      if (first < 0 || row < first) first = row;
      last = std::max(last, row);
      if (withoutResult) {
        auto& [count, firstRow] = resultless[static_cast<size_t>(col)];
        if (count++ == 0 || row < firstRow) firstRow = row;
      }
    };
    // Empty texts stored for formulas: only where one of them stands for a
    // number is it plain that the writer stored no results, not texts.
    std::vector<std::pair<int, int>> emptyResults;
    bool emptyStandsIn = false;
    while (cells.next(c)) {
      if (c.col > kLastColumn && (c.holdsValue() || c.kind == Cell::Kind::Unreadable)) {
        c.kind = Cell::Kind::Unreadable;
        c.problem = "lies beyond the last column (IV) a sheet of this workbook can have";
      }
      if (c.kind == Cell::Kind::Unreadable) refuse(c);
      if (c.check != Cell::Check::None) checks.push_back(c);
      if (c.emptyResult && c.col <= kLastColumn) {
        emptyResults.emplace_back(c.row, c.col);
        emptyStandsIn |= c.cannotBeText;
      }
      if (!c.holdsValue()) continue;
      take(c.row, c.col, c.resultless);
      if (c.row < previousRow) ordered_ = false;
      previousRow = std::max(previousRow, c.row);
    }
    if (emptyStandsIn) {
      // They show nothing, as before, but count as cells that hold one.
      for (const auto& [row, col] : emptyResults) take(row, col, true);
    }
    if (firstCol_ >= 0) {
      width_ = lastCol_ - firstCol_ + 1;
      if (maxColumns > 0) width_ = std::min(width_, maxColumns);
      for (int col = firstCol_; col < firstCol_ + width_; ++col) {
        const auto [first, last] = columnRows[static_cast<size_t>(col)];
        if (first < 0) continue;
        if (lastRow_ < 0 || first < firstRow_) firstRow_ = first;
        lastRow_ = std::max(lastRow_, last);
      }
      // The formulas imported empty: the first by row, then by column.
      int count = 0;
      std::pair<int, int> firstCell{-1, -1};
      for (int col = firstCol_; col < firstCol_ + width_; ++col) {
        const auto [n, row] = resultless[static_cast<size_t>(col)];
        count += n;
        if (n > 0 && (firstCell.first < 0 || row < firstCell.first)) firstCell = {row, col};
      }
      if (count > 0)
        notice_ = resultlessNotice(count, sheet_.name + "!" + columnLetters(firstCell.second + 1) +
                                              QString::number(firstCell.first + 1));
    }
    // A number stored for a formula that shows a text cell, or whose
    // shared tokens end in a text, is not what the cell shows.
    std::set<std::pair<int, int>> targets, textTargets;
    for (const Cell& f : checks)
      if (f.check == Cell::Check::Reference) targets.insert(f.key);
    if (!targets.empty()) {
      SheetCells again(book_, sheet_);
      while (again.next(c))
        if (c.plainText && targets.count({c.row, c.col})) textTargets.insert({c.row, c.col});
    }
    for (Cell& f : checks) {
      bool text = false;
      if (f.check == Cell::Check::Reference) {
        text = textTargets.count(f.key) > 0;
      } else {
        const auto tokens = cells.sharedTokens().find(f.key);
        text = tokens != cells.sharedTokens().end() && lastStep(tokens->second) == FormulaResult::Text;
      }
      if (text) {
        f.kind = Cell::Kind::Unreadable;
        f.problem = kTextNotStored;
        refuse(f);
      }
    }
    if (problem) unreadable(sheet_.name, *problem, book_.biff8);
  }

  const XlsBook& book_;
  const SheetEntry sheet_;
  int firstRow_ = -1, lastRow_ = -1, firstCol_ = -1, lastCol_ = -1;
  bool ordered_ = true;
  int width_ = 0;
  int nextRow_ = 0;
  QStringList names_;
  QString notice_;
  std::unique_ptr<SheetCells> cells_;
  Cell pending_;
  bool havePending_ = false;
  std::map<int, std::map<int, QString>> grid_;  // rows that come out of order
};

class XlsWorkbook : public Workbook {
 public:
  XlsWorkbook(const QString& path, const ImportStop* stop) : book_(path) {
    book_.stop = stop;
    for (const SheetEntry& s : book_.sheets) names_ << s.name;
  }

  QStringList sheetNames() const override { return names_; }

  std::unique_ptr<SourceRecords> sheet(const QString& name, bool firstRowNames, int maxColumns, bool) override {
    const int index = findSheet(name);
    if (index < 0) fail("The sheet '" + name + "' was not found in the workbook.");
    return std::make_unique<XlsSheetRecords>(book_, book_.sheets[static_cast<size_t>(index)], firstRowNames,
                                             maxColumns);
  }

 private:
  XlsBook book_;
  QStringList names_;
};

}  // namespace

bool isOlderWorkbook(QByteArrayView head) {
  // Excel 2.x, 3.0 and 4.0 wrote a sheet or workbook as a plain stream of
  // records, not in a compound file: it begins with the BOF record of its
  // version, whose length is that of one, and names what the stream holds
  // (a sheet, chart or macro sheet, or an Excel 4.0 workbook).
  if (head.size() < 8) return false;
  const auto u16 = [&head](int at) { return quint16(quint8(head[at]) | (quint8(head[at + 1]) << 8)); };
  const quint16 type = u16(0), length = u16(2);
  if (type != 0x0009 && type != 0x0209 && type != 0x0409) return false;
  if (length < 4 || length > 16) return false;
  const quint16 kind = u16(6);
  return kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100;
}

std::unique_ptr<Workbook> openXlsWorkbook(const QString& path, const ImportStop* stop) {
  return std::make_unique<XlsWorkbook>(path, stop);
}

}  // namespace lorvane
