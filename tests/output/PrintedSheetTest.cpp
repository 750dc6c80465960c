#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lorvane
