#include "datasource/engine/DataImport.h"

#include <exception>
#include <new>

#include "datasource/engine/BesideWindow.h"
#include "datasource/engine/FieldLookup.h"
#include "datasource/engine/ImportWriter.h"
#include "datasource/engine/SourceConsent.h"
#include "datasource/engine/SourceKinds.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Log.h"
#include "platform/UserWindows.h"
#include "base/CommonUtils.h"
#include "base/ErrorReporter.h"
#include "store/ProjectFileNames.h"
#include "store/ProjectSchema.h"
#include "Version.h"

// The import as a plan and its run: the plan reads the connection, finds
// its kind and asks the user about what it reaches; the run reads the
// source beside the window (BesideWindow) with the kind's importer and
// writes the rows (ImportWriter); what the user is to be told comes back
// in the outcome.

namespace lorvane {

namespace {

const char* const kDuplicateMessage =
    "Duplicate Field Names in Source File, Please remove them or Uncheck 'First Row Contains Field Names' and try "
    "again";

void showStatus(bool toDialog, const StatusLine& line, const QString& status) {
  if (toDialog && line) line(status);
}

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
  // None without a connection (a kind this version does not know is
  // refused before).
  const SourceKindRow* kind = nullptr;
  bool toStatusLine = false;
  ImportErrors errors = ImportErrors::Told;
  StatusLine status;
  OdbcTimeouts odbcTimeouts;
  // The user typed the statement; it did not come with the project.
  bool statementTyped = false;
  // The project's file, whose folder relative names are read from.
  QString projectFile;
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
  // A kind this version does not read: the rows imported before stay.
  if (!plan.kind) {
    const int stored = static_cast<int>(c.ConnectionType);
    throw AppError(kSourceError,
                   QString("The project's data source is of a kind this version of %1 does not know (its "
                           "\"Connection Type\" is %2): a later version wrote it, or the project file is damaged. The "
                           "rows imported before were kept; choose the data source again in Connection Settings to "
                           "import new ones.")
                       .arg(kAppTitle,
                            c.ConnectionType == kDamagedConnectionKind ? QStringLiteral("not a number")
                                                                        : QString::number(stored)));
  }
  const QString projectFile = openProjectFile(db);
  plan.projectFile = projectFile;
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
    report.projectFile = plan.projectFile;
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
    const ImportResult result = plan.connection ? import() : ImportResult::NoConnection;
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
  showBusyPointer(true);
  const ImportRead read = readRows(db, plan);
  showBusyPointer(false);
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
    showBusyPointer(false);
    showStatus(toDialog, status, QString());
    qCInfo(logDataSource).noquote() << "import cancelled";
    outcome.reason = QStringLiteral("Operation cancelled");
    outcome.result = ImportResult::Failed;
  } catch (...) {
    showStatus(toDialog, status, QString());
    showBusyPointer(false);
    tellImportError(errors, outcome);
    outcome.result = ImportResult::Failed;
  }
  return outcome;
}

}  // namespace lorvane
