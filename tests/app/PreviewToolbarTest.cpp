#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "FakeDesigner.h"
#include "datasource/engine/DataImport.h"
#include "support/OutputFixture.h"
#include "output/PrintCommand.h"
#include "output/PrintedPages.h"
#include "output/SaveAsImage.h"
#include "output/PrinterMetricsFake.h"
#include "output/PrintOptionsDialog.h"
#include "output/SheetPreview.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "app/MainWindow.h"

namespace lorvane {
namespace {

// Toolbars, menus and document area as the user sees them.
struct Mode {
  bool preview, main, layout, menus, previewArea;
  bool operator==(const Mode&) const = default;
};
void PrintTo(const Mode& m, std::ostream* os) {
  *os << "preview " << m.preview << " main " << m.main << " layout " << m.layout << " menus " << m.menus
      << " previewArea " << m.previewArea;
}
const Mode kDesign{false, true, true, true, false};
const Mode kPreview{true, false, false, false, true};

// The page navigator: page box, "of N" with its Tag, the four buttons.
struct Navigator {
  QString page, of, tag;
  bool first, prev, next, last;
  bool operator==(const Navigator&) const = default;
};
void PrintTo(const Navigator& n, std::ostream* os) {
  *os << '"' << n.page.toStdString() << "\" \"" << n.of.toStdString() << "\" tag \"" << n.tag.toStdString() << "\" "
      << n.first << n.prev << n.next << n.last;
}

// The main window over a project with one text item bound to a column and
// ten imported rows on a 2 x 2 sheet: three pages.
class PreviewToolbarTest : public test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    writeSetting("PageSetup", "DontShow", "1");
    label(300, 150);
    text(0, 0, 240, 90, "{Name}", 1);
    // The rows come from a text file, as the user's would: output refreshes
    // them before it runs.
    const QString source = project.dir.filePath("rows.csv");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name\n");
    for (int i = 1; i <= 10; ++i) file.write("Row" + QByteArray::number(i) + "\n");
    file.close();
    DBConnectionRow connection;
    connection.DataSource = source;
    connection.Delimiter = ",";
    connection.FirstRowFieldNames = true;
    connection.AutoRefresh = 0;
    writeConnection(db(), connection);
    const ImportOutcome imported = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always,
                                              ImportErrors::Told);
    ASSERT_TRUE(imported.imported()) << imported.reason.toStdString();
    sheet(100, 100, 60, 60, 2, 2);

    auto designer = std::make_unique<test::FakeDesigner>(&calls);
    fake = designer.get();
    frame.installDesigner(std::move(designer));
    // The designer enables the output commands once the label holds an item.
    frame.printPreviewButton()->setEnabled(true);
    frame.saveAsImageButton()->setEnabled(true);
    frame.show();
  }

  // A left click in the middle of the widget, as the mouse gives it.
  static void clickOn(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  }
  static void press(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  bool menusVisible() {
    for (QAction* menu : frame.menuBar()->actions())
      if (!menu->isVisible()) return false;
    return true;
  }
  Mode shown() {
    return {frame.printPreviewToolbar()->isVisible(), frame.projectToolbar()->isVisible(),
            frame.designToolbar()->isVisible(), menusVisible(), frame.previewArea()->isVisible()};
  }
  Navigator navigator() {
    return {frame.pageBox()->text(),           frame.pageCountLabel()->text(),           frame.pageCountLabel()->property("Tag").toString(),
            frame.firstPageButton()->isEnabled(), frame.previousPageButton()->isEnabled(), frame.nextPageButton()->isEnabled(),
            frame.lastPageButton()->isEnabled()};
  }

  QStringList calls;
  MainWindow frame{project.project};
  test::FakeDesigner* fake = nullptr;
};

TEST_F(PreviewToolbarTest, PreviewButtonEntersAndCloseLeavesPreviewMode) {
  frame.scanBufferLabel()->setText("12");
  ASSERT_EQ(shown(), kDesign);

  frame.printPreviewButton()->click();
  SheetPreview* preview = frame.previewMode().preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(shown(), kPreview);
  EXPECT_EQ(recorder.texts(), QStringList());
  EXPECT_EQ(frame.scanBufferLabel()->text(), "");
  EXPECT_TRUE(calls.contains("saveTempPictures"));
  EXPECT_EQ(navigator(), (Navigator{"1", "of 3", "3", false, false, true, true}));
  // The whole sheet can be scrolled to.
  EXPECT_TRUE(frame.previewArea()->widget()->isAncestorOf(preview));
  EXPECT_EQ(frame.previewArea()->widget()->size(), preview->size());

  calls.clear();
  frame.closePreviewButton()->click();
  EXPECT_EQ(frame.previewMode().preview(), nullptr);
  EXPECT_EQ(shown(), kDesign);
  EXPECT_EQ(calls, QStringList{"reloadItems"});
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(PreviewToolbarTest, CustomPrintingButtonOpensTheLabelMenuUnderItsGroup) {
  QTest::mouseClick(frame.printPreviewButton(), Qt::LeftButton);
  SheetPreview* preview = frame.previewMode().preview();
  ASSERT_NE(preview, nullptr);
  QTest::mouseClick(frame.customPrintingButton(), Qt::LeftButton);
  QMenu* menu = preview->manipulationPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  const QWidget* group = frame.customPrintingButton()->parentWidget();
  EXPECT_EQ(group->objectName(), "customPrintingContainer");
  EXPECT_EQ(menu->pos(), group->mapToGlobal(QPoint(0, group->height())));
  menu->hide();
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
  EXPECT_EQ(frame.previewMode().preview(), nullptr);
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(PreviewToolbarTest, ClosingTheProgramInPreviewRemovesThePictureCopies) {
  frame.printPreviewButton()->click();
  ASSERT_TRUE(frame.previewMode().active());
  QDir().mkpath(AppPaths::tempFolder());
  const QString copy = AppPaths::tempFolder() + "/UCPicture1.tmp";
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  frame.close();
  EXPECT_FALSE(QFile::exists(copy));
}

// The picture-copy folder made a link to a folder of the user's: leaving the
// preview touches nothing there, hidden files and picture-named ones included.
TEST_F(PreviewToolbarTest, LeavingThePreviewDoesNothingThroughALinkedTempFolder) {
  const QString folder = AppPaths::tempFolder();
  QDir(folder).removeRecursively();
  QFile::remove(folder);
  const QString mine = project.dir.filePath("mine");
  ASSERT_TRUE(QDir().mkpath(mine));
  const QStringList canaries = {"canary.txt", ".hidden", "UCPicture1.tmp"};
  for (const QString& name : canaries) {
    QFile file(mine + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  ASSERT_TRUE(QFile::link(mine, folder));

  frame.printPreviewButton()->click();
  ASSERT_TRUE(frame.previewMode().active());
  frame.closePreviewButton()->click();
  ASSERT_FALSE(frame.previewMode().active());

  for (const QString& name : canaries) EXPECT_TRUE(QFile::exists(mine + "/" + name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo(folder).isSymLink());
  QFile::remove(folder);
}

TEST_F(PreviewToolbarTest, PageButtonsAndThePageBoxFollowTheLayout) {
  frame.printPreviewButton()->click();
  ASSERT_NE(frame.previewMode().preview(), nullptr);

  frame.nextPageButton()->click();
  EXPECT_EQ(navigator(), (Navigator{"2", "of 3", "3", true, true, true, true}));
  frame.lastPageButton()->click();
  EXPECT_EQ(navigator(), (Navigator{"3", "of 3", "3", true, true, false, false}));
  frame.previousPageButton()->click();
  EXPECT_EQ(frame.pageBox()->text(), "2");
  frame.firstPageButton()->click();
  EXPECT_EQ(frame.pageBox()->text(), "1");

  struct Case {
    QString typed, shown;
  } cases[] = {{"999", "3"}, {"abc", "1"}, {"2", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    frame.pageBox()->setText(c.typed);
    press(frame.pageBox(), Qt::Key_Return);
    EXPECT_EQ(frame.pageBox()->text(), c.shown);
    EXPECT_EQ(frame.previewMode().preview()->pageNumber, c.shown.toLong());
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// Esc typed anywhere on the preview toolbar, the page box included, ends a
// label-manipulation mode.
TEST_F(PreviewToolbarTest, EscapeOnThePreviewToolbarEndsManipulation) {
  frame.printPreviewButton()->click();
  SheetPreview* preview = frame.previewMode().preview();
  ASSERT_NE(preview, nullptr);
  for (QWidget* target : {static_cast<QWidget*>(frame.printPreviewToolbar()), static_cast<QWidget*>(frame.pageBox())}) {
    SCOPED_TRACE(target->objectName().toStdString());
    frame.previewMode().toggleDeletionMode();
    ASSERT_EQ(preview->manipulationMode, SheetPreview::Manipulation::RemoveRows);
    press(target, Qt::Key_Escape);
    EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::None);
  }
}

// Counts the pages of each document it is given.
class PageCountingJob : public PrintJob {
 public:
  explicit PageCountingJob(std::vector<int>& documents) : documents_(documents) {}
  bool startDocument() override {
    documents_.push_back(1);
    return painter_.begin(&page_);
  }
  PrintTarget target() override { return {&painter_, 15, 15, 0, 0}; }
  void newPage() override { ++documents_.back(); }
  void endDocument() override { painter_.end(); }
  void killDocument() override { painter_.end(); }

 private:
  std::vector<int>& documents_;
  QImage page_ = QImage(800, 1100, QImage::Format_RGB32);
  QPainter painter_;
};

TEST_F(PreviewToolbarTest, PrintButtonPrintsTheRunOfThePreview) {
  test::FakePrinters printers;
  printers.add("Office", test::FakePrinters::page(96, 1240, 1754));
  printers.defaultName = "Office";
  frame.setPrinters(&printers);
  std::vector<int> documents;
  frame.setPrintJobFactory([&documents] { return std::make_unique<PageCountingJob>(documents); });
  recorder.onDialog = [](QDialog& d) {
    if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) settings->applyChoices();
  };

  frame.printButton()->click();  // outside preview mode there is nothing to print
  EXPECT_TRUE(documents.empty());
  frame.printPreviewButton()->click();
  frame.printButton()->click();
  frame.setPrintJobFactory(nullptr);
  frame.setPrinters(nullptr);
  EXPECT_EQ(documents, std::vector<int>{3});
  EXPECT_EQ(recorder.dialogs.size(), 1);
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// Print jobs of a test go to "run.pdf" in a folder of their own, through one
// 1200-dpi printer that is the default, until stop() or the end of the test.
struct PdfPrinting {
  explicit PdfPrinting(MainWindow& window) : frame(window) {
    printers.add("PDF", test::FakePrinters::page(1200, 9921, 14031));
    printers.defaultName = "PDF";
    frame.setPrinters(&printers);
    const QString file = dir.filePath("run.pdf");
    frame.setPrintJobFactory([file] { return std::make_unique<test::PdfJob>(file); });
  }
  ~PdfPrinting() { stop(); }
  void stop() {
    frame.setPrintJobFactory(nullptr);
    frame.setPrinters(nullptr);
  }

  MainWindow& frame;
  test::FakePrinters printers;
  QTemporaryDir dir;
};

// Clicked in the main window, Print puts every imported row's barcode on a
// PDF page at printer resolution where a scanner reads it as that row.
TEST_F(PreviewToolbarTest, PrintedBarcodesScanAsTheirRows) {
  db().execute(R"(UPDATE "LabelProperties" SET "Width" = 3000, "Height" = 1000)");
  barcode(150, 40, 2700, 600, "{Name}", 1);
  PdfPrinting pdf(frame);
  const QTemporaryDir& dir = pdf.dir;
  recorder.onDialog = [](QDialog& d) {
    if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) settings->applyChoices();
  };
  clickOn(frame.printPreviewButton());
  clickOn(frame.printButton());
  pdf.stop();

  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("run.pdf"), 300, dir.filePath("page"));
  ASSERT_EQ(pages.size(), 3u);  // ten rows, four labels a sheet
  const double k = 300 / 1440.0;
  for (int p = 0; p < 3; ++p) {
    for (int slot = 0; slot < 4; ++slot) {
      const int row = p * 4 + slot + 1;
      SCOPED_TRACE("row " + std::to_string(row));
      const QRectF label((100 + 15 + (slot % 2) * 3060) * k, (100 + 15 + (slot / 2) * 1060) * k, 3000 * k, 1000 * k);
      EXPECT_EQ(test::DecodeCode128(pages[p].copy(label.toRect())), row <= 10 ? "Row" + std::to_string(row) : "");
    }
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// The columns, from the left, that hold ink in the band of rows.
std::pair<int, int> inkColumns(const QImage& image, int top, int bottom) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = top; y < bottom && y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// A barcode that is not stretched to its item keeps its length: on paper and
// in a saved image its bars run as long and start where the preview shows
// them, whatever the device's resolution.
TEST_F(PreviewToolbarTest, UnstretchedBarsAreAsLongOnPaperAndInImagesAsInThePreview) {
  db().execute(R"(UPDATE "LabelProperties" SET "Width" = 3000, "Height" = 1000)");
  barcode(150, 40, 2700, 600, "{Name}", 1);
  db().execute(R"(UPDATE "BarcodeProperties" SET "Allow Full Scalling" = 0)");
  PdfPrinting pdf(frame);
  const QTemporaryDir& dir = pdf.dir;
  recorder.onDialog = [](QDialog& d) {
    if (auto* settings = dynamic_cast<PrintOptionsDialog*>(&d)) settings->applyChoices();
    if (auto* resolution = dynamic_cast<ResolutionDialog*>(&d)) {
      resolution->resolutionBox()->setCurrentIndex(resolution->resolutionBox()->findData(300));
      resolution->okButton()->click();
    }
  };
  clickOn(frame.printPreviewButton());
  const QImage shown = frame.previewMode().preview()->labelSlots().at(0).picture;
  ASSERT_FALSE(shown.isNull());
  clickOn(frame.printButton());
  pdf.stop();
  clickOn(frame.closePreviewButton());
  recorder.fileNames.push_back(dir.filePath("label.png"));
  clickOn(frame.saveAsImageButton());

  // Each output as the screen's pixels see it: the label, then the bars'
  // band of the barcode item (the readable text lies below it).
  const int dpi = qRound(shown.dotsPerMeterX() * 0.0254);
  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("run.pdf"), dpi, dir.filePath("page"));
  ASSERT_FALSE(pages.empty());
  const double k = dpi / 1440.0;
  const QImage paper = pages[0].copy(QRectF(115 * k, 115 * k, 3000 * k, 1000 * k).toRect());
  const QImage image = QImage(dir.filePath("label1.PNG")).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ASSERT_FALSE(image.isNull());
  const int top = qRound(100 * k), bottom = qRound(300 * k);
  const auto [left, right] = inkColumns(shown, top, bottom);
  ASSERT_GT(right - left, 40);
  for (const auto& [what, output] : {std::pair{"paper", paper}, std::pair{"image", image}}) {
    SCOPED_TRACE(what);
    const auto [l, r] = inkColumns(output, top, bottom);
    EXPECT_NEAR(l, left, 2);
    EXPECT_NEAR(r - l, right - left, 0.05 * (right - left));
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// How many neighbouring columns of `band` differ, counted at the phase
// (every `period` columns) where fewest do. A picture drawn with fewer
// pixels and enlarged to `period` / (`period` - 1) times its size repeats a
// column at one phase of every `period`: none differ there.
int fewestDifferingColumns(const QImage& image, const QRect& band, int period) {
  int fewest = std::numeric_limits<int>::max();
  for (int phase = 0; phase < period; ++phase) {
    int differing = 0;
    for (int x = band.left() + phase; x < band.right(); x += period)
      for (int y = band.top(); y <= band.bottom(); ++y)
        if (image.pixel(x, y) != image.pixel(x + 1, y)) {
          ++differing;
          break;
        }
    fewest = std::min(fewest, differing);
  }
  return fewest;
}

// Print Preview draws its labels for the screen's pixels. The suite runs
// this at scale factors 1.5 and 2 as well: there the readable text under the
// bars shows detail finer than a screen pixel, where a label drawn at one
// pixel per screen pixel and enlarged repeats its columns.
TEST_F(PreviewToolbarTest, LabelsAreDrawnAtTheScreensPixelDensity) {
  db().execute(R"(UPDATE "LabelProperties" SET "Width" = 3000, "Height" = 1000)");
  barcode(150, 40, 2700, 600, "{Name}", 1);
  clickOn(frame.printPreviewButton());
  SheetPreview& preview = *frame.previewMode().preview();
  ASSERT_FALSE(preview.labelSlots().empty());
  const SheetPreview::Slot& slot = preview.labelSlots().front();
  ASSERT_FALSE(slot.picture.isNull());
  const qreal ratio = preview.devicePixelRatioF();
  EXPECT_NEAR(slot.picture.devicePixelRatio(), ratio, 0.02);
  if (ratio < 1.25) return;  // a screen pixel is a device pixel

  // The first label as the screen shows it, in the preview's device pixels.
  const double dpi = slot.picture.dotsPerMeterX() * 0.0254 / slot.picture.devicePixelRatio();
  const QRect place = QRectF(slot.rect.topLeft() * dpi / 1440, slot.rect.size() * dpi / 1440).toAlignedRect();
  const QImage shown = preview.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.width(), qRound(place.width() * ratio));
  // The readable text: the lowest quarter of the barcode item.
  const double k = dpi / 1440 * ratio;
  const QRect text = QRectF(150 * k, 490 * k, 2700 * k, 150 * k).toRect();
  const int period = static_cast<int>(std::lround(ratio / (ratio - 1)));
  EXPECT_GT(fewestDifferingColumns(shown, text, period), 10);
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(PreviewToolbarTest, SaveAsImageButtonAsksForTheFile) {
  // Cancelled in the save dialog: nothing is written, the window is usable.
  frame.saveAsImageButton()->click();
  EXPECT_EQ(recorder.fileCaptions, QStringList{"Save as Image"});
  EXPECT_TRUE(frame.isEnabled());

  // A GIF needs no resolution: one image per row.
  const QString folder = project.dir.filePath("images");
  QDir().mkpath(folder);
  recorder.fileNames.push_back(folder + "/label.gif");
  frame.saveAsImageButton()->click();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 10);
  EXPECT_TRUE(QFile::exists(folder + "/label1.GIF"));
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// Keys typed into the designer collect in the buffer on its toolbar; Enter
// does nothing while the label holds no item.
TEST_F(PreviewToolbarTest, DesignerKeysFillTheScanBuffer) {
  ASSERT_TRUE(fake->keyPreview);
  for (QChar c : QString("123")) fake->keyPreview(c.unicode());
  fake->keyPreview(8);
  EXPECT_EQ(frame.scanBufferLabel()->text(), "12");
  frame.printPreviewButton()->setEnabled(false);
  fake->keyPreview(13);
  EXPECT_EQ(frame.scanBufferLabel()->text(), "12");
  EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace lorvane
