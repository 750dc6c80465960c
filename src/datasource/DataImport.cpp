#include "datasource/DataImport.h"
#include "datasource/SourceKinds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "datasource/AccessDatabase.h"
#include "datasource/FieldLookup.h"
#include "datasource/ImportThreads.h"
#include "datasource/OdbcSource.h"
#include "datasource/SourceConsent.h"
#include "datasource/TextRecords.h"
#include "datasource/Workbook.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "windowkit/ProgressPopup.h"
#include "windowkit/ScreenPointer.h"
#include "base/CommonUtils.h"
#include "store/ProjectFileNames.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

constexpr long kDuplicateFieldNames = 3191;
// Only this many columns of a worksheet are taken.
constexpr int kMaxSheetColumns = 201;
const char* const kDuplicateMessage =
    "Duplicate Field Names in Source File, Please remove them or Uncheck 'First Row Contains Field Names' and try "
    "again";

QString text(const Recordset& rs, const char* column) {
  const QVariant v = rs.value(QString::fromLatin1(column));
  return v.isNull() ? QString() : v.toString();
}

// A savepoint works both inside a caller's transaction and on its own.
class ImportSavepoint {
 public:
  explicit ImportSavepoint(Database& db) : db_(db) { db_.execute("SAVEPOINT \"Import\""); }
  ~ImportSavepoint() {
    if (done_) return;
    try {
      db_.execute("ROLLBACK TO \"Import\"");
      db_.execute("RELEASE \"Import\"");
    } catch (...) {
      // The connection stays usable; nothing more to do here.
    }
  }
  void commit() {
    db_.execute("RELEASE \"Import\"");
    done_ = true;
  }
  ImportSavepoint(const ImportSavepoint&) = delete;
  ImportSavepoint& operator=(const ImportSavepoint&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

// Refuses a source with more columns than the project's table can hold
// (besides "Count", "Remove" and "Print Label").
void checkColumnCount(Database& db, qsizetype columns) {
  const qsizetype most = db.columnLimit() - 3;
  if (columns > most)
    throw AppError(kSourceError, QString("The data source has %1 columns, but a project can take at most %2 columns. "
                                         "Leave out the columns that the labels do not need and try again.")
                                     .arg(columns)
                                     .arg(most));
}

// The cleaning of validFieldName, with the names taken so far asked
// through `taken`.
QString cleanFieldName(const QString& rawName, const std::function<bool(const QString&)>& taken) {
  // Only blanks are trimmed here; tabs and other control characters go in
  // the next step, so blanks next to them may stay at the ends.
  qsizetype b = 0, e = rawName.size();
  while (b < e && rawName[b] == ' ') ++b;
  while (e > b && rawName[e - 1] == ' ') --e;
  QString name = rawName.mid(b, e - b).left(58);
  QString cleaned;
  for (const QChar ch : name) {
    if (ch == '.' || ch == '!' || ch == '`' || ch == '[' || ch == ']' || ch.unicode() < 32) continue;
    cleaned += ch;
  }
  if (cleaned.isEmpty()) {
    cleaned = QStringLiteral("Empty");
    for (int i = 1; taken(cleaned); ++i) cleaned += "_" + QString::number(i);
  }
  return cleaned;
}

// Writes the rows of one import into the new table: one statement prepared
// once, each row bound to it.
class DataSourceWriter {
 public:
  // The rows go into the report's table. Its stop request (when given)
  // counts the rows for the window and may stop the import; its
  // partWritten is called after each part of the rows.
  DataSourceWriter(Database& db, const QStringList& columns, const ImportReport& report)
      : width_(static_cast<int>(columns.size())), stop_(report.stop), partWritten_(report.partWritten) {
    checkColumnCount(db, columns.size());
    // Two columns that the table would take as one end the import as a
    // duplicate, before anything is created.
    QSet<QString> seen = {"count", "remove", "print label"};
    for (const QString& c : columns) {
      const QString key = c.toCaseFolded();
      if (seen.contains(key)) throw AppError(kDuplicateFieldNames, "Field '" + c + "' already exists.");
      seen.insert(key);
    }
    // "Count" numbers the rows from 1 in source order and is the key output
    // reads them by: it is the table's own row number, so the rows are in
    // its order as they are written and need no index of their own.
    QStringList defs = {R"("Count" INTEGER PRIMARY KEY)"};
    QStringList names = {R"("Count")"};
    for (const QString& c : columns) {
      defs << Database::quoteIdentifier(c) + " " + coltype::kText;
      names << Database::quoteIdentifier(c);
    }
    defs << QString(R"("Remove" )") + coltype::kYesNo << QString(R"("Print Label" )") + coltype::kYesNo;
    names << R"("Remove")" << R"("Print Label")";
    const QString table = Database::quoteIdentifier(report.rowsTable);
    db.execute("CREATE TABLE " + table + " (" + defs.join(", ") + ")");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << "?";
    insert_ = std::make_unique<PreparedStatement>(
        db, "INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    // A new row is not taken out of the run, and is printed.
    insert_->bindInt(width_ + 2, 0);
    insert_->bindInt(width_ + 3, 1);
  }

  // Adds the next row; values beyond the table's columns are dropped, and
  // columns beyond the values stay null.
  void add(const QStringList& values) {
    ++count_;
    insert_->bindInt(1, count_);
    const int given = std::min(width_, static_cast<int>(values.size()));
    for (int i = 0; i < given; ++i) insert_->bindText(i + 2, fitted(values[i]));
    for (int i = given; i < width_; ++i) insert_->bindNull(i + 2);
    written();
  }

  // The same for values as UTF-8, bound where they lie.
  void add(const std::vector<QByteArrayView>& values) {
    ++count_;
    insert_->bindInt(1, count_);
    const int given = std::min(width_, static_cast<int>(values.size()));
    for (int i = 0; i < given; ++i) insert_->bindUtf8(i + 2, fitted(values[static_cast<size_t>(i)]));
    for (int i = given; i < width_; ++i) insert_->bindNull(i + 2);
    written();
  }

  qint64 count() const { return count_; }

 private:
  // fitFieldValue without a copy.
  static QStringView fitted(const QString& value) {
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == ' ') ++b;
    while (e > b && value[e - 1] == ' ') --e;
    return QStringView(value).mid(b, std::min<qsizetype>(e - b, 255));
  }
  // The same for UTF-8: the first 255 characters, counted as a text counts
  // them (a character beyond the basic plane is two), never cutting one.
  static QByteArrayView fitted(QByteArrayView value) {
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == ' ') ++b;
    while (e > b && value[e - 1] == ' ') --e;
    value = value.sliced(b, e - b);
    if (value.size() <= 255) return value;
    qsizetype i = 0;
    for (int units = 0; i < value.size();) {
      const auto lead = static_cast<unsigned char>(value[i]);
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const int take = length == 4 ? 2 : 1;
      if (units + take > 255) break;
      units += take;
      i += length;
    }
    return value.first(std::min(i, value.size()));
  }

  // Rows in a part of an import that commits them a part at a time.
  static constexpr qint64 kPartRows = 8192;

  void written() {
    insert_->run();
    if (partWritten_ && count_ % kPartRows == 0) partWritten_();
    // The window's thread shows the count and may ask us to stop.
    if (stop_) {
      stop_->setRows(count_);
      stop_->check();
    }
  }

  int width_;
  ImportStop* stop_;
  std::function<void()> partWritten_;
  std::unique_ptr<PreparedStatement> insert_;
  qint64 count_ = 0;
};

QStringList cleanedNames(const QStringList& names) {
  QStringList cleaned;
  for (const QString& n : names) cleaned << validFieldName(n, QString());
  return cleaned;
}

}  // namespace

ImportResult importTextFile(Database& db, const DBConnectionRow& c, ImportReport& report) {
  QString& message = report.message;
  QString& notice = report.notice;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Text File " + c.DataSource;
    return ImportResult::Failed;
  }
  DelimitedTextRecords records(c.DataSource, c.Delimiter);
  std::vector<QByteArrayView> fields;
  if (!records.next(fields)) {
    // Like a table without records, an empty file is no data: the rows
    // imported before stay.
    message = "There are no data in the text file " + c.DataSource;
    return ImportResult::Failed;
  }
  checkColumnCount(db, static_cast<qsizetype>(fields.size()));
  QStringList columns;
  QSet<QString> used;
  auto taken = [&used](const QString& n) { return used.contains(n.toCaseFolded()); };
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString number = QString::number(i + 1);
    if (!c.FirstRowFieldNames) {
      columns << "Field " + number;
      continue;
    }
    QString name = fields[i].isEmpty() ? "Field " + number : QString::fromUtf8(fields[i]);
    name = cleanFieldName(name, taken);
    if (taken(name)) {
      name += "_2";
      for (int k = 3; taken(name); ++k) name += "_" + QString::number(k);
    }
    used.insert(name.toCaseFolded());
    columns << name;
  }
  DataSourceWriter writer(db, columns, report);
  // Extra fields are left out of the row; the user is told how many rows
  // lost some, and where the first one is.
  qint64 longer = 0, firstLonger = 0;
  const auto width = static_cast<size_t>(columns.size());
  auto add = [&](qint64 line) {
    if (fields.size() > width && longer++ == 0) firstLonger = line;
    writer.add(fields);
  };
  if (!c.FirstRowFieldNames) add(records.recordLine());
  {
    // The file is read on while the rows before are written.
    TextRecordsAhead ahead(records);
    while (ahead.next(fields)) add(ahead.recordLine());
  }
  QStringList notices;
  if (longer > 0) {
    notices << QString("%1 more fields than the first line; the extra fields were left out. The first is line %2.")
                   .arg(longer == 1 ? QString("1 line has") : QString::number(longer) + " lines have")
                   .arg(firstLonger);
  }
  if (records.encoding() == DelimitedTextRecords::Encoding::Windows1252)
    notices << QStringLiteral("The file is not UTF-8 and was read as Windows-1252.");
  notice = notices.join(' ');
  return ImportResult::Imported;
}

namespace {

// Copies the records into the new table; returns what the source has to
// tell about values it could not read.
QString copyRecords(Database& db, SourceRecords& records, int maxColumns, const ImportReport& report) {
  QStringList names = records.fieldNames();
  if (maxColumns > 0 && names.size() > maxColumns) names = names.mid(0, maxColumns);
  checkColumnCount(db, names.size());
  const QStringList columns = cleanedNames(names);
  DataSourceWriter writer(db, columns, report);
  std::vector<QByteArrayView> values;
  while (records.nextUtf8(values)) writer.add(values);
  return records.notice();
}

}  // namespace

ImportResult importWorkbook(Database& db, const DBConnectionRow& c, ImportReport& report) {
  QString& message = report.message;
  QString& notice = report.notice;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Excel File " + c.DataSource;
    return ImportResult::Failed;
  }
  std::unique_ptr<Workbook> book = Workbook::open(c.DataSource, report.stop);
  try {
    std::unique_ptr<SourceRecords> records = book->sheet(c.TableSource, c.FirstRowFieldNames, kMaxSheetColumns);
    notice = copyRecords(db, *records, kMaxSheetColumns, report);
  } catch (const Workbook::SizeMisstated&) {
    // The sheet's cells lie outside the size it states: read it again,
    // finding its columns first.
    const QString written = db.tableName(report.rowsTable);
    if (!written.isEmpty()) db.execute("DROP TABLE " + Database::quoteIdentifier(written));
    std::unique_ptr<SourceRecords> records = book->sheet(c.TableSource, c.FirstRowFieldNames, kMaxSheetColumns, true);
    notice = copyRecords(db, *records, kMaxSheetColumns, report);
  }
  return ImportResult::Imported;
}

ImportResult importAccess(Database& db, const DBConnectionRow& c, ImportReport& report) {
  QString& message = report.message;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Access Database " + c.DataSource;
    return ImportResult::Failed;
  }
  AccessDatabase access(c.DataSource, c.Password);
  std::unique_ptr<SourceRecords> records = access.open(c.TableSource);
  QStringList columns = cleanedNames(records->fieldNames());
  DataSourceWriter writer(db, columns, report);
  QStringList values;
  while (records->next(values)) writer.add(values);
  if (writer.count() == 0) {
    message = "There are no data in table \"" + c.TableSource + "\"";
    return ImportResult::Failed;
  }
  return ImportResult::Imported;
}

OdbcTarget odbcTargetOf(const DBConnectionRow& row) {
  OdbcTarget target;
  if (!row.ConnectionString.isEmpty()) {
    // Read and checked as it stands: its double quotes are taken out there.
    target.connectionString = row.ConnectionString;
  } else {
    target.dsn = row.DataSource;
    target.user = row.Username;
    target.password = row.Password;
  }
  return target;
}

ImportResult importOdbc(Database& db, const DBConnectionRow& c, ImportReport& report) {
  OdbcTarget target = odbcTargetOf(c);
  target.timeouts = report.odbcTimeouts;
  target.stop = report.stop;
  target.statementTyped = report.statementTyped;
  if (target.isEmpty()) throw AppError(kSourceError, "No ODBC data source or connection string is given.");
  const bool table = c.TableSourceType == TableSourceKind::Table;
  if (c.TableSource.trimmed().isEmpty())
    throw AppError(kSourceError, "No table or statement is given for the ODBC data source.");
  // A table's name is quoted for its driver there; a statement runs as
  // typed.
  std::unique_ptr<SourceRecords> records = table ? OdbcTable(target, c.TableSource) : OdbcQuery(target, c.TableSource);
  copyRecords(db, *records, 0, report);
  return ImportResult::Imported;
}

namespace {

using StatusLine = std::function<void(const QString&)>;

void showStatus(bool toDialog, const StatusLine& line, const QString& status) {
  if (toDialog && line) line(status);
}

// Whether a run beside the window is under way: one inside it runs where
// it is asked for. A guard against re-entry only; each run keeps its own
// stop request and progress window.
bool runningBeside = false;

// Lets only the progress window take the user's input while an import runs
// beside the window: the other windows keep painting, but nothing can be
// clicked, typed or closed in them until the import is over. A message
// window that something else opens meanwhile takes its input too, so that
// it can be answered.
class InputGate : public QObject {
 public:
  explicit InputGate(const ProgressRun& progress)
      : progress_(progress), modalAtStart_(QApplication::activeModalWidget()) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::Close:
        return !(inWindow(watched, progress_.loaded()) || inWindow(watched, newModalWindow()));
      default:
        return false;
    }
  }

 private:
  QWidget* newModalWindow() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal == modalAtStart_ ? nullptr : modal;
  }
  static bool inWindow(QObject* watched, const QWidget* window) {
    if (!window) return false;
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(watched)) return handle == window->windowHandle();
    return false;
  }

  const ProgressRun& progress_;
  QPointer<QWidget> modalAtStart_;
};

// The status line and the progress window are brought up to date this
// often, whatever the number of rows in between.
constexpr int kStatusMs = 50;
// A shorter import shows no progress window.
constexpr int kProgressWindowMs = 500;

// Whether a thread of its own can open a connection of its own to the
// project's file: not to a database held only in memory, nor while the
// project's connection is inside a transaction that the new rows would
// have to wait for.
bool canOpenBeside(Database& db) {
  const QString path = db.path();
  return !path.isEmpty() && !path.startsWith(':') && !path.startsWith("file:") && !db.inTransaction() &&
         QFileInfo(path).isFile();
}

// Runs `body` on a thread of its own while the window's thread waits for
// it with its events running: the windows keep painting, the connection
// dialog's status line counts the rows, and a click on the progress window
// stops the run: `body` is handed the run's stop request. Exceptions of
// `body` come out here.
ImportResult runWatched(bool toDialog, const StatusLine& line, const std::function<ImportResult(ImportStop&)>& body) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ImportStop stop;
  struct Running {
    Running() { runningBeside = true; }
    ~Running() { runningBeside = false; }
  } running;
  // The progress window of this run.
  ProgressRun progress;
  ImportResult result = ImportResult::Failed;
  std::exception_ptr error;
  QEventLoop loop;
  // A thread that cannot be had ends the run here, before anything waits
  // for it.
  std::thread worker = startImportThread([&] {
    try {
      result = body(stop);
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  struct Joined {
    std::thread& thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } joined{worker};
  QElapsedTimer age;
  age.start();
  QTimer tick;
  tick.setInterval(kStatusMs);
  qint64 shown = -1;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    const qint64 rows = stop.rows();
    const QString status = "Reading row: " + QString::number(rows);
    if (toDialog && rows > 0 && rows != shown) showStatus(true, line, status);
    shown = rows;
    if (age.elapsed() >= kProgressWindowMs && !stop.requested() && progress.setStatus(status)) stop.request();
  });
  InputGate gate(progress);
  app->installEventFilter(&gate);
  tick.start();
  loop.exec();
  worker.join();
  tick.stop();
  app->removeEventFilter(&gate);
  progress.endRun();
  if (error) std::rethrow_exception(error);
  return result;
}

// Whether work can go to a thread of its own: only from the window's
// thread of an application, and not inside a run that already has one.
bool canRunBeside() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread() && !runningBeside;
}

// Runs `body` as runWatched does, with a connection of its own to the
// project's file, while the window's thread waits for it with its events
// running: the windows keep painting (and may read the project, which
// shows its rows from before until the new ones are in), the connection
// dialog's status line counts the rows, and a click on the progress window
// stops the import: `body` is handed the run's stop request. Exceptions of
// `body` come out here. Without an application, when not called on its
// thread, or when no second connection can be opened, `body` runs right
// here on the project's own connection, with no stop request, and the
// window waits.
ImportResult runBesideWindow(Database& project, bool toDialog, const StatusLine& line,
                             const std::function<ImportResult(Database&, ImportStop*)>& body) {
  if (!canRunBeside() || !canOpenBeside(project)) return body(project, nullptr);
  const QString path = project.path();
  // The import writes to the project's file for it, with the same care and
  // within the same bounds.
  const qint64 pageLimit = project.scalar("PRAGMA max_page_count").toLongLong();
  const qint64 synchronous = project.scalar("PRAGMA synchronous").toLongLong();
  return runWatched(toDialog, line, [&](ImportStop& stop) {
    Database own;
    own.open(path, Database::Mode::ReadWrite, Database::Role::Worker);
    // Room for a part of the rows (they are committed a part at a time) and
    // the pages above them.
    own.execute("PRAGMA cache_size = -8192");
    own.execute("PRAGMA temp_store = MEMORY");
    own.execute("PRAGMA max_page_count = " + QString::number(pageLimit));
    own.execute("PRAGMA synchronous = " + QString::number(synchronous));
    return body(own, &stop);
  });
}


// Runs `work` on a thread of its own and waits for it, until `stop` (when
// given) is asked for: then ImportStopped comes out at once and the thread
// is left to end by itself.
void runAbandonable(std::function<void()> work, const ImportStop* stop) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<Shared>();
  startImportThread([shared, work = std::move(work)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->error = error;
    shared->finished = true;
    shared->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (!shared->finished) {
    shared->done.wait_for(lock, std::chrono::milliseconds(40));
    if (shared->finished) break;
    if (stop && stop->requested()) throw ImportStopped{};
  }
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace

void runBesideWindow(std::function<void()> work) {
  if (canRunBeside()) {
    runWatched(false, {}, [&work](ImportStop& stop) {
      runAbandonable(std::move(work), &stop);
      return ImportResult::Imported;
    });
  } else {
    runAbandonable(std::move(work), nullptr);
  }
}

Database& openProjectDatabase(Database* db) { return requireOpen(db); }

std::optional<DBConnectionRow> readConnection(Database& db) {
  const QString name = db.tableName(table::kDBConnection);
  if (name.isEmpty()) return std::nullopt;
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(name) + " LIMIT 1");
  if (rs.eof()) return std::nullopt;
  DBConnectionRow row;
  row.ConnectionType = static_cast<ConnectionKind>(leadingNumber(text(rs, "Connection Type")));
  row.ConnectionString = text(rs, "Connection String");
  row.DataSource = text(rs, "Data Source");
  row.Username = text(rs, "Username");
  row.Password = text(rs, "Password");
  row.TableSourceType = static_cast<TableSourceKind>(leadingNumber(text(rs, "Table Source Type")));
  row.TableSource = text(rs, "Table Source");
  row.Delimiter = text(rs, "Delimiter");
  row.FirstRowFieldNames = leadingNumber(text(rs, "First Row Field Names")) != 0;
  const int auto_ = rs.columnIndex("AutoRefresh");
  row.AutoRefresh = auto_ < 0 ? 1 : static_cast<int>(leadingNumber(text(rs, "AutoRefresh")));
  return row;
}

bool offersRefreshData(Database& db) {
  if (!db.tableExists(table::kDBConnection)) return false;
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(db.tableName(table::kDBConnection)) + " LIMIT 1");
  return !rs.eof() && leadingNumber(rs.value("AutoRefresh").toString()) != 1;
}

void writeConnection(Database& db, const DBConnectionRow& row) {
  ImportSavepoint step(db);
  db.execute(R"(DELETE FROM "DBConnection")");
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",)"
             R"( "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names", "AutoRefresh"))"
             R"( VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             {static_cast<int>(row.ConnectionType), row.ConnectionString, row.DataSource, row.Username, row.Password,
              static_cast<int>(row.TableSourceType), row.TableSource, row.Delimiter, row.FirstRowFieldNames ? 1 : 0, row.AutoRefresh});
  step.commit();
}

void renameDataSourceFile(Database& db, const std::function<QString(const QString&)>& rename) {
  const std::optional<DBConnectionRow> row = readConnection(db);
  if (!row || row->DataSource.isEmpty()) return;
  const SourceKindRow* kind = sourceKind(row->ConnectionType);
  if (!kind || !kind->dataSourceIsFile) return;
  const QString renamed = rename(row->DataSource);
  if (renamed == row->DataSource) return;
  db.execute("UPDATE " + Database::quoteIdentifier(db.tableName(table::kDBConnection)) + R"( SET "Data Source" = ?)",
             {renamed});
}

QString validFieldName(const QString& rawName, const QString& usedNames) {
  return cleanFieldName(rawName, [&usedNames](const QString& n) {
    return usedNames.contains("|" + n + "|", Qt::CaseInsensitive);
  });
}

QString fitFieldValue(const QString& rawValue) {
  qsizetype b = 0, e = rawValue.size();
  while (b < e && rawValue[b] == ' ') ++b;
  while (e > b && rawValue[e - 1] == ' ') --e;
  return rawValue.mid(b, e - b).left(255);
}


namespace {

// The rows of an import on a connection of its own: written to a table
// beside "DataSource" and committed a part at a time, while a second
// connection copies each committed part from the log into the file. At
// the end they take the place of the old rows in one step, so the window
// reads the old rows until then, and a failed or stopped import leaves
// them as they were and drops what it wrote.
class StagedRows {
 public:
  static constexpr const char* kTable = "DataSource Import";

  explicit StagedRows(Database& db) : db_(db) {
    // The old rows' pages are freed without being written over with zeros
    // first: they hold the user's own rows, of a working copy that a saved
    // project never carries free pages of, and writing them would double
    // what the import writes. The pages the import rewrites are still
    // cleared.
    db_.execute("PRAGMA secure_delete = FAST");
    // What an import cut short by the end of the program left behind.
    dropTable();
    // Copying the log into the file is the other connection's work.
    db_.execute("PRAGMA wal_autocheckpoint = 0");
    const QString path = db_.path();
    const qint64 synchronous = db_.scalar("PRAGMA synchronous").toLongLong();
    db_.begin();
    try {
      copier_ = startImportThread([this, path, synchronous] { copyParts(path, synchronous); });
    } catch (...) {
      db_.rollback();
      throw;
    }
  }
  ~StagedRows() {
    if (!done_) {
      try {
        if (db_.inTransaction()) db_.rollback();
        dropTable();
      } catch (const AppError&) {
        // The next import drops the table.
      }
    }
    stopCopier();
  }
  StagedRows(const StagedRows&) = delete;
  StagedRows& operator=(const StagedRows&) = delete;

  // Commits the rows so far for the copier.
  void partWritten() {
    db_.commit();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++parts_;
    }
    wake_.notify_one();
    db_.begin();
  }

  // Puts the rows in place of the old ones, then copies what is left of
  // the log into the file, as a commit does by itself.
  void putInPlace() {
    const QString old = db_.tableName(table::kDataSource);
    if (!old.isEmpty()) db_.execute("DROP TABLE " + Database::quoteIdentifier(old));
    db_.execute("ALTER TABLE " + Database::quoteIdentifier(kTable) + " RENAME TO " +
                Database::quoteIdentifier(table::kDataSource));
    db_.commit();
    done_ = true;
    stopCopier();
    try {
      db_.scalar("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const AppError&) {
      // The rows are in; the next copy takes what is left of the log.
    }
  }

 private:
  void dropTable() {
    const QString written = db_.tableName(kTable);
    if (!written.isEmpty()) db_.execute("DROP TABLE " + Database::quoteIdentifier(written));
  }

  // The copier: after each part, as much of the log as no reader needs.
  void copyParts(const QString& path, qint64 synchronous) {
    try {
      Database copier;
      copier.open(path, Database::Mode::ReadWrite, Database::Role::Worker);
      copier.execute("PRAGMA synchronous = " + QString::number(synchronous));
      std::unique_lock<std::mutex> lock(mutex_);
      for (qint64 copied = 0;;) {
        wake_.wait(lock, [&] { return stopping_ || parts_ > copied; });
        if (stopping_) return;
        copied = parts_;
        lock.unlock();
        copier.scalar("PRAGMA wal_checkpoint(PASSIVE)");
        lock.lock();
      }
    } catch (const AppError&) {
      // Left to the import's own copy at the end.
    }
  }

  void stopCopier() {
    if (!copier_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    copier_.join();
  }

  Database& db_;
  std::thread copier_;
  std::mutex mutex_;
  std::condition_variable wake_;
  qint64 parts_ = 0;
  bool stopping_ = false;
  bool done_ = false;
};

}  // namespace

namespace {

// What one import is to do, worked out and checked before anything is read:
// the source and its kind, and what the user was asked about it.
struct ImportPlan {
  enum class Action {
    Skip,     // the connection does not refresh by itself and none was asked for
    Decline,  // the user did not allow what the source reaches
    Read,     // the old rows go, and the source's rows (if any) come in
  };
  Action action = Action::Read;
  // None when the project has no connection row.
  std::optional<DBConnectionRow> connection;
  // None without a connection, or for a number no kind has: the old rows
  // go and nothing comes in.
  const SourceKindRow* kind = nullptr;
  bool toStatusLine = false;
  ImportErrors errors = ImportErrors::Told;
  StatusLine status;
  OdbcTimeouts odbcTimeouts;
  // The user typed the statement; it did not come with the project.
  bool statementTyped = false;
  // Told whatever the import comes to, before its own messages.
  std::vector<Failure> toldAhead;
};

// Reads the connection and asks what the source reaches of the user. Throws
// AppError(kSourceError) when the connection string or the project's
// statement is refused (sourceReachOf says why), before any question.
ImportPlan planImport(Database& db, ImportProgress progress, ImportWhen when, ImportErrors errors,
                      const StatusLine& status, const ImportRun& run) {
  ImportPlan plan;
  plan.toStatusLine = progress == ImportProgress::ConnectionStatus;
  plan.errors = errors;
  plan.status = status;
  plan.odbcTimeouts = run.odbcTimeouts;
  plan.connection = readConnection(db);
  if (!plan.connection) return plan;
  DBConnectionRow& c = *plan.connection;
  if (c.AutoRefresh == 0 && when == ImportWhen::IfAutoRefresh) {
    plan.action = ImportPlan::Action::Skip;
    return plan;
  }
  plan.kind = sourceKind(c.ConnectionType);
  const QString projectFile = openProjectFile(db);
  // A relative name is one in the project's folder, wherever the program
  // was started.
  if (plan.kind && plan.kind->dataSourceIsFile) c.DataSource = fullPathInProject(c.DataSource, projectFile);
  // The import fails for this same reason later, already told.
  if (plan.kind && plan.kind->missingFileWarning && !fileExists(c.DataSource))
    plan.toldAhead.push_back(messageFailure(plan.kind->missingFileWarning + c.DataSource));
  // Nothing beyond the project is read unless the user allowed it.
  const SourceReach reach = sourceReachOf(c, projectFile);
  if (!mayReach(reach)) {
    plan.action = ImportPlan::Action::Decline;
    return plan;
  }
  plan.statementTyped = reach.typed;
  if (!(plan.kind && plan.kind->keepsTableQuotes) && !c.ConnectionString.contains("PostgreSQL", Qt::CaseInsensitive))
    c.TableSource.remove('"');
  return plan;
}

// What reading the rows came to.
struct ImportRead {
  ImportResult result = ImportResult::Failed;
  QString message;
  QString notice;
};

// Reads the planned source into the project, beside the window.
ImportRead readRows(Database& db, const ImportPlan& plan) {
  ImportRead read;
  // The source is read and the rows written beside the window; the
  // messages stay with the window's thread.
  read.result = runBesideWindow(db, plan.toStatusLine, plan.status, [&](Database& target, ImportStop* stop) {
    ImportReport report;
    report.progress = plan.toStatusLine;
    report.odbcTimeouts = plan.odbcTimeouts;
    report.statementTyped = plan.statementTyped;
    report.stop = stop;
    auto import = [&] {
      const ImportResult result = plan.kind->import(target, *plan.connection, report);
      read.message = report.message;
      read.notice = report.notice;
      // What the designer shows of the rows is worked out once, with them.
      if (result != ImportResult::Failed) rememberLongestValues(target, report.rowsTable);
      return result;
    };
    if (plan.kind && stop) {
      // A connection of its own (only such a run has a stop request):
      // the rows are staged and committed a part at a time.
      StagedRows staged(target);
      report.rowsTable = QString::fromLatin1(StagedRows::kTable);
      report.partWritten = [&staged] { staged.partWritten(); };
      const ImportResult result = import();
      if (result != ImportResult::Failed) staged.putInPlace();
      return result;
    }
    // The old rows go only when the new ones are in: everything below is
    // one step that a failure undoes.
    ImportSavepoint step(target);
    const QString old = target.tableName(table::kDataSource);
    if (!old.isEmpty()) target.execute("DROP TABLE " + Database::quoteIdentifier(old));
    const ImportResult result = !plan.connection ? ImportResult::NoConnection
                                : plan.kind     ? import()
                                                : ImportResult::Imported;
    if (result != ImportResult::Failed) step.commit();
    return result;
  });
  return read;
}

// Runs the plan; what it tells the user comes back in `outcome`.
ImportResult runImport(Database& db, const ImportPlan& plan, ImportOutcome& outcome) {
  outcome.messages = plan.toldAhead;
  switch (plan.action) {
    case ImportPlan::Action::Skip:
      return ImportResult::Imported;
    case ImportPlan::Action::Decline:
      outcome.declined = true;
      showStatus(plan.toStatusLine, plan.status, QStringLiteral("Not read: the data source was not allowed."));
      return ImportResult::Imported;
    case ImportPlan::Action::Read:
      break;
  }
  SetScreenMousePointer(MousePointer::Hourglass);
  const ImportRead read = readRows(db, plan);
  SetScreenMousePointer(MousePointer::Default);
  if (read.result == ImportResult::Failed) {
    qCWarning(logDataSource).noquote() << "import failed:" << MaskSecrets(read.message);
    outcome.reason = read.message;
  } else {
    if (!read.notice.isEmpty()) qCInfo(logDataSource).noquote() << "import:" << read.notice;
    outcome.notice = read.notice;
  }
  showStatus(plan.toStatusLine, plan.status, read.notice.isEmpty() ? QStringLiteral("Done") : read.notice);
  return read.result;
}

// Adds to `outcome` what the user is told of the error being handled: a
// source's failure and duplicate field names as plain messages, anything
// else as a report.
void tellImportError(ImportErrors errors, ImportOutcome& outcome) {
  long code = errnum::kGeneric;
  QString number = QString::number(code);
  QString description;
  try {
    throw;
  } catch (const AppError& e) {
    code = e.code();
    number = e.number();
    description = e.description();
  } catch (const std::bad_alloc&) {
    // Told as a source that could not be read: nothing of the program broke.
    code = kSourceError;
    number = QString::number(code);
    description = QStringLiteral("The rows cannot be imported: there is not enough memory.");
  } catch (const std::exception& e) {
    description = QString::fromLocal8Bit(e.what());
  } catch (...) {
    description = QStringLiteral("Unknown error");
  }
  description = MaskSecrets(description);
  qCWarning(logDataSource).noquote() << "import failed: error" << number << description;
  // A silent import says nothing, but it did not import.
  if (errors == ImportErrors::Logged) return;
  outcome.reason = description;
  switch (code) {
    case kSourceError:
      outcome.messages.push_back(messageFailure(MessagePrefix(3) + description));
      return;
    case kDuplicateFieldNames:
      outcome.messages.push_back(messageFailure(kDuplicateMessage));
      return;
    default: {
      Failure failure;
      failure.number = number;
      failure.description = description;
      failure.message = description;
      failure.procedure = QStringLiteral("importRows");
      failure.module = QStringLiteral("DataImport");
      outcome.messages.push_back(std::move(failure));
    }
  }
}

}  // namespace

ImportOutcome importRows(Database* projectDb, ImportProgress progress, ImportWhen when, ImportErrors errors,
                         const StatusLine& status, const ImportRun& run) {
  const bool toDialog = progress == ImportProgress::ConnectionStatus;
  ImportOutcome outcome;
  try {
    Database& db = openProjectDatabase(projectDb);
    const ImportPlan plan = planImport(db, progress, when, errors, status, run);
    outcome.result = runImport(db, plan, outcome);
  } catch (const ImportStopped&) {
    // The user stopped it: the rows from before stay, and nothing more is
    // said than that.
    SetScreenMousePointer(MousePointer::Default);
    showStatus(toDialog, status, QString());
    qCInfo(logDataSource).noquote() << "import cancelled";
    outcome.reason = QStringLiteral("Operation cancelled");
    outcome.result = ImportResult::Failed;
  } catch (...) {
    showStatus(toDialog, status, QString());
    SetScreenMousePointer(MousePointer::Default);
    tellImportError(errors, outcome);
    outcome.result = ImportResult::Failed;
  }
  return outcome;
}

}  // namespace lorvane
