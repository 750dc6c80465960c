#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/ImageInk.h"
#include "support/PrintedPdf.h"

namespace lorvane {
namespace {

// Where label `slot` (1 the top left, row by row) of the program's sheet
// lies on a page at `dpi`: 3 x 1.5 inch labels two across and two down, half
// an inch from the paper's top and left edges, a quarter inch apart.
QRect slotPixels(int slot, int dpi) {
  const int row = (slot - 1) / 2, col = (slot - 1) % 2;
  const double left = (4320 + 360) * col + 720 + 15, top = (2160 + 360) * row + 720 + 15;
  return QRect(qRound(left * dpi / 1440), qRound(top * dpi / 1440), 4320 * dpi / 1440, 2160 * dpi / 1440);
}

// The program without windows prints a producer's workbook: a label for
// every row of its first sheet, on as many A4 pages as the sheet needs, in
// the PDF and, for the first page, in the PNG; each label's barcode scans as
// the row's "Code" and its text is the row's "Name".
TEST(WindowlessPrint, PrintsAProducersWorkbookToPdfAndPng) {
  QTemporaryDir dir;
  QProcess program;
  program.start(LORVANE_WINDOWLESS_PRINT,
                {LORVANE_SOURCE_DIR "/tests/datasource/producers/libreoffice.xlsx", dir.filePath("out")});
  ASSERT_TRUE(program.waitForFinished(120000));
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(program.readAllStandardOutput().trimmed(), "pages 2 labels 5");

  // The rows as LibreOffice shows them (libreoffice.xlsx.csv).
  const std::vector<std::string> codes = {"LV000001", "LV000002", "LV000003", "LV000004", "LV000005"};
  const int dpi = 300;
  const std::vector<QImage> pages = test::RenderPdf(dir.filePath("out/Sheets.pdf"), dpi, dir.filePath("page"));
  ASSERT_EQ(pages.size(), 2u);
  const QImage png(dir.filePath("out/Sheet1.png"));
  ASSERT_FALSE(png.isNull());
  // The whole A4 page at 300 dots per inch (the PDF's renderer rounds up).
  EXPECT_NEAR(png.width(), pages[0].width(), 1);
  EXPECT_NEAR(png.height(), pages[0].height(), 1);
  const struct {
    const char* name;
    QImage page;
    std::vector<std::string> labels;  // slot by slot; "" for an empty slot
  } cases[] = {
      {"PDF page 1", pages[0], {codes[0], codes[1], codes[2], codes[3]}},
      {"PDF page 2", pages[1], {codes[4], "", "", ""}},
      {"PNG", png.convertToFormat(QImage::Format_RGB32), {codes[0], codes[1], codes[2], codes[3]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int slot = 1; slot <= 4; ++slot) {
      SCOPED_TRACE(slot);
      const QImage label = c.page.copy(slotPixels(slot, dpi));
      const bool empty = c.labels[slot - 1].empty();
      EXPECT_EQ(test::DecodeCode128(label), c.labels[slot - 1]);
      // The text item's place, below the barcode, holds the name's glyphs.
      const QRect text(0, 1500 * dpi / 1440, label.width(), 500 * dpi / 1440);
      EXPECT_EQ(test::DarkInkBounds(label.copy(text)).isEmpty(), empty);
      // Nothing at all is printed in an empty slot.
      if (empty) {
        EXPECT_TRUE(test::InkBounds(label, Qt::white).isEmpty());
      }
    }
  }

  // The names as text of the PDF (the one in Japanese needs a font that
  // may not be installed).
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  ASSERT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is needed to read the printed texts";
  QProcess text;
  text.start(tool, {"-enc", "UTF-8", dir.filePath("out/Sheets.pdf"), "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const QString name : {"Ångström, Björn 1", "Say \"hi\"", "€ “quoted” – … Œ ™", "Last"})
    EXPECT_TRUE(printed.contains(name)) << name.toStdString() << " in " << printed.toStdString();
}

}  // namespace
}  // namespace lorvane
