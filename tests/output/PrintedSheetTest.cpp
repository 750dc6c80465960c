#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "support/OutputFixture.h"
#include "PrintedPages.h"
#include "PrinterMetricsFake.h"
#include "output/PrintCommand.h"
#include "output/SheetPreview.h"
#include "platform/Settings.h"

namespace lorvane {
namespace {

// The readable text under the bars: the height of the ink below the last
// row that the bars fill.
int readableTextHeight(const QImage& barcode) {
  int lastBarRow = -1, lastInk = -1, firstText = -1;
  for (int y = 0; y < barcode.height(); ++y) {
    int dark = 0;
    for (int x = 0; x < barcode.width(); ++x) dark += qGray(barcode.pixel(x, y)) < 128;
    if (dark > barcode.width() / 4) {
      lastBarRow = y;
      firstText = -1;
    } else if (dark > 0 && lastBarRow >= 0) {
      if (firstText < 0) firstText = y;
      lastInk = y;
    }
  }
  return firstText < 0 ? 0 : lastInk - firstText + 1;
}

// A sheet of 12 x 3 labels, each a Code 128 of the row's code with its
// readable text and the row's name under it, printed to a PDF.
class PrintedSheetTest : public test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    writeSetting("PageSetup", "DontShow", "1");
    printers.add("PDF", test::FakePrinters::page(1200, 9921, 14031));
    printers.defaultName = "PDF";
    jobs = [this] { return std::make_unique<test::PdfJob>(dir.filePath("sheet.pdf")); };
    label(3000, 1000);
    barcode(150, 40, 2700, 600, "{Code}", 1);
    text(150, 640, 2700, 360, "{Name}", 1, 16777215, 14.25);
    sheet(kTop, kLeft, kGap, kColumnGap, 12, 3);
  }
  void TearDown() override {
    OutputFixture::TearDown();
  }
  void rows(int n) {
    std::vector<QStringList> r;
    for (int i = 1; i <= n; ++i) r.push_back({QString::asprintf("C%07d", i), QString("Customer %1").arg(i)});
    dataSource({"Code", "Name"}, r);
  }
  SheetPreview& open() {
    preview = std::make_unique<SheetPreview>(project.project, view);
    preview->hooks().progress = [](double, double, const QString&) { return false; };
    preview->hooks().progressDone = [] {};
    preview->prepareSheet();
    preview->layOutSheet(SheetPreview::ChangedPosition::None);
    return *preview;
  }
  // The label in slot s (from 1) of a page image at `dpi`.
  static QImage slotOf(const QImage& page, int s, int dpi) {
    const int r = (s - 1) / 3, c = (s - 1) % 3;
    const double left = kLeft + 15 + c * (3000 + kColumnGap), top = kTop + 15 + r * (1000 + kGap);
    const double k = dpi / 1440.0;
    return page.copy(QRectF(left * k, top * k, 3000 * k, 1000 * k).toRect());
  }

  static constexpr double kTop = 340.2, kLeft = 351.54, kGap = 340.2, kColumnGap = 850.5;
  test::FakePrinters printers;
  QTemporaryDir dir;
  PrintJobFactory jobs;
  std::unique_ptr<SheetPreview> preview;
};

// Every label of the first and the last page scans as its own row; the
// slots after the last row stay empty.
TEST_F(PrintedSheetTest, EveryPrintedBarcodeScansAsItsRow) {
  rows(40);  // a full page and four labels
  SheetPreview& shown = open();
  printLabels(shown, printers, jobs, true);
  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("sheet.pdf"), 300, dir.filePath("page"));
  ASSERT_EQ(pages.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    for (int s = 1; s <= 36; ++s) {
      const int row = p * 36 + s;
      SCOPED_TRACE("page " + std::to_string(p + 1) + " slot " + std::to_string(s));
      EXPECT_EQ(test::DecodeCode128(slotOf(pages[p], s, 300)), row <= 40 ? QString::asprintf("C%07d", row).toStdString() : "");
    }
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// The readable text and the bars take the same room on paper as in the
// preview.
TEST_F(PrintedSheetTest, ReadableTextIsAsHighOnPaperAsInThePreview) {
  rows(3);
  SheetPreview& shown = open();
  const QImage previewLabel = shown.labelSlots().at(0).picture;
  ASSERT_FALSE(previewLabel.isNull());
  printLabels(shown, printers, jobs, true);
  const int dpi = qRound(previewLabel.dotsPerMeterX() * 0.0254);
  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("sheet.pdf"), dpi, dir.filePath("page"));
  ASSERT_EQ(pages.size(), 1u);
  const QImage paperLabel = slotOf(pages[0], 1, dpi);
  // The barcode item of each, 15 twips in.
  const double k = dpi / 1440.0;
  const QRect item = QRectF(165 * k, 55 * k, 2670 * k, 570 * k).toRect();
  const int onScreen = readableTextHeight(previewLabel.copy(item));
  const int onPaper = readableTextHeight(paperLabel.copy(item));
  EXPECT_GT(onScreen, 3);
  EXPECT_NEAR(onPaper, onScreen, 2);
}


// A sheet of labels with each kind of item, on their own and over one
// another (white and coloured backs, a picture, barcodes turned, aligned,
// stretched or not, their text in plain and decorated fonts), prints the
// page it always printed: drawn at 300 dots per inch it is, pixel for
// pixel, the one kept beside this test. When Qt, poppler, zint or DejaVu
// Sans change on purpose, LORVANE_WRITE_PRINTED_SHEET=1 writes the page
// anew (look at it before keeping it).
TEST_F(PrintedSheetTest, ASheetOfEveryKindOfItemPrintsAsItAlwaysHas) {
  const QString kept = QStringLiteral(LORVANE_SOURCE_DIR "/tests/output/printed/sheet-300dpi.png");
  db().execute(R"(DELETE FROM "History")");
  label(5200, 3600);
  QImage logo(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width(); ++x) logo.setPixel(x, y, qRgb(x * 4, 255 - y * 6, (x * y) % 256));
  ASSERT_TRUE(logo.save(dir.filePath("logo.png"), "PNG"));
  // The barcode of that array index takes these settings.
  auto set = [this](int index, const QString& assignments) {
    db().execute(R"(UPDATE "BarcodeProperties" SET )" + assignments + R"( WHERE "Index" = ?)", {index});
  };
  barcode(150, 40, 2700, 700, "{Code}", 1);
  text(150, 780, 2700, 360, "{Name}", 1, test::kWhiteBgr, 14.25);
  text(3000, 40, 2000, 400, "Fixed on red");
  set(barcode(3000, 500, 2000, 1100, "400638133393"),
      R"("Bar code Type" = 0, "Allow Full Scalling" = 0, "Alignment" = 1, "Bold" = 1, "Underline" = 1,)"
      R"( "Font Size" = 9)");
  picture(3000, 1700, 1000, 1000, dir.filePath("logo.png"));
  text(3300, 2000, 1700, 400, "Over the picture", 0, test::kWhiteBgr);
  set(barcode(4100, 1700, 1000, 1000, "{Name}", 1), R"("Bar code Type" = 33, "Allow Full Scalling" = 0)");
  set(barcode(150, 1200, 700, 2300, "{Code}", 1),
      R"("Orientation" = 900, "Allow Full Scalling" = 0, "Italic" = 1, "Font Size" = 10)");
  set(barcode(1000, 1250, 1900, 800, "{Code}", 1),
      R"("Bar code Type" = 6, "Allow Full Scalling" = 0, "Alignment" = 2, "Back Color" = 13434879)");
  text(1500, 1400, 800, 300, "{Code}", 1, test::kWhiteBgr, 8);
  set(barcode(1000, 2200, 1900, 600, "{Code}", 1), R"("Orientation" = 1800, "Strikethrough" = 1)");
  text(1000, 2900, 1900, 300, "Last line", 0, test::kWhiteBgr, 10);
  barcode(1000, 3250, 1500, 300, "{Name}", 1);
  sheet(400, 500, 300, 500, 2, 2);
  rows(4);
  printLabels(open(), printers, jobs, true);
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();

  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("sheet.pdf"), 300, dir.filePath("page"));
  ASSERT_EQ(pages.size(), 1u);
  // The labels' part of the page.
  const QImage printed = pages[0].copy(QRectF(500 / 4.8, 400 / 4.8, 11000 / 4.8, 7600 / 4.8).toRect());
  if (qEnvironmentVariableIsSet("LORVANE_WRITE_PRINTED_SHEET")) {
    ASSERT_TRUE(printed.save(kept, "PNG"));
    GTEST_SKIP() << "wrote " << kept.toStdString();
  }
  const QImage expected = QImage(kept).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << kept.toStdString();
  ASSERT_EQ(printed.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < printed.height(); ++y)
    for (int x = 0; x < printed.width(); ++x) differing += printed.pixel(x, y) != expected.pixel(x, y);
  if (differing > 0) {
    const QString actual = QDir::temp().filePath(QStringLiteral("printed-sheet-300dpi.png"));
    printed.save(actual, "PNG");
    ADD_FAILURE() << differing << " pixels differ from " << kept.toStdString() << "; the page printed now is "
                  << actual.toStdString();
  }
  // Each label's Code 128 still scans as its row.
  for (int s = 1; s <= 4; ++s) {
    const int r = (s - 1) / 2, c = (s - 1) % 2;
    const QRect label =
        QRectF((500 + 15 + c * 5700) / 4.8, (400 + 15 + r * 3900) / 4.8, 3000 / 4.8, 800 / 4.8).toRect();
    EXPECT_EQ(test::DecodeCode128(pages[0].copy(label)), QString::asprintf("C%07d", s).toStdString());
  }
}

}  // namespace
}  // namespace lorvane
