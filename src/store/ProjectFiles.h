#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/Outcome.h"
#include "platform/SafeFiles.h"
#include "store/SchemaUpgrade.h"

class QFile;
class QByteArray;

namespace lorvane {

class Database;
class Project;

// The project's files. The program never edits a project file in place: it
// works on the working copy (AppPaths::workFile()); opening copies a project
// file over it, saving compacts it and copies it to the project file, and a
// new project starts as a copy of the template database. Every file that is
// replaced is first written completely beside its target and then renamed
// over it, so a failure leaves the old file whole.

// How opening the working copy ended: whether the project is open, and what
// the user is to be told, in the order it happened (a column an upgrade step
// could not add is told, and the project opens all the same). The store
// tells the user nothing itself; the window shows the failures.
struct ProjectOpening {
  bool opened = false;
  std::vector<Failure> failures;
  explicit operator bool() const { return opened; }
};

// Opens the working copy as `project`, the project of `projectPath`: sets
// its file, opens the database, leaves it with plain tables (see
// DropForeignSchema), runs the version check and activates the user's default unit when none is
// active. `fromOutside` says the working copy was just made from a file the
// program did not write in this run (a project file, the template, the last
// run's working copy): its rows are then brought into range as well (see
// ProjectRowLimits.h). A file that is no database at all fails as "not a
// project file" (errnum::kNotProjectFile), which, shown, removes the working
// copy and starts a new project.
ProjectOpening OpenProject(Project& project, const QString& projectPath, bool fromOutside = false);
// Closes the project database, if one is open.
Done closeProjectDatabase(Project& project);

// The file steps of copying and replacing project files. Each one left empty
// is the system's own; tests hand in steps that fail.
struct ProjectFileSteps {
  // Renames `from` over `to`, replacing it; false on failure.
  std::function<bool(const QString& from, const QString& to)> replaceFile;
  // Writes one piece of a file copy; 0 when written, else the system's
  // error code (ENOSPC for a full disk).
  std::function<int(QFile& out, const QByteArray& chunk)> writeChunk;
};

// Why a rollback journal or write-ahead log beside `source` that SQLite
// would read with it cannot be read (a folder, a pipe, no permission), in a
// sentence for the user; empty when there is none, or it can be read.
QString UnreadableFileBeside(const QString& source);

// Copies `source` to a new file beside `target` ("<target>.part") and
// returns its path; `read`, when given, receives the stamp of the file that
// was read. A rollback journal or write-ahead log that lies beside the
// source ("-journal", "-wal") goes beside the copy: SQLite reads it as part
// of the file, and so does PrepareProjectCopy. The source and what lies
// beside it are only read. Throws AppError (53 when the source is missing,
// 3026 when the disk is full, 75 when the copy cannot be written, or a
// file beside the source cannot be read); nothing is left behind then.
QString StageFileCopy(const QString& source, const QString& target, const ProjectFileSteps& steps = {},
                      FileStamp* read = nullptr);
// How the staged copy of a project file was made ready to become the
// working copy.
struct PreparedProject {
  // Project when it is ready; otherwise why the file is refused.
  ProjectFileCheck check = ProjectFileCheck::InvalidProjectFile;
  // The copy, ready to replace the working copy (CommitStagedCopy).
  QString path;
  // Why a file whose tables passed the check still could not be used (an
  // upgrade step that failed, a table that could not be read), in a
  // sentence for the user.
  QString reason;
  // Of a copy that is ready: what the user is to be told once it is open
  // (items its edit history names that it does not hold, left out).
  QString notice;
};
// Makes the staged copy of a project file ready to replace the working
// copy, which stays as it is meanwhile: makes it one file with the journal
// or log staged beside it, checks it (CheckProjectFile), leaves
// it with plain tables (DropForeignSchema, or WritePlainCopy when a table is
// of another make), brings it to the current version and its rows into
// range, and leaves out of its current snapshot the items whose records it
// does not hold (refusing a label without its record, or without any of its
// items). Only a copy that went through every step whole is offered; the
// staged copy and anything written on the way are removed otherwise. Throws
// AppError when the staged copy cannot be opened at all, or the disk is full.
// `adjust`, when given, is the last step (the files the project names made
// full paths for where it was opened from).
PreparedProject PrepareProjectCopy(const QString& staged, const std::function<void(Database&)>& adjust = {});

// Renames a staged copy over its target; false (and the staged copy
// removed) when the target cannot be replaced.
bool CommitStagedCopy(const QString& staged, const QString& target, const ProjectFileSteps& steps = {});

// Compacts a database file: the compact copy is written to path + "temp"
// and renamed over path. On a failure the file is unchanged.
Done CompactDatabase(const QString& path, const ProjectFileSteps& steps = {});

// How writing the working copy to a project file ended, and the failures of
// closing and compacting it on the way, for the window to show before it
// says how the save ended.
enum class ProjectWrite { Written, NoWorkingCopy, AccessDenied, DiskFull, Failed };
struct ProjectWriting {
  ProjectWrite result = ProjectWrite::Failed;
  std::vector<Failure> failures;
  // The target as it was written, once Written.
  FileStamp written;
};
// Compacts the working copy (closed) and writes it to `target` by way of a
// staged copy, checking the staged copy's length against the working copy.
// `adjust`, when given, is done to the staged copy before it replaces the
// target (the files the project names stored relative to its folder); a
// failure there fails the save.
ProjectWriting WriteProjectFile(Project& project, const QString& target, const ProjectFileSteps& steps = {},
                                const std::function<void(Database&)>& adjust = {});

// Removes what a run that was killed left of its file steps: a staged copy
// of a project being saved ("<project>.tri.part") or opened, and the
// compacted copy of the working copy. Called at start, once this run is the
// only one.
void RemoveLeftoversOfKilledRuns();

// Label stock values as the new-project command applies them; lengths in
// twips.
struct LabelStockValues {
  long cols = 0;
  long rows = 0;
  double leftMargin = 0;
  double topMargin = 0;
  double labelWidth = 0;
  double labelHeight = 0;
  long orientation = 0;
  long shape = 0;
  double horizontalSpacing = 0;
  double verticalSpacing = 0;
};
// From the ten texts of a gallery entry (lengths in millimetres).
LabelStockValues LabelStockFromTexts(const QStringList& texts);

// Starts the label of a new project from a stock: a fresh history with one
// label record and the snapshot "Add Label", and the sheet layout when the
// project has none yet. One transaction.
void ApplyLabelStock(Database& db, const LabelStockValues& stock);

// Empties the imported rows of a resumed project (in keep-working-copy mode).
// A failure comes back for the window to show.
Done ClearDataSourceOnResume(Database& db);

// Whether the working copy holds changes that no project file has. The mark
// is a file beside the working copy ("Work.trp.unsaved"), so it outlives a
// normal close and a crash alike; a start with a project file asks before
// such work is replaced.
void RememberUnsavedWork(bool unsaved);
bool WorkingCopyHoldsUnsavedWork();



}  // namespace lorvane
