/*
 * Drives the real label designer inside the main frame from one scan key through preview mode and
 * back. The recorder answers the template gallery by choosing L7163 on its fourth tab. The frame
 * is created only after InstallLabelDesigner. Its designer factory, the dialog hooks and the
 * database are put back at the end, so later tests start from a clean state.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "designer/DesignerLinks.h"
#include "designer/frmLabelLayout.h"
#include "output/frmPrintPreview.h"
#include "pagesetup/frmTemplates.h"
#include "platform/Settings.h"
#include "shell/app/DesignerWindow.h"
#include "shell/app/LabelDesignerWindow.h"
#include "shell/app/frmLabelFrame.h"
#include "shell/services/Globals.h"
#include "store/ProjectFiles.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// The real designer in the main window: its keys reach the scan buffer, and
// a label with a barcode goes into preview mode and comes back.
TEST(DesignerOutput, KeysFillTheBufferAndPreviewModeComesBackToTheDesigner) {
  test::resetDataFolder();
  Globals::ProjectFile.clear();
  Globals::KeepWorkingCopy = false;
  SaveSetting("PageSetup", "DontShow", "1");
  test::PromptRecorder recorder;
  // Any dialog other than frmTemplates makes the dynamic_cast throw std::bad_cast, so the test
  // would stop there.
  recorder.onDialog = [](QDialog& d) {
    auto& g = dynamic_cast<frmTemplates&>(d);
    g.tabTemplates()->setCurrentIndex(3);
    const auto found = g.list(3)->findItems("L7163", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    g.list(3)->setCurrentItem(found.first());
    g.cmdApply()->click();
  };
  InstallLabelDesigner();
  {
    frmLabelFrame frame;
    frame.MDIForm_Load();
    auto* designer = qobject_cast<frmLabelLayout*>(frame.designer() ? frame.designer()->widget() : nullptr);
    ASSERT_NE(designer, nullptr);
    // The designer must have installed its key handler, or the call below would have nothing to
    // call.
    ASSERT_TRUE(designer->Form_KeyPress);
    // The key goes on to the control with the focus.
    EXPECT_FALSE(designer->Form_KeyPress("7"));
    EXPECT_EQ(frame.lblBuffer()->text(), "7");

    frame.cmdInsertBarcode()->click();
    frame.cmdPrintPreview()->click();
    ASSERT_NE(frame.previewMode().preview(), nullptr);
    EXPECT_TRUE(designer->isHidden());
    // Entering preview empties the scan buffer, and the one barcode label fills the preview as "of
    // 1".
    EXPECT_EQ(frame.lblBuffer()->text(), "");
    EXPECT_EQ(frame.lblOfX()->text(), "of 1");
    EXPECT_FALSE(frame.previewMode().preview()->labelSlots()[0].picture.isNull());

    frame.cmdClose()->click();
    EXPECT_EQ(frame.previewMode().preview(), nullptr);
    EXPECT_FALSE(designer->isHidden());
    // Print preview is enabled again only because the designer came back with its barcode.
    EXPECT_TRUE(frame.cmdPrintPreview()->isEnabled());  // rebuilt with its barcode
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
    frame.MDIForm_QueryUnload();
  }
  // Global hooks outlive the frame, so they are cleared here for the tests that follow.
  frmLabelFrame::setDesignerFactory({});
  designerDialogHooks() = DesignerDialogHooks{};
  CloseDataBase();
}

}  // namespace
}  // namespace lorvane
