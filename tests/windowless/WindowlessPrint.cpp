// A label printer without a window, built from the libraries below the
// windows alone (see CMakeLists.txt): it makes a project, imports a
// workbook into it and prints its label sheets, so the project, the import
// and the drawing need nothing of Qt Widgets or Print Support.
//
//   lorvane_windowless_print <workbook> <folder>
//
// In <folder> it makes a project from the template (Work.trp) with a copy of
// the workbook beside it, a label of 3 x 1.5 inches holding a Code 128
// barcode of the column "Code" and a text of the column "Name", two across
// and two down an A4 sheet; imports the workbook's first sheet; and writes
// every sheet into Sheets.pdf (a PDF writer at 600 dots per inch) and the
// first sheet into Sheet1.png (an image at 300 dots per inch). It prints
// "pages <n> labels <n>" and ends with 0, or says what failed and ends
// with 1.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>

#include "datasource/engine/DataImport.h"
#include "datasource/workbook/Workbook.h"
#include "drawing/LabelRenderer.h"
#include "drawing/SheetRenderer.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "store/EditHistory.h"
#include "store/KindRecords.h"
#include "store/Project.h"
#include "store/SheetLayoutStore.h"

namespace lorvane {
namespace {

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qPrintable(what));
  std::exit(1);
}

QString textOf(const Failure& failure) {
  if (!failure.message.isEmpty()) return failure.message;
  return failure.module + "." + failure.procedure + ": " + failure.number + " " + failure.description;
}

constexpr double kLabelWidth = 4320, kLabelHeight = 2160;  // twips: 3 x 1.5 inches

// The label, its two items and the sheet, recorded as the designer and
// Page Setup record them.
void designLabel(Project& project) {
  EditHistory history(project);
  QObject::connect(&history, &EditHistory::failed, [](const Failure& failure) { fail(textOf(failure)); });

  LabelValues label;
  label.width = kLabelWidth;
  label.height = kLabelHeight;
  label.copiesValue = QStringLiteral("1");
  label.shape = LabelShapeKind::SharpCorners;
  history.recordNew(ItemKind::Label, recordRow(label), QStringLiteral("Add Label"));

  BarcodeValues barcode;
  barcode.index = 1;
  barcode.place = {150, 150, 4000, 1200};
  barcode.symbology = Symbology::Code128;
  barcode.sourceType = 1;
  barcode.value = QStringLiteral("{Code}");
  barcode.font = {QStringLiteral("DejaVu Sans"), 8};
  barcode.showText = true;
  barcode.fullScaling = true;
  history.recordNew(ItemKind::Barcode, recordRow(barcode, RecordUse::NewItem), QStringLiteral("Add Barcode"));

  TextValues text;
  text.index = 2;
  text.place = {150, 1500, 4000, 500};
  text.sourceType = 1;
  text.value = QStringLiteral("{Name}");
  text.font = {QStringLiteral("DejaVu Sans"), 10};
  history.recordNew(ItemKind::Text, recordRow(text, RecordUse::NewItem), QStringLiteral("Add Text"));

  SheetLayoutValues sheet;
  sheet.topMargin = 720;
  sheet.leftMargin = 720;
  sheet.verticalSpacing = 360;
  sheet.horizontalSpacing = 360;
  sheet.rows = 2;
  sheet.cols = 2;
  sheet.paperSize = 9;  // A4
  sheet.paperWidth = 11906;
  sheet.paperHeight = 16838;
  Database& db = *project.database();
  if (hasSheetLayout(db)) {
    saveSheetSetup(db, sheet, false);
  } else {
    addSheetLayout(db, sheet);
  }
}

// Imports the first sheet of the workbook `file`, one of the project's own
// files, as the connection dialog sets it up.
void importWorkbook(Database& db, const QString& file) {
  DBConnectionRow connection;
  connection.ConnectionType = ConnectionKind::Workbook;
  connection.DataSource = QFileInfo(file).fileName();  // beside the project
  const std::unique_ptr<Workbook> book = Workbook::open(file);
  if (!book) fail("Cannot read " + file);
  connection.TableSource = book->sheetNames().value(0);
  connection.FirstRowFieldNames = true;
  writeConnection(db, connection);
  const ImportOutcome imported = importRows(&db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  if (!imported.changedRows()) {
    QStringList why{"The import failed: " + imported.reason};
    for (const Failure& message : imported.messages) why << textOf(message);
    fail(why.join('\n'));
  }
}

// Draws page `page` of the sheets onto the target; its labels.
long drawPage(SheetRenderer& sheets, long page, const PrintTarget& target) {
  PageOutput output;
  output.printer = &target;
  const PageDrawn drawn = sheets.drawPage(page, output);
  if (drawn.failure) fail(textOf(*drawn.failure));
  if (!drawn.notices.empty()) fail("An item refused to be drawn: " + textOf(drawn.notices.front().failure));
  if (!drawn.drawn) fail("Page " + QString::number(page) + " was not drawn");
  return sheets.pageCount().labels;
}

int run(const QString& workbook, const QString& folder) {
  if (!QDir().mkpath(folder)) fail("Cannot make " + folder);
  const QString projectFile = folder + "/Work.trp";
  QFile::remove(projectFile);
  if (!QFile::copy(AppPaths::templateFile(), projectFile)) fail("Cannot copy the template " + AppPaths::templateFile());
  QFile(projectFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const QString rows = folder + "/Rows." + QFileInfo(workbook).suffix();
  QFile::remove(rows);
  if (!QFile::copy(workbook, rows)) fail("Cannot copy " + workbook);

  Database db;
  db.open(projectFile);
  Project project;
  project.setDatabase(&db);
  designLabel(project);
  importWorkbook(db, rows);

  SheetRenderer sheets(project);
  SheetLayout layout;
  const std::optional<SheetLayoutValues> sheet = readSheetLayout(db);
  if (!sheet) fail("The project has no sheet layout");
  layout.topMargin = sheet->topMargin;
  layout.leftMargin = sheet->leftMargin;
  layout.verticalSpacing = sheet->verticalSpacing;
  layout.horizontalSpacing = sheet->horizontalSpacing;
  layout.rows = static_cast<long>(sheet->rows);
  layout.cols = static_cast<long>(sheet->cols);
  layout.labelWidth = kLabelWidth;
  layout.labelHeight = kLabelHeight;
  layout.copiesValue = QStringLiteral("1");
  sheets.setLayout(layout);

  // Every sheet through a PDF writer, as a printer would take them.
  QPdfWriter pdf(folder + "/Sheets.pdf");
  pdf.setResolution(600);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  long labels = 0;
  long pages = 0;
  {
    QPainter painter(&pdf);
    const PrintTarget target = printTargetFor(pdf, painter);
    labels += drawPage(sheets, 1, target);
    pages = sheets.pageCount().pages;
    for (long page = 2; page <= pages; ++page) {
      pdf.newPage();
      labels += drawPage(sheets, page, target);
    }
  }

  // The first sheet as an image of the whole page.
  const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  QImage image(a4.fullRectPixels(300).size(), QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(300 / 0.0254));
  image.setDotsPerMeterY(qRound(300 / 0.0254));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    drawPage(sheets, 1, printTargetFor(image, a4, painter));
  }
  if (!image.save(folder + "/Sheet1.png", "PNG")) fail("Cannot write " + folder + "/Sheet1.png");

  std::printf("pages %ld labels %ld\n", pages, labels);
  return 0;
}

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: lorvane_windowless_print <workbook> <folder>\n");
    return 2;
  }
  try {
    return lorvane::run(QFileInfo(args[1]).absoluteFilePath(), QDir(args[2]).absolutePath());
  } catch (const lorvane::AppError& e) {
    lorvane::fail("Error " + e.number() + ": " + e.description());
  }
}
