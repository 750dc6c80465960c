#pragma once

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <memory>

#include "DialogInput.h"
#include "designer/DesignerLinks.h"
#include "designer/LabelDesigner.h"
#include "pagesetup/NewLabelGallery.h"
#include "platform/Database.h"
#include "app/DesignerWindow.h"
#include "app/LabelDesignerWindow.h"
#include "app/MainWindow.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane::test {

// The real label designer in the main window, on a new project made from the
// "L7163" template, starting from an empty data folder. The designer goes out
// again, and the project database closes, when the fixture ends.
class DesignerFrameFixture {
 public:
  DesignerFrameFixture() {
    resetDataFolder();
    recorder.onDialog = [](QDialog& d) {
      auto& g = dynamic_cast<NewLabelGallery&>(d);
      g.stockTabs()->setCurrentIndex(3);
      const auto found = g.list(StockTab::Redfern)->findItems("L7163", Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      g.list(StockTab::Redfern)->setCurrentItem(found.first());
      g.okButton()->click();
    };
  }

  ~DesignerFrameFixture() {
    frame_.reset();
    closeProjectDatabase(project_);
  }

  DesignerFrameFixture(const DesignerFrameFixture&) = delete;
  DesignerFrameFixture& operator=(const DesignerFrameFixture&) = delete;

  // Opens the main window; its designer, or null when none came up.
  LabelDesigner* load() {
    frame_ = std::make_unique<MainWindow>(project_);
    frame_->setDesignerFactory([this](MainWindow& frame) {
      std::unique_ptr<DesignerWindow> made = makeLabelDesigner(frame);
      if (auto* designer = qobject_cast<LabelDesigner*>(made->widget()); designer && onDesigner) onDesigner(*designer);
      return made;
    });
    frame_->openStartupProject();
    return qobject_cast<LabelDesigner*>(frame_->designer() ? frame_->designer()->widget() : nullptr);
  }

  MainWindow& frame() { return *frame_; }
  Project& project() { return project_; }

  // Opens and shows the main window; the menu's "Data Source Connection"
  // command, or null when no designer or no such command came up.
  QAction* showConnectionCommand() {
    if (!load()) return nullptr;
    frame_->show();
    return menuCommand(frame_->menuBar(), "Data Source Connection");
  }

  PromptRecorder recorder;
  // Given each designer the main window makes, before it shows a project.
  std::function<void(LabelDesigner&)> onDesigner;

 private:
  // The open project, as the program's start makes one; outlives the window.
  Project project_;
  std::unique_ptr<MainWindow> frame_;
};

}  // namespace lorvane::test
