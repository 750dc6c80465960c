#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "ReportCatcher.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/Twips.h"

namespace lorvane {
namespace {

// The label compiler draws the items straight onto the printer's page with
// the printer's own twips per pixel and its unprintable margins.
TEST(PrinterOutput, TextAndPictureDrawOntoAPdfPage) {
  test::ReportCatcher reports;
  QTemporaryDir dir;
  QImage blue(40, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir.filePath("blue.bmp"), "BMP"));

  TextItem text;
  text.moveAndResize(0, 0, 2880, 720);
  text.setFontType("Arial");
  text.setZoomedFontSize(12);
  text.setBackColor(0x00FFFFFF);
  text.setValueTexts("", "Printed label");
  PictureItem picture;
  picture.moveAndResize(0, 0, 1470, 750);
  picture.setPictureLocation(dir.filePath("blue.bmp"));

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("sheet.pdf"));
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  const double tpp = TwipsPerPixelX(printer);
  EXPECT_LT(tpp, 5.0);  // a real printer resolution, not the screen's
  EXPECT_TRUE(text.paintOnto(painter, 1455, 1455, tpp, TwipsPerPixelY(printer), 360, 360));
  EXPECT_TRUE(picture.paintOnto(painter, 1455, 2880, 360, 360));
  painter.end();

  QFile pdf(dir.filePath("sheet.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray content = pdf.readAll();
  EXPECT_TRUE(content.startsWith("%PDF"));
  EXPECT_GT(content.size(), 1000);
  EXPECT_TRUE(reports.reports.isEmpty());
}

}  // namespace
}  // namespace lorvane
