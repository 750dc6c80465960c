/*
 * Runs the designer's Properties command twice, first on a newly added barcode and then on the
 * main label. Each dialog is scripted through the recorder's onDialog hook, which must be set
 * before showProperties opens it. The test checks the step name recorded and the value the dialog
 * changed.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "DesignerFrameFixture.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/LabelPropertiesDialog.h"
#include "items/BarcodeItem.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"

namespace lorvane {
namespace {

// The newest step is the "Group" row with the highest ID.
QString lastStep(Project& project) {
  return project.db().scalar(R"(SELECT "Group" FROM "Group" ORDER BY "ID" DESC LIMIT 1)").toString();
}

// The designer's Properties command opens the property dialogs on its own
// preview copies and label, and each confirmed dialog becomes one step.
TEST(PropertyDialogLink, PropertiesOpensTheDialogsAndRecordsTheirSteps) {
  test::DesignerFrameFixture fixture;
  test::PromptRecorder& recorder = fixture.recorder;
  auto* designer = fixture.load();
  MainWindow& frame = fixture.frame();
  ASSERT_NE(designer, nullptr);
  frame.addBarcodeButton()->click();
  ASSERT_NE(designer->selection().item(), nullptr);

  recorder.onDialog = [](QDialog& d) {
    auto& b = dynamic_cast<BarcodePropertiesDialog&>(d);
    b.alignmentBox()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to run the handlers
    // tied to a user's pick.
    emit b.alignmentBox()->activated(2);
    b.okButton()->click();
  };
  designer->showProperties();
  EXPECT_EQ(lastStep(fixture.project()), "Barcode Properties");
  auto* item = dynamic_cast<BarcodeItem*>(designer->selection().item());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->alignment(), 2);

  // With the label picked, Properties opens the label dialog rather than the barcode one.
  frame.itemSelector()->setCurrentIndex(frame.itemSelector()->findText("Main Label"));
  recorder.onDialog = [](QDialog& d) {
    auto& l = dynamic_cast<LabelPropertiesDialog&>(d);
    l.shapeBox()->setCurrentIndex(2);
    l.okButton()->click();
  };
  designer->showProperties();
  EXPECT_EQ(lastStep(fixture.project()), "Apply Properties");
  // Shape box index 2 is expected to read back as shape 3 on both the surface and the outline.
  EXPECT_EQ(designer->labelSurface()->LabelShape(), 3);
  EXPECT_EQ(designer->labelOutline()->LabelShape(), 3);
  frame.shutDown();
}

}  // namespace
}  // namespace lorvane
