// The import of a comma-delimited text file with a header row into a
// project: 100,000 rows of 10 columns through the import the program runs.
// The file named by LORVANE_BENCH_CSV is used when set (so the same file can
// be timed with other tools side by side); otherwise the program writes one.
// ImportWorkbook does the same with an .xlsx of the same columns (the file
// named by LORVANE_BENCH_XLSX when set) and counts the program's peak
// memory while it runs; ImportLibreOfficeWorkbook with the same rows as
// LibreOffice saves them from the CSV (the file named by
// LORVANE_BENCH_LO_XLSX when set, otherwise made with LibreOffice when the
// run starts), to be set beside Import of the same rows, with the peak
// memory as ImportWorkbook counts it: at a million rows its sheet unpacks to
// over 500 MB, read as it unpacks. ImportOdbc reads the same rows from a
// table of the PostgreSQL server the ODBC tests start (started here too),
// beside PsqlCopy, the server's own client exporting that table, and
// OdbcFetchFloor, a plain program fetching it through the same driver with
// the import's settings. Both ODBC cases read through the data source
// "LorvanePg" (the server's Unicode driver), or the one
// LORVANE_BENCH_ODBC_DSN names ("LorvanePgAnsi": its ANSI driver).
//
// RefreshFromDialog/N: the same rows as Import, as a user refreshes them:
// the main window start-up makes, on a project file connected to the text
// file, Tools > Data Source Connection, then a click on the connection
// window's "Refresh Data"; timed from the click until the status line says
// "Done" with the rows in the preview grid (real time: the import runs on a
// thread of its own). The window refreshes once before the timed clicks, as
// Import's first run is not the one it reports. It reads back the rows the
// project holds and the rows the grid shows.
//
// ImportFromWindow/<source>/200000: the text file, the workbook and the
// PostgreSQL table of Import, ImportWorkbook and ImportOdbc as a user
// refreshes them with the main window's "Refresh Data" (below).
//
// A run never waits on a message: one the import shows ends the run with
// its text, and so do rows that did not all come in.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>
#include <unzip.h>
#include <zip.h>

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "base/ErrorReporter.h"
#include "sourcewindows/DataSourceDialog.h"
#include "platform/Settings.h"

#include "datasource/engine/DataImport.h"
#include "datasource/engine/SourceConsent.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"
#include "platform/CharacterSet.h"
#include "platform/Memory.h"
#include "windowkit/Prompt.h"
#include "windowkit/ShownUserWindows.h"
#include "store/StoreDatabase.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

// Ten columns: a code, a name and eight more values of common lengths.
const QStringList kHeader = {"Code", "Name", "Street", "City", "Zip", "Phone", "Qty", "Price", "Date", "Note"};
// Which of them are numbers.
constexpr bool kNumber[] = {false, false, false, false, true, false, true, true, false, false};

QStringList rowValues(long i) {
  return {QString("C%1").arg(i, 7, 10, QChar('0')),
          QString("Customer %1").arg(i),
          QString("%1 Market Street").arg(i % 997),
          QString("Town %1").arg(i % 101),
          QString::number(10000 + i % 89999),
          QString("+1 555 %1").arg(i % 10000000, 7, 10, QChar('0')),
          QString::number(i % 50),
          QString("%1.%2").arg(i % 1000).arg(i % 100, 2, 10, QChar('0')),
          QString("2026-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')),
          QString("Note for row %1").arg(i)};
}

void writeCsv(const QString& path, long rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(kHeader.join(',').toUtf8() + "\n");
  for (long i = 1; i <= rows; ++i) file.write(rowValues(i).join(',').toUtf8() + "\n");
}

QByteArray xmlText(QString s) {
  return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").toUtf8();
}

QString cellName(int col, long row) { return QChar(u'A' + col) + QString::number(row); }

void addPart(zipFile zip, const char* name) {
  zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1);
}
void put(zipFile zip, const QByteArray& bytes) {
  zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size()));
}

// The same rows as a workbook the way spreadsheet programs write one: texts
// in the shared strings, numbers in the cells. The parts are written a row
// at a time; the shared strings are the texts again in the order of use.
void writeXlsx(const QString& path, long rows) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return;
  const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  addPart(zip, "[Content_Types].xml");
  put(zip, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
  zipCloseFileInZip(zip);
  addPart(zip, "xl/workbook.xml");
  put(zip, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
               "\"><sheets><sheet name=\"Rows\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  zipCloseFileInZip(zip);
  addPart(zip, "xl/_rels/workbook.xml.rels");
  put(zip, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
           "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + rel +
               "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  zipCloseFileInZip(zip);

  long strings = 0;
  addPart(zip, "xl/worksheets/sheet1.xml");
  put(zip, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\"><dimension ref=\"A1:" +
               cellName(static_cast<int>(kHeader.size()) - 1, rows + 1).toUtf8() + "\"/><sheetData>");
  for (long r = 1; r <= rows + 1; ++r) {
    const QStringList values = r == 1 ? kHeader : rowValues(r - 1);
    QByteArray xml = "<row r=\"" + QByteArray::number(r) + "\">";
    for (int c = 0; c < values.size(); ++c) {
      const QByteArray ref = cellName(c, r).toUtf8();
      if (r > 1 && kNumber[c]) xml += "<c r=\"" + ref + "\"><v>" + values[c].toUtf8() + "</v></c>";
      else xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(strings++) + "</v></c>";
    }
    put(zip, xml + "</row>");
  }
  put(zip, "</sheetData></worksheet>");
  zipCloseFileInZip(zip);

  addPart(zip, "xl/sharedStrings.xml");
  put(zip, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\" count=\"" +
               QByteArray::number(strings) + "\">");
  for (long r = 1; r <= rows + 1; ++r) {
    const QStringList values = r == 1 ? kHeader : rowValues(r - 1);
    QByteArray xml;
    for (int c = 0; c < values.size(); ++c)
      if (r == 1 || !kNumber[c]) xml += "<si><t>" + xmlText(values[c]) + "</t></si>";
    put(zip, xml);
  }
  put(zip, "</sst>");
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
}

// The most memory the program has held since the last resetPeakMemory(),
// in MiB (the system's peak resident size).
double peakMemoryMB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
void resetPeakMemory() {
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The file named by `variable` when it is set; otherwise `name` in
// `folder`, written with `rows` rows.
QString sourceFile(const QTemporaryDir& folder, const char* variable, const char* name, long rows,
                   void (*write)(const QString&, long)) {
  QString path = qEnvironmentVariable(variable);
  if (path.isEmpty()) {
    path = folder.filePath(name);
    write(path, rows);
  }
  return path;
}

// Keeps the messages the import shows instead of waiting for an answer.
class KeptMessages : public lorvane::Prompt {
 public:
  KeptMessages() : previous_(lorvane::setPrompt(this)) {}
  ~KeptMessages() override { lorvane::setPrompt(previous_); }
  KeptMessages(const KeptMessages&) = delete;
  KeptMessages& operator=(const KeptMessages&) = delete;

  lorvane::MessageAnswer message(const QString& text, lorvane::MessageButtons, lorvane::MessageIcon,
                                 const QString&) override {
    texts << text;
    return lorvane::MessageAnswer::Cancel;
  }
  void showModal(QDialog&) override { texts << QStringLiteral("a dialog opened"); }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }

  QStringList texts;

 private:
  lorvane::Prompt* previous_;
};

// One run of the program's import; a failed one, or one that showed a
// message, ends the run with what it said.
bool importOnce(benchmark::State& state, lorvane::Database& db) {
  KeptMessages shown;
  const lorvane::ImportOutcome outcome = lorvane::importRows(&db, lorvane::ImportProgress::Hidden,
                                                             lorvane::ImportWhen::Always, lorvane::ImportErrors::Told);
  QStringList said = shown.texts;
  for (const lorvane::Failure& m : outcome.messages) said << (m.message.isEmpty() ? m.description : m.message);
  if (outcome.imported() && said.isEmpty()) return true;
  lorvane::bench::failRun(state, "import failed: " + (said + QStringList{outcome.reason}).join(" / "));
  return false;
}

// Puts the number of rows imported in the counter "rows"; ends the run when
// a file the run wrote with `expected` rows did not give them all.
void countRows(benchmark::State& state, lorvane::bench::ScratchProject& project, long expected) {
  const double rows = project.db.scalar(R"(SELECT count(*) FROM "DataSource")").toDouble();
  state.counters["rows"] = rows;
  if (rows <= 0 || (expected > 0 && rows != static_cast<double>(expected)))
    lorvane::bench::failRun(state, QString("%1 rows imported where %2 were written").arg(rows).arg(expected));
}

// The rows the run wrote itself: `rows`, or 0 when `variable` names the file.
long writtenRows(const char* variable, long rows) { return qEnvironmentVariableIsEmpty(variable) ? rows : 0; }

// The CSV's rows as LibreOffice saves them as a workbook, made with its
// headless converter; an empty name, and `problem` set, when that fails.
QString libreOfficeWorkbook(const QString& folder, long rows, QString& problem) {
  const QString csv = folder + "/rows.csv";
  writeCsv(csv, rows);
  QProcess soffice;
  // LibreOffice keeps a profile in the home folder: one of the run's own.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", folder);
  soffice.setProcessEnvironment(env);
  soffice.start("soffice", {"--headless", "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", "--outdir", folder, csv});
  if (!soffice.waitForFinished(600000) || soffice.exitCode() != 0 || !QFile::exists(folder + "/rows.xlsx")) {
    problem = "LibreOffice (soffice) could not make the workbook: " + soffice.errorString() +
              QString::fromLocal8Bit(soffice.readAllStandardError()) +
              ". Name one in LORVANE_BENCH_LO_XLSX instead.";
    return {};
  }
  return folder + "/rows.xlsx";
}

// The connection to the text file `csv` as Import reads it.
lorvane::DBConnectionRow csvConnection(const QString& csv) {
  lorvane::DBConnectionRow row;
  row.ConnectionType = lorvane::ConnectionKind::TextFile;
  row.DataSource = csv;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  return row;
}

void Import(benchmark::State& state) {
  lorvane::bench::ScratchProject project;
  lorvane::UseWorkingCopySettings(project.db);
  const lorvane::DBConnectionRow row =
      csvConnection(sourceFile(project.dir, "LORVANE_BENCH_CSV", "rows.csv", state.range(0), writeCsv));
  lorvane::writeConnection(project.db, row);
  // Chosen as the user chooses it in Connection Settings.
  lorvane::rememberUsersChoice(row, true, true);
  for (auto _ : state)
    if (!importOnce(state, project.db)) return;
  countRows(state, project, writtenRows("LORVANE_BENCH_CSV", state.range(0)));
}
BENCHMARK(Import)->Arg(100000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Answers as a user who refreshes the rows in the connection window: that
// window is handed to `connectionWindow` while it is open. Every other
// message or dialog is a refusal: answered at once, and the run ends with
// its text.
class RefreshingUser : public lorvane::Prompt {
 public:
  RefreshingUser() : previous_(lorvane::setPrompt(this)) {}
  ~RefreshingUser() override { lorvane::setPrompt(previous_); }
  RefreshingUser(const RefreshingUser&) = delete;
  RefreshingUser& operator=(const RefreshingUser&) = delete;

  lorvane::MessageAnswer message(const QString& text, lorvane::MessageButtons, lorvane::MessageIcon,
                                 const QString&) override {
    refusals << text;
    return lorvane::MessageAnswer::Cancel;
  }
  void showModal(QDialog& dialog) override {
    auto* connection = qobject_cast<lorvane::DataSourceDialog*>(&dialog);
    if (connection && connectionWindow) {
      dialog.show();
      connectionWindow(*connection);
      dialog.hide();
    } else {
      refusals << QStringLiteral("a dialog the run does not expect: ") + dialog.objectName();
    }
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }

  std::function<void(lorvane::DataSourceDialog&)> connectionWindow;
  QStringList refusals;

 private:
  lorvane::Prompt* previous_;
};

// The program as start-up makes it, on a project file with the connection
// `row`, in a data folder of its own; no update check, and an error report
// is a refusal instead of a window. `allow` runs once the data folder is
// set, before the project opens: what the user chose or typed in
// Connection Settings before.
class ProgramOnSource {
 public:
  ProgramOnSource(const lorvane::DBConnectionRow& row, const std::function<void()>& allow, RefreshingUser& user) {
    {
      lorvane::bench::ScratchProject project;
      lorvane::writeConnection(project.db, row);
      project.project.setDatabase(nullptr);
      project.db.close();
      projectFile_ = files_.filePath(QStringLiteral("Labels.tri"));
      QFile::copy(project.path(), projectFile_);
    }
    lorvane::bench::useAsDataFolder(home_.path());
    allow();
    lorvane::writeSetting("PageSetup", "DontShow", "1");
    lorvane::writeSetting("Check", "Updates", "1");
    lorvane::StartupServices services = lorvane::standardStartupServices();
    services.runUpdateCheck = nullptr;
    services.installErrorReportWindow = [&user](lorvane::ErrorReporter& reporter) {
      QObject::connect(&reporter, &lorvane::ErrorReporter::reportReady, [&user](const lorvane::ErrorReport& report) {
        user.refusals << QStringLiteral("an error report: ") + report.fullText;
      });
    };
    program_ = lorvane::startProgram(projectFile_, false, services);
  }
  ~ProgramOnSource() {
    if (program_ && program_->mainWindow) program_->mainWindow->close();
    program_.reset();
  }
  ProgramOnSource(const ProgramOnSource&) = delete;
  ProgramOnSource& operator=(const ProgramOnSource&) = delete;

  lorvane::MainWindow* window() const { return program_ ? program_->mainWindow.get() : nullptr; }

 private:
  QTemporaryDir files_;
  QTemporaryDir home_;
  QString projectFile_;
  std::unique_ptr<lorvane::RunningProgram> program_;
};

// What a refresh left in the connection window: the project's rows, and
// the grid's header row and first rows up to its limit, the last one shown
// as the project holds it. "" when all is right; `rows` and `shown` are
// what was counted.
QString checkRefreshed(lorvane::DataSourceDialog& dialog, long expected, double& rows, double& shown) {
  constexpr long kGridLimit = 60000;
  lorvane::Database* db = dialog.projectDb();
  rows = db->scalar(R"(SELECT count(*) FROM "DataSource")").toDouble();
  const QAbstractItemModel* grid = dialog.dataGrid()->model();
  shown = grid->rowCount() - 1;
  if (rows <= 0 || (expected > 0 && rows != static_cast<double>(expected)))
    return QStringLiteral("%1 rows imported where %2 were written").arg(rows).arg(expected);
  const long wanted = std::min(static_cast<long>(rows), kGridLimit);
  if (shown != static_cast<double>(wanted))
    return QStringLiteral("the grid shows %1 rows, not %2").arg(shown).arg(wanted);
  const lorvane::Recordset last =
      db->query(R"(SELECT * FROM "DataSource" ORDER BY rowid LIMIT 1 OFFSET ?)", {static_cast<qlonglong>(wanted - 1)});
  if (grid->columnCount() != last.columnCount() - 2)
    return QStringLiteral("the grid has %1 columns, not %2").arg(grid->columnCount()).arg(last.columnCount() - 2);
  for (int c = 0; c < grid->columnCount(); ++c) {
    const QString head = grid->index(0, c).data().toString();
    const QString cell = grid->index(static_cast<int>(wanted), c).data().toString();
    if (head != last.columns()[c] || cell != last.at(0, c).toString())
      return QStringLiteral("column %1 of the grid shows \"%2\" / \"%3\", not \"%4\" / \"%5\"")
          .arg(c)
          .arg(head, cell, last.columns()[c], last.at(0, c).toString());
  }
  return {};
}

void RefreshFromDialog(benchmark::State& state) {
  QTemporaryDir scratch;
  QString csv = qEnvironmentVariable("LORVANE_BENCH_CSV");
  if (csv.isEmpty()) {
    csv = scratch.filePath("rows.csv");
    writeCsv(csv, state.range(0));
  }
  RefreshingUser user;
  lorvane::DBConnectionRow row = csvConnection(csv);
  row.AutoRefresh = 0;
  // The user chose the file once with "Browse".
  ProgramOnSource program(row, [&csv] { lorvane::rememberChosenFile(csv); }, user);
  lorvane::MainWindow* frame = program.window();
  if (!frame) return lorvane::bench::failRun(state, QStringLiteral("the program did not start"));
  auto* connectionCommand = frame->findChild<QAction*>(QStringLiteral("dataSourceAction"));
  if (!connectionCommand || !connectionCommand->isEnabled())
    return lorvane::bench::failRun(state, QStringLiteral("Tools > Data Source Connection is not there"));

  bool opened = false;
  QString wrong;
  double rows = 0, shown = 0;
  user.connectionWindow = [&](lorvane::DataSourceDialog& dialog) {
    opened = true;
    QPushButton* refresh = dialog.refreshDataButton();
    if (!refresh->isEnabled()) {
      wrong = QStringLiteral("Refresh Data cannot be clicked");
      return lorvane::bench::failRun(state, wrong);
    }
    // A click, then the events until the status line says "Done", or until
    // the refresh is over without it (Refresh Data can be clicked again), a
    // refusal, or ten minutes.
    const auto refreshed = [&] {
      dialog.statusPanel()->clear();
      QTest::mouseClick(refresh, Qt::LeftButton);
      const QDeadlineTimer limit(600000);
      while (dialog.statusPanel()->text() != QStringLiteral("Done") && !refresh->isEnabled() &&
             user.refusals.isEmpty() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    refreshed();
    for (auto _ : state) {
      refreshed();
      // The run ends inside its loop when a refresh went wrong.
      if (!user.refusals.isEmpty()) {
        wrong = "refused: " + user.refusals.join(" / ");
        return lorvane::bench::failRun(state, wrong);
      }
      if (dialog.statusPanel()->text() != QStringLiteral("Done")) {
        wrong = QStringLiteral("the status line says \"%1\", not \"Done\"").arg(dialog.statusPanel()->text());
        return lorvane::bench::failRun(state, wrong);
      }
    }
    const QString read = checkRefreshed(dialog, writtenRows("LORVANE_BENCH_CSV", state.range(0)), rows, shown);
    if (!read.isEmpty()) lorvane::bench::failRun(state, wrong = read);
    dialog.cancelButton()->isEnabled() ? dialog.cancelButton()->click() : dialog.okButton()->click();
  };
  connectionCommand->trigger();
  user.connectionWindow = nullptr;
  state.counters["rows"] = rows;
  state.counters["grid_rows"] = shown;
  if (!wrong.isEmpty()) return;
  if (!user.refusals.isEmpty()) return lorvane::bench::failRun(state, "refused: " + user.refusals.join(" / "));
  if (!opened) lorvane::bench::failRun(state, QStringLiteral("the connection window did not open"));
}
BENCHMARK(RefreshFromDialog)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The connection to the first sheet of `file`, its first row the field
// names; none, the run ended, when the workbook cannot be opened.
std::optional<lorvane::DBConnectionRow> workbookConnection(benchmark::State& state, const QString& file) {
  lorvane::DBConnectionRow row;
  row.ConnectionType = lorvane::ConnectionKind::Workbook;
  row.DataSource = file;
  try {
    row.TableSource = lorvane::Workbook::open(file)->sheetNames().value(0);
  } catch (const lorvane::AppError& e) {
    lorvane::bench::failRun(state, "import failed: " + e.description());
    return std::nullopt;
  }
  row.FirstRowFieldNames = true;
  return row;
}

// Connects the project to the first sheet of `file` as the user picks it;
// false, the run ended, when the workbook cannot be opened.
bool connectWorkbook(benchmark::State& state, lorvane::bench::ScratchProject& project, const QString& file) {
  const std::optional<lorvane::DBConnectionRow> row = workbookConnection(state, file);
  if (!row) return false;
  lorvane::writeConnection(project.db, *row);
  lorvane::rememberUsersChoice(*row, true, true);
  return true;
}

void ImportWorkbook(benchmark::State& state) {
  lorvane::bench::ScratchProject project;
  lorvane::UseWorkingCopySettings(project.db);
  if (!connectWorkbook(state, project,
                       sourceFile(project.dir, "LORVANE_BENCH_XLSX", "rows.xlsx", state.range(0), writeXlsx)))
    return;
  double peak = 0;
  for (auto _ : state) {
    resetPeakMemory();
    if (!importOnce(state, project.db)) return;
    peak = std::max(peak, peakMemoryMB());
  }
  countRows(state, project, writtenRows("LORVANE_BENCH_XLSX", state.range(0)));
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ImportWorkbook)->Arg(200000)->Unit(benchmark::kMillisecond);

void ImportLibreOfficeWorkbook(benchmark::State& state) {
  lorvane::bench::ScratchProject project;
  lorvane::UseWorkingCopySettings(project.db);
  QString file = qEnvironmentVariable("LORVANE_BENCH_LO_XLSX");
  if (file.isEmpty()) {
    QString problem;
    file = libreOfficeWorkbook(project.dir.path(), state.range(0), problem);
    if (file.isEmpty()) {
      lorvane::bench::failRun(state, problem);
      return;
    }
  }
  if (!connectWorkbook(state, project, file)) return;
  double peak = 0;
  for (auto _ : state) {
    resetPeakMemory();
    if (!importOnce(state, project.db)) return;
    peak = std::max(peak, peakMemoryMB());
  }
  countRows(state, project, writtenRows("LORVANE_BENCH_LO_XLSX", state.range(0)));
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ImportLibreOfficeWorkbook)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The PostgreSQL server of the ODBC tests (tests/datasource/odbc/postgres/
// server.sh), started once for the ODBC cases with a table "Rows" of the
// text file's rows, and stopped when the program ends.
class PostgresServer {
 public:
  static PostgresServer& get() {
    static PostgresServer server;
    return server;
  }
  // Stops the server when it was started.
  void stop() {
    if (!folder_.isEmpty()) run("bash", {script(), "stop", state_});
    folder_.clear();
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Makes the table hold `rows` rows; false, with `error`, when the server
  // cannot be had.
  bool holdRows(long rows, QString& error) {
    if (folder_.isEmpty()) {
      state_ = scratch_.filePath("postgres-server.txt");
      if (!run("bash", {script(), "start", state_}, &error)) return false;
      QFile state(state_);
      if (!state.open(QIODevice::ReadOnly)) return false;
      folder_ = QString::fromUtf8(state.readAll()).trimmed();
      qputenv("ODBCSYSINI", QFile::encodeName(folder_));
      qputenv("ODBCINI", QFile::encodeName(folder_ + "/odbc.ini"));
    }
    if (rows == rows_) return true;
    const QString csv = scratch_.filePath("rows.csv");
    writeCsv(csv, rows);
    QStringList columns;
    for (const QString& name : kHeader) columns << "\"" + name + "\" text";
    const QString sql = "DROP TABLE IF EXISTS \"Rows\"; CREATE TABLE \"Rows\" (" + columns.join(", ") + ");\n" +
                        "\\copy \"Rows\" FROM '" + csv + "' WITH (FORMAT csv, HEADER true)\n" +
                        "GRANT SELECT ON \"Rows\" TO \"label user\";\n";
    if (!psql({"-v", "ON_ERROR_STOP=1"}, sql, &error)) return false;
    rows_ = rows;
    return true;
  }

  // psql's own export of the table, into /dev/null.
  bool copyOut(QString& error) {
    return psql({}, "\\copy \"Rows\" TO '/dev/null' WITH (FORMAT csv)\n", &error);
  }

 private:
  PostgresServer() = default;

  static QString script() { return QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/odbc/postgres/server.sh"); }

  static bool run(const QString& program, const QStringList& arguments, QString* error = nullptr,
                  const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(600000);
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error) *error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return ok;
  }

  bool psql(QStringList options, const QString& sql, QString* error) {
    const QString bin = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).value(0);
    qputenv("PGPASSWORD", "lorvane-admin");
    options = QStringList{"-h", folder_ + "/run", "-U", "lorvane_admin", "-d", "labels", "-X", "-q"} + options;
    return run("/usr/lib/postgresql/" + bin + "/bin/psql", options, error, sql.toUtf8());
  }

  QTemporaryDir scratch_;
  QString state_;
  QString folder_;
  long rows_ = -1;
};

// The server's table "Rows" through its data source, with the user and
// password the tests use.
lorvane::DBConnectionRow odbcConnection() {
  lorvane::DBConnectionRow row;
  row.ConnectionType = lorvane::ConnectionKind::Odbc;
  row.DataSource = qEnvironmentVariable("LORVANE_BENCH_ODBC_DSN", "LorvanePg");
  row.Username = "label user";
  row.Password = "pa;ss{w}ord\"=x";
  row.TableSourceType = lorvane::TableSourceKind::Table;
  row.TableSource = "Rows";
  return row;
}

// The rows of a PostgreSQL table through the program's ODBC import (the
// data source the tests use, its user and password), with the program's
// peak memory; PsqlCopy times psql's own export of the same table.
void ImportOdbc(benchmark::State& state) {
  QString error;
  if (!PostgresServer::get().holdRows(state.range(0), error)) {
    state.SkipWithError(("no PostgreSQL server: " + error).toStdString().c_str());
    return;
  }
  lorvane::bench::ScratchProject project;
  lorvane::UseWorkingCopySettings(project.db);
  const lorvane::DBConnectionRow row = odbcConnection();
  lorvane::writeConnection(project.db, row);
  // Typed as the user types it in Connection Settings.
  lorvane::rememberUsersChoice(row, true, true);
  double peak = 0;
  for (auto _ : state) {
    resetPeakMemory();
    if (!importOnce(state, project.db)) return;
    peak = std::max(peak, peakMemoryMB());
  }
  countRows(state, project, state.range(0));
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ImportOdbc)->Arg(200000)->Unit(benchmark::kMillisecond);

void PsqlCopy(benchmark::State& state) {
  QString error;
  if (!PostgresServer::get().holdRows(state.range(0), error)) {
    state.SkipWithError(("no PostgreSQL server: " + error).toStdString().c_str());
    return;
  }
  for (auto _ : state)
    if (!PostgresServer::get().copyOut(error)) {
      state.SkipWithError(("psql failed: " + error).toStdString().c_str());
      return;
    }
}
BENCHMARK(PsqlCopy)->Arg(200000)->Unit(benchmark::kMillisecond);

// The handles of one plain ODBC session, freed on every path; an open
// transaction is rolled back.
struct PlainOdbcSession {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  bool connected = false;

  PlainOdbcSession() = default;
  PlainOdbcSession(const PlainOdbcSession&) = delete;
  PlainOdbcSession& operator=(const PlainOdbcSession&) = delete;
  ~PlainOdbcSession() {
    if (stmt) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (connected) {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      SQLDisconnect(dbc);
    }
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }

  // `what` failed, with the driver's first diagnostic on `handle`.
  static QString failure(const char* what, SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR sqlState[6] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, sqlState, &native, text, sizeof text, &length);
    return QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(reinterpret_cast<const char*>(text)));
  }
};

// The driver's wide characters for `text` (UTF-16, as unixODBC takes them).
SQLWCHAR* wide(const QString& text) {
  return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

// Fetches every row of the table `row` names as a plain program would, with
// the data source, user and driver settings the import uses: read only,
// outside autocommit, through PostgreSQL's cursor 1,024 rows a fetch, into
// blocks of 256 rows bound column by column as narrow text of up to 1,024
// bytes (the locale's UTF-8). The rows are counted into `rows` and dropped.
// "" when the fetch ran to the end.
QString fetchPlainly(const lorvane::DBConnectionRow& row, long& rows) {
  constexpr SQLULEN kRowsPerBlock = 256;
  constexpr SQLLEN kTextBytes = 1024;
  constexpr SQLINTEGER kUseDeclareFetch = 65539;
  constexpr SQLINTEGER kFetchRows = 65541;
  rows = 0;
  PlainOdbcSession s;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s.env)))
    return QStringLiteral("the driver manager cannot be used");
  SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc)))
    return PlainOdbcSession::failure("SQLAllocHandle", SQL_HANDLE_ENV, s.env);
  SQLSetConnectAttr(s.dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  if (!SQL_SUCCEEDED(SQLConnectW(s.dbc, wide(row.DataSource), SQL_NTS, wide(row.Username), SQL_NTS,
                                 wide(row.Password), SQL_NTS)))
    return PlainOdbcSession::failure("SQLConnect", SQL_HANDLE_DBC, s.dbc);
  s.connected = true;
  SQLSetConnectAttr(s.dbc, kUseDeclareFetch, reinterpret_cast<SQLPOINTER>(1), SQL_IS_INTEGER);
  SQLSetConnectAttr(s.dbc, kFetchRows, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(1024)), SQL_IS_INTEGER);
  SQLSetConnectAttr(s.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &s.stmt)))
    return PlainOdbcSession::failure("SQLAllocHandle", SQL_HANDLE_DBC, s.dbc);
  const QString sql = "SELECT * FROM \"" + row.TableSource + "\"";
  if (!SQL_SUCCEEDED(SQLExecDirectW(s.stmt, wide(sql), SQL_NTS)))
    return PlainOdbcSession::failure("SQLExecDirect", SQL_HANDLE_STMT, s.stmt);
  SQLSMALLINT columns = 0;
  SQLNumResultCols(s.stmt, &columns);
  if (columns <= 0) return QStringLiteral("the statement gave no columns");
  SQLULEN fetched = 0;
  SQLSetStmtAttr(s.stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  SQLSetStmtAttr(s.stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowsPerBlock), 0);
  SQLSetStmtAttr(s.stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  std::vector<std::vector<char>> texts(static_cast<size_t>(columns), std::vector<char>(kRowsPerBlock * kTextBytes));
  std::vector<std::vector<SQLLEN>> lengths(static_cast<size_t>(columns), std::vector<SQLLEN>(kRowsPerBlock));
  for (SQLUSMALLINT c = 0; c < columns; ++c)
    if (!SQL_SUCCEEDED(SQLBindCol(s.stmt, c + 1, SQL_C_CHAR, texts[c].data(), kTextBytes, lengths[c].data())))
      return PlainOdbcSession::failure("SQLBindCol", SQL_HANDLE_STMT, s.stmt);
  for (;;) {
    const SQLRETURN rc = SQLFetch(s.stmt);
    if (rc == SQL_NO_DATA) return {};
    if (!SQL_SUCCEEDED(rc)) return PlainOdbcSession::failure("SQLFetch", SQL_HANDLE_STMT, s.stmt);
    rows += static_cast<long>(fetched);
  }
}

// The table ImportOdbc reads, fetched by a plain program through the same
// driver and settings, its rows counted and dropped: what the driver alone
// takes of ImportOdbc's time.
void OdbcFetchFloor(benchmark::State& state) {
  QString error;
  if (!PostgresServer::get().holdRows(state.range(0), error)) {
    state.SkipWithError(("no PostgreSQL server: " + error).toStdString().c_str());
    return;
  }
  const lorvane::DBConnectionRow row = odbcConnection();
  long rows = 0;
  for (auto _ : state) {
    const QString wrong = fetchPlainly(row, rows);
    if (!wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
    if (rows != state.range(0))
      return lorvane::bench::failRun(state, QStringLiteral("%1 rows fetched of %2").arg(rows).arg(state.range(0)));
  }
  state.counters["rows"] = static_cast<double>(rows);
}
// Its time is the fetching thread's own, so a few fetches each, as
// ImportOdbc averages several imports.
BENCHMARK(OdbcFetchFloor)->Arg(200000)->MinTime(2)->Unit(benchmark::kMillisecond);

// Which source ImportFromWindow reads: the file or table its bare import
// case reads.
enum class WindowSource { Text, Workbook, Odbc };

// What the project holds after an import of `expected` rows written by the
// run (0: a file the run did not write): the count, and the row two thirds
// in, value by value as the source holds it (numbers as numbers: a
// workbook keeps 5.10 as 5.1). "" when all is right.
QString checkImportedRows(lorvane::Database& db, long expected, double& rows) {
  rows = db.scalar(R"(SELECT count(*) FROM "DataSource")").toDouble();
  if (rows <= 0 || (expected > 0 && rows != static_cast<double>(expected)))
    return QStringLiteral("%1 rows imported where %2 were written").arg(rows).arg(expected);
  if (expected == 0) return {};
  const long i = expected * 2 / 3;
  const lorvane::Recordset row = db.query(R"(SELECT * FROM "DataSource" WHERE "Count" = ?)", {static_cast<qlonglong>(i)});
  const QStringList values = rowValues(i);
  if (row.eof() || row.columnCount() != values.size() + 3)
    return QStringLiteral("row %1 is not there with %2 columns").arg(i).arg(values.size());
  for (int c = 0; c < values.size(); ++c) {
    const QString held = row.value(kHeader[c]).toString();
    const bool same = kNumber[c] ? held.toDouble() == values[c].toDouble() : held == values[c];
    if (!same) return QStringLiteral("row %1 holds \"%2\" in %3, not \"%4\"").arg(i).arg(held, kHeader[c], values[c]);
  }
  return {};
}

// ImportFromWindow/<source>/N: the main window start-up makes, on a project
// file connected to the source (as Import, ImportWorkbook and ImportOdbc
// read it, chosen or typed by the user in Connection Settings before, not
// refreshing by itself), and a click on the toolbar's "Refresh Data";
// timed from the click until the window is idle again with the rows in the
// project (real time: the import runs on a thread of its own), after a
// first click that is not timed. Each click must put new rows in place; the
// run reads back the rows the project holds.
void ImportFromWindow(benchmark::State& state, WindowSource source) {
  const long n = state.range(0);
  QTemporaryDir scratch;
  long expected = n;
  std::optional<lorvane::DBConnectionRow> row;
  std::function<void()> allow;
  switch (source) {
    case WindowSource::Text: {
      const QString csv = sourceFile(scratch, "LORVANE_BENCH_CSV", "rows.csv", n, writeCsv);
      expected = writtenRows("LORVANE_BENCH_CSV", n);
      row = csvConnection(csv);
      // Chosen once with "Browse".
      allow = [csv] { lorvane::rememberChosenFile(csv); };
      break;
    }
    case WindowSource::Workbook: {
      const QString xlsx = sourceFile(scratch, "LORVANE_BENCH_XLSX", "rows.xlsx", n, writeXlsx);
      expected = writtenRows("LORVANE_BENCH_XLSX", n);
      row = workbookConnection(state, xlsx);
      allow = [xlsx] { lorvane::rememberChosenFile(xlsx); };
      break;
    }
    case WindowSource::Odbc: {
      QString error;
      if (!PostgresServer::get().holdRows(n, error)) {
        state.SkipWithError(("no PostgreSQL server: " + error).toStdString().c_str());
        return;
      }
      row = odbcConnection();
      // Typed in Connection Settings.
      allow = [connection = *row] { lorvane::rememberUsersChoice(connection, true, true); };
      break;
    }
  }
  if (!row) return;
  row->AutoRefresh = 0;

  RefreshingUser user;
  ProgramOnSource program(*row, allow, user);
  lorvane::MainWindow* frame = program.window();
  if (!frame) return lorvane::bench::failRun(state, QStringLiteral("the program did not start"));
  QAbstractButton* refresh = frame->refreshButton();
  if (!refresh->isVisible() || !refresh->isEnabled())
    return lorvane::bench::failRun(state, QStringLiteral("Refresh Data cannot be clicked"));
  lorvane::Database* db = frame->project().database();

  // Each import puts a table of its own in place of the rows before.
  const auto rowsTable = [db] {
    return db->scalar(R"(SELECT rootpage FROM sqlite_master WHERE name = 'DataSource')").toLongLong();
  };
  // A click and what it left for the window to do; "" when it put new rows
  // in place and said nothing.
  const auto refreshed = [&]() -> QString {
    const qint64 before = rowsTable();
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (!user.refusals.isEmpty()) return "refused: " + user.refusals.join(" / ");
    return rowsTable() == before ? QStringLiteral("the click imported nothing") : QString();
  };
  if (const QString wrong = refreshed(); !wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  for (auto _ : state)
    if (const QString wrong = refreshed(); !wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  double rows = 0;
  const QString wrong = checkImportedRows(*db, expected, rows);
  state.counters["rows"] = rows;
  if (!wrong.isEmpty()) return lorvane::bench::failRun(state, wrong);
  if (QApplication::activeModalWidget())
    lorvane::bench::failRun(state, QStringLiteral("a window is still open after the refresh: ") +
                                       QApplication::activeModalWidget()->objectName());
}
// Several clicks each, as the bare imports time several runs: one click's
// time varies more than the bare imports' average.
BENCHMARK_CAPTURE(ImportFromWindow, text, WindowSource::Text)
    ->Arg(200000)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ImportFromWindow, workbook, WindowSource::Workbook)
    ->Arg(200000)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ImportFromWindow, odbc, WindowSource::Odbc)
    ->Arg(200000)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The locale and the allocator as the program sets them up.
  lorvane::useUtf8InTheCLocale();
  QApplication app(argc, argv);
  lorvane::keepFreedMemoryForReuse();
  // The windows the lower layers show their work and messages in, as the
  // program installs them.
  lorvane::ShownUserWindows windows;
  lorvane::setUserWindows(&windows);
  const int code = lorvane::bench::runBenchmarks(argc, argv);
  PostgresServer::get().stop();
  return code;
}
