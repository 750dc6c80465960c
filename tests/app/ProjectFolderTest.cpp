// A project mailed or moved with its files: the text file and picture it
// names by the sender's full paths are found beside it, read without
// asking, and saved relative to its folder, so that it moves on with them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "AssembledProgram.h"
#include "datasource/engine/DataImport.h"
#include "items/PictureItem.h"
#include "output/SaveAsImage.h"
#include "output/SheetPreview.h"
#include "platform/AppPaths.h"
#include "support/ImageInk.h"

namespace lorvane {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void writePicture(const QString& path, QColor colour) {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(path));
}

// A project at `path` whose label shows the picture `picture` and the
// first column of the text file `rows`, refreshed on request.
void writeProject(const QString& path, const QString& rows, const QString& picture) {
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path);
  db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",)"
             R"( "Label Shape", "Locked") VALUES (1, 3000, 1500, 0, '1', 2, 0))");
  db.execute(R"(INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location", "Locked"))"
             R"( VALUES (1, 1, 100, 100, 1200, 800, ?, 0))",
             {picture});
  db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",)"
             R"( "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",)"
             R"( "Back Color", "Locked", "WordWrap") VALUES (1, 1, 1500, 100, 1400, 360, 1, 0, '{Field 1}', 10, 'Arial',)"
             R"( 0, 0, 0, 0, 0, 16777215, 0, 1))");
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1), (1, 3, 1, 2, 1),)"
             R"( (1, 2, 1, 3, 1))");
  db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label'))");
  DBConnectionRow connection;
  connection.DataSource = rows;
  connection.Delimiter = ",";
  connection.AutoRefresh = 0;
  writeConnection(db, connection);
}

void copyFiles(const QString& from, const QString& to) {
  ASSERT_TRUE(QDir().mkpath(to));
  for (const QString& name : QDir(from).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

// The text file and picture the project file names, as it stores them.
QString namedIn(const QString& project) {
  Database db;
  db.open(project, Database::Mode::ReadOnly);
  return db.scalar(R"(SELECT "Data Source" FROM "DBConnection")").toString() + " " +
         db.scalar(R"(SELECT group_concat("Location", ' ') FROM "PictureProperties")").toString();
}

bool holdsColour(const QImage& image, QColor colour) { return test::BoundsOfColour(image, colour).isValid(); }

TEST(ProjectFolder, AProjectMovedWithItsFilesFindsThemAndKeepsThemBesideIt) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir data(test::dataFolder());
  // The sender's folder is gone: the project came by mail with its files.
  const QString sender = data.filePath("sender");
  ASSERT_TRUE(QDir().mkpath(sender));
  writeFile(sender + "/rows.csv", "Ann\nBob\n");
  writePicture(sender + "/logo.png", QColor(0, 170, 0));
  writeProject(sender + "/labels.tri", sender + "/rows.csv", sender + "/logo.png");
  const QString moved = data.filePath("mail/moved");
  copyFiles(sender, moved);
  ASSERT_TRUE(QDir(sender).removeRecursively());

  QStringList dialogs;
  program.onDialog = [&](QDialog& d) {
    if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d))
      QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
    else
      dialogs << d.objectName();
  };
  MainWindow& frame = program.start(moved + "/labels.tri");
  test::PromptRecorder& recorder = program.recorder;

  // Refresh Data reads the rows, and the picture shows in the designer, the
  // preview and the images, all from the files beside the project.
  const auto readsFilesBesideIt = [&](const QString& rows, QColor colour) {
    ASSERT_TRUE(frame.refreshButton()->isVisibleTo(&frame));
    QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
    Database& db = program.project().db();
    ASSERT_TRUE(db.tableExists("DataSource")) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar(R"(SELECT group_concat("Field 1", ',') FROM "DataSource")").toString(), rows);

    PictureItem* shown = nullptr;
    for (PictureItem* item : program.designer()->findChildren<PictureItem*>())
      if (item->isVisible()) shown = item;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->showsPlaceholder());
    EXPECT_TRUE(holdsColour(shown->surface(), colour));

    QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
    ASSERT_TRUE(frame.previewMode().active());
    EXPECT_TRUE(holdsColour(frame.previewMode().preview()->labelSlots()[0].picture, colour));
    QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);

    const QDir images(QDir(test::dataFolder()).filePath("images-" + rows.left(2)));
    ASSERT_TRUE(QDir().mkpath(images.path()));
    recorder.fileNames = {images.filePath("label.png")};
    QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
    const QStringList written = images.entryList({"label*.PNG"}, QDir::Files);
    EXPECT_EQ(written.size(), rows.count(',') + 1);
    for (const QString& name : written)
      EXPECT_TRUE(holdsColour(QImage(images.filePath(name)), colour)) << name.toStdString();

    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(' ').toStdString();
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('|').toStdString();
  };
  {
    SCOPED_TRACE("moved with its files");
    readsFilesBesideIt("Ann,Bob", QColor(0, 170, 0));
  }

  // Save stores the files beside the project relative to it.
  QTest::mouseClick(frame.saveProjectButton(), Qt::LeftButton);
  EXPECT_EQ(frame.windowTitle().toStdString(), (moved + "/labels.tri").toStdString());
  EXPECT_EQ(namedIn(moved + "/labels.tri").toStdString(), "rows.csv logo.png");

  // Moved on again, with other rows and another picture, it reads those.
  const QString again = data.filePath("again");
  copyFiles(moved, again);
  ASSERT_TRUE(QDir(moved).removeRecursively());
  writeFile(again + "/rows.csv", "Cy\n");
  writePicture(again + "/logo.png", QColor(0, 0, 200));
  recorder.fileNames = {again + "/labels.tri"};
  QTest::mouseClick(frame.openProjectButton(), Qt::LeftButton);
  ASSERT_EQ(frame.windowTitle().toStdString(), (again + "/labels.tri").toStdString());
  {
    SCOPED_TRACE("opened from another folder");
    readsFilesBesideIt("Cy", QColor(0, 0, 200));
  }

  // Saved elsewhere, it names those files by their full paths.
  const QString elsewhere = data.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  recorder.fileNames = {elsewhere + "/copy.tri"};
  program.clickMenu("File", "Save As..");
  EXPECT_EQ(frame.windowTitle().toStdString(), (elsewhere + "/copy.tri").toStdString());
  EXPECT_EQ(namedIn(elsewhere + "/copy.tri").toStdString(), (again + "/rows.csv " + again + "/logo.png").toStdString());
  EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(' ').toStdString();
  program.stop();
}

}  // namespace
}  // namespace lorvane
