/*
 * Tests the project file operations: compacting a database in place, staging a copy as a .part
 * file and committing it, writing the working copy out as a project, and turning stock texts into
 * counts and twips. It also covers opening a project (version refusal, a failed upgrade, an
 * unreadable file), surviving a killed process, and clearing imported rows on resume. Operations
 * return Done, ProjectOpening or ProjectWriting values that carry failures rather than showing
 * them. A test shows those through showFailure or showOutcome and checks what PromptRecorder or
 * ErrorReporter caught. The working copy lives at AppPaths::workFile().
 */
#include <gtest/gtest.h>

#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "store/EditHistory.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "store/ProjectSchema.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// Shows what opening told, as the window does; true when the project is open.
bool shown(const ProjectOpening& opening) {
  // Failures gathered while opening are shown only here, so a test can first check that opening
  // itself showed nothing.
  for (const Failure& failure : opening.failures) showFailure(failure);
  return opening.opened;
}

class ProjectFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
  }
  void TearDown() override {
    // Runs after every test, pass or fail, so a project a test opened is closed before the next
    // test starts.
    closeProjectDatabase(project);
  }

  Project project;

  // A database with some rows and free pages left by a deleted table.
  QString makeDatabase(const QString& name) {
    const QString path = test::dataFolder() + "/" + name;
    Database db;
    db.open(path, Database::Mode::Create);
    db.execute("CREATE TABLE t (v TEXT); CREATE TABLE waste (v TEXT)");
    {
      Transaction t(db);
      // 200 rows of 500 characters come to about 100,000 characters. Dropping their table
      // afterwards leaves free pages that compaction can remove.
      for (int i = 0; i < 200; ++i) db.execute("INSERT INTO waste VALUES (?)", {QString(500, 'x')});
      t.commit();
    }
    db.execute("INSERT INTO t VALUES ('kept'); DROP TABLE waste");
    return path;
  }

  test::PromptRecorder recorder;
};

TEST_F(ProjectFilesTest, CompactingShrinksTheFileAndKeepsItsRows) {
  const QString path = makeDatabase("a.db");
  const qint64 before = QFile(path).size();
  // The file must shrink because the dropped table's pages go, while the single row in t stays
  // readable.
  ASSERT_TRUE(CompactDatabase(path));
  EXPECT_LT(QFile(path).size(), before);
  EXPECT_FALSE(QFile::exists(path + "temp"));
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  EXPECT_EQ(db.scalar("SELECT v FROM t").toString(), "kept");
}

TEST_F(ProjectFilesTest, AFailedCompactionLeavesTheFileAsItWas) {
  const QString path = makeDatabase("b.db");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  ProjectFileSteps failing;
  // Making only the replace step fail checks that the original bytes stay as they were and that no
  // temp file is left behind.
  failing.replaceFile = [](const QString&, const QString&) { return false; };
  const Done compacted = CompactDatabase(path, failing);
  EXPECT_FALSE(compacted);
  // Nothing is shown until the caller shows the failure.
  EXPECT_TRUE(recorder.messages.empty());
  // Turns the failed Done into exactly one reported message.
  showOutcome(compacted);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_FALSE(QFile::exists(path + "temp"));
  EXPECT_EQ(recorder.messages.size(), 1u);  // reported
}

TEST_F(ProjectFilesTest, StagedCopiesAreCompleteOrAbsent) {
  const QString source = makeDatabase("c.db");
  const QString target = test::dataFolder() + "/target.db";
  const QString staged = StageFileCopy(source, target);
  // The copy is staged beside the target with a .part suffix; the target does not exist until
  // CommitStagedCopy puts it in place.
  EXPECT_EQ(staged, target + ".part");
  EXPECT_EQ(QFile(staged).size(), QFile(source).size());
  EXPECT_FALSE(QFile::exists(target));
  ASSERT_TRUE(CommitStagedCopy(staged, target));
  EXPECT_FALSE(QFile::exists(staged));
  EXPECT_EQ(QFile(target).size(), QFile(source).size());

  try {
    // A missing source throws AppError 53. It leaves no .part file and leaves the target committed
    // above untouched.
    StageFileCopy(test::dataFolder() + "/missing.db", target);
    FAIL() << "a missing source must throw";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "53");
  }
  EXPECT_FALSE(QFile::exists(target + ".part"));
  EXPECT_EQ(QFile(target).size(), QFile(source).size());
}

TEST_F(ProjectFilesTest, WritingAProjectFileReportsWhatStoppedIt) {
  // With no working copy yet, writing stops before it touches the target.
  EXPECT_EQ(WriteProjectFile(project, test::dataFolder() + "/p.tri").result, ProjectWrite::NoWorkingCopy);
  QFile::copy(makeDatabase("w.db"), AppPaths::workFile());
  const QString plain = test::dataFolder() + "/plain";
  QFile f(plain);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // plain is an ordinary file, so no path below it can be created; this is returned as
  // AccessDenied rather than thrown.
  EXPECT_EQ(WriteProjectFile(project, plain + "/p.tri").result, ProjectWrite::AccessDenied);
  const ProjectWriting written = WriteProjectFile(project, test::dataFolder() + "/p.tri");
  EXPECT_EQ(written.result, ProjectWrite::Written);
  EXPECT_TRUE(written.failures.empty());
  // The project file is a copy of the working copy, so the two sizes match.
  EXPECT_EQ(QFile(test::dataFolder() + "/p.tri").size(), QFile(AppPaths::workFile()).size());
}

TEST_F(ProjectFilesTest, StockTextsBecomeCountsAndTwips) {
  const LabelStockValues v =
      LabelStockFromTexts({"4", "5", "1.75", "4.25", "50.3", "50.3", "0", "3", "1.7", "9.4"});
  EXPECT_EQ(v.cols, 4);
  EXPECT_EQ(v.rows, 5);
  EXPECT_DOUBLE_EQ(v.leftMargin, 1.75 * 56.7);
  EXPECT_DOUBLE_EQ(v.topMargin, 4.25 * 56.7);
  EXPECT_DOUBLE_EQ(v.labelWidth, 50.3 * 56.7);
  EXPECT_DOUBLE_EQ(v.labelHeight, 50.3 * 56.7);
  EXPECT_EQ(v.orientation, 0);
  EXPECT_EQ(v.shape, 3);
  EXPECT_DOUBLE_EQ(v.horizontalSpacing, 1.7 * 56.7);
  EXPECT_DOUBLE_EQ(v.verticalSpacing, 9.4 * 56.7);
  // Ten zero texts give zero counts without throwing.
  EXPECT_EQ(LabelStockFromTexts(QStringList(10, "0")).cols, 0);
}

TEST_F(ProjectFilesTest, OpeningNamesTheProjectAndAWorkingCopyOfAnotherVersionLeavesItWithoutFileOrConnection) {
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), AppPaths::workFile()));
  // Owner read and write are set so the opened copy can be written whatever permissions the
  // template file carries.
  QFile(AppPaths::workFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const QString named = test::dataFolder() + "/label.tri";
  ASSERT_TRUE(OpenProject(project, named));
  EXPECT_EQ(project.file(), named);
  ASSERT_NE(project.database(), nullptr);
  // 'v1.00' is a version this program refuses, so the next opening must fail.
  project.db().execute(R"(UPDATE "Version" SET "Version" = 'v1.00')");
  closeProjectDatabase(project);
  EXPECT_EQ(project.database(), nullptr);

  recorder.messages.clear();
  const ProjectOpening opening = OpenProject(project, named);
  // Opening itself shows nothing; the Information message about the version appears only once
  // shown() runs.
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(shown(opening));
  EXPECT_EQ(recorder.texts(), QStringList{"Invalid Project Version"});
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Information);
  // A refused project is left with no file name and no database, and its working copy is deleted,
  // so db() throws.
  EXPECT_TRUE(project.file().isEmpty());
  EXPECT_EQ(project.database(), nullptr);
  EXPECT_THROW(project.db(), AppError);
  EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
}

TEST_F(ProjectFilesTest, AnUpgradeThatStopsIsReportedUnderItsStepWhenOpening) {
  ErrorReporter errorReporter;
  QStringList reports;
  QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                   [&](const ErrorReport& r) { reports.push_back(r.fullText); });
  // Stamped as an older version while it has the columns that version's
  // step adds: the step fails on its first column.
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), AppPaths::workFile()));
  QFile(AppPaths::workFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  {
    Database db;
    db.open(AppPaths::workFile());
    // Kept in its own scope so this Database is gone before OpenProject opens the same file.
    db.execute(R"(UPDATE "Version" SET "Version" = '1.80')");
  }
  EXPECT_FALSE(shown(OpenProject(project, test::dataFolder() + "/label.tri")));
  // The failed upgrade goes to ErrorReporter as one report naming the step, the class and the
  // column, not as a message box.
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('|').toStdString();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : UpgradeToV1_90")) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains("Class : MainWindow")) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains("The project could not be brought up to the current version: "));
  EXPECT_TRUE(reports[0].contains("AutoRefresh")) << reports[0].toStdString();
}

TEST(Project, TellsOnlyWhenWhetherItWasChangedChanges) {
  Project project;
  QList<bool> told;
  QObject::connect(&project, &Project::modifiedChanged, [&](bool modified) { told << modified; });
  // Five sets with two repeats give three notifications, true, false, true; setting the value it
  // already has tells nothing.
  for (bool modified : {true, true, false, false, true}) project.setModified(modified);
  EXPECT_EQ(told, (QList<bool>{true, false, true}));
  EXPECT_TRUE(project.modified());
}

TEST_F(ProjectFilesTest, ANonDatabaseWorkingCopyIsReportedAsNotAProject) {
  QFile f(AppPaths::workFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 4096 bytes of 'z' are no database, so opening must fail with error 6, delete the file and ask
  // for a new project.
  f.write(QByteArray(4096, 'z'));
  f.close();
  bool newProjectAsked = false;
  ErrorReporter errorReporter;
  QObject::connect(&errorReporter, &ErrorReporter::newProjectWanted, [&] { newProjectAsked = true; });
  EXPECT_FALSE(shown(OpenProject(project, AppPaths::workFile())));
  EXPECT_EQ(recorder.lastText(), "(6) - Unrecognized Project file.");
  EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
  EXPECT_TRUE(newProjectAsked);
  EXPECT_EQ(project.database(), nullptr);
}

// A second process opens the working copy as the program does, records
// `edits` snapshots, starts one more and is killed before it commits.
void RecordThenGetKilled(int edits) {
  // The forked child dies by SIGKILL, so none of its cleanup runs, as when the program is killed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    Project project;
    // Any failure before the kill makes the child exit with 1 instead of being killed, which fails
    // the parent's WIFSIGNALED check.
    if (!OpenProject(project, AppPaths::workFile())) failed = 1;
    Database& db = *project.database();
    for (int i = 0; i < edits && !failed; ++i) {
      db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height") VALUES (?, 1000))", {3000 + i});
      if (!addHistoryEntry(db, ItemKind::Label, static_cast<long>(db.lastInsertId()), "Resize Label").ok()) failed = 1;
    }
    // This transaction is never committed, because the kill comes while it is open, so its 9999
    // row and history entry must not survive.
    db.begin();
    db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height") VALUES (9999, 1000))");
    addHistoryEntry(db, ItemKind::Label, static_cast<long>(db.lastInsertId()), "Resize Label");
    if (!failed) kill(getpid(), SIGKILL);
    // _exit ends the child without running atexit handlers or flushing the stdio buffers it shares
    // with the test process.
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the recording process failed";
}

TEST_F(ProjectFilesTest, AKilledProgramLeavesTheWorkingCopyWholeWithEveryRecordedEdit) {
  const QString work = AppPaths::workFile();
  WriteTemplateDatabase(work);
  // Five committed edits give five groups and snapshot 5. The bookmarked width is 3004 (3000 + 4),
  // not the uncommitted 9999.
  RecordThenGetKilled(5);
  // The edits are in the log beside the working copy; the next start reads them.
  EXPECT_TRUE(QFile::exists(work + "-wal"));
  ASSERT_TRUE(OpenProject(project, work));
  Database& db = *project.database();
  EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "Group")").toInt(), 5);
  EXPECT_EQ(currentSnapshot(db), 5);
  EXPECT_EQ(db.scalar(R"(SELECT "Width" FROM "LabelProperties" WHERE "ID" = )"
                      R"((SELECT "ID" FROM "History" WHERE "Bookmark" = 1))")
                .toInt(),
            3004);
  closeProjectDatabase(project);

  // Another project copied over a killed session's working copy does not
  // receive that session's log.
  RecordThenGetKilled(3);
  ASSERT_TRUE(QFile::exists(work + "-wal"));
  const QString other = test::dataFolder() + "/other.tri";
  WriteTemplateDatabase(other);
  // Committing another file over the working copy must also delete the killed session's -wal log,
  // so the opened project has no history rows.
  ASSERT_TRUE(CommitStagedCopy(StageFileCopy(other, work), work));
  EXPECT_FALSE(QFile::exists(work + "-wal"));
  ASSERT_TRUE(OpenProject(project, other));
  EXPECT_EQ(project.database()->scalar("PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(project.database()->scalar(R"(SELECT count(*) FROM "History")").toInt(), 0);
}

// A resumed project's imported rows go; rows that cannot be removed give a
// failure under the name the report gives it, and the store itself shows
// nothing.
TEST_F(ProjectFilesTest, ResumingEmptiesTheImportedRows) {
  Database db;
  db.open(makeDatabase("r.db"), Database::Mode::ReadWrite);
  db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER); INSERT INTO "DataSource" VALUES (1), (2))");
  EXPECT_TRUE(ClearDataSourceOnResume(db).ok());
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 0);

  db.execute(R"(INSERT INTO "DataSource" VALUES (3))");
  // The trigger aborts every DELETE on DataSource, so the next clear must fail.
  db.execute(R"(CREATE TRIGGER "refuse" BEFORE DELETE ON "DataSource" BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  const Done cleared = ClearDataSourceOnResume(db);
  ASSERT_FALSE(cleared.ok());
  // The failure carries the module and procedure names the report will use, joined here as
  // MainWindow.ClearDataSourceOnResume.
  EXPECT_EQ(cleared.failure().module + "." + cleared.failure().procedure, "MainWindow.ClearDataSourceOnResume");
  EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace lorvane
