#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "AssembledProgram.h"
#include "DesignerFrameFixture.h"
#include "items/BarcodeItem.h"
#include "output/PrintOptionsDialog.h"
#include "output/PrintedPages.h"
#include "output/PrinterMetricsFake.h"
#include "output/SheetPreview.h"
#include "platform/Settings.h"
#include "support/DesignerItems.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// The real designer in the main window: its keys reach the scan buffer, and
// a label with a barcode goes into preview mode and comes back.
TEST(DesignerOutput, KeysFillTheBufferAndPreviewModeComesBackToTheDesigner) {
  test::DesignerFrameFixture fixture;
  test::PromptRecorder& recorder = fixture.recorder;
  writeSetting("PageSetup", "DontShow", "1");
  auto* designer = fixture.load();
  MainWindow& frame = fixture.frame();
  ASSERT_NE(designer, nullptr);
  ASSERT_TRUE(designer->keyInterceptor);
  // The key goes on to the control with the focus.
  EXPECT_FALSE(designer->keyInterceptor("7"));
  EXPECT_EQ(frame.scanBufferLabel()->text(), "7");

  frame.addBarcodeButton()->click();
  frame.printPreviewButton()->click();
  ASSERT_NE(frame.previewMode().preview(), nullptr);
  EXPECT_TRUE(designer->isHidden());
  EXPECT_EQ(frame.scanBufferLabel()->text(), "");
  EXPECT_EQ(frame.pageCountLabel()->text(), "of 1");
  EXPECT_FALSE(frame.previewMode().preview()->labelSlots()[0].picture.isNull());

  frame.closePreviewButton()->click();
  EXPECT_EQ(frame.previewMode().preview(), nullptr);
  EXPECT_FALSE(designer->isHidden());
  EXPECT_TRUE(frame.printPreviewButton()->isEnabled());  // rebuilt with its barcode
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  frame.shutDown();
}

// The columns from the first to the last that hold ink in row `y`; -1, -1
// when none does.
std::pair<int, int> inkInRow(const QImage& image, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (qGray(image.pixel(x, y)) < 128) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

// A 12-digit Code 128 not stretched to its item, printed on a 1200 dpi page
// and shown in the designer at the zooms a user picks: on screen it is as
// long as on paper times the zoom, within one module.
TEST(DesignerOutput, TheBarcodeShowsAtItsPrintedLengthTimesTheZoom) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  QTemporaryDir dir;
  QString project;
  {
    test::ProjectCopy copy;
    Database& db = copy.db;
    copy.addBarcodeLabel({.symbology = Symbology::Code128,
                          .sourceType = 0,
                          .value = "123456789012",
                          .showText = false,
                          .fullScaling = false});
    copy.useA4Sheet();
    copy.project.setDatabase(nullptr);
    db.close();
    project = dir.filePath("Labels.tri");
    ASSERT_TRUE(QFile::copy(copy.path, project));
  }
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
  QTest::mouseClick(frame.printButton(), Qt::LeftButton);
  QTest::mouseClick(frame.closePreviewButton(), Qt::LeftButton);
  frame.setPrintJobFactory(nullptr);
  frame.setPrinters(nullptr);

  // The first label on the page, at 1200 dpi: 1.2 twips a pixel.
  const QString tool = QStandardPaths::findExecutable("pdftoppm");
  ASSERT_FALSE(tool.isEmpty());
  const QString prefix = dir.filePath("label");
  QProcess::execute(tool, {"-r", "1200", "-f", "1", "-l", "1", "-x", QString::number(qRound(350 / 1.2)), "-y",
                           QString::number(qRound(340 / 1.2)), "-W", "2500", "-H", "833", "-png", "-singlefile", pdf,
                           prefix});
  const QImage paper(prefix + ".png");
  ASSERT_FALSE(paper.isNull());
  const auto [paperLeft, paperRight] = inkInRow(paper, qRound((15 + 40 + 285) / 1.2));
  ASSERT_GE(paperLeft, 0);
  const double printedInches = (paperRight - paperLeft + 1) / 1200.0;

  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);
  ASSERT_TRUE(test::AssembledProgram::activate(frame));
  const double dpi = designer->designCanvas()->logicalDpiX();
  for (const int percent : {100, 120, 160, 200, 300}) {
    SCOPED_TRACE(percent);
    QTest::mouseClick(frame.zoomBox()->lineEdit(), Qt::LeftButton);
    QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(test::AssembledProgram::focused(), QString::number(percent));
    QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_Return);
    ASSERT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), percent / 100.0);
    BarcodeItem* barcode = test::designerItem<BarcodeItem>(*designer, 1);
    ASSERT_NE(barcode, nullptr);
    const QImage& shown = barcode->picture();
    const auto [left, right] = inkInRow(shown, shown.height() / 2);
    ASSERT_GE(left, 0);
    const double zoom = percent / 100.0;
    // In the screen's own pixels; a module is one pixel at 100 %.
    const double shownPixels = (right - left + 1) / shown.devicePixelRatio();
    EXPECT_NEAR(shownPixels, printedInches * dpi * zoom, zoom);
  }
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
}

}  // namespace
}  // namespace lorvane
