#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "DesignerFrameFixture.h"
#include "output/SheetPreview.h"
#include "platform/Settings.h"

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

}  // namespace
}  // namespace lorvane
