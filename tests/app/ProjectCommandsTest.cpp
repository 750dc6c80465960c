#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "FakeDesigner.h"
#include "pagesetup/NewLabelGallery.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "app/MainWindow.h"
#include "base/ErrorReporter.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "support/LogCapture.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table of the open project, as text: what the project
// holds, whether or not its last edits are still in the log beside the file.
QString projectContents(Project& project) {
  Database* db = project.database();
  if (!db) return {};
  QString out;
  for (const QString& table : db->tableNames()) {
    const Recordset rs = db->query("SELECT * FROM " + Database::quoteIdentifier(table) + " ORDER BY rowid");
    out += table + '\n';
    for (int r = 0; r < rs.recordCount(); ++r) {
      for (const QVariant& v : rs.row(r)) out += v.toString() + '|';
      out += '\n';
    }
  }
  return out;
}

// Shows the gallery's answer: a stock of a tab, or Cancel when `name` is empty.
std::function<void(QDialog&)> pickStock(StockTab tab, const QString& name, bool* cancelEnabled = nullptr) {
  return [=](QDialog& d) {
    auto& g = dynamic_cast<NewLabelGallery&>(d);
    if (cancelEnabled) *cancelEnabled = g.cancelButton()->isEnabled();
    if (name.isEmpty()) {
      g.cancelButton()->click();
      return;
    }
    g.stockTabs()->setCurrentIndex(static_cast<int>(tab));
    const auto found = g.list(tab)->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    g.list(tab)->setCurrentItem(found.first());
    g.okButton()->click();
  };
}

class ProjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
  }
  void TearDown() override {
    closeProjectDatabase(project);
  }

  // A frame started the way the program starts it.
  std::unique_ptr<MainWindow> start(const QString& projectFile = QString(), bool keepWorkingCopy = false) {
    auto frame = std::make_unique<MainWindow>(project, projectFile, keepWorkingCopy);
    frame->setDesignerFactory([this](MainWindow&) {
      auto designer = std::make_unique<test::FakeDesigner>(&calls);
      designer->width = 5000;
      designer->height = 2500;
      return designer;
    });
    frame->openStartupProject();
    return frame;
  }

  // A new project from a stock, saved as `path`; the working copy stays open.
  void makeProjectFile(const QString& path) {
    recorder.onDialog = pickStock(StockTab::Redfern, "L7163");
    auto frame = start();
    recorder.fileNames.push_back(path);
    frame->runProjectCommand(MainWindow::ProjectCommand::Save, false, false, QString());
    ASSERT_EQ(project.file(), path);
    closeProjectDatabase(project);
  }

  QString work() const { return AppPaths::workFile(); }

  test::PromptRecorder recorder;
  QStringList calls;
  // The open project every frame of a test works on, as the program's start makes one.
  Project project;
};

TEST_F(ProjectCommandsTest, FirstStartMakesTheProjectFromTheChosenStockAndTheNextStartResumesIt) {
  bool cancelEnabled = true;
  recorder.onDialog = pickStock(StockTab::Redfern, "L7163", &cancelEnabled);
  {
    auto frame = start();
    EXPECT_EQ(recorder.dialogs, QStringList{"NewLabelGallery"});
    EXPECT_FALSE(cancelEnabled);  // no working copy to go back to
    EXPECT_TRUE(QFile::exists(work()));
    EXPECT_EQ(frame->windowTitle(), "New Project");
    EXPECT_FALSE(project.modified());
    EXPECT_FALSE(frame->saveProjectButton()->isEnabled());
    EXPECT_EQ(project.file(), work());
    EXPECT_EQ(calls, QStringList({"relayout", "createSelectionHandles", "resetDesigner"}));
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();

    Database* db = project.database();
    ASSERT_NE(db, nullptr);
    // Edits go to a log beside the working copy, folded in when it closes.
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").toString(), "wal");
    Recordset label = db->query(R"(SELECT * FROM "LabelProperties")");
    ASSERT_EQ(label.recordCount(), 1);
    EXPECT_DOUBLE_EQ(label.value("Width").toDouble(), 99 * 56.7);
    EXPECT_DOUBLE_EQ(label.value("Height").toDouble(), 38.1 * 56.7);
    EXPECT_EQ(label.value("Label Shape").toInt(), 1);
    EXPECT_EQ(label.value("Print Unit QTY Type").toInt(), 0);
    EXPECT_EQ(label.value("Print Unit QTY Value").toString(), "1");

    // The first snapshot holds the label alone.
    Recordset history = db->query(R"(SELECT * FROM "History")");
    ASSERT_EQ(history.recordCount(), 1);
    EXPECT_EQ(history.value("Type").toInt(), 4);
    EXPECT_EQ(history.value("ID").toInt(), label.value("ID").toInt());
    EXPECT_TRUE(history.value("Bookmark").toBool());
    EXPECT_EQ(db->scalar(R"(SELECT "Group" FROM "Group" WHERE "ID" = ?)", {history.value("Group")}).toString(),
              "Add Label");

    Recordset sheet = db->query(R"(SELECT * FROM "Page Layout")");
    ASSERT_EQ(sheet.recordCount(), 1);
    EXPECT_EQ(sheet.value("Cols").toInt(), 2);
    EXPECT_EQ(sheet.value("Rows").toInt(), 7);
    EXPECT_DOUBLE_EQ(sheet.value("Left Margin").toDouble(), 4.8 * 56.7);
    EXPECT_DOUBLE_EQ(sheet.value("Top Margin").toDouble(), 16.2 * 56.7);
    EXPECT_DOUBLE_EQ(sheet.value("Horizontal Spacing").toDouble(), 2.8 * 56.7);
    EXPECT_DOUBLE_EQ(sheet.value("Vertical Spacing").toDouble(), 0);
    EXPECT_EQ(sheet.value("Orientation").toInt(), 0);
    EXPECT_EQ(sheet.value("StartLabel").toInt(), 1);
    EXPECT_EQ(sheet.value("EndLabel").toInt(), 9000000);
    EXPECT_EQ(sheet.value("Paper Size").toInt(), 9);
    EXPECT_DOUBLE_EQ(sheet.value("Paper Width").toDouble(), 210 * 56.7);
    EXPECT_DOUBLE_EQ(sheet.value("Paper Height").toDouble(), 297 * 56.7);
    frame->close();
  }
  EXPECT_EQ(project.database(), nullptr);
  EXPECT_TRUE(QFile::exists(work()));  // closing keeps the working copy

  calls.clear();
  auto again = start();
  EXPECT_EQ(recorder.dialogs.size(), 1);  // no gallery this time
  EXPECT_EQ(again->windowTitle(), "");
  EXPECT_TRUE(project.modified());
  EXPECT_TRUE(again->saveProjectButton()->isEnabled());
  EXPECT_EQ(project.database()->query(R"(SELECT * FROM "LabelProperties")").recordCount(), 1);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(ProjectCommandsTest, BlankDocumentLeavesLabelAndSheetToTheirDefaults) {
  recorder.onDialog = pickStock(StockTab::Custom, "New Document");
  auto frame = start();
  Database* db = project.database();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->query(R"(SELECT * FROM "LabelProperties")").recordCount(), 0);
  // The default sheet layout is written on showing any project.
  EXPECT_EQ(db->query(R"(SELECT * FROM "Page Layout")").recordCount(), 1);
  EXPECT_EQ(frame->windowTitle(), "New Project");
}

TEST_F(ProjectCommandsTest, CancellingTheGalleryKeepsTheProjectAsItWas) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  auto frame = start();
  frame->markModified();
  const QString before = projectContents(project);
  calls.clear();
  bool cancelEnabled = false;
  recorder.onDialog = pickStock(StockTab::Custom, QString(), &cancelEnabled);
  recorder.answers.push_back(MessageAnswer::No);  // do not save first
  frame->startNewProject();
  EXPECT_EQ(recorder.lastText(), "Do you Want to Save the Existing Project");
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(projectContents(project), before);
  EXPECT_TRUE(calls.isEmpty());  // the designer was left alone
  EXPECT_NE(project.database(), nullptr);
  EXPECT_EQ(frame->windowTitle(), "New Project *");
}

TEST_F(ProjectCommandsTest, OpenSaveAndSaveAsKeepCaptionAndModifiedMarkInStep) {
  const QString folder = test::dataFolder() + "/projects";
  QDir().mkpath(folder);
  const QString first = folder + "/first.tri";
  makeProjectFile(first);
  EXPECT_EQ(readSetting("Label", "DefaultWidth"), "5000");
  EXPECT_EQ(readSetting("Dir", "Default"), folder + "/");

  // A quoted path on the command line opens that file.
  writeSetting("Dir", "Default", "elsewhere");
  auto frame = start("\"" + first + "\"");
  EXPECT_EQ(project.file(), first);
  EXPECT_EQ(frame->windowTitle(), first);
  EXPECT_FALSE(project.modified());
  EXPECT_FALSE(frame->saveProjectButton()->isEnabled());
  EXPECT_EQ(readSetting("Dir", "Default"), folder + "/");

  // A change marks it; Save writes the same file without asking.
  frame->markModified();
  EXPECT_EQ(frame->windowTitle(), first + " *");
  EXPECT_TRUE(frame->saveProjectButton()->isEnabled());
  project.database()->execute(R"(UPDATE "LabelProperties" SET "Label Shape" = 4)");
  frame->saveProjectButton()->click();
  EXPECT_TRUE(recorder.fileCaptions.size() == 1);  // only the first save asked
  EXPECT_EQ(frame->windowTitle(), first);
  EXPECT_FALSE(project.modified());
  EXPECT_FALSE(frame->saveProjectButton()->isEnabled());
  {
    Database saved;
    saved.open(first, Database::Mode::ReadOnly);
    EXPECT_EQ(saved.scalar(R"(SELECT "Label Shape" FROM "LabelProperties")").toInt(), 4);
  }
  EXPECT_FALSE(QFile::exists(first + ".part"));
  EXPECT_FALSE(QFile::exists(work() + "temp"));

  // Save As to a new name moves the caption there.
  const QString second = folder + "/second";
  recorder.fileNames.push_back(second);
  frame->runProjectCommand(MainWindow::ProjectCommand::Save, true, false, QString());
  EXPECT_EQ(project.file(), second + ".tri");
  EXPECT_EQ(frame->windowTitle(), second + ".tri");
  EXPECT_TRUE(QFile::exists(second + ".tri"));

  // Saving over an existing file asks first; No leaves it and the name alone.
  recorder.fileNames.push_back(first);
  recorder.answers.push_back(MessageAnswer::No);
  frame->runProjectCommand(MainWindow::ProjectCommand::Save, true, false, QString());
  EXPECT_EQ(recorder.lastText(), "Do you want to overwrite this Project?");
  EXPECT_EQ(project.file(), second + ".tri");
}

TEST_F(ProjectCommandsTest, CancellingSaveAsKeepsTheProjectFileName) {
  const QString path = test::dataFolder() + "/named.tri";
  makeProjectFile(path);
  auto frame = start(path);
  frame->markModified();
  recorder.fileNames.push_back(QString());  // the dialog is cancelled
  frame->runProjectCommand(MainWindow::ProjectCommand::Save, true, false, QString());
  EXPECT_EQ(project.file(), path);
  EXPECT_NE(project.database(), nullptr);
  EXPECT_TRUE(project.modified());
  frame->markModified();
  EXPECT_EQ(frame->windowTitle(), path + " *");
}

TEST_F(ProjectCommandsTest, AFailedSaveKeepsTheOldFileAndTheModifiedMark) {
  const QString path = test::dataFolder() + "/kept.tri";
  makeProjectFile(path);
  const QByteArray oldFile = readAll(path);
  auto frame = start(path);
  project.database()->execute(R"(UPDATE "LabelProperties" SET "Label Shape" = 3)");
  frame->markModified();

  // The finished copy cannot be put in place of the old file (a full disk,
  // a file in use).
  ProjectFileSteps failing;
  failing.replaceFile = [path](const QString& from, const QString& to) {
    if (to != path) return QFile::remove(to) && QFile::rename(from, to);
    return false;
  };
  frame->setFileSteps(failing);
  test::LogCapture log;
  frame->saveProjectButton()->click();
  EXPECT_EQ(recorder.lastText(), "Failed to Save Project to " + path);
  EXPECT_EQ(log.of("lorvane.store"), QStringList{"saving the project to " + path + " failed: write error"});
  EXPECT_EQ(readAll(path), oldFile);
  EXPECT_FALSE(QFile::exists(path + ".part"));
  EXPECT_TRUE(project.modified());
  // The project keeps its name: the next save goes to the same file.
  EXPECT_EQ(frame->windowTitle(), path + " *");
  EXPECT_EQ(project.file(), path);
  ASSERT_NE(project.database(), nullptr);
  EXPECT_EQ(project.database()->scalar(R"(SELECT "Label Shape" FROM "LabelProperties")").toInt(), 3);
  frame->setFileSteps({});
  const auto asked = recorder.fileCaptions.size();
  frame->saveProjectButton()->click();
  EXPECT_EQ(recorder.fileCaptions.size(), asked);  // no file dialog
  EXPECT_EQ(frame->windowTitle(), path);
  EXPECT_NE(readAll(path), oldFile);
}

// The working copy that cannot be compacted on the way to the project file:
// the compaction's failure is told first, then that the save failed, and
// the project file stays as it was.
TEST_F(ProjectCommandsTest, ACompactionThatFailsOnSaveIsToldBeforeTheSaveFails) {
  const QString path = test::dataFolder() + "/compact.tri";
  makeProjectFile(path);
  const QByteArray oldFile = readAll(path);
  auto frame = start(path);
  frame->markModified();
  ProjectFileSteps failing;
  failing.replaceFile = [work = work()](const QString& from, const QString& to) {
    if (to != work) return QFile::remove(to) && QFile::rename(from, to);
    return false;
  };
  frame->setFileSteps(failing);
  recorder.messages.clear();
  frame->saveProjectButton()->click();
  ASSERT_EQ(recorder.messages.size(), 2u) << recorder.texts().join('|').toStdString();
  EXPECT_TRUE(recorder.texts()[0].contains("Path/File access error: '" + work() + "'"))
      << recorder.texts()[0].toStdString();
  EXPECT_EQ(recorder.texts()[1], "Failed to Save Project to " + path);
  EXPECT_EQ(readAll(path), oldFile);
  EXPECT_TRUE(project.modified());
  EXPECT_NE(project.database(), nullptr);
}

// A full disk while saving is said as such, not as a missing permission,
// and the project keeps its name and its changes.
TEST_F(ProjectCommandsTest, AFullDiskOnSaveSaysTheDiskIsFull) {
  const QString path = test::dataFolder() + "/full.tri";
  makeProjectFile(path);
  const QByteArray oldFile = readAll(path);
  auto frame = start(path);
  frame->markModified();
  ProjectFileSteps fullDisk;
  fullDisk.writeChunk = [](QFile&, const QByteArray&) { return ENOSPC; };
  frame->setFileSteps(fullDisk);
  recorder.answers.push_back(MessageAnswer::No);
  frame->saveProjectButton()->click();
  frame->setFileSteps({});
  EXPECT_EQ(recorder.texts(), QStringList{"The disk holding " + test::dataFolder() +
                                          " is full. Free some space on it and try again. Do you want to select "
                                          "another location?"});
  EXPECT_EQ(readAll(path), oldFile);
  EXPECT_FALSE(QFile::exists(path + ".part"));
  EXPECT_EQ(frame->windowTitle(), path + " *");
  EXPECT_NE(project.database(), nullptr);
}

TEST_F(ProjectCommandsTest, AnUnwritableTargetIsRefusedBeforeAnythingIsWritten) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  auto frame = start();
  frame->markModified();
  // A folder that is a plain file cannot hold a project, whoever runs this.
  const QString notAFolder = test::dataFolder() + "/plain";
  QFile f(notAFolder);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  recorder.fileNames.push_back(notAFolder + "/x.tri");
  recorder.answers.push_back(MessageAnswer::No);
  frame->saveProjectButton()->click();
  EXPECT_EQ(recorder.lastText(),
            "Unable to save project to this location, do you want to select another loaction?");
  EXPECT_EQ(project.file(), work());
  EXPECT_TRUE(project.modified());
  EXPECT_EQ(frame->windowTitle(), "New Project *");
  EXPECT_NE(project.database(), nullptr);
}

TEST_F(ProjectCommandsTest, OpeningAMissingFileLeavesTheWorkingCopyOpen) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  auto frame = start();
  const QString before = projectContents(project);
  calls.clear();
  frame->runProjectCommand(MainWindow::ProjectCommand::Open, false, false, test::dataFolder() + "/gone.tri");
  EXPECT_EQ(recorder.messages.size(), 1u);  // the error, reported
  EXPECT_EQ(projectContents(project), before);
  EXPECT_NE(project.database(), nullptr);
  EXPECT_EQ(project.file(), work());
  EXPECT_TRUE(calls.isEmpty());

  // Cancelling the open dialog changes nothing either.
  recorder.fileNames.push_back(QString());
  frame->chooseAndOpenProject();
  EXPECT_EQ(recorder.fileCaptions.size(), 1);
  EXPECT_EQ(projectContents(project), before);
  EXPECT_NE(project.database(), nullptr);
}

// Files offered as projects that are none, each with what the user is told.
struct NotAProject {
  const char* name;
  std::function<void(const QString& path)> write;
  const char* message;
};

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A project file made by hand, with `change` run on it.
void writeProject(const QString& path, const QString& change) {
  QFile::copy(AppPaths::templateFile(), path);
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  db.execute(change);
}

// The pages of a table's rows overwritten; the schema stays readable.
void damageTablePages(const QString& path, const char* tableName) {
  qint64 root = 0, pageSize = 0;
  {
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    root = db.scalar(R"(SELECT "rootpage" FROM sqlite_master WHERE "name" = ?)", {QString(tableName)}).toLongLong();
    pageSize = db.scalar("PRAGMA page_size").toLongLong();
  }
  ASSERT_GT(root, 1);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek((root - 1) * pageSize);
  f.write(QByteArray(pageSize, '\x5a'));
}

const std::vector<NotAProject>& notProjects() {
  static const std::vector<NotAProject> cases = {
      {"zero bytes", [](const QString& p) { writeBytes(p, {}); }, "Invalid Project File"},
      {"text", [](const QString& p) { writeBytes(p, QByteArray(2048, 'n')); }, "(6) - Unrecognized Project file."},
      {"other schema",
       [](const QString& p) {
         Database db;
         db.open(p, Database::Mode::Create);
         db.execute(R"(CREATE TABLE "Customers" ("Name" TEXT))");
       },
       "Invalid Project File"},
      {"empty Version", [](const QString& p) { writeProject(p, R"(DELETE FROM "Version")"); }, "Invalid Project File"},
      {"no History", [](const QString& p) { writeProject(p, R"(DROP TABLE "History")"); }, "Invalid Project File"},
      {"no Location column",
       [](const QString& p) { writeProject(p, R"(ALTER TABLE "PictureProperties" DROP COLUMN "Location")"); },
       "Invalid Project File"},
      {"a damaged page",
       [](const QString& p) {
         writeProject(p, R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
         damageTablePages(p, "Group");
       },
       "Invalid Project File"},
      {"unknown version", [](const QString& p) { writeProject(p, R"(UPDATE "Version" SET "Version" = '9.99')"); },
       "Invalid Project Version"},
  };
  return cases;
}

// Opening such a file through the Open button leaves the project as it was:
// the working copy unchanged and open, the designer and caption untouched.
TEST_F(ProjectCommandsTest, OpeningAFileThatIsNoProjectKeepsTheCurrentOne) {
  const QString path = test::dataFolder() + "/current.tri";
  makeProjectFile(path);
  auto frame = start(path);
  for (const NotAProject& c : notProjects()) {
    SCOPED_TRACE(c.name);
    const QString bogus = test::dataFolder() + "/bogus.tri";
    QFile::remove(bogus);
    c.write(bogus);
    const QByteArray chosen = readAll(bogus);
    const QByteArray before = readAll(work());
    calls.clear();
    recorder.messages.clear();
    recorder.fileNames.push_back(bogus);
    frame->openProjectButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{c.message});
    EXPECT_EQ(readAll(work()), before);
    EXPECT_EQ(readAll(bogus), chosen);
    EXPECT_FALSE(QFile::exists(work() + ".part"));
    ASSERT_NE(project.database(), nullptr);
    EXPECT_EQ(project.file(), path);
    EXPECT_EQ(frame->windowTitle(), path);
    EXPECT_FALSE(frame->saveProjectButton()->isEnabled());
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();  // the designer stays
  }
  // A pipe of that name is not read at all (reading it would wait for ever).
  const QString pipe = test::dataFolder() + "/pipe.tri";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  recorder.messages.clear();
  recorder.fileNames.push_back(pipe);
  frame->openProjectButton()->click();
  EXPECT_EQ(recorder.texts(), QStringList{"Invalid Project File"});
  EXPECT_EQ(project.file(), path);
}

// Named on the command line, such a file says so and the last run's work is
// resumed.
TEST_F(ProjectCommandsTest, AProjectOnTheCommandLineThatIsNoneResumesTheWorkingCopy) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  start();
  const QString before = projectContents(project);
  closeProjectDatabase(project);
  for (const NotAProject& c : notProjects()) {
    SCOPED_TRACE(c.name);
    const QString bogus = test::dataFolder() + "/bogus.tri";
    QFile::remove(bogus);
    c.write(bogus);
    recorder.messages.clear();
    auto frame = start('"' + bogus + '"');
    EXPECT_EQ(recorder.texts(), QStringList{c.message});
    ASSERT_NE(project.database(), nullptr);
    EXPECT_EQ(projectContents(project), before);
    EXPECT_EQ(project.file(), work());
    closeProjectDatabase(project);
  }
}

TEST_F(ProjectCommandsTest, NewProjectStopsWhenTheWorkingCopyCannotBeReplaced) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  auto frame = start();
  project.database()->execute(R"(UPDATE "LabelProperties" SET "Label Shape" = 3)");
  ProjectFileSteps failing;
  failing.replaceFile = [](const QString&, const QString&) { return false; };
  frame->setFileSteps(failing);
  recorder.onDialog = pickStock(StockTab::Redfern, "L7660");
  frame->runProjectCommand(MainWindow::ProjectCommand::New, false, false, QString());
  EXPECT_EQ(recorder.lastText(), "Unable to create a new project, make sure the project file is not in use");
  ASSERT_NE(project.database(), nullptr);
  Recordset label = project.database()->query(R"(SELECT * FROM "LabelProperties")");
  EXPECT_EQ(label.recordCount(), 1);
  EXPECT_EQ(label.value("Label Shape").toInt(), 3);
  EXPECT_FALSE(QFile::exists(work() + ".part"));
}

TEST_F(ProjectCommandsTest, KeepWorkingCopyModeChangesTheTemplateOfTheSameProject) {
  recorder.onDialog = pickStock(StockTab::Tower, "CIL-W106");
  start().reset();
  closeProjectDatabase(project);
  {
    Database db;
    db.open(work());
    db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT))");
    db.execute(R"(INSERT INTO "DataSource" VALUES (1, 'a'))");
  }
  auto frame = start(QString(), true);  // -x
  EXPECT_EQ(project.database()->scalar(R"(SELECT COUNT(*) FROM "DataSource")").toInt(), 0);
  recorder.onDialog = pickStock(StockTab::Redfern, "L7660");
  frame->runProjectCommand(MainWindow::ProjectCommand::New, false, false, QString());
  Database* db = project.database();
  ASSERT_NE(db, nullptr);
  // The old label stays beside the new one; the sheet keeps its first layout.
  EXPECT_EQ(db->query(R"(SELECT * FROM "LabelProperties")").recordCount(), 2);
  const QVariant current = db->scalar(R"(SELECT "ID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 4)");
  EXPECT_DOUBLE_EQ(
      db->scalar(R"(SELECT "Width" FROM "LabelProperties" WHERE "ID" = ?)", {current}).toDouble(), 115 * 56.7);
  Recordset sheet = db->query(R"(SELECT * FROM "Page Layout")");
  EXPECT_EQ(sheet.recordCount(), 1);
  EXPECT_EQ(sheet.value("Rows").toInt(), 1);
  EXPECT_TRUE(db->tableExists("DataSource"));
}

}  // namespace
}  // namespace lorvane
