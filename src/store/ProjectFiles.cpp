#include "store/ProjectFiles.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/SafeFiles.h"
#include "platform/Twips.h"
#include "base/CommonUtils.h"
#include "store/DisplayUnit.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/Project.h"
#include "store/ProjectRowLimits.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"
#include "store/SchemaUpgrade.h"
#include "store/SheetLayoutStore.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "MainWindow";

bool renameOver(const QString& from, const QString& to) {
  // rename() replaces the target in one step on the same file system.
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int writeChunk(QFile& out, const QByteArray& chunk) {
  errno = 0;
  if (out.write(chunk) == chunk.size()) return 0;
  const int error = errno;
  if (out.error() == QFileDevice::ResourceError) return ENOSPC;
  return error != 0 ? error : EIO;
}

// What a failed write of `path` is, as the error the caller reports.
AppError writeError(int error, const QString& path) {
  if (error == ENOSPC || error == EDQUOT)
    return AppError(errnum::kDiskFull, "The disk is full: '" + path + "'");
  return AppError(75, "Path/File access error: '" + path + "'");
}

}  // namespace

namespace {
QString unsavedWorkMark() { return AppPaths::workFile() + ".unsaved"; }
}  // namespace

void RememberUnsavedWork(bool unsaved) {
  const QString mark = unsavedWorkMark();
  if (!unsaved) {
    QFile::remove(mark);
    return;
  }
  if (QFileInfo::exists(mark)) return;
  QFile file(mark);
  if (!file.open(QIODevice::WriteOnly)) qCWarning(logStore).noquote() << "could not write" << mark << file.errorString();
}

bool WorkingCopyHoldsUnsavedWork() {
  return QFileInfo::exists(unsavedWorkMark()) && QFileInfo::exists(AppPaths::workFile());
}

Done closeProjectDatabase(Project& project) {
  return attempt("closeProjectDatabase", kModule, [&] { project.close(); });
}

ProjectOpening OpenProject(Project& project, const QString& projectPath, bool fromOutside) {
  ProjectOpening opening;
  const auto close = [&] {
    if (const Done closed = closeProjectDatabase(project); !closed) opening.failures.push_back(closed.failure());
  };
  try {
    close();
    project.setFile(projectPath);
    Database& db = project.connection();
    db.open(AppPaths::workFile(), Database::Mode::ReadWrite);
    UseWorkingCopySettings(db);
    project.setDatabase(&db);
    // Before the program writes anything (an upgrade step is the first).
    DropForeignSchema(db);
    // A working copy of another version is removed: the project has no file then.
    VersionOutcome version = CheckProjectVersion(db, [&] {
      project.setFile(QString());
      close();
    });
    opening.failures.insert(opening.failures.end(), version.failures.begin(), version.failures.end());
    if (version.thrown) std::rethrow_exception(version.thrown);
    if (!VersionCheckPassed(version.result)) {
      qCWarning(logStore).noquote() << "opening the project" << projectPath << "failed: its version does not fit";
      return opening;
    }
    // Rows the program wrote itself in this run are in range already; a long
    // history is not read again at every save.
    if (fromOutside) BringRowsIntoRange(db);
    ActivateDefaultUnit(db);
    opening.opened = true;
  } catch (const AppError& e) {
    if (e.number() == QString::number(errnum::kUnrecognizedDatabase)) {
      Failure notAProject = failureFromCurrentException("OpenProject", kModule);
      close();
      notAProject.number = QString::number(errnum::kNotProjectFile);
      opening.failures.push_back(notAProject);
    } else {
      opening.failures.push_back(failureFromCurrentException("OpenProject", kModule));
    }
  } catch (...) {
    opening.failures.push_back(failureFromCurrentException("OpenProject", kModule));
  }
  return opening;
}

namespace {

// The files beside a database that SQLite reads with it: a rollback
// journal, whose pages it puts back, and a write-ahead log, whose pages it
// reads over the file's.
struct FileBeside {
  const char* suffix;
  const char* name;  // for a message
};
constexpr FileBeside kReadWithTheFile[] = {{"-journal", "journal"}, {"-wal", "write-ahead log"}};

// The database files beside `path` that belong to it.
void removeWithSideFiles(const QString& path) {
  for (const char* side : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + side);
}

// Copies the open file `in` to the new file `to`. Throws writeError's
// error; nothing is left behind then.
void copyOpenFile(QFile& in, const QString& to, const ProjectFileSteps& steps) {
  QFile out(to);
  errno = 0;
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw writeError(errno, to);
  const auto& writePiece = steps.writeChunk ? steps.writeChunk : writeChunk;
  int error = 0;
  while (error == 0 && !in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) break;
    error = writePiece(out, chunk);
  }
  if (error == 0 && !out.flush()) error = out.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
  const bool ok = error == 0 && in.error() == QFileDevice::NoError && out.size() == in.size();
  out.close();
  if (!ok) {
    QFile::remove(to);
    throw writeError(error, to);
  }
}

// Opens `path` to be read; throws AppError 75 naming it when it cannot be.
int openForCopy(const QString& path) {
  // Read without waiting on it: a file swapped for a pipe or a device since
  // it was chosen is refused, not waited on for ever.
  QString reason;
  const int fd = openRegularFileForReading(path, &reason);
  if (fd < 0) throw AppError(75, "Path/File access error: '" + path + "' (" + reason + ")");
  return fd;
}

}  // namespace

QString UnreadableFileBeside(const QString& source) {
  for (const FileBeside& side : kReadWithTheFile) {
    const QFileInfo beside(source + side.suffix);
    if (!beside.exists() && !beside.isSymLink()) continue;
    QString reason;
    const int fd = openRegularFileForReading(beside.filePath(), &reason);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    return QString("The %1 beside it (%2) holds part of it and cannot be read: %3.")
        .arg(side.name, beside.fileName(), reason);
  }
  return {};
}

QString StageFileCopy(const QString& source, const QString& target, const ProjectFileSteps& steps, FileStamp* read) {
  if (!QFileInfo(source).isFile())
    throw AppError(errnum::kFileNotFound, "File not found: '" + source + "'");
  const QString staged = target + ".part";
  removeWithSideFiles(staged);
  {
    const int fd = openForCopy(source);
    if (read) *read = FileStamp::ofOpen(fd);
    QFile in;
    in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    copyOpenFile(in, staged, steps);
  }
  // A journal or log beside the file holds part of what SQLite reads as
  // its contents (a project sent with the log another program left beside
  // it): it goes beside the copy, which is read as the file would be.
  try {
    for (const FileBeside& side : kReadWithTheFile) {
      const QFileInfo beside(source + side.suffix);
      if (!beside.exists() && !beside.isSymLink()) continue;
      QFile in;
      in.open(openForCopy(beside.filePath()), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
      copyOpenFile(in, staged + side.suffix, steps);
    }
  } catch (...) {
    removeWithSideFiles(staged);
    throw;
  }
  return staged;
}

namespace {

// A log or journal left beside a database by a program that was killed
// belongs to that database: it is folded into it here, so that it is never
// replayed into the file that takes its place.
void settleLeftovers(const QString& target) {
  if (!QFile::exists(target + "-wal") && !QFile::exists(target + "-journal")) return;
  try {
    Database db;
    db.open(target, Database::Mode::ReadWrite);
  } catch (...) {
    // Not a database that can be opened: its leftovers are of no use.
  }
  for (const char* side : {"-wal", "-shm", "-journal"}) QFile::remove(target + side);
}

}  // namespace

namespace {

// Makes the staged copy of a file one file again with the journal or log
// staged beside it, as SQLite reads the two: the log's pages are written
// into the copy, or the journal's put back. False when there was neither.
// Throws AppError when the copy cannot be opened, or the log cannot be
// written into it.
bool settleStagedCopy(const QString& staged) {
  bool beside = false;
  for (const FileBeside& side : kReadWithTheFile) beside = beside || QFileInfo::exists(staged + side.suffix);
  if (!beside) return false;
  {
    Database db;
    // Opening it for writing reads what lies beside it and leaves it
    // without a log.
    db.open(staged, Database::Mode::ReadWrite);
    db.close();
  }
  if (QFileInfo(staged + "-wal").size() > 0)
    throw AppError(errnum::kDatabaseGeneric, QStringLiteral("the log's pages could not be written into the file."));
  for (const char* side : {"-journal", "-wal", "-shm"}) QFile::remove(staged + side);
  return true;
}

// What an exception says, for a message.
QString reasonOf(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const AppError& e) {
    return e.description();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QString();
}

}  // namespace

PreparedProject PrepareProjectCopy(const QString& staged, const std::function<void(Database&)>& adjust) {
  PreparedProject prepared;
  // Refused before SQLite is asked to read what it cannot.
  prepared.reason = NewerDatabaseFormat(staged);
  if (prepared.reason.isEmpty()) {
    try {
      if (settleStagedCopy(staged)) prepared.reason = NewerDatabaseFormat(staged);
    } catch (const AppError& e) {
      removeWithSideFiles(staged);
      if (e.number() == QString::number(errnum::kDiskFull)) throw;
      if (e.number() == QString::number(errnum::kUnrecognizedDatabase)) {
        prepared.check = ProjectFileCheck::NotADatabase;
        return prepared;
      }
      prepared.reason = "It could not be read with the journal or write-ahead log beside it: " + e.description();
    }
  }
  if (!prepared.reason.isEmpty()) {
    removeWithSideFiles(staged);
    qCWarning(logStore).noquote() << "the project file is refused:" << prepared.reason;
    return prepared;
  }
  try {
    prepared.check = CheckProjectFile(staged);
  } catch (...) {
    QFile::remove(staged);
    throw;
  }
  if (prepared.check != ProjectFileCheck::Project) {
    QFile::remove(staged);
    return prepared;
  }
  const QString ready = AppPaths::workFile() + ".ready";
  removeWithSideFiles(ready);
  const auto refuse = [&](const QString& reason) {
    removeWithSideFiles(ready);
    prepared.check = ProjectFileCheck::InvalidProjectFile;
    prepared.reason = reason;
    qCWarning(logStore).noquote() << "the project file is refused:" << reason;
    return prepared;
  };
  try {
    {
      // A file this program saved is made ready as it is; one with tables of
      // another make is written afresh, which takes as long for thousands of
      // tables as for one.
      Database source;
      source.open(staged, Database::Mode::ReadWrite);
      if (HasForeignTables(source)) {
        WritePlainCopy(source, ready);
        source.close();
        QFile::remove(staged);
      } else {
        DropForeignSchema(source);
        source.close();
        if (!QFile::rename(staged, ready)) throw AppError(75, "Path/File access error: '" + ready + "'");
      }
    }
    Database db;
    db.open(ready, Database::Mode::ReadWrite);
    const VersionOutcome version = CheckProjectVersion(db);
    const QString upgrade = QStringLiteral("It could not be brought up to the current version: ");
    if (!version.failures.empty()) return refuse(upgrade + version.failures.front().description);
    if (version.thrown) return refuse(upgrade + reasonOf(version.thrown));
    if (!VersionCheckPassed(version.result)) return refuse(QString());
    BringRowsIntoRange(db);
    if (!RebuildEmptyHistory(db))
      return refuse(QStringLiteral("Its items are in no snapshot of its edit history, and it has no label to place them on."));
    // A label whose history names records the file does not hold opens
    // with what it holds, and says so; it never opens empty in their place.
    const SnapshotGaps gaps = currentSnapshotGaps(db);
    const QString items = gaps.missingItems == 1 ? QStringLiteral("1 item") : QString("%1 items").arg(gaps.missingItems);
    if (gaps.labelMissing) return refuse(QStringLiteral("The label its edit history names is not in the file."));
    if (gaps.missingItems > 0 && gaps.missingItems == gaps.items)
      return refuse(gaps.missingItems == 1
                        ? QStringLiteral("The item its edit history names for the label is not in the file.")
                        : QString("The %1 its edit history names for the label are not in the file.").arg(items));
    if (gaps.missingItems > 0) {
      leaveOutMissingItems(db);
      prepared.notice = QString("%1 that the project's edit history names for the label %2 not in the file; the label "
                                "opens without %3.")
                            .arg(items, gaps.missingItems == 1 ? "is" : "are", gaps.missingItems == 1 ? "it" : "them");
      qCWarning(logStore).noquote() << prepared.notice;
    }
    if (adjust) adjust(db);
    db.close();
  } catch (const AppError& e) {
    QFile::remove(staged);
    // A full disk is no fault of the file: it is told as what it is.
    if (e.number() == QString::number(errnum::kDiskFull)) {
      removeWithSideFiles(ready);
      throw;
    }
    return refuse("It could not be read: " + e.description());
  } catch (...) {
    QFile::remove(staged);
    return refuse("It could not be read: " + reasonOf(std::current_exception()));
  }
  prepared.path = ready;
  return prepared;
}

bool CommitStagedCopy(const QString& staged, const QString& target, const ProjectFileSteps& steps) {
  settleLeftovers(target);
  const auto& replace = steps.replaceFile ? steps.replaceFile : renameOver;
  if (replace(staged, target)) return true;
  QFile::remove(staged);
  return false;
}

Done CompactDatabase(const QString& path, const ProjectFileSteps& steps) {
  const QString temp = path + "temp";
  try {
    if (fileExists(temp)) deleteFile(temp);
    {
      Database db;
      db.open(path, Database::Mode::ReadWrite);
      db.compactInto(temp);
      db.close();
    }
    if (!CommitStagedCopy(temp, path, steps)) throw AppError(75, "Path/File access error: '" + path + "'");
    return done();
  } catch (...) {
    Failure failure = failureFromCurrentException("CompactDatabase", "ProjectFiles");
    QFile::remove(temp);
    return failure;
  }
}

namespace {

// While a save writes its copy beside the project file, a note in the data
// folder names that copy, so that a run killed meanwhile has it removed at
// the next start.
QString pendingSaveNote() { return AppPaths::workFile() + ".saving"; }

class PendingSave {
 public:
  explicit PendingSave(const QString& staged) {
    QFile note(pendingSaveNote());
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) note.write(staged.toUtf8());
  }
  ~PendingSave() { QFile::remove(pendingSaveNote()); }
  PendingSave(const PendingSave&) = delete;
  PendingSave& operator=(const PendingSave&) = delete;
};

}  // namespace

ProjectWriting WriteProjectFile(Project& project, const QString& target, const ProjectFileSteps& steps,
                                const std::function<void(Database&)>& adjust) {
  ProjectWriting writing;
  const auto ended = [&writing](ProjectWrite result) {
    writing.result = result;
    return writing;
  };
  const QString work = AppPaths::workFile();
  if (!fileExists(work)) return ended(ProjectWrite::NoWorkingCopy);
  if (const Done closed = closeProjectDatabase(project); !closed) writing.failures.push_back(closed.failure());
  if (const Done compacted = CompactDatabase(work, steps); !compacted) {
    writing.failures.push_back(compacted.failure());
    return ended(ProjectWrite::Failed);
  }
  const PendingSave pending(target + ".part");
  QString staged;
  try {
    staged = StageFileCopy(work, target, steps);
  } catch (const AppError& e) {
    if (e.number() == QString::number(errnum::kDiskFull)) return ended(ProjectWrite::DiskFull);
    return ended(e.number() == "75" ? ProjectWrite::AccessDenied : ProjectWrite::Failed);
  }
  if (QFileInfo(staged).size() != QFileInfo(work).size()) {
    QFile::remove(staged);
    return ended(ProjectWrite::Failed);
  }
  if (adjust) {
    try {
      Database copy;
      copy.open(staged, Database::Mode::ReadWrite);
      adjust(copy);
      copy.close();
    } catch (...) {
      writing.failures.push_back(failureFromCurrentException("WriteProjectFile", kModule));
      removeWithSideFiles(staged);
      return ended(ProjectWrite::Failed);
    }
  }
  // The rename keeps the file as it is: its stamp is the target's.
  writing.written = FileStamp::of(staged);
  return ended(CommitStagedCopy(staged, target, steps) ? ProjectWrite::Written : ProjectWrite::Failed);
}

void RemoveLeftoversOfKilledRuns() {
  const QString work = AppPaths::workFile();
  QStringList leftovers = {work + ".part", work + ".ready", work + "temp"};
  QFile note(pendingSaveNote());
  if (note.open(QIODevice::ReadOnly)) {
    const QString staged = QString::fromUtf8(note.read(64 * 1024));
    if (staged.endsWith(QLatin1String(".part"))) leftovers << staged;
    note.close();
  }
  for (const QString& leftover : leftovers) {
    // A database copy goes with its journal and log.
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
      const QString path = leftover + side;
      // Only a file of its own: a link is removed, never what it points at.
      const QFileInfo info(path);
      if (info.isSymLink() || info.isFile()) {
        if (QFile::remove(path)) qCInfo(logStore).noquote() << "removed" << path << "left by a run that was stopped";
      }
    }
  }
  QFile::remove(pendingSaveNote());
}

LabelStockValues LabelStockFromTexts(const QStringList& texts) {
  auto number = [&](int i) { return i < texts.size() ? leadingNumber(texts.at(i)) : 0.0; };
  auto whole = [&](int i) { return static_cast<long>(RoundToLong(number(i))); };
  LabelStockValues v;
  v.cols = whole(0);
  v.rows = whole(1);
  v.leftMargin = MmToTwips(number(2));
  v.topMargin = MmToTwips(number(3));
  v.labelWidth = MmToTwips(number(4));
  v.labelHeight = MmToTwips(number(5));
  v.orientation = whole(6);
  v.shape = whole(7);
  v.horizontalSpacing = MmToTwips(number(8));
  v.verticalSpacing = MmToTwips(number(9));
  return v;
}

void ApplyLabelStock(Database& database, const LabelStockValues& stock) {
  if (!database.isOpen()) throw AppError(errnum::kGeneric, "No project is open.");
  Database* db = &database;
  WriteScope transaction(*db);
  if (!discardRedoSnapshots(*db).ok()) throw AppError(errnum::kDatabaseGeneric, "The edit history could not be emptied.");
  LabelValues label;
  label.width = stock.labelWidth;
  label.height = stock.labelHeight;
  label.copiesValue = QStringLiteral("1");
  label.shape = static_cast<LabelShapeKind>(stock.shape);
  const long labelId = insertRecord(*db, ItemKind::Label, recordRow(label));
  if (!addHistoryEntry(*db, ItemKind::Label, labelId, "Add Label").ok())
    throw AppError(errnum::kDatabaseGeneric, "The new label could not be recorded.");

  if (!hasSheetLayout(*db)) {
    // The sheet takes the default paper size of the project.
    const Recordset paper = db->query(R"(SELECT * FROM "Paper Sizes" WHERE "Default" = 1)");
    SheetLayoutValues layout;
    layout.topMargin = stock.topMargin;
    layout.leftMargin = stock.leftMargin;
    layout.verticalSpacing = stock.verticalSpacing;
    layout.horizontalSpacing = stock.horizontalSpacing;
    layout.rows = static_cast<double>(stock.rows);
    layout.cols = static_cast<double>(stock.cols);
    layout.orientation = static_cast<qint32>(stock.orientation);
    layout.paperSize = 9;
    layout.paperWidth = paper.eof() ? 0 : paper.value("Paper Width").toDouble();
    layout.paperHeight = paper.eof() ? 0 : paper.value("Paper Height").toDouble();
    addSheetLayout(*db, layout);
  }
  transaction.commit();
}

Done ClearDataSourceOnResume(Database& db) {
  return attempt("ClearDataSourceOnResume", kModule, [&] {
    if (db.isOpen() && db.tableExists("DataSource")) db.execute(R"(DELETE FROM "DataSource")");
    // What was kept of the rows goes with them.
    if (db.isOpen() && db.tableExists(table::kLongestValues))
      db.execute("DELETE FROM " + Database::quoteIdentifier(table::kLongestValues));
  });
}

}  // namespace lorvane
