/*
 * Opens a workbook by its first bytes: a zip-packed .xlsx is read with minizip and
 * QXmlStreamReader, and an .xls through FreeXL. Either reader serves a sheet's used range as
 * SourceRecords. findSheet matches a requested name exactly, then ignoring case, then also
 * ignoring quotes. sheet() turns the chosen sheet into a SheetGrid, which GridRecords walks row by
 * row. The .xlsx reader loads the sheet list, the shared strings and the date styles once, in its
 * constructor, and parses one sheet's XML on each sheet() call. Every failure throws AppError with
 * kSourceError through fail.
 */
#include "datasource/Workbook.h"

#include <freexl.h>
#include <unzip.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/AppError.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// Every error here leaves by this throw, so callers see one error number for any workbook failure.
[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

// The most bytes one part of a workbook may unpack to. Sheets of a million
// cells stay well below it; a file made to unpack without end does not.
constexpr qsizetype kMaxPartBytes = 256 * 1024 * 1024;

// The cells of one worksheet that hold a value, by row and column (both
// from 1), and the box around them.
struct SheetGrid {
  // Ordered maps, so cells visits a row's columns left to right and can stop at the first one past
  // the width.
  std::map<int, std::map<int, QString>> rows;
  // Zero means no cell has been set yet; set replaces a first bound while it is still zero.
  int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;

  // A cell without a value, or with an empty one, holds no data: it does
  // not widen or lengthen the used range.
  void set(int row, int col, const QString& value) {
    // A row or column below 1, as from a missing reference, is dropped like an empty value.
    if (row < 1 || col < 1 || value.isEmpty()) return;
    rows[row][col] = value;
    if (firstRow == 0 || row < firstRow) firstRow = row;
    if (row > lastRow) lastRow = row;
    if (firstCol == 0 || col < firstCol) firstCol = col;
    if (col > lastCol) lastCol = col;
  }
  bool empty() const { return rows.empty(); }
};

// A zero-based index gives a one-based name: column 0 is F1 and column 2 is F3.
QString positionalName(int index) { return "F" + QString::number(index + 1); }

// The used range of a sheet as records: every row from the first used one
// to the last, blank rows in between included.
class GridRecords : public SourceRecords {
 public:
  GridRecords(SheetGrid grid, bool firstRowNames, int maxColumns) : grid_(std::move(grid)) {
    if (grid_.empty()) return;
    // The width runs from the leftmost used column: cells only in columns B to D give 3 fields,
    // with A left out.
    width_ = grid_.lastCol - grid_.firstCol + 1;
    // A maxColumns of zero or less means no limit.
    if (maxColumns > 0) width_ = std::min(width_, maxColumns);
    row_ = grid_.firstRow;
    // Every field gets a positional name first, so a column whose header cell is empty keeps its F
    // name.
    for (int i = 0; i < width_; ++i) names_ << positionalName(i);
    if (firstRowNames) {
      // The header row is consumed here, so next starts at the row after it; a sheet holding only
      // that row has no records.
      const QStringList header = cells(row_++);
      for (int i = 0; i < width_; ++i)
        if (!header[i].isEmpty()) names_[i] = header[i];
    }
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    // Blank rows between used rows come back as all-null values, since cells fills every slot with
    // a null QString first.
    if (grid_.empty() || row_ > grid_.lastRow) return false;
    values = cells(row_++);
    return true;
  }

 private:
  QStringList cells(int row) const {
    QStringList values;
    values.reserve(width_);
    for (int i = 0; i < width_; ++i) values << QString();
    const auto it = grid_.rows.find(row);
    if (it != grid_.rows.end())
      for (const auto& [col, value] : it->second) {
        // Columns are sorted, so once one lies beyond the width, the rest do too.
        if (col - grid_.firstCol >= width_) break;
        values[col - grid_.firstCol] = value;
      }
    return values;
  }

  SheetGrid grid_;
  QStringList names_;
  int width_ = 0;
  int row_ = 0;
};

// Names compared the way a sheet named in the settings is matched: case
// ignored, apostrophes and double quotes dropped.
QString looseSheetName(QString name) {
  // For example, "'Sales Q1'" and "sales q1" give the same key.
  name.remove('\'').remove('"');
  return name.toCaseFolded();
}

// --- .xlsx -----------------------------------------------------------------

class ZipFile {
 public:
  // A path that is missing or is not a zip archive leaves a null handle, which is reported through
  // isOpen; the constructor itself does not throw.
  explicit ZipFile(const QString& path) { zip_ = unzOpen64(QFile::encodeName(path).constData()); }
  ~ZipFile() {
    if (zip_) unzClose(zip_);
  }
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  bool isOpen() const { return zip_ != nullptr; }

  // The entry's bytes; `found` false when the archive has no such entry.
  // Unpacking stops at kMaxPartBytes, whatever the entry claims its size is.
  QByteArray read(const QString& name, bool* found = nullptr) {
    if (found) *found = false;
    // A missing entry returns empty with found still false, which lets callers tell optional parts
    // from broken ones.
    if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) return {};
    if (unzOpenCurrentFile(zip_) != UNZ_OK) fail("The workbook is damaged: " + name + " cannot be read.");
    QByteArray data;
    char buffer[65536];
    int n = 0;
    // unzReadCurrentFile returns the bytes read, 0 at the end and a negative code on failure; a
    // negative result leaves the loop and is checked after closing.
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      // The check counts the bytes actually unpacked, so whatever size the entry's header states,
      // reading stops at the limit.
      if (data.size() + n > kMaxPartBytes) {
        unzCloseCurrentFile(zip_);
        fail(QString("The workbook is too large to import: its part %1 unpacks to more than %2 MB.")
                 .arg(name)
                 .arg(kMaxPartBytes / (1024 * 1024)));
      }
      // Room grows by doubling, so that a large part is copied few times.
      if (data.size() + n > data.capacity()) data.reserve(std::max<qsizetype>(2 * data.capacity(), 1 << 20));
      data.append(buffer, n);
    }
    const int closed = unzCloseCurrentFile(zip_);
    // A failed close is treated the same as a read error.
    if (n < 0 || closed != UNZ_OK) fail("The workbook is damaged: " + name + " cannot be read.");
    if (found) *found = true;
    return data;
  }

 private:
  unzFile zip_ = nullptr;
};

// The largest sheet there is.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;

[[noreturn]] void beyondSheet(QStringView ref, const char* what = "cell") {
  // References longer than 24 characters are cut, so a very long value keeps the message short.
  const QString shown = ref.size() > 24 ? ref.left(24).toString() + "..." : ref.toString();
  fail("The workbook cannot be imported: its " + QLatin1String(what) + " " + shown + " lies beyond the last row (1048576) or column (XFD) "
       "that a sheet can have.");
}

// "BC12" -> column 55, row 12. Zero for a part that is missing. A
// reference beyond the largest sheet is refused.
void parseCellRef(QStringView ref, int& col, int& row) {
  col = 0;
  row = 0;
  qsizetype i = 0;
  for (; i < ref.size(); ++i) {
    // Letters are folded to upper case, so "bc12" reads like "BC12".
    const char16_t ch = QChar(ref[i]).toUpper().unicode();
    if (ch < u'A' || ch > u'Z') break;
    // Base 26 without a zero digit: B is 2 and C is 3, so BC is 2*26+3 = 55.
    col = col * 26 + (ch - u'A' + 1);
    // Checked after every letter, so a long run of letters fails before the int can overflow.
    if (col > kMaxSheetCols) beyondSheet(ref);
  }
  // Digits stop at the first non-digit, and anything after them is ignored.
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
    // Unlike in a cell reference, any non-digit in a row number fails the import.
    if (ch < u'0' || ch > u'9') fail("The workbook is damaged: the row number " + text.left(24).toString() + " is not a number.");
    row = row * 10 + (ch.unicode() - u'0');
    if (row > kMaxSheetRows) beyondSheet(text, "row");
  }
  return row;
}

// Reads the next XML token of a workbook part. Workbooks never declare a
// document type or entities of their own: a part that does is refused, so
// that nothing is expanded or fetched.
void readNextToken(QXmlStreamReader& xml) {
  xml.readNext();
  // raiseError ends reading: atEnd turns true, and checkXml then fails with this reason.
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

// Number formats that show a serial number as a date or time.
bool isDateFormatCode(const QString& code) {
  // Text in double quotes, the character after a backslash, underscore or star, and anything in
  // square brackets are skipped; any other d, m, y, h or s marks a date or time.
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\\' || c == '_' || c == '*') ++i;  // the next character is literal
    else if (c == '[') ++bracket;
    else if (c == ']') --bracket;
    else if (bracket == 0 && QStringLiteral("dDmMyYhHsS").contains(c)) return true;
  }
  return false;
}

bool isBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A serial day number of the 1900 date system as text: date, date and
// time, or time alone.
QString serialDateText(double serial) {
  // Whole days count from this base date, and the fraction of a day becomes the time of day.
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // Seconds are rounded half to even before scaling to milliseconds, so 0.5 gives exactly
  // 12:00:00.
  const qint64 ms = static_cast<qint64>(RoundHalfEven(serial * 86400.0) * 1000.0);
  const QDateTime when = base.addMSecs(ms);
  // A value from 0 up to but not including 1 shows only its time.
  if (serial >= 0 && serial < 1) return when.time().toString("hh:mm:ss");
  if (when.time() == QTime(0, 0)) return when.date().toString("yyyy-MM-dd");
  return when.toString("yyyy-MM-dd hh:mm:ss");
}

class XlsxWorkbook : public Workbook {
 public:
  explicit XlsxWorkbook(const QString& path) : zip_(path) {
    // All three parts are read fully here, so a broken styles or shared-text part fails the
    // opening rather than a later sheet() call.
    if (!zip_.isOpen()) fail("The file " + path + " is not a workbook that can be read.");
    readSheetList();
    readSharedStrings();
    readStyles();
  }

  QStringList sheetNames() const override { return names_; }

  std::unique_ptr<SourceRecords> sheet(const QString& name, bool firstRowNames, int maxColumns) override {
    const int index = findSheet(name);
    if (index < 0) fail("The sheet '" + name + "' was not found in the workbook.");
    bool found = false;
    // Each sheet() call reads and parses the part again; nothing of an earlier call is kept.
    const QByteArray xml = zip_.read(parts_[index], &found);
    if (!found) fail("The workbook is damaged: the sheet '" + names_[index] + "' is missing.");
    return std::make_unique<GridRecords>(readGrid(xml, parts_[index]), firstRowNames, maxColumns);
  }

 private:
  void readSheetList() {
    bool found = false;
    const QByteArray book = zip_.read("xl/workbook.xml", &found);
    if (!found) fail("The file is not a workbook: it has no list of sheets.");
    QHash<QString, QString> targets;
    {
      bool hasRels = false;
      // The relationships part is optional. Without it, targets stays empty, no sheet is listed,
      // and any sheet() call fails as not found.
      QXmlStreamReader xml(zip_.read("xl/_rels/workbook.xml.rels", &hasRels));
      while (hasRels && !xml.atEnd()) {
        readNextToken(xml);
        if (xml.isStartElement() && xml.name() == u"Relationship") {
          const auto a = xml.attributes();
          targets.insert(a.value("Id").toString(), a.value("Target").toString());
        }
      }
      if (hasRels) checkXml(xml, "xl/_rels/workbook.xml.rels");
    }
    QXmlStreamReader xml(book);
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (!xml.isStartElement() || xml.name() != u"sheet") continue;
      const auto a = xml.attributes();
      QString target;
      // The sheet's relationship id is found by its namespace, not by its prefix. A sheet without
      // one, or whose id has no target, is left out of both lists, which keeps names_ and parts_
      // aligned.
      for (const QXmlStreamAttribute& attr : a)
        if (attr.name() == u"id" && attr.namespaceUri().toString().contains("relationships"))
          target = targets.value(attr.value().toString());
      if (target.isEmpty()) continue;
      names_ << a.value("name").toString();
      // Targets are relative to xl/ unless they start with a slash, which makes them relative to
      // the archive root: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
      parts_ << (target.startsWith('/') ? target.mid(1) : "xl/" + target);
    }
    checkXml(xml, "xl/workbook.xml");
  }

  void readSharedStrings() {
    bool found = false;
    QXmlStreamReader xml(zip_.read("xl/sharedStrings.xml", &found));
    if (!found) return;
    QString current;
    bool inItem = false;
    // A depth count of rPh elements: the t elements inside them are phonetic readings, not the
    // shown text, and are skipped.
    int phonetic = 0;
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (xml.isStartElement()) {
        if (xml.name() == u"si") {
          inItem = true;
          current.clear();
        } else if (xml.name() == u"rPh") {
          ++phonetic;
        } else if (xml.name() == u"t" && inItem && phonetic == 0) {
          // Rich text items have several t runs, which are joined; readElementText consumes the
          // end tag, so the loop never sees t close.
          current += xml.readElementText();
        }
      } else if (xml.isEndElement()) {
        if (xml.name() == u"si") {
          // An item's position in strings_ is the shared index that cells of type s refer to.
          strings_ << current;
          inItem = false;
        } else if (xml.name() == u"rPh") {
          --phonetic;
        }
      }
    }
    checkXml(xml, "xl/sharedStrings.xml");
  }

  void readStyles() {
    bool found = false;
    QXmlStreamReader xml(zip_.read("xl/styles.xml", &found));
    if (!found) return;
    QHash<int, bool> customIsDate;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (xml.isStartElement()) {
        if (xml.name() == u"numFmt") {
          const auto a = xml.attributes();
          // Custom formats are judged by their code; an id without a custom entry falls back to
          // the built-in list.
          customIsDate.insert(a.value("numFmtId").toInt(), isDateFormatCode(a.value("formatCode").toString()));
        } else if (xml.name() == u"cellXfs") {
          inCellXfs = true;
        } else if (xml.name() == u"xf" && inCellXfs) {
          const int id = xml.attributes().value("numFmtId").toInt();
          dateStyles_.push_back(customIsDate.contains(id) ? customIsDate.value(id) : isBuiltInDateFormat(id));
        }
      } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
        inCellXfs = false;
      }
    }
    checkXml(xml, "xl/styles.xml");
  }

  QString cellText(const QString& type, int style, const QString& value, const QString& inlineText) const {
    if (type == u"s") {
      bool ok = false;
      const int i = value.toInt(&ok);
      // A bad index fails the import rather than showing a wrong or empty text.
      if (!ok || i < 0 || i >= strings_.size())
        fail("The workbook is damaged: a cell refers to the shared text " + value.left(24) +
             ", which the workbook does not have.");
      return strings_[i];
    }
    if (type == u"inlineStr") return inlineText;
    if (type == u"str" || type == u"e") return value;
    // Booleans read as True or False, and a missing value stays null.
    if (type == u"b") return value.isNull() ? QString() : (value.trimmed() == u"1" ? "True" : "False");
    // From here on, a null value means an empty cell, which grid.set drops.
    if (value.isNull()) return {};
    if (type == u"d") return value;  // already an ISO date
    const double number = leadingNumber(value);
    // A style index outside the list, or -1 when the cell has no s attribute, counts as not a
    // date.
    if (style >= 0 && style < static_cast<int>(dateStyles_.size()) && dateStyles_[style])
      return serialDateText(number);
    return formatNumber(number);
  }

  SheetGrid readGrid(const QByteArray& data, const QString& part) const {
    SheetGrid grid;
    QXmlStreamReader xml(data);
    int row = 0, col = 0;
    while (!xml.atEnd()) {
      readNextToken(xml);
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"row") {
        const int r = parseRowNumber(xml.attributes().value("r"));
        // A row without r follows the previous one: after row 4, an unnumbered row is 5.
        row = r > 0 ? r : row + 1;
        if (row > kMaxSheetRows) beyondSheet(QString::number(row), "row");
        // Column counting restarts in each row, for cells that have no reference.
        col = 0;
      } else if (xml.name() == u"c") {
        const auto a = xml.attributes();
        int c = 0, r = 0;
        // A cell reference sets both column and row; without one, the column follows the previous
        // cell.
        parseCellRef(a.value("r"), c, r);
        col = c > 0 ? c : col + 1;
        // A cell's own row overrides the row element's number.
        if (r > 0) row = r;
        if (col > kMaxSheetCols)
          beyondSheet(c > 0 ? a.value("r").toString() : QString("in row %1, column %2").arg(row).arg(col));
        const QString type = a.value("t").toString();
        const int style = a.hasAttribute("s") ? a.value("s").toInt() : -1;
        QString value, inlineText;
        // Read the cell's children up to its end tag.
        while (!xml.atEnd()) {
          readNextToken(xml);
          if (xml.isEndElement() && xml.name() == u"c") break;
          if (!xml.isStartElement()) continue;
          if (xml.name() == u"v") value = xml.readElementText();
          else if (xml.name() == u"t") inlineText += xml.readElementText();
        }
        // An inline cell without any t becomes empty text; grid.set drops it like any empty value.
        if (type == u"inlineStr" && inlineText.isNull()) inlineText = QStringLiteral("");
        // Checked for each cell, so an error inside a cell stops the import before its value is
        // stored.
        checkXml(xml, part);
        grid.set(row, col, cellText(type, style, value, inlineText));
      }
    }
    checkXml(xml, part);
    return grid;
  }

  mutable ZipFile zip_;
  QStringList names_;
  QStringList parts_;
  QStringList strings_;
  // One entry per xf of cellXfs, in order, true when its format shows a date.
  std::vector<bool> dateStyles_;
};

// --- .xls ------------------------------------------------------------------

class XlsWorkbook : public Workbook {
 public:
  explicit XlsWorkbook(const QString& path) {
    if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK || !handle_)
      fail("The file " + path + " is not a workbook that can be read.");
    unsigned int password = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
      fail("The workbook is protected by a password and cannot be read.");
    unsigned int count = 0;
    // A failed count query leaves count at 0, giving a workbook with no sheets.
    freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short i = 0; i < count; ++i) {
      const char* name = nullptr;
      // Sheets whose name cannot be read are skipped; indexes_ keeps each listed name's own index
      // in the file, so the two lists stay aligned.
      if (freexl_get_worksheet_name(handle_, i, &name) != FREEXL_OK || !name) continue;
      names_ << QString::fromUtf8(name);
      indexes_.push_back(i);
    }
  }
  ~XlsWorkbook() override {
    if (handle_) freexl_close(handle_);
  }
  XlsWorkbook(const XlsWorkbook&) = delete;
  XlsWorkbook& operator=(const XlsWorkbook&) = delete;

  QStringList sheetNames() const override { return names_; }

  std::unique_ptr<SourceRecords> sheet(const QString& name, bool firstRowNames, int maxColumns) override {
    const int index = findSheet(name);
    if (index < 0) fail("The sheet '" + name + "' was not found in the workbook.");
    // The listed position maps back to FreeXL's own index, which differs once a sheet has been
    // skipped.
    if (freexl_select_active_worksheet(handle_, indexes_[static_cast<size_t>(index)]) != FREEXL_OK)
      fail("The workbook is damaged: the sheet '" + names_[index] + "' cannot be read.");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
      fail("The workbook is damaged: the sheet '" + names_[index] + "' cannot be read.");
    SheetGrid grid;
    // Every cell within the sheet's dimensions is visited; cells that fail to read are skipped,
    // and empty ones are dropped by grid.set.
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK) continue;
        // FreeXL counts rows and columns from 0, the grid from 1.
        grid.set(static_cast<int>(r) + 1, c + 1, cellText(cell));
      }
    }
    return std::make_unique<GridRecords>(std::move(grid), firstRowNames, maxColumns);
  }

 private:
  static QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
      case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
      case FREEXL_CELL_DOUBLE:
        return formatNumber(cell.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      // Date and time cells are read from text_value, like text cells.
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        // A text cell without text becomes empty text, which grid.set drops.
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QStringLiteral("");
      default:
        // Any other cell type gives a null string, which grid.set drops.
        return {};
    }
  }

  const void* handle_ = nullptr;
  QStringList names_;
  std::vector<unsigned short> indexes_;
};

}  // namespace

// Three passes, so an exact match wins over a case-blind one, which wins over a match ignoring
// quotes; within a pass, the first sheet in order wins.
int Workbook::findSheet(const QString& name) const {
  const QStringList names = sheetNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  const QString loose = looseSheetName(name);
  for (int i = 0; i < names.size(); ++i)
    if (looseSheetName(names[i]) == loose) return i;
  return -1;
}

// The file is opened only to read its first eight bytes; the chosen reader opens it again by its
// path.
std::unique_ptr<Workbook> Workbook::open(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("The workbook " + path + " cannot be opened.");
  const QByteArray head = file.read(8);
  file.close();
  // The local header signature of a zip archive selects the .xlsx reader.
  if (head.startsWith("PK\x03\x04")) return std::make_unique<XlsxWorkbook>(path);
  // This eight-byte signature selects the .xls reader; a file with any other start fails.
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return std::make_unique<XlsWorkbook>(path);
  fail("The file " + path + " is not a workbook that can be read.");
}

}  // namespace lorvane
