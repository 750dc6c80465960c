#include "shell/app/LabelDesignerWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMenuBar>

#include "DesignerFrameFixture.h"
#include "items/UCLabel.h"

namespace lorvane {
namespace {

TEST(LabelDesignerWindow, ShowsTheProjectInTheMainWindow) {
  test::DesignerFrameFixture fixture;
  test::PromptRecorder& recorder = fixture.recorder;
  auto* designer = fixture.load();
  frmLabelFrame& frame = fixture.frame();
  ASSERT_NE(designer, nullptr);
  // The designer's menus stand in the bar.
  QStringList titles;
  for (QAction* a : frame.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Tools", "&Help"}));
  EXPECT_EQ(frame.cmbComponent()->currentText(), "Main Label");
  EXPECT_FALSE(frame.cmdPrintPreview()->isEnabled());

  // The insert buttons reach the designer; the selector follows.
  frame.cmdInsertBarcode()->click();
  EXPECT_EQ(frame.cmbComponent()->currentText(), "Barcode  - 123456");
  EXPECT_TRUE(frame.cmdPrintPreview()->isEnabled());
  EXPECT_TRUE(frame.cmdSaveAsImage()->isEnabled());
  EXPECT_TRUE(frame.cmdSaveDocument()->isEnabled());
  EXPECT_TRUE(frame.windowTitle().endsWith(" *"));
  // Choosing the label in the selector selects it on the surface.
  frame.cmbComponent()->setCurrentIndex(frame.cmbComponent()->findText("Main Label"));
  EXPECT_EQ(designer->ObjectToResize, designer->UCLabel());
  EXPECT_DOUBLE_EQ(frame.designer()->LabelWidth(), designer->UCLabel()->MyWidth());
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  frame.MDIForm_QueryUnload();
}

}  // namespace
}  // namespace lorvane
