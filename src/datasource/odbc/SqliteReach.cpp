#include "datasource/odbc/SqliteReach.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <vector>

#include "platform/Database.h"

namespace lorvane {

namespace {

// SQLite's own functions that compute a value from their arguments and the
// rows, as the engine names them to the authorizer.
const QSet<QString>& readingFunctions() {
  static const QSet<QString> names = {
      // scalar
      "abs", "changes", "char", "coalesce", "format", "glob", "hex", "ifnull", "iif", "instr", "last_insert_rowid",
      "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "printf", "quote", "random",
      "randomblob", "replace", "round", "rtrim", "sign", "soundex", "sqlite_compileoption_get",
      "sqlite_compileoption_used", "sqlite_offset", "sqlite_source_id", "sqlite_version", "substr", "substring",
      "total_changes", "trim", "typeof", "unicode", "unlikely", "upper", "zeroblob",
      // math
      "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees", "exp",
      "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt", "tan",
      "tanh", "trunc",
      // aggregate
      "avg", "count", "group_concat", "sum", "total",
      // window
      "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
      "last_value", "nth_value",
      // date and time
      "date", "time", "datetime", "julianday", "unixepoch", "strftime", "current_date", "current_time",
      "current_timestamp",
      // JSON
      "json", "json_array", "json_array_length", "json_extract", "json_insert", "json_object", "json_patch",
      "json_remove", "json_replace", "json_set", "json_type", "json_valid", "json_quote", "json_group_array",
      "json_group_object", "->", "->>"};
  return names;
}

// The table-valued functions among them, which a statement reads as tables.
bool isReadingTableFunction(const QString& lowerName) {
  return lowerName == QLatin1String("json_each") || lowerName == QLatin1String("json_tree");
}

// SQLite folds the letter case of names in ASCII only.
QString asciiLower(const QString& name) {
  QString lower = name;
  for (QChar& c : lower)
    if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  return lower;
}

QString quotedName(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

// The tables and views of a database file, by their names in lower case.
struct FileSchema {
  enum class Kind { Table, Shadow, Virtual, View };
  struct Entry {
    QString name;  // as stored
    Kind kind = Kind::Table;
    QString sql;   // the statement that made it
  };
  QHash<QString, Entry> entries;
  std::vector<QString> order;  // as the file lists them

  const Entry* find(const QString& name) const {
    const auto at = entries.constFind(asciiLower(name));
    return at == entries.constEnd() ? nullptr : &*at;
  }
  bool isView(const QString& name) const {
    const Entry* entry = find(name);
    return entry && entry->kind == Kind::View;
  }
};

// What a check found that must not run.
struct Refused {
  // Untrusted: one of SQLite's own functions that SQLite itself does not
  // run from a database's views and columns when it trusts nothing the
  // file holds (its JSON functions, in this version).
  enum class Kind { Function, Untrusted, Table, Module, Action };
  Kind kind = Kind::Action;
  QString name;    // the function, table or module; for Action what is done
  QString inside;  // the file's view it is done in; "" for the statement itself
};

// What the engine's authorizer is told while one statement is compiled.
struct Watch {
  enum class Mode {
    Statement,  // a statement on the file
    Creation,   // a table's own CREATE statement, compiled apart from the file
    Value,      // a column's default value, compiled apart from the file
  };
  Mode mode = Mode::Statement;
  SqliteStatementOrigin origin = SqliteStatementOrigin::Program;
  const FileSchema* schema = nullptr;
  QString table;  // Creation: the table being made
  std::optional<Refused> refused;
  std::vector<QString> reached;  // the file's tables read, in lower case, each once

  int deny(Refused::Kind kind, const QString& name, const QString& inside) {
    if (!refused) refused = Refused{kind, name, inside};
    return SQLITE_DENY;
  }
};

bool isSchemaTable(const QString& lowerName, bool temp) {
  return temp ? lowerName == QLatin1String("sqlite_temp_master") || lowerName == QLatin1String("sqlite_temp_schema")
              : lowerName == QLatin1String("sqlite_master") || lowerName == QLatin1String("sqlite_schema");
}

QString actionName(int action) {
  switch (action) {
    case SQLITE_PRAGMA: return QStringLiteral("PRAGMA");
    case SQLITE_ATTACH: return QStringLiteral("ATTACH");
    case SQLITE_DETACH: return QStringLiteral("DETACH");
    case SQLITE_INSERT: return QStringLiteral("INSERT");
    case SQLITE_UPDATE: return QStringLiteral("UPDATE");
    case SQLITE_DELETE: return QStringLiteral("DELETE");
    default: return QString("action %1").arg(action);
  }
}

int allowStatement(Watch& w, int action, const QString& first, const QString& second, const char* database,
                   const QString& within) {
  // A view of the file; the statement's own WITH names its parts the same way.
  const QString view = w.schema->isView(within) ? within : QString();
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (IsSqliteReadingFunction(second)) return SQLITE_OK;
      // What the statement calls itself is the typing user's own; what the
      // file's views call is the file's.
      if (view.isEmpty() && w.origin == SqliteStatementOrigin::Typed) return SQLITE_OK;
      return w.deny(Refused::Kind::Function, second, view);
    case SQLITE_READ: {
      const QString lower = asciiLower(first);
      const bool temp = database && qstrcmp(database, "temp") == 0;
      if (isSchemaTable(lower, temp)) return SQLITE_OK;
      if (!temp) {
        if (const FileSchema::Entry* entry = w.schema->find(first)) {
          if (entry->kind != FileSchema::Kind::View &&
              std::find(w.reached.begin(), w.reached.end(), lower) == w.reached.end())
            w.reached.push_back(lower);
          return SQLITE_OK;
        }
        if (isReadingTableFunction(lower)) return SQLITE_OK;
      }
      if (view.isEmpty() && w.origin == SqliteStatementOrigin::Typed) return SQLITE_OK;
      return w.deny(Refused::Kind::Table, first, view);
    }
    case SQLITE_PRAGMA:
      // The full-text modules read these settings while they open a table.
      if (second.isNull() && (first == QLatin1String("page_size") || first == QLatin1String("data_version")))
        return SQLITE_OK;
      break;
    case SQLITE_UPDATE:
      // A virtual table being opened, as the engine sets it up; nothing
      // compiled here is ever run.
      if (isSchemaTable(asciiLower(first), false)) return SQLITE_OK;
      break;
    default: break;
  }
  return w.deny(Refused::Kind::Action, actionName(action), view);
}

int allowCreation(Watch& w, int action, const QString& first, const QString& second) {
  switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX: return SQLITE_OK;  // the table, its keys' indexes
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_READ:
      if (isSchemaTable(asciiLower(first), false) || isSchemaTable(asciiLower(first), true)) return SQLITE_OK;
      if (action == SQLITE_READ && asciiLower(first) == asciiLower(w.table)) return SQLITE_OK;
      break;
    case SQLITE_FUNCTION:
      if (IsSqliteReadingFunction(second)) return SQLITE_OK;
      return w.deny(Refused::Kind::Function, second, {});
    default: break;
  }
  return w.deny(Refused::Kind::Action, actionName(action), {});
}

int allowValue(Watch& w, int action, const QString& second) {
  if (action == SQLITE_SELECT) return SQLITE_OK;
  if (action == SQLITE_FUNCTION) {
    if (IsSqliteReadingFunction(second)) return SQLITE_OK;
    return w.deny(Refused::Kind::Function, second, {});
  }
  return w.deny(Refused::Kind::Action, actionName(action), {});
}

int authorize(void* context, int action, const char* first, const char* second, const char* database,
              const char* within) {
  auto& w = *static_cast<Watch*>(context);
  const QString a = first ? QString::fromUtf8(first) : QString();
  const QString b = second ? QString::fromUtf8(second) : QString();
  switch (w.mode) {
    case Watch::Mode::Statement:
      return allowStatement(w, action, a, b, database, within ? QString::fromUtf8(within) : QString());
    case Watch::Mode::Creation: return allowCreation(w, action, a, b);
    case Watch::Mode::Value: return allowValue(w, action, b);
  }
  return SQLITE_DENY;
}

// The defences every connection to a file from elsewhere gets: no writes
// to its schema or shadow tables, no tokenizer from a pointer, no
// extensions, no trust in what its schema calls, no other file attached.
void defend(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

// The function, table or module the engine's message says it could not
// use; none for a failure of another kind (a table that is not there).
std::optional<Refused> refusedByEngine(const QString& message) {
  static const QRegularExpression function(
      QStringLiteral("^(?:no such function: (.+)|unknown function: (.+)\\(\\)|"
                     "wrong number of arguments to function (.+)\\(\\))$"));
  static const QRegularExpression untrusted(QStringLiteral("^unsafe use of (.+)\\(\\)$"));
  static const QRegularExpression table(QStringLiteral("^unsafe use of virtual table \"(.+)\"$"));
  static const QRegularExpression module(QStringLiteral("^no such module: (.+)$"));
  if (const QRegularExpressionMatch m = function.match(message); m.hasMatch())
    for (int i = 1; i <= 3; ++i)
      if (!m.captured(i).isEmpty()) return Refused{Refused::Kind::Function, m.captured(i), {}};
  if (const QRegularExpressionMatch m = table.match(message); m.hasMatch())
    return Refused{Refused::Kind::Table, m.captured(1), {}};
  if (const QRegularExpressionMatch m = untrusted.match(message); m.hasMatch())
    return Refused{IsSqliteReadingFunction(m.captured(1)) ? Refused::Kind::Untrusted : Refused::Kind::Function,
                   m.captured(1), {}};
  if (const QRegularExpressionMatch m = module.match(message); m.hasMatch())
    return Refused{Refused::Kind::Module, m.captured(1), {}};
  return std::nullopt;
}

const char* const kNotReading = ", which is not one of SQLite's own functions that only read and compute";

// Why what a table or view of the file (`what`: `table "Name"`) does
// keeps the database from being read.
QString fileRefusal(const QString& what, const Refused& r, const QString& where = {}) {
  QString reason;
  switch (r.kind) {
    case Refused::Kind::Function: reason = "calls " + r.name + where + kNotReading; break;
    case Refused::Kind::Untrusted:
      reason = "calls " + r.name + where + ", which SQLite runs in a statement but not from a database's own views "
               "and columns";
      break;
    case Refused::Kind::Table: reason = "reads " + r.name + ", which is not a table or view of the database"; break;
    case Refused::Kind::Module:
      reason = "is a virtual table of the module " + r.name + ", which is not one of SQLite's own";
      break;
    case Refused::Kind::Action: reason = "does more than read (" + r.name + ")"; break;
  }
  return "The SQLite database's " + what + " " + reason + ", so the database is not read.";
}

QString tableWords(const QString& name) { return "table " + quotedName(name); }
QString viewWords(const QString& name) { return "view " + quotedName(name); }

// Why a statement that came with a project, or the program's own reading
// of a table, does not run.
QString statementRefusal(const Refused& r, SqliteStatementOrigin origin) {
  if (origin == SqliteStatementOrigin::Program)
    return quotedName(r.name) + " is not a table or view of the SQLite database, so it is not read.";
  QString reason;
  switch (r.kind) {
    case Refused::Kind::Function:
    case Refused::Kind::Untrusted: reason = "calls " + r.name + kNotReading; break;
    case Refused::Kind::Table: reason = "reads " + r.name + ", which is not a table or view of the database"; break;
    case Refused::Kind::Module: reason = "reads a table of the module " + r.name; break;
    case Refused::Kind::Action: reason = "does more than read (" + r.name + ")"; break;
  }
  return "The statement " + reason +
         ", so it is not run as a statement that came with the project. To run it, type the statement in "
         "Connection Settings to make it your own.";
}

// One database file opened read only by our own engine, with a second,
// empty database beside it where a table's own statements are compiled.
class FileCheck {
 public:
  explicit FileCheck(const QString& path) : path_(path) {
    SetUpSqlite();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_open_v2(":memory:", &scratch_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      failure_ = unreadable(file_ ? QString::fromUtf8(sqlite3_errmsg(file_)) : QStringLiteral("out of memory"));
      return;
    }
    defend(file_);
    defend(scratch_);
    sqlite3_busy_timeout(file_, 5000);
    failure_ = readSchema();
  }
  ~FileCheck() {
    sqlite3_close_v2(file_);
    sqlite3_close_v2(scratch_);
  }
  FileCheck(const FileCheck&) = delete;
  FileCheck& operator=(const FileCheck&) = delete;

  // Why the file cannot be checked; "" once it is open and its schema read.
  const QString& failure() const { return failure_; }

  QString statement(const QString& sql, SqliteStatementOrigin origin) {
    QByteArray text = sql.toUtf8();
    const char* at = text.constData();
    const char* end = at + text.size();
    // Every statement the text holds.
    while (at < end) {
      Watch w{Watch::Mode::Statement, origin, &schema_, {}, {}, {}};
      const char* rest = nullptr;
      const QString failed = compile(file_, at, static_cast<int>(end - at), w, &rest);
      if (w.refused) {
        const Refused& r = *w.refused;
        if (!r.inside.isEmpty()) return fileRefusal(viewWords(schema_.find(r.inside)->name), r);
        // What a typed statement does beyond reading is the driver's to
        // refuse (its connection only reads); the file is checked whole.
        if (origin == SqliteStatementOrigin::Typed) return everything(sql);
        return statementRefusal(r, origin);
      }
      if (const QString why = reachedTables(w); !why.isEmpty()) return why;
      if (!failed.isEmpty()) {
        // Something the file holds may be what failed: the tables and views
        // the statement names are looked at first, to name the right one.
        if (const QString why = everything(QString::fromUtf8(at, static_cast<int>(rest - at))); !why.isEmpty())
          return why;
        // A function the engine does not hold, called by the project's
        // statement itself.
        const std::optional<Refused> r = refusedByEngine(failed);
        if (origin == SqliteStatementOrigin::Project && r && r->kind == Refused::Kind::Function)
          return statementRefusal(*r, origin);
        // A statement the engine cannot compile otherwise fails in the
        // driver too, which says why.
        return {};
      }
      if (rest == at) break;
      at = rest;
    }
    return {};
  }

  // Every table and view of the file; those whose names `statement`
  // holds first.
  QString everything(const QString& statement = {}) {
    const QString text = asciiLower(statement);
    std::vector<QString> order;
    for (const QString& lower : schema_.order)
      if (text.contains(lower)) order.push_back(lower);
    for (const QString& lower : schema_.order)
      if (!text.contains(lower)) order.push_back(lower);
    for (const QString& lower : order) {
      const FileSchema::Entry& entry = schema_.entries[lower];
      const QString why = entry.kind == FileSchema::Kind::View ? view(entry) : table(lower);
      if (!why.isEmpty()) return why;
    }
    return {};
  }

 private:
  QString unreadable(const QString& why) const {
    return "The SQLite database \"" + path_ + "\" cannot be checked before it is read: " + why + ".";
  }

  QString readSchema() {
    // The engine's own list of the file's tables tells virtual and shadow
    // tables from the rest, however their statements are written.
    sqlite3_stmt* stmt = nullptr;
    const char* list =
        "SELECT l.name, l.type, m.sql FROM pragma_table_list AS l LEFT JOIN sqlite_schema AS m ON m.name = l.name "
        "AND m.type IN ('table', 'view') WHERE l.schema = 'main'";
    if (sqlite3_prepare_v2(file_, list, -1, &stmt, nullptr) != SQLITE_OK)
      return unreadable(QString::fromUtf8(sqlite3_errmsg(file_)));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      FileSchema::Entry entry;
      entry.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
      entry.kind = type == "view"      ? FileSchema::Kind::View
                   : type == "virtual" ? FileSchema::Kind::Virtual
                   : type == "shadow"  ? FileSchema::Kind::Shadow
                                       : FileSchema::Kind::Table;
      entry.sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
      const QString lower = asciiLower(entry.name);
      if (!schema_.entries.contains(lower)) schema_.order.push_back(lower);
      schema_.entries.insert(lower, entry);
    }
    const QString failed = rc == SQLITE_DONE ? QString() : unreadable(QString::fromUtf8(sqlite3_errmsg(file_)));
    sqlite3_finalize(stmt);
    return failed;
  }

  // Compiles the first statement of `sql` (`bytes` long) on `db` under
  // `w`; nothing compiled is ever run. `rest` gets where the next statement
  // begins. Returns the engine's message when it failed.
  static QString compile(sqlite3* db, const char* sql, int bytes, Watch& w, const char** rest = nullptr) {
    sqlite3_set_authorizer(db, authorize, &w);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, bytes, &stmt, &tail);
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rest) *rest = rc == SQLITE_OK && tail ? tail : sql + bytes;
    return message;
  }
  static QString compile(sqlite3* db, const QString& sql, Watch& w) {
    const QByteArray text = sql.toUtf8();
    return compile(db, text.constData(), static_cast<int>(text.size()), w);
  }

  // The tables a compiled statement read; all of them when it read a
  // virtual table, whose module may read any other.
  QString reachedTables(const Watch& w) {
    for (const QString& lower : w.reached)
      if (schema_.entries[lower].kind == FileSchema::Kind::Virtual) return everything();
    for (const QString& lower : w.reached)
      if (const QString why = table(lower); !why.isEmpty()) return why;
    return {};
  }

  QString view(const FileSchema::Entry& entry) {
    const QString lower = asciiLower(entry.name);
    if (checked_.contains(lower) || visiting_.contains(lower)) return {};
    Watch w{Watch::Mode::Statement, SqliteStatementOrigin::Program, &schema_, {}, {}, {}};
    const QString failed = compile(file_, "SELECT * FROM main." + quotedName(entry.name), w);
    if (w.refused)
      return fileRefusal(viewWords(w.refused->inside.isEmpty() ? entry.name : schema_.find(w.refused->inside)->name),
                         *w.refused);
    if (const QString why = reachedTables(w); !why.isEmpty()) return why;
    if (const std::optional<Refused> r = refusedByEngine(failed)) {
      // The engine does not say which view failed: the views this one
      // names may be the ones.
      visiting_.insert(lower);
      QString inner;
      for (const QString& other : schema_.order)
        if (other != lower && schema_.entries[other].kind == FileSchema::Kind::View &&
            asciiLower(entry.sql).contains(other) && (inner = view(schema_.entries[other])).size())
          break;
      visiting_.remove(lower);
      return inner.isEmpty() ? fileRefusal(viewWords(entry.name), *r) : inner;
    }
    // Otherwise the view is broken in a way of its own (a table it reads
    // is gone): reading it fails in the driver too.
    checked_.insert(lower);
    return {};
  }

  QString table(const QString& lower) {
    if (checked_.contains(lower)) return {};
    const FileSchema::Entry& entry = schema_.entries[lower];
    // The engine's own tables hold nothing that runs.
    if (lower.startsWith(QLatin1String("sqlite_"))) return {};
    const QString what = tableWords(entry.name);
    if (entry.kind != FileSchema::Kind::Virtual) {
      // Its generated columns and checks, as the engine resolves them when
      // the table is made, which it does not tell when it reads the file.
      Watch made{Watch::Mode::Creation, SqliteStatementOrigin::Program, &schema_, entry.name, {}, {}};
      const QString failed = compile(scratch_, entry.sql, made);
      if (made.refused) return fileRefusal(what, *made.refused);
      if (const std::optional<Refused> r = refusedByEngine(failed)) return fileRefusal(what, *r);
      if (const QString why = defaults(entry); !why.isEmpty()) return why;
    }
    // Every column read, as the driver reads them, generated ones too.
    Watch read{Watch::Mode::Statement, SqliteStatementOrigin::Program, &schema_, {}, {}, {}};
    const QString failed = compile(file_, "SELECT * FROM main." + quotedName(entry.name), read);
    if (read.refused) return fileRefusal(what, *read.refused);
    if (const std::optional<Refused> r = refusedByEngine(failed)) return fileRefusal(what, *r);
    checked_.insert(lower);
    // The tables a virtual table's module read as it opened.
    for (const QString& other : read.reached)
      if (const QString why = table(other); !why.isEmpty()) return why;
    return {};
  }

  // The functions the defaults of a table's columns call.
  QString defaults(const FileSchema::Entry& entry) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(file_, "SELECT name, dflt_value FROM pragma_table_xinfo(?1) WHERE dflt_value IS NOT NULL",
                           -1, &stmt, nullptr) != SQLITE_OK)
      return unreadable(QString::fromUtf8(sqlite3_errmsg(file_)));
    const QByteArray name = entry.name.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    QString why;
    while (why.isEmpty() && sqlite3_step(stmt) == SQLITE_ROW) {
      const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
      Watch w{Watch::Mode::Value, SqliteStatementOrigin::Program, &schema_, {}, {}, {}};
      // On lines of their own, so that nothing in the value can end the
      // statement early unseen.
      const QString failed = compile(scratch_, "SELECT (\n" + value + "\n)", w);
      const QString where = " in the default of its column " + quotedName(column);
      if (w.refused && w.refused->kind == Refused::Kind::Function) {
        why = fileRefusal(tableWords(entry.name), *w.refused, where);
      } else if (const std::optional<Refused> r = refusedByEngine(failed); r && r->kind == Refused::Kind::Function) {
        why = fileRefusal(tableWords(entry.name), *r, where);
      }
      // Anything else is a plain value SQLite takes as it is (a bare word is
      // a text).
    }
    sqlite3_finalize(stmt);
    return why;
  }

  QString path_;
  sqlite3* file_ = nullptr;
  sqlite3* scratch_ = nullptr;
  QString failure_;
  FileSchema schema_;
  QSet<QString> checked_;   // tables and views found harmless, in lower case
  QSet<QString> visiting_;  // views whose failure is being traced
};

// The defences armed on this thread, if any.
thread_local SqliteDriverDefences* armedDefences = nullptr;

int onlyReadingFunctions(void*, int action, const char*, const char* function, const char*, const char*) {
  if (action != SQLITE_FUNCTION) return SQLITE_OK;
  return function && IsSqliteReadingFunction(QString::fromUtf8(function)) ? SQLITE_OK : SQLITE_DENY;
}

}  // namespace

// What the engine tells the defences: a connection opened.
struct SqliteDriverOpening {
  static int onOpen(sqlite3* db, char** error, const sqlite3_api_routines*) {
    SqliteDriverDefences* armed = armedDefences;
    if (!armed) return SQLITE_OK;
    defend(db);
    if (armed->readingFunctionsOnly_) sqlite3_set_authorizer(db, onlyReadingFunctions, nullptr);
    const char* file = sqlite3_db_filename(db, "main");
    if (!armed->check_ || !file || !*file) return SQLITE_OK;
    // The check opens connections of its own, which are not the driver's.
    armedDefences = nullptr;
    QString why;
    try {
      why = armed->check_(QFile::decodeName(file));
    } catch (...) {
      why = QStringLiteral("The SQLite database could not be checked before it is read.");
    }
    armedDefences = armed;
    if (why.isEmpty()) return SQLITE_OK;
    armed->refusal_ = why;
    if (error) *error = sqlite3_mprintf("%s", why.toUtf8().constData());
    return SQLITE_ERROR;
  }
};

bool IsSqliteReadingFunction(const QString& name) { return readingFunctions().contains(asciiLower(name)); }

QString SqliteStatementRefusal(const QString& path, const QString& statement, SqliteStatementOrigin origin) {
  FileCheck check(path);
  if (!check.failure().isEmpty()) return check.failure();
  return check.statement(statement, origin);
}

QString SqliteTableListRefusal(const QString& path) {
  FileCheck check(path);
  if (!check.failure().isEmpty()) return check.failure();
  return check.everything();
}

SqliteDriverDefences::SqliteDriverDefences(bool readingFunctionsOnly,
                                           std::function<QString(const QString& path)> check)
    : before_(armedDefences), readingFunctionsOnly_(readingFunctionsOnly), check_(std::move(check)) {
  // Every connection the engine opens from now on is offered to onOpen,
  // which leaves those of threads without armed defences alone.
  static const bool registered = [] {
    return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SqliteDriverOpening::onOpen)) == SQLITE_OK;
  }();
  (void)registered;
  armedDefences = this;
}

SqliteDriverDefences::~SqliteDriverDefences() { armedDefences = before_; }

}  // namespace lorvane
