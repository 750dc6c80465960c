// What the program leaves on the disk and tells when the disk is full: the
// copies and images a run killed in the middle left go at the next start
// (or the next Save as Image into their folder), and a full disk is said
// once, as what it is. Driven through the main window start-up makes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <sys/file.h>
#include <unistd.h>

#include "AssembledProgram.h"
#include "base/ErrorReporter.h"
#include "datasource/engine/DataImport.h"
#include "output/SaveAsImage.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "support/SmallDisk.h"

namespace lorvane {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A project file at `path`: a label with a picture and a text showing the
// first column of `rows`, a text file without names in its first row.
void writeProject(const QString& path, const QString& rows, const QString& picture) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path);
  db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",)"
             R"( "Label Shape", "Locked") VALUES (1, 3000, 1500, 0, '1', 2, 0))");
  db.execute(R"(INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location", "Locked"))"
             R"( VALUES (1, 1, 100, 100, 800, 400, ?, 0))",
             {picture});
  db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",)"
             R"( "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",)"
             R"( "Back Color", "Locked", "WordWrap") VALUES (1, 1, 1000, 100, 1900, 360, 1, 0, '{Field 1}', 10, 'Arial',)"
             R"( 0, 0, 0, 0, 0, 16777215, 0, 1))");
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1), (1, 3, 1, 2, 1),)"
             R"( (1, 2, 1, 3, 1))");
  db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::TextFile;
  connection.DataSource = rows;
  connection.Delimiter = ",";
  connection.FirstRowFieldNames = false;
  writeConnection(db, connection);
}

QByteArray rowsOf(int count) {
  QByteArray rows;
  for (int i = 1; i <= count; ++i) rows += "C" + QByteArray::number(1000 + i) + ", a customer of some length\n";
  return rows;
}

// The hidden half-written files in `folder`.
QStringList halfWritten(const QString& folder) {
  return QDir(folder).entryList({".*.part-*"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Save as Image onto a disk that fills up after a few labels: one message
// says the disk is full, the run ends there, and only whole images stay:
// "Seq.txt", which cannot be written either, is not told again.
TEST(LeftBehind, SaveAsImageOnAFullDiskSaysSoOnce) {
  test::SmallDisk disk(512);
  if (!disk.ready()) GTEST_SKIP() << "a small disk needs the right to mount one";
  test::AssembledProgram program;
  const QDir folder(test::dataFolder());
  writeFile(folder.filePath("rows.txt"), rowsOf(60));
  QImage logo(200, 100, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(folder.filePath("logo.png")));
  writeProject(folder.filePath("job.tri"), folder.filePath("rows.txt"), folder.filePath("logo.png"));
  MainWindow& frame = program.start(folder.filePath("job.tri"));
  disk.fill(200 * 1024);

  // Bitmaps at the screen's resolution: the writer's own writes meet the
  // full disk, not only the last one.
  program.onDialog = [](QDialog& d) {
    QTest::mouseClick(dynamic_cast<ResolutionDialog&>(d).okButton(), Qt::LeftButton);
  };
  program.recorder.fileNames = {disk.path() + "/label.bmp"};
  program.recorder.dialogs.clear();
  program.recorder.messages.clear();
  QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);

  EXPECT_EQ(program.recorder.texts().join('|').toStdString(), WriteFailureText(ENOSPC, disk.path()).toStdString());
  EXPECT_EQ(program.recorder.dialogs, QStringList{"ResolutionDialog"});
  const QStringList images = QDir(disk.path()).entryList({"label*"}, QDir::Files);
  EXPECT_LT(images.size(), 60);
  for (const QString& name : images) EXPECT_FALSE(QImage(disk.path() + "/" + name).isNull()) << name.toStdString();
  EXPECT_TRUE(halfWritten(disk.path()).isEmpty()) << halfWritten(disk.path()).join(' ').toStdString();
}

// The rows are imported again as the preview opens, onto the data
// folder's full disk: the user is told the disk is full, and nothing more
// of the picture whose copy for the preview had no room either.
TEST(LeftBehind, APreviewAfterAnImportOnAFullDiskSaysSoOnce) {
  test::SmallDisk disk(1024);
  if (!disk.ready()) GTEST_SKIP() << "a small disk needs the right to mount one";
  const QByteArray dataFolder = qgetenv("LORVANE_HOME");
  const QString home = disk.path() + "/home";
  ASSERT_TRUE(QDir().mkpath(home));
  qputenv("LORVANE_HOME", QFile::encodeName(home));
  struct Restore {
    QByteArray folder;
    ~Restore() { qputenv("LORVANE_HOME", folder); }
  } restore{dataFolder};
  QTemporaryDir files;
  const QDir outside(files.path());
  writeFile(outside.filePath("rows.txt"), rowsOf(10));
  QImage logo(200, 100, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(outside.filePath("logo.png")));
  writeProject(outside.filePath("job.tri"), outside.filePath("rows.txt"), outside.filePath("logo.png"));
  {
    test::AssembledProgram program;
    writeSetting("PageSetup", "DontShow", "1");
    MainWindow& frame = program.start(outside.filePath("job.tri"));
    frame.refreshButton()->click();  // the ten rows
    writeFile(outside.filePath("rows.txt"), rowsOf(30000));
    disk.fill(200 * 1024);
    program.recorder.messages.clear();
    QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
    EXPECT_EQ(program.recorder.texts().join('|').toStdString(), DiskFullText().toStdString());
    EXPECT_TRUE(program.recorder.dialogs.filter("ErrorReport").isEmpty());
    EXPECT_TRUE(frame.previewMode().active());
    QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
    program.stop();
  }
}

// A run killed in the middle leaves its copies beside the working copy and
// hidden half-written images in the folder of its Save as Image. The next
// start removes them from both folders, a later Save as Image from the
// folder it writes to; a file another run is still writing, a link and
// names of other programs stay.
TEST(LeftBehind, WhatAKilledRunLeftGoesAtTheNextStartOrSaveAsImage) {
  test::AssembledProgram program;
  const QDir folder(test::dataFolder());
  const QString work = AppPaths::workFile();
  const QStringList copies = {work + "temp", work + "temp-journal", work + ".ready", work + ".ready-journal",
                              work + ".part"};
  for (const QString& path : copies) writeFile(path, "half");
  const QString images = folder.filePath("images");
  ASSERT_TRUE(QDir().mkpath(images));
  writeSetting("Dir", "Images", images);
  const QStringList abandoned = {".label3.PNG.part-k2j4", ".Seq.txt.part-0a"};
  const QStringList others = {".label4.PNG.part-busy", ".photo.jpg.part-1x", "label5.PNG.part-2", ".notes.part-3"};
  for (const QString& name : abandoned + others) writeFile(images + "/" + name, "half");
  ASSERT_TRUE(QFile::link(images + "/label9.PNG", images + "/.label6.PNG.part-ln"));
  // Another copy of the program is writing this one.
  const int busy = ::open(QFile::encodeName(images + "/.label4.PNG.part-busy").constData(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);

  MainWindow& frame = program.start();
  for (const QString& path : copies) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  EXPECT_EQ(halfWritten(images).join(' ').toStdString(), ".label4.PNG.part-busy .label6.PNG.part-ln .notes.part-3 "
                                                         ".photo.jpg.part-1x");
  ::close(busy);

  // Save as Image into another folder clears that one before it writes.
  const QString elsewhere = folder.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  writeFile(elsewhere + "/.Label7.PNG.part-zz", "half");
  QTest::mouseClick(frame.addTextButton(), Qt::LeftButton);
  program.onDialog = [](QDialog& d) {
    QTest::mouseClick(dynamic_cast<ResolutionDialog&>(d).okButton(), Qt::LeftButton);
  };
  program.recorder.fileNames = {elsewhere + "/Label.png"};
  QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
  EXPECT_TRUE(halfWritten(elsewhere).isEmpty());
  EXPECT_TRUE(QFile::exists(elsewhere + "/Label.PNG"));
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('|').toStdString();
}

}  // namespace
}  // namespace lorvane
