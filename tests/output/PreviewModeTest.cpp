/*
 * Tests the preview mode that the main window enters and leaves, and the scan-to-print path built
 * on it. Each window hook of PreviewMode is replaced by a lambda that appends a text to events or
 * stores the buffer and navigator, so comparing events checks both which window changes happen and
 * their order. The data is ten rows on a 2 x 2 sheet, so the preview has three pages holding 4, 4
 * and 2 labels. ScanTest adds ScanToPrint over the same mode, with a fake default printer and a
 * job that keeps one image per document.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "support/OutputFixture.h"
#include "PrinterMetricsFake.h"
#include "drawing/PictureReading.h"
#include "output/PreviewMode.h"
#include "output/PrintCommand.h"
#include "output/ScanToPrint.h"
#include "output/SheetPreview.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"

namespace lorvane {
namespace {

// Preview mode over a 2 x 2 sheet, with the main window's side recorded.
class PreviewModeTest : public test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    writeSetting("PageSetup", "DontShow", "1");
    // Every hook appends to the same list in the order it is called, so the EXPECT_EQ checks on
    // events below also check that order.
    PreviewModeHooks& h = mode.hooks();
    h.setScanBuffer = [this](const QString& b) { buffer = b; };
    h.saveTempPictures = [this] { events << "saveTempPictures"; };
    h.loadLayout = [this] { events << "loadLayout"; };
    h.showDesigner = [this](bool v) { events << QString("designer %1").arg(v); };
    h.showMenus = [this](bool v) { events << QString("menus %1").arg(v); };
    h.showPreviewToolbar = [this](bool v) { events << QString("previewToolbar %1").arg(v); };
    h.showDesignToolbars = [this](bool v) { events << QString("designToolbars %1").arg(v); };
    h.refreshImport = [this](bool force) { events << QString("refresh %1").arg(force); };
    h.setNavigator = [this](const PageNavigator& n) { navigator = n; };
    label(300, 150);
    text(0, 0, 240, 90, "{Name}", 1);
    std::vector<QStringList> r;
    // i % 4 == 0 gives rows 4 and 8 the code "123" and every other row "7"; ScanTest relies on
    // exactly those two rows holding 123.
    for (int i = 1; i <= 10; ++i) r.push_back({"Row" + QString::number(i), i % 4 == 0 ? "123" : "7"});
    dataSource({"Name", "Barcode"}, r);
    sheet(100, 100, 60, 60, 2, 2);
  }

  // Built before SetUp runs, so its hooks are filled in afterwards and must be set before any call
  // that uses them.
  PreviewMode mode{project.project, view};
  // Starts non-empty so that entering preview can be seen clearing it through setScanBuffer.
  QString buffer = "12";
  QStringList events;
  PageNavigator navigator;
};

TEST_F(PreviewModeTest, EnteringShowsPageOneAndLeavingRebuildsTheDesigner) {
  QDir().mkpath(AppPaths::tempFolder());
  QFile other(AppPaths::tempFolder() + "/other.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  // A temp picture copy made before entering; leaving preview must delete it while the unrelated
  // other.txt stays.
  QFile copy(TempPicturePath(2));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.close();

  mode.enterPreview();
  ASSERT_NE(mode.preview(), nullptr);
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_EQ(events, QStringList({"refresh 0", "saveTempPictures", "designer 0", "menus 0", "previewToolbar 1",
                                 "designToolbars 0"}));
  EXPECT_EQ(navigator.pageText, "1");
  EXPECT_EQ(navigator.ofCaption, "of 3");
  // Entering draws the labels of page one, so the first slot already has a picture.
  EXPECT_FALSE(mode.preview()->labelSlots()[0].picture.isNull());

  events.clear();
  mode.leavePreview();
  EXPECT_EQ(mode.preview(), nullptr);
  EXPECT_EQ(events,
            QStringList({"menus 1", "previewToolbar 0", "designToolbars 1", "designer 1", "loadLayout"}));
  // Only the preview's own picture copies go.
  EXPECT_TRUE(QFile::exists(AppPaths::tempFolder() + "/other.txt"));
  EXPECT_FALSE(QFile::exists(TempPicturePath(2)));
}

// A copies column the data lacks: back to design mode at once.
TEST_F(PreviewModeTest, RefusedPreviewReturnsToDesignMode) {
  // Copies are taken from a column named Copies that the data does not have, so the preview is
  // refused: the layout is reloaded and the preview toolbar never shown.
  db().execute(R"(UPDATE "LabelProperties" SET "Print Unit QTY Type" = 1, "Print Unit QTY Value" = 'Copies')");
  mode.enterPreview();
  EXPECT_EQ(mode.preview(), nullptr);
  EXPECT_TRUE(events.contains("loadLayout"));
  EXPECT_FALSE(events.contains("previewToolbar 1"));
}

// Paging buttons and the page box.
TEST_F(PreviewModeTest, PagingAndThePageBox) {
  mode.enterPreview();
  mode.showLastPage();
  EXPECT_EQ(navigator.pageText, "3");
  EXPECT_FALSE(navigator.nextLastEnabled);
  mode.showPreviousPage();
  EXPECT_EQ(navigator.pageText, "2");
  EXPECT_TRUE(navigator.firstPrevEnabled);
  mode.showFirstPage();
  EXPECT_FALSE(navigator.firstPrevEnabled);

  struct Case {
    QString typed, shown;
  } cases[] = {{"0", "1"}, {"-3", "1"}, {"", "1"}, {"abc", "1"}, {"999", "3"}, {"2.5", "2"}, {"3", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(mode.pageBoxKeyPressed(Qt::Key_Return, c.typed), c.shown);
    EXPECT_EQ(mode.preview()->pageNumber, c.shown.toLong());
  }
  // "2a" is not a number as a whole: reported, the page stays.
  mode.pageBoxKeyPressed(Qt::Key_Return, "2a");
  // Still 3 from the last case; the refused text is recorded in reports under the window's method
  // name instead of changing the page.
  EXPECT_EQ(mode.preview()->pageNumber, 3);
  EXPECT_EQ(reports, QStringList({"MainWindow.pageBoxKeyPressed"}));
}

TEST_F(PreviewModeTest, ManipulationMenuAndEscape) {
  mode.enterPreview();
  // Deletion mode is switched on first so the test can see that choosing a first position unchecks
  // it, and that Escape then returns to no manipulation.
  mode.toggleDeletionMode();
  mode.chooseFirstPosition();
  EXPECT_EQ(mode.preview()->manipulationMode, SheetPreview::Manipulation::ChooseFirstPosition);
  EXPECT_FALSE(mode.preview()->deletionModeAction()->isChecked());
  mode.toolbarKeyPressed(Qt::Key_Escape);
  EXPECT_EQ(mode.preview()->manipulationMode, SheetPreview::Manipulation::None);
}

// Printing on a scan: the rows holding the code are printed without the
// dialog, and every row is printable again afterwards.
class ScanTest : public PreviewModeTest {
 protected:
  void SetUp() override {
    PreviewModeTest::SetUp();
    printers.add("Office", test::FakePrinters::page(96, 1240, 1754));
    printers.defaultName = "Office";
    jobs = 0;
    scan.hooks().makePrintJob = [this] {
      ++jobs;
      return std::unique_ptr<PrintJob>(new CountingJob(pages));
    };
    // The scan reads and writes the same buffer field the preview hook writes, so both sides see
    // one string.
    scan.hooks().buffer = [this] { return buffer; };
    scan.hooks().setBuffer = [this](const QString& b) { buffer = b; };
    scan.hooks().refreshImport = [](bool) {};
    scan.hooks().printers = [this]() -> PrinterSystem& { return printers; };
    // Clears the "12" the member starts with, so typing builds the code from empty.
    buffer.clear();
  }
  void TearDown() override {
    PreviewModeTest::TearDown();
  }
  void type(const QString& keys) {
    // Each character is passed as its Unicode code, the same way Enter (13) and Backspace (8) are
    // passed below.
    for (QChar c : keys) scan.keyTyped(c.unicode());
  }
  // Keeps the first page of each document.
  class CountingJob : public PrintJob {
   public:
    // newPage does nothing, so every page of a document paints into this one image, which is
    // stored once when the document ends.
    explicit CountingJob(std::vector<QImage>& pages) : pages_(pages) { page_.fill(Qt::white); }
    bool startDocument() override { return painter_.begin(&page_); }
    PrintTarget target() override { return {&painter_, 15, 15, 0, 0}; }
    void newPage() override {}
    void endDocument() override {
      painter_.end();
      pages_.push_back(page_);
    }
    void killDocument() override { painter_.end(); }
    QImage page_ = QImage(800, 800, QImage::Format_RGB32);
    QPainter painter_;
    std::vector<QImage>& pages_;
  };

  test::FakePrinters printers;
  ScanToPrint scan{mode};
  std::vector<QImage> pages;
  int jobs = 0;
};

TEST_F(ScanTest, EnterPrintsTheRowsOfTheScannedCode) {
  type("123");
  EXPECT_EQ(buffer, "123");
  scan.keyTyped(13);
  EXPECT_EQ(jobs, 1);
  ASSERT_EQ(pages.size(), 1u);
  // Rows 4 and 8 hold 123: slots 1 and 2 of the sheet, nothing below.
  const QRect ink = inkOf(pages[0], test::kRed);
  // With the 15 added twice and the sum divided by 15, the left edge is (100 + 15 + 15) / 15 = 8
  // pixels, allowed to be 1 off; the right and bottom edges put ink only in the two slots of the
  // first sheet row.
  EXPECT_NEAR(ink.left(), (100 + 15 + 15) / 15, 1);
  EXPECT_NEAR(ink.right(), (100 + 15 + 360 + 15 + 240) / 15, 1);
  EXPECT_NEAR(ink.bottom(), (100 + 15 + 15 + 90) / 15, 1);
  EXPECT_TRUE(buffer.isEmpty());
  // After the print no row is left with Print Label 0, so every row can be printed again.
  EXPECT_EQ(db().scalar(R"(SELECT COUNT(*) FROM "DataSource" WHERE "Print Label" = 0)").toInt(), 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(mode.preview(), nullptr);
}

TEST_F(ScanTest, BufferEditingAndRefusals) {
  // Backspace on an empty buffer leaves it empty; after "12" it removes only the last character.
  scan.keyTyped(8);
  EXPECT_EQ(buffer, "");
  type("12");
  scan.keyTyped(8);
  EXPECT_EQ(buffer, "1");

  // A code no row holds: the sheet engine says so, nothing is printed.
  buffer = "555";
  scan.keyTyped(13);
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(recorder.lastText(), "Cannot find the barcode number entered");
  EXPECT_TRUE(buffer.isEmpty());

  // Keys while a size box has the focus are not collected.
  scan.hooks().sizeBoxHasFocus = [] { return true; };
  type("9");
  EXPECT_EQ(buffer, "");
  scan.hooks().sizeBoxHasFocus = nullptr;

  // No item on the label: Enter does nothing and the buffer stays.
  scan.hooks().printPreviewEnabled = [] { return false; };
  type("7");
  scan.keyTyped(13);
  EXPECT_EQ(buffer, "7");
  scan.hooks().printPreviewEnabled = nullptr;

  // No Barcode column: the message, and the buffer stays.
  dataSource({"Name"}, {{"a"}});
  scan.keyTyped(13);
  EXPECT_EQ(recorder.lastText(), "You can only make use of this function if you've got a column with name Barcode");
  EXPECT_EQ(buffer, "7");
  EXPECT_EQ(jobs, 0);
}

}  // namespace
}  // namespace lorvane
