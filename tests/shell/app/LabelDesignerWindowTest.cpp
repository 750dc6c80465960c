#include "shell/app/LabelDesignerWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "designer/DesignerLinks.h"
#include "items/UCLabel.h"
#include "items/UCLabelMask.h"
#include "designer/frmLabelLayout.h"
#include "pagesetup/frmTemplates.h"
#include "platform/Database.h"
#include "shell/app/DesignerWindow.h"
#include "shell/app/frmLabelFrame.h"
#include "shell/services/Globals.h"
#include "store/ProjectFiles.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

TEST(LabelDesignerWindow, ShowsTheProjectInTheMainWindow) {
  test::resetDataFolder();
  Globals::ProjectFile.clear();
  Globals::KeepWorkingCopy = false;
  test::PromptRecorder recorder;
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
    // The designer's menus stand in the bar.
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Tools", "Help"}));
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
  frmLabelFrame::setDesignerFactory({});
  designerDialogHooks() = DesignerDialogHooks{};
  CloseDataBase();
}

}  // namespace
}  // namespace lorvane
