#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "AssembledProgram.h"
#include "windowkit/ProgressPopup.h"
#include "output/SheetPreview.h"
#include "support/Fonts.h"
#include "support/ProgressWindow.h"
#include "datasource/engine/DataImport.h"
#include "output/PrintOptionsDialog.h"
#include "output/PrintedPages.h"
#include "output/SaveAsImage.h"
#include "output/PrinterMetricsFake.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// Counts how often a window turns busy or back.
class EnabledChanges : public QObject {
 public:
  explicit EnabledChanges(QWidget* window) { window->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange) ++count;
    return false;
  }
};

// A project file with a label whose barcode shows the "Code" column and
// `rows` imported rows, on a 12 x 3 sheet; with `autoRefresh` the rows are
// imported again before each preview.
QString writeProjectFile(const QTemporaryDir& dir, int rows, bool autoRefresh = false) {
  EXPECT_TRUE(test::fontInstalled("DejaVu Sans"));  // the barcode's digits
  const QString source = dir.filePath("rows.csv");
  QFile file(source);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Code\n");
  for (int i = 1; i <= rows; ++i) file.write(QString::asprintf("C%07d\n", i).toLatin1());
  file.close();

  test::ProjectCopy copy;
  Database& db = copy.db;
  copy.addBarcodeLabel({.symbology = Symbology::Code128B,
                        .sourceType = 1,
                        .value = "{Code}",
                        .showText = true,
                        .fullScaling = true});
  copy.useA4Sheet();
  DBConnectionRow connection;
  connection.DataSource = source;
  connection.Delimiter = ",";
  connection.FirstRowFieldNames = true;
  connection.AutoRefresh = autoRefresh ? 1 : 0;
  writeConnection(db, connection);
  const ImportOutcome imported = importRows(&db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_TRUE(imported.imported()) << imported.reason.toStdString();
  copy.project.setDatabase(nullptr);
  db.close();
  const QString path = dir.filePath("Labels.tri");
  EXPECT_TRUE(QFile::copy(copy.path, path));
  return path;
}

// Adds a picture item showing the file `picture` to the label of the
// project file.
void addPicture(const QString& projectFile, const QString& picture) {
  Database db;
  db.open(projectFile);
  db.execute(R"(INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location", "Locked"))"
             R"( VALUES (3, 1, 2300, 650, 600, 300, ?, 0))",
             {picture});
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 3, 3, 2, 1))");
}

// The program prints a few hundred rows as a user does: File > Print
// Preview, Print, OK. One progress window serves the whole print, the
// window is made busy once for it, and afterwards the window answers the
// toolbar and its menus again.
TEST(PrintFromWindow, OneProgressWindowAndTheWindowIsUsableAfterwards) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  const QString project = writeProjectFile(dir, 300);
  test::FakePrinters printers;
  printers.add("PDF", test::FakePrinters::page(1200, 9921, 14031));
  printers.defaultName = "PDF";
  program.onDialog = [](QDialog& d) {
    if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) QTest::mouseClick(settings->okButton(), Qt::LeftButton);
  };
  MainWindow& frame = program.start(project);
  frame.setPrinters(&printers);
  const QString pdf = dir.filePath("run.pdf");
  frame.setPrintJobFactory([pdf] { return std::make_unique<test::PdfJob>(pdf); });

  program.clickMenu("File", "Print Preview");
  ASSERT_TRUE(frame.previewMode().active());
  ASSERT_EQ(frame.pageCountLabel()->text(), "of 9");

  ProgressRun& progress = frame.previewMode().preview()->progressRun();
  progress.resetMostAlive();
  const int windowsBefore = progress.windowsAlive();
  EnabledChanges busy(&frame);
  QTest::mouseClick(frame.printButton(), Qt::LeftButton);
  frame.setPrintJobFactory(nullptr);
  frame.setPrinters(nullptr);

  EXPECT_EQ(progress.mostAlive(), windowsBefore + 1);
  EXPECT_EQ(progress.windowsAlive(), 0);
  EXPECT_EQ(test::progressWindow(), nullptr);
  EXPECT_EQ(busy.count, 2);  // busy once, and back
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_EQ(test::RenderPdf(pdf, 30, dir.filePath("page")).size(), 9u);
  // The job goes by the project's name.
  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QByteArray said = info.readAllStandardOutput();
  EXPECT_TRUE(said.simplified().contains("Title: " + QFileInfo(project).fileName().toUtf8() + " ")) << said.toStdString();
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();

  // The toolbar answers: the next page, then back to the designer.
  QTest::mouseClick(frame.nextPageButton(), Qt::LeftButton);
  EXPECT_EQ(frame.pageBox()->text(), "2");
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
  EXPECT_FALSE(frame.previewMode().active());
  // And so do the menus.
  program.clickMenu("Edit", "Units in Inch", "Units");
  EXPECT_EQ(frame.viewSettings().unitName(), "in");
}

// The program's print and Save as Image, one after the other again and
// again, each importing the rows beside the window: never an error.
TEST(PrintFromWindow, PrintThenSaveAsImageFiftyTimes) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  const QString project = writeProjectFile(dir, 6, true);
  test::FakePrinters printers;
  printers.add("PDF", test::FakePrinters::page(1200, 9921, 14031));
  printers.defaultName = "PDF";
  program.onDialog = [](QDialog& d) {
    if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) QTest::mouseClick(settings->okButton(), Qt::LeftButton);
    if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
  };
  MainWindow& frame = program.start(project);
  frame.setPrinters(&printers);
  const QString pdf = dir.filePath("run.pdf");
  frame.setPrintJobFactory([pdf] { return std::make_unique<test::PdfJob>(pdf); });
  for (int run = 1; run <= 50; ++run) {
    SCOPED_TRACE(run);
    QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
    ASSERT_TRUE(frame.previewMode().active());
    QFile::remove(pdf);
    QTest::mouseClick(frame.printButton(), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
    ASSERT_FALSE(frame.previewMode().active());
    const QString images = dir.filePath(QString("run%1").arg(run));
    ASSERT_TRUE(QDir().mkpath(images));
    program.recorder.fileNames.push_back(images + "/label.png");
    QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
    ASSERT_EQ(QDir(images).entryList({"label*.PNG"}, QDir::Files).size(), 6);
    ASSERT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  }
  EXPECT_EQ(program.project().database()->scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 6);
  EXPECT_TRUE(frame.isEnabled());
  frame.setPrintJobFactory(nullptr);
  frame.setPrinters(nullptr);
}

// A picture the label shows that can no longer be read when the labels are
// printed or saved (a pipe put in its place after the project was opened)
// is told once, after the run, with the window back and the progress window
// gone; the labels are still printed and saved, the picture left out.
TEST(PrintFromWindow, APictureThatCannotBeReadIsToldOnceAfterTheRun) {
  enum class Run { Print, SaveAsImage };
  for (const Run run : {Run::Print, Run::SaveAsImage}) {
    SCOPED_TRACE(run == Run::Print ? "print" : "Save as Image");
    test::AssembledProgram program;
    writeSetting("PageSetup", "DontShow", "1");
    QTemporaryDir dir;
    const QString project = writeProjectFile(dir, 6);
    const QString picture = dir.filePath("logo.png");
    QImage logo(20, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(picture));
    addPicture(project, picture);
    test::FakePrinters printers;
    printers.add("PDF", test::FakePrinters::page(1200, 9921, 14031));
    printers.defaultName = "PDF";
    program.onDialog = [](QDialog& d) {
      if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) QTest::mouseClick(settings->okButton(), Qt::LeftButton);
      if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) QTest::mouseClick(resolution->okButton(), Qt::LeftButton);
    };
    MainWindow& frame = program.start(project);
    frame.setPrinters(&printers);
    const QString pdf = dir.filePath("run.pdf");
    frame.setPrintJobFactory([pdf] { return std::make_unique<test::PdfJob>(pdf); });
    ASSERT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();

    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
    QStringList toldDuringRun;
    program.recorder.onMessage = [&](const QString& text) {
      if (!frame.isEnabled() || test::progressWindow()) toldDuringRun << text;
    };
    const QString images = dir.filePath("images");
    if (run == Run::Print) {
      QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
      ASSERT_TRUE(frame.previewMode().active());
      QTest::mouseClick(frame.printButton(), Qt::LeftButton);
      EXPECT_EQ(test::RenderPdf(pdf, 30, dir.filePath("page")).size(), 1u);
    } else {
      ASSERT_TRUE(QDir().mkpath(images));
      program.recorder.fileNames.push_back(images + "/label.png");
      QTest::mouseClick(frame.saveAsImageButton(), Qt::LeftButton);
      EXPECT_EQ(QDir(images).entryList({"label*.PNG"}, QDir::Files).size(), 6);
    }
    program.recorder.onMessage = nullptr;
    EXPECT_EQ(program.recorder.texts(), QStringList{"The picture " + picture + " is not a file that can be read."});
    EXPECT_TRUE(toldDuringRun.isEmpty()) << toldDuringRun.join("|").toStdString();
    EXPECT_TRUE(frame.isEnabled());
    frame.setPrintJobFactory(nullptr);
    frame.setPrinters(nullptr);
  }
}

}  // namespace
}  // namespace lorvane
