#include "datasource/access/AccessDatabase.h"

// glib first: the reader's header opens an extern "C" block around it.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <charconv>
#include <cstring>
#include <vector>

#include "datasource/access/AccessSql.h"
#include "datasource/engine/SourceFile.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

template <typename T>
T little(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return qFromLittleEndian(v);
}

// Objects the engine keeps for itself or hides from the user.
constexpr unsigned kSystemObject = 0x80000000u;
constexpr unsigned kHiddenObject = 0x00000002u;

// Gives back what a C library handed out, through the library's own call.
template <auto release>
struct Releaser {
  template <class T>
  void operator()(T* handle) const {
    release(handle);
  }
};
using MdbFile = std::unique_ptr<MdbHandle, Releaser<mdb_close>>;
using MdbTable = std::unique_ptr<MdbTableDef, Releaser<mdb_free_tabledef>>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, Releaser<sqlite3_finalize>>;

QString damaged(const QString& path, const QString& why) {
  return "The Access database " + path + " is damaged: " + why;
}

// What the first page of the file says, read before the library sees it.
struct FileHeader {
  int version = 0;  // 0 Access 97, 1 Access 2000-2003, 2 and later Access 2007 and on
  qint64 size = 0;
  int pageSize = 4096;
  bool encrypted = false;  // its pages are scrambled with a key of the user's password
  QString password;        // the database password, empty when there is none
};

// The header's settings are scrambled with a fixed stream cipher (RC4 with
// a key every file shares); the password inside is masked once more.
QByteArray unmaskHeader(QByteArray page) {
  const unsigned char key[] = {0xC7, 0xDA, 0x39, 0x6B};
  unsigned char state[256];
  for (int i = 0; i < 256; ++i) state[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + state[i] + key[i % 4]) & 0xff;
    std::swap(state[i], state[j]);
  }
  for (int n = 0, i = 0, j = 0; n < 128 && 0x18 + n < page.size(); ++n) {
    i = (i + 1) & 0xff;
    j = (j + state[i]) & 0xff;
    std::swap(state[i], state[j]);
    page[0x18 + n] = static_cast<char>(page[0x18 + n] ^ state[(state[i] + state[j]) & 0xff]);
  }
  return page;
}

FileHeader readHeader(const QString& path) {
  requireRegularFile(path, QStringLiteral("Access database"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("The file " + path + " cannot be read as an Access database.");
  FileHeader h;
  h.size = file.size();
  const QByteArray raw = file.read(0x100);
  if (raw.size() < 0x100 || (raw.mid(4, 15) != "Standard Jet DB" && raw.mid(4, 15) != "Standard ACE DB"))
    fail("The file " + path + " cannot be read as an Access database.");
  h.version = static_cast<unsigned char>(raw[0x14]);
  h.pageSize = h.version == 0 ? 2048 : 4096;
  // The library reads its list of tables from the third page; a file cut
  // between pages has lost what follows.
  if (h.size < 3 * h.pageSize || h.size % h.pageSize != 0) fail(damaged(path, "the file is cut short."));
  const QByteArray header = unmaskHeader(raw);
  const auto* p = reinterpret_cast<const unsigned char*>(header.constData());
  h.encrypted = h.version >= 2 && little<quint32>(p + 0x3e) != 0;
  if (h.version == 0) {
    // Access 97: up to 20 characters of the file's code page.
    QByteArray bytes = header.mid(0x42, 20);
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0) bytes.truncate(end);
    h.password = QString::fromLatin1(bytes);
  } else {
    // Later versions: 20 UTF-16 characters, masked with the whole days of
    // the file's creation date.
    double created = 0;
    std::memcpy(&created, p + 0x72, sizeof created);
    created = qFromLittleEndian(created);
    const qint32 days = std::isfinite(created) && std::fabs(created) < 2e9 ? static_cast<qint32>(created) : 0;
    unsigned char mask[4];
    qToLittleEndian(days, mask);
    QString password;
    for (int i = 0; i < 40; i += 2) {
      const auto lo = static_cast<unsigned char>(p[0x42 + i] ^ mask[i % 4]);
      const auto hi = static_cast<unsigned char>(p[0x43 + i] ^ mask[(i + 1) % 4]);
      const char16_t c = static_cast<char16_t>(lo | hi << 8);
      if (c == 0) break;
      password += QChar(c);
    }
    h.password = password;
  }
  return h;
}

MdbFile openFile(const QString& path) {
  const FileHeader header = readHeader(path);
  if (header.encrypted)
    fail("The Access database " + path +
         " is encrypted with its password (Access 2007 and later encrypt a database when a password is set), and "
         "encrypted databases cannot be read here. Remove the password in Access (File > Info > Decrypt "
         "Database) and choose the file again.");
  MdbFile mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
  if (!mdb) fail("The file " + path + " cannot be read as an Access database.");
  return mdb;
}

// How a column's values are kept.
enum class Kind { Integer, Real, Text, Date, YesNo, Binary };

Kind kindOf(int type) {
  switch (type) {
    case MDB_BOOL: return Kind::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return Kind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return Kind::Real;
    case MDB_DATETIME: return Kind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID: return Kind::Text;
    // Attachments and multi-valued fields hold only a reference to records
    // kept elsewhere: nothing a label can show. A type the reader does not
    // know is left empty too.
    default: return Kind::Binary;
  }
}

struct Value {
  enum Type { Null, Integer, Real, Text } type = Null;
  qint64 integer = 0;
  double real = 0;
  QString text;
};

// A single as the number it was typed as (1.1, not 1.10000002384).
double singleValue(float f) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
  double d = f;
  std::from_chars(buffer, end, d);
  return d;
}

// An object of the database as its list of objects names it.
struct DatabaseObject {
  QString name;
  int type = MDB_TABLE;
  unsigned long page = 0;
  unsigned flags = 0;
  qint64 id = 0;  // the object's number, by which its other system rows name it
};

// The library cracks a record into at most this many fields.
constexpr unsigned kMaxColumns = 256;

// Reads the records of one table, each value in its own type: numbers as
// numbers, dates from their stored day count (also those the library
// cannot write), Yes/No as 1 or 0. Binary values (pictures, documents)
// are left empty. Every offset the library gives is checked against the
// record it belongs to, and what a table gives is bounded by the size of
// the file: a damaged file that points back at its own pages is refused
// instead of read without end.
//
// The library passes over a page of the table that is not one of its data
// pages (zeroed, or another table's) and over a row it cannot find, and
// ends the table there without a word. So the table is read in full or
// refused: every page its list of pages names must be one of its data
// pages, and the rows read must be as many as its definition counts.
class TableReader {
 public:
  TableReader(MdbHandle* mdb, const QString& path, const DatabaseObject& object, qint64 fileSize)
      : mdb_(mdb), path_(path), name_(object.name) {
    entry_.mdb = mdb;
    const QByteArray bytes = object.name.toUtf8().left(MDB_MAX_OBJ_NAME);
    std::memcpy(entry_.object_name, bytes.constData(), static_cast<size_t>(bytes.size()));
    entry_.object_type = object.type;
    entry_.table_pg = object.page;
    entry_.flags = static_cast<int>(object.flags);
    // The table is in the list of tables: where it has no definition, the
    // list's entry is damaged.
    table_.reset(mdb_read_table(&entry_));
    if (!table_)
      refuse(QString("its list of tables places the table \"%1\" on page %2, which holds no table's definition.")
                 .arg(name_)
                 .arg(object.page));
    if (!mdb_read_columns(table_.get()) || !table_->columns || table_->num_cols != table_->columns->len ||
        table_->num_cols > kMaxColumns)
      fail("The columns of the table \"" + name_ + "\" cannot be read.");
    listPages(fileSize);
    // A value may come from a page of its own (a memo), so a table gives
    // somewhat more text than its records hold, never more than the file.
    budget_ = 4 * fileSize + (1 << 20);
    rowBudget_ = fileSize / 4;
    const unsigned count = table_->num_cols;
    buffers_.resize(count);
    lengths_.resize(count);
    fields_.resize(kMaxColumns);
    // The definition also counts the columns deleted since its first
    // records were written, which those records still hold.
    if (mdb_read_alt_pg(mdb, entry_.table_pg) != mdb->fmt->pg_size)
      fail("The columns of the table \"" + name_ + "\" cannot be read.");
    mostColumns_ = mdb_get_int16(mdb->alt_pg_buf, mdb->fmt->tab_num_cols_offset - 4);
    for (unsigned i = 0; i < count; ++i) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
      names_ << QString::fromUtf8(column->name);
      kinds_.push_back(kindOf(column->col_type));
      types_.push_back(column->col_type);
      columns_.push_back({column->col_num, column->is_fixed != 0, column->fixed_offset, column->col_size,
                          column->var_col_num});
      // Texts, memos, decimals and ids are written by the library.
      if (kinds_.back() == Kind::Text || column->col_type == MDB_NUMERIC) {
        buffers_[i].resize(mdb->bind_size + 1);
        mdb_bind_column(table_.get(), static_cast<int>(i + 1), buffers_[i].data(), &lengths_[i]);
      }
    }
    mdb_rewind_table(table_.get());
  }

  const QStringList& names() const { return names_; }
  const std::vector<Kind>& kinds() const { return kinds_; }
  // The page of the record last read.
  quint32 page() const { return page_; }

  bool next(std::vector<Value>& values) {
    if (!mdb_fetch_row(table_.get())) {
      finish();
      return false;
    }
    if (--rowBudget_ < 0) fail("The table \"" + name_ + "\" has more records than the file can hold: the file is damaged.");
    if (table_->cur_phys_pg != page_) {
      page_ = static_cast<quint32>(table_->cur_phys_pg);
      passPagesBefore(page_);
    }
    ++rowsRead_;
    // The record just read is still on the page; read its raw fields.
    int start = 0;
    size_t size = 0;
    if (table_->cur_row == 0 || mdb_find_row(mdb_, static_cast<int>(table_->cur_row) - 1, &start, &size) != 0)
      unreadableRecord();
    start &= 0x1fff;
    const qint64 pageSize = mdb_->fmt->pg_size;
    if (size == 0 || start + static_cast<qint64>(size) > pageSize) unreadableRecord();
    rowStart_ = start;
    rowEnd_ = start + static_cast<qint64>(size);
    const int held = mdb_crack_row(table_.get(), start, size, fields_.data());
    if (held < 0) unreadableRecord();
    checkRecord(held);
    values.assign(static_cast<size_t>(names_.size()), Value{});
    // The library fills one field for each column of the table, whatever
    // count the record itself claims; a column added after the record was
    // written is not in it, and is empty (No for Yes/No).
    for (size_t i = 0; i < values.size(); ++i) {
      if (columns_[i].number >= held) {
        if (kinds_[i] == Kind::YesNo) values[i] = {Value::Integer, 0, 0, {}};
        continue;
      }
      values[i] = read(i, fields_[i]);
      if (values[i].type == Value::Text) budget_ -= values[i].text.size();
    }
    if (budget_ < 0) fail("The table \"" + name_ + "\" gives more data than the file holds: the file is damaged.");
    return true;
  }

 private:
  [[noreturn]] void refuse(const QString& why) const {
    fail(damaged(path_, why) + " Access's Compact and Repair Database command may mend it.");
  }

  [[noreturn]] void unreadableRecord(const QString& why = {}) const {
    refuse(QString("a record of the table \"%1\" on page %2 cannot be read%3.").arg(name_).arg(page_).arg(why));
  }

  // A record begins with the number of columns it holds: the table's
  // columns when it was written, the deleted ones among them. Columns
  // added since are not in it, and a record never holds more than the
  // definition counts. Its null marks and the places of its values depend
  // on that number, so a record whose number cannot be its own would give
  // its values to other columns; it is refused, and so is a value that
  // lies outside its record.
  void checkRecord(int held) const {
    const unsigned char* row = mdb_->pg_buf + rowStart_;
    const qint64 size = rowEnd_ - rowStart_;
    const bool jet3 = IS_JET3(mdb_);
    const qint64 countBytes = jet3 ? 1 : 2;
    // The variable-length columns the record holds, counted just before
    // its null marks.
    qint64 variable = 0;
    if (table_->num_var_cols > 0) {
      const qint64 at = size - (held + 7) / 8 - countBytes;
      if (at < countBytes) unreadableRecord();
      variable = jet3 ? row[at] : little<quint16>(row + at);
    }
    qint64 fixedHeld = 0, fixedEnd = countBytes;
    for (const Column& c : columns_) {
      if (c.number >= held || !c.fixed) continue;
      ++fixedHeld;
      fixedEnd = std::max<qint64>(fixedEnd, countBytes + c.fixedOffset + c.size);
    }
    if (held < 1 || held > mostColumns_ || variable > held || fixedHeld > held - variable || fixedEnd > size)
      unreadableRecord(QString(": the number of columns it says it holds (%1) does not fit the table").arg(held));
    // Each value lies inside its record, the variable-length ones after
    // the fixed-length ones.
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& c = columns_[i];
      const MdbField& f = fields_[i];
      if (c.number >= held || f.is_null) continue;
      const qint64 first = c.fixed ? rowStart_ + countBytes : rowStart_ + fixedEnd;
      if (f.start < first || f.siz < 0 || f.start + static_cast<qint64>(f.siz) > rowEnd_) unreadableRecord();
    }
  }

  // The pages the table's list of pages names, in the order the library
  // reads them, each one inside the file.
  void listPages(qint64 fileSize) {
    const qint64 pageCount = fileSize / mdb_->fmt->pg_size;
    // The library takes the first byte of the list for its kind.
    if (!table_->usage_map || table_->map_sz < 1) refuse("the list of pages of the table \"" + name_ + "\" cannot be read.");
    guint32 from = 0;
    for (;;) {
      const gint32 page = mdb_map_find_next(mdb_, table_->usage_map, static_cast<unsigned>(table_->map_sz), from);
      if (page == 0) break;
      if (page < 0 || static_cast<guint32>(page) <= from)
        refuse("the list of pages of the table \"" + name_ + "\" cannot be read.");
      if (page >= pageCount)
        refuse(QString("the table \"%1\" lists page %2 among its pages, beyond the end of the file.").arg(name_).arg(page));
      pages_.push_back(static_cast<quint32>(page));
      from = static_cast<guint32>(page);
    }
  }

  // The library has moved on to `page`: the listed pages it passed over
  // must be data pages of the table without rows (all deleted).
  void passPagesBefore(quint32 page) {
    while (listed_ < pages_.size() && pages_[listed_] != page) checkPassedPage(pages_[listed_++]);
    if (listed_ == pages_.size())
      refuse(QString("the table \"%1\" has rows on page %2, which its list of pages does not name.").arg(name_).arg(page));
    ++listed_;
  }

  void checkPassedPage(quint32 page) const {
    // The record just read stays on the library's own page.
    const bool read = mdb_read_alt_pg(mdb_, page) == mdb_->fmt->pg_size;
    if (!read || mdb_->alt_pg_buf[0] != MDB_PAGE_DATA ||
        static_cast<guint32>(mdb_get_int32(mdb_->alt_pg_buf, 4)) != static_cast<guint32>(entry_.table_pg))
      refuse(QString("page %1, which the table \"%2\" lists among its pages, holds none of its rows.").arg(page).arg(name_));
  }

  // At the end of the table: the pages left must have been passed over
  // rightly too, and every row its definition counts read.
  void finish() {
    if (finished_) return;
    while (listed_ < pages_.size()) checkPassedPage(pages_[listed_++]);
    const qint64 counted = table_->num_rows;
    if (rowsRead_ < counted)
      refuse(QString("only %1 of the %2 rows of the table \"%3\" can be read.").arg(rowsRead_).arg(counted).arg(name_));
    if (rowsRead_ > counted)
      refuse(QString("the table \"%1\" counts %2 rows, but %3 were found.").arg(name_).arg(counted).arg(rowsRead_));
    finished_ = true;
  }

  Value read(size_t i, const MdbField& field) const {
    Value v;
    const Kind kind = kinds_[i];
    // A Yes/No value lives in the row's null marks: marked means Yes.
    if (kind == Kind::YesNo) {
      v.type = Value::Integer;
      v.integer = field.is_null ? 0 : 1;
      return v;
    }
    if (field.is_null || kind == Kind::Binary) return v;
    const unsigned char* p = mdb_->pg_buf + std::clamp<qint64>(field.start, 0, mdb_->fmt->pg_size);
    // The value must lie inside its own record.
    const bool fits = field.start >= rowStart_ && field.siz >= 0 && field.start + static_cast<qint64>(field.siz) <= rowEnd_;
    auto need = [&](int bytes) { return fits && field.siz >= bytes; };
    switch (types_[i]) {
      case MDB_BYTE:
        if (!need(1)) return v;
        v.type = Value::Integer;
        v.integer = p[0];
        return v;
      case MDB_INT:
        if (!need(2)) return v;
        v.type = Value::Integer;
        v.integer = little<qint16>(p);
        return v;
      case MDB_LONGINT:
        if (!need(4)) return v;
        v.type = Value::Integer;
        v.integer = little<qint32>(p);
        return v;
      case MDB_MONEY:
        if (!need(8)) return v;
        v.type = Value::Real;
        v.real = static_cast<double>(little<qint64>(p)) / 10000.0;
        return v;
      case MDB_FLOAT: {
        if (!need(4)) return v;
        const quint32 bits = little<quint32>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        v.type = Value::Real;
        v.real = singleValue(f);
        return v;
      }
      case MDB_DOUBLE:
      case MDB_DATETIME: {
        if (!need(8)) return v;
        const quint64 bits = little<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (types_[i] == MDB_DOUBLE) {
          v.type = Value::Real;
          v.real = d;
        } else {
          v.text = AccessDateText(d);
          if (!v.text.isEmpty()) v.type = Value::Text;
        }
        return v;
      }
      default: break;
    }
    const std::vector<char>& buffer = buffers_[i];
    const int length = std::clamp(lengths_[i], 0, static_cast<int>(buffer.size()));
    const QString text = QString::fromUtf8(buffer.data(), static_cast<qsizetype>(qstrnlen(buffer.data(), static_cast<uint>(length))));
    if (types_[i] == MDB_NUMERIC) {
      bool ok = false;
      v.real = text.toDouble(&ok);
      if (ok) v.type = Value::Real;
      return v;
    }
    v.type = Value::Text;
    v.text = text;
    return v;
  }

  MdbHandle* mdb_;
  QString path_;
  QString name_;
  MdbCatalogEntry entry_{};
  MdbTable table_;
  QStringList names_;
  std::vector<Kind> kinds_;
  std::vector<int> types_;
  std::vector<std::vector<char>> buffers_;
  std::vector<int> lengths_;
  std::vector<MdbField> fields_;
  qint64 rowStart_ = 0, rowEnd_ = 0;
  // Where each column's values are kept in a record: its number there (the
  // bit of its null mark), and its place among the fixed-length values or
  // the variable-length ones.
  struct Column {
    int number = 0;
    bool fixed = false;
    int fixedOffset = 0;
    int size = 0;
    unsigned varNumber = 0;
  };
  std::vector<Column> columns_;
  int mostColumns_ = 0;
  qint64 budget_ = 0, rowBudget_ = 0;
  std::vector<quint32> pages_;  // named by the table's list of pages
  size_t listed_ = 0;           // those the library has reached or passed
  quint32 page_ = 0;            // the page of the record last read
  qint64 rowsRead_ = 0;
  bool finished_ = false;
};

// The database's list of objects, read from its own system table. Only
// the names, kinds and places are read (the library's own catalog reader
// also unpacks every object's properties, which a damaged file can make
// endless).
std::vector<DatabaseObject> readObjects(MdbHandle* mdb, const QString& path, qint64 fileSize) {
  TableReader reader(mdb, path, DatabaseObject{QStringLiteral("MSysObjects"), MDB_TABLE, 2, 0}, fileSize);
  const auto column = [&](const char* name) {
    const qsizetype at = reader.names().indexOf(QLatin1String(name), 0);
    if (at < 0) fail("The file " + path + " cannot be read as an Access database.");
    return static_cast<size_t>(at);
  };
  const size_t id = column("Id"), name = column("Name"), type = column("Type"), flags = column("Flags");
  std::vector<DatabaseObject> objects;
  std::vector<Value> row;
  // Every entry takes far more than 32 bytes of the file.
  const qint64 most = fileSize / 32;
  while (reader.next(row)) {
    if (static_cast<qint64>(objects.size()) >= most) fail(damaged(path, "its list of tables is larger than the file."));
    // Every entry has a name and a kind. One that lost either may be a
    // table, which would be missing from the lists without a word; an
    // entry of another kind that lost its name costs the lists nothing.
    const bool named = row[name].type == Value::Text && !row[name].text.isEmpty();
    const bool listedKind = row[type].type == Value::Integer &&
                            ((row[type].integer & 0x7f) == MDB_TABLE || (row[type].integer & 0x7f) == MDB_QUERY);
    if (!named || row[type].type != Value::Integer) {
      if (row[type].type == Value::Integer && !listedKind) continue;
      fail(damaged(path, QString("its list of tables cannot name one of them (the entry on page %1).").arg(reader.page())) +
           " Access's Compact and Repair Database command may mend it.");
    }
    DatabaseObject object;
    object.name = row[name].text;
    object.type = static_cast<int>(row[type].integer & 0x7f);
    object.id = row[id].integer;
    object.page = static_cast<unsigned long>(row[id].integer & 0x00ffffff);
    object.flags = static_cast<unsigned>(row[flags].integer);
    objects.push_back(object);
  }
  return objects;
}

bool listable(const DatabaseObject& object) {
  if (object.name.contains("MSys", Qt::CaseInsensitive)) return false;
  return (object.flags & (kSystemObject | kHiddenObject)) == 0;
}

// A date as the user's regional settings show it.
QString dateDisplay(const QString& iso) {
  static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  if (!stamp.match(iso).hasMatch()) return iso;
  const QDate date = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(iso.mid(11), QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return iso;
  return RegionalDateText(QDateTime(date, time));
}

QString displayText(const Value& v, Kind kind) {
  switch (v.type) {
    case Value::Null: return QStringLiteral("");
    case Value::Integer:
      if (kind == Kind::YesNo) return v.integer ? QStringLiteral("True") : QStringLiteral("False");
      return QString::number(v.integer);
    case Value::Real: return RegionalNumberText(v.real);
    case Value::Text: return kind == Kind::Date ? dateDisplay(v.text) : v.text;
  }
  return {};
}

const DatabaseObject& objectNamed(const std::vector<DatabaseObject>& objects, const QString& name) {
  for (const DatabaseObject& object : objects)
    if (object.type == MDB_TABLE && object.name.compare(name, Qt::CaseInsensitive) == 0) return object;
  fail("The Access database has no table named \"" + name + "\".");
}

// The records of one table, read straight from the file.
class TableRecords : public SourceRecords {
 public:
  TableRecords(const QString& path, const DatabaseObject& table, qint64 fileSize)
      : mdb_(openFile(path)), reader_(mdb_.get(), path, table, fileSize) {}
  QStringList fieldNames() const override { return reader_.names(); }
  bool next(QStringList& values) override {
    if (!reader_.next(row_)) return false;
    values.clear();
    for (size_t i = 0; i < row_.size(); ++i) values << displayText(row_[i], reader_.kinds()[i]);
    return true;
  }

 private:
  MdbFile mdb_;
  TableReader reader_;
  std::vector<Value> row_;
};

const char* declaredType(Kind kind) {
  switch (kind) {
    case Kind::Integer: return "INTEGER";
    case Kind::Real: return "REAL";
    case Kind::Date: return "DATETEXT";
    case Kind::YesNo: return "YESNO";
    case Kind::Binary: return "BINARY";
    case Kind::Text: return "TEXT";
  }
  return "TEXT";
}

// The result of a typed statement, run on a copy of the tables it names.
class StatementRecords : public SourceRecords {
 public:
  StatementRecords(const QString& path, const QString& statement, const std::vector<DatabaseObject>& objects,
                   const QStringList& tables, const QStringList& queries, const SavedQueryText& savedQuery,
                   qint64 fileSize) {
    // The columns of the tables the statement names, read from their
    // definitions as the statement is rewritten.
    MdbFile definitions;
    const TableColumns columns = [&](const QString& table) {
      if (!definitions) definitions = openFile(path);
      return TableReader(definitions.get(), path, objectNamed(objects, table), fileSize).names();
    };
    const TranslatedSelect select = TranslateAccessSelect(statement, tables, queries, savedQuery, columns);
    definitions.reset();
    sqlite3* raw = engine_.db();
    {
      MdbFile mdb = openFile(path);
      for (const QString& table : select.tables) copyTable(mdb.get(), path, objectNamed(objects, table), fileSize);
    }
    engine_.restrictToReading();
    engine_.clearRefusal();
    const QByteArray sql = select.sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(raw, sql.constData(), static_cast<int>(sql.size()), &prepared, &tail);
    statement_.reset(prepared);
    if (engine_.refused() || (rc == SQLITE_OK && prepared && (!sqlite3_stmt_readonly(prepared) || (tail && *tail))))
      fail("The statement cannot be run on the Access database: only a single SELECT statement can be imported.");
    if (rc != SQLITE_OK || !prepared)
      fail("The statement could not be run on the Access database: " + QString::fromUtf8(sqlite3_errmsg(raw)));
    topWithTies_ = select.topWithTies;
    const int count = sqlite3_column_count(prepared) - (topWithTies_ > 0 ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      QString name = QString::fromUtf8(sqlite3_column_name(prepared, i));
      // A column taken as it is keeps the table's spelling of its name.
      if (const char* origin = sqlite3_column_origin_name(prepared, i)) {
        const QString stored = QString::fromUtf8(origin);
        if (stored.compare(name, Qt::CaseInsensitive) == 0) name = stored;
      }
      names_ << name;
      const char* type = sqlite3_column_decltype(prepared, i);
      yesNo_.push_back(type && qstrcmp(type, "YESNO") == 0);
    }
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW)
      fail("The statement could not be run on the Access database: " + QString::fromUtf8(sqlite3_errmsg(engine_.db())));
    // Sorted rows past the n-th of TOP n that are not tied with it end it.
    if (topWithTies_ > 0 && sqlite3_column_int64(statement_.get(), static_cast<int>(names_.size())) > topWithTies_)
      return false;
    values.clear();
    for (int i = 0; i < names_.size(); ++i) {
      sqlite3_stmt* s = statement_.get();
      Value v;
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
          v.type = Value::Integer;
          v.integer = sqlite3_column_int64(s, i);
          break;
        case SQLITE_FLOAT:
          v.type = Value::Real;
          v.real = sqlite3_column_double(s, i);
          break;
        case SQLITE_NULL: break;
        default:
          v.type = Value::Text;
          v.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
          break;
      }
      values << displayText(v, yesNo_[static_cast<size_t>(i)] ? Kind::YesNo : Kind::Date);
    }
    return true;
  }

 private:
  void exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(engine_.db(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      const QString reason = QString::fromUtf8(error ? error : "");
      sqlite3_free(error);
      fail("No working copy of the Access tables can be made: " + reason);
    }
  }

  void copyTable(MdbHandle* mdb, const QString& path, const DatabaseObject& table, qint64 fileSize) {
    TableReader reader(mdb, path, table, fileSize);
    QStringList defs, marks;
    for (qsizetype i = 0; i < reader.names().size(); ++i) {
      const Kind kind = reader.kinds()[static_cast<size_t>(i)];
      QString def = Database::quoteIdentifier(reader.names()[i]) + " " + declaredType(kind);
      if (kind == Kind::Text) def += QStringLiteral(" COLLATE ") + kAccessTextCollation;
      defs << def;
      marks << "?";
    }
    const QString name = Database::quoteIdentifier(table.name);
    exec("CREATE TABLE " + name + " (" + defs.join(", ") + ")");
    const QByteArray insert = ("INSERT INTO " + name + " VALUES (" + marks.join(", ") + ")").toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(engine_.db(), insert.constData(), -1, &prepared, nullptr) != SQLITE_OK)
      fail("No working copy of the Access tables can be made: " + QString::fromUtf8(sqlite3_errmsg(engine_.db())));
    SqliteStatement statement(prepared);
    exec("BEGIN");
    std::vector<Value> row;
    while (reader.next(row)) {
      for (size_t i = 0; i < row.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const Value& v = row[i];
        switch (v.type) {
          case Value::Null: sqlite3_bind_null(prepared, at); break;
          case Value::Integer: sqlite3_bind_int64(prepared, at, v.integer); break;
          case Value::Real: sqlite3_bind_double(prepared, at, v.real); break;
          case Value::Text: {
            const QByteArray bytes = v.text.toUtf8();
            sqlite3_bind_text(prepared, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
          }
        }
      }
      if (sqlite3_step(prepared) != SQLITE_DONE)
        fail("No working copy of the Access tables can be made: " + QString::fromUtf8(sqlite3_errmsg(engine_.db())));
      sqlite3_reset(prepared);
    }
    exec("COMMIT");
  }

  AccessSqlEngine engine_;
  SqliteStatement statement_;
  QStringList names_;
  std::vector<bool> yesNo_;
  int topWithTies_ = 0;
};

}  // namespace

struct AccessDatabase::Catalog {
  std::vector<DatabaseObject> objects;
  qint64 fileSize = 0;
};

AccessDatabase::AccessDatabase(const QString& path, const QString& password)
    : path_(path), catalog_(std::make_unique<Catalog>()) {
  const FileHeader header = readHeader(path);
  MdbFile mdb = openFile(path);
  // The password is checked as Access checks it, letter case and all.
  if (!header.password.isEmpty() && password != header.password) {
    if (password.isEmpty())
      fail("The Access database " + path + " is protected by a password: type it in the Password box.");
    fail("The password for the Access database " + path + " is not valid.");
  }
  catalog_->fileSize = header.size;
  catalog_->objects = readObjects(mdb.get(), path, header.size);
  for (const DatabaseObject& object : catalog_->objects) {
    if (!listable(object)) continue;
    if (object.type == MDB_TABLE) tables_ << object.name;
    else if (object.type == MDB_QUERY) queries_ << object.name;
  }
}

AccessDatabase::~AccessDatabase() = default;

QString AccessDatabase::savedQuery(const QString& name) const {
  const DatabaseObject* query = nullptr;
  for (const DatabaseObject& object : catalog_->objects)
    if (object.type == MDB_QUERY && object.name.compare(name, Qt::CaseInsensitive) == 0) query = &object;
  if (!query) fail("The Access database has no query named \"" + name + "\".");
  std::vector<SavedQueryRow> rows;
  {
    MdbFile mdb = openFile(path_);
    TableReader reader(mdb.get(), path_, objectNamed(catalog_->objects, QStringLiteral("MSysQueries")), catalog_->fileSize);
    const auto column = [&](const char* column) {
      const qsizetype at = reader.names().indexOf(QLatin1String(column));
      if (at < 0) fail("The saved queries of the Access database " + path_ + " cannot be read.");
      return static_cast<size_t>(at);
    };
    const size_t object = column("ObjectId"), part = column("Attribute"), expression = column("Expression"),
                 flag = column("Flag"), name1 = column("Name1"), name2 = column("Name2");
    std::vector<Value> values;
    while (reader.next(values)) {
      if (values[object].type != Value::Integer || values[object].integer != query->id) continue;
      SavedQueryRow row;
      row.part = values[part].type == Value::Integer ? static_cast<int>(values[part].integer) : -1;
      row.expression = values[expression].text;
      row.name1 = values[name1].text;
      row.name2 = values[name2].text;
      row.flag = values[flag].integer;
      rows.push_back(row);
    }
  }
  return SavedQueryStatement(query->name, query->flags, rows);
}

std::unique_ptr<SourceRecords> AccessDatabase::open(const QString& source) {
  const QString name = source.trimmed();
  const SavedQueryText reader = [this](const QString& query) { return savedQuery(query); };
  // A table or query name is also found with its double quotes left out.
  const QString unquoted = QString(name).remove('"');
  for (const QString& wanted : {name, unquoted}) {
    for (const QString& table : tables_)
      if (table.compare(wanted, Qt::CaseInsensitive) == 0)
        return std::make_unique<TableRecords>(path_, objectNamed(catalog_->objects, table), catalog_->fileSize);
    for (const QString& query : queries_)
      if (query.compare(wanted, Qt::CaseInsensitive) == 0)
        return std::make_unique<StatementRecords>(path_, savedQuery(query), catalog_->objects, tables_, queries_,
                                                  reader, catalog_->fileSize);
  }
  if (!name.contains(' ')) fail("The Access database has no table named \"" + unquoted + "\".");
  return std::make_unique<StatementRecords>(path_, name, catalog_->objects, tables_, queries_, reader,
                                            catalog_->fileSize);
}

}  // namespace lorvane
