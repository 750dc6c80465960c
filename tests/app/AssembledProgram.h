#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTabWidget>
#include <memory>

#include "designer/DesignerLinks.h"
#include "designer/LabelDesigner.h"
#include "pagesetup/NewLabelGallery.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "app/DesignerWindow.h"
#include "app/LabelDesignerWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane::test {

// The program as main starts it (designer installed, then startProgram) on an empty
// data folder, never checking for updates unless a test clears that
// setting. The "New Label" gallery takes "L7163"; every other modal dialog
// goes to `onDialog`.
class AssembledProgram {
 public:
  AssembledProgram() {
    resetDataFolder();
    writeSetting("Check", "Updates", "1");
    recorder.onDialog = [this](QDialog& d) {
      if (auto* g = dynamic_cast<NewLabelGallery*>(&d)) {
        if (onGallery) return onGallery(*g);
        g->stockTabs()->setCurrentIndex(3);
        const auto found = g->list(StockTab::Redfern)->findItems("L7163", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        g->list(StockTab::Redfern)->setCurrentItem(found.first());
        g->okButton()->click();
        return;
      }
      if (onDialog) onDialog(d);
    };
  }

  ~AssembledProgram() {
    program_.reset();
  }

  AssembledProgram(const AssembledProgram&) = delete;
  AssembledProgram& operator=(const AssembledProgram&) = delete;

  // Starts the program (with the project `commandLine` names, if any) and
  // waits until its main window is active.
  MainWindow& start(const QString& commandLine = QString()) {
    program_ = startProgram(commandLine, false, services);
    EXPECT_NE(program_, nullptr);
    MainWindow& f = *program_->mainWindow;
    EXPECT_TRUE(activate(f));
    return f;
  }

  // Brings `window` to the front and waits until it is the active window:
  // on a desktop, once the window manager has given it the focus. (Qt's
  // qWaitForWindowActive already counts a dialog as active while the window
  // that opened it is.)
  static bool activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window.window(); }, 5000);
  }

  // Ends the program as closing its window does.
  void stop() {
    if (program_ && program_->mainWindow) program_->mainWindow->close();
    program_.reset();
  }

  MainWindow& frame() { return *program_->mainWindow; }
  // The project the running program works on.
  Project& project() { return *program_->project; }
  LabelDesigner* designer() {
    DesignerWindow* d = frame().designer();
    return d ? qobject_cast<LabelDesigner*>(d->widget()) : nullptr;
  }

  // Where keys typed now go.
  static QWidget* focused() { return QApplication::focusWidget(); }

  // Clicks a menu's title in the main window's bar, then its entry (inside
  // a submenu when `submenu` is given), as the mouse does. Entries are named
  // by their text or, where the text follows the state ("Undo ..."), by
  // their object name.
  void clickMenu(const QString& title, const QString& entry, const QString& submenu = QString()) {
    QMenuBar* bar = frame().menuBar();
    QAction* top = findIn(bar->actions(), title);
    ASSERT_NE(top, nullptr) << title.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << title.toStdString();
    if (!submenu.isEmpty()) {
      QAction* sub = findIn(menu->actions(), submenu);
      ASSERT_NE(sub, nullptr);
      QTest::mouseMove(menu, menu->actionGeometry(sub).center());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub).center());
      menu = sub->menu();
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << submenu.toStdString();
    }
    QAction* action = findIn(menu->actions(), entry);
    ASSERT_NE(action, nullptr) << entry.toStdString();
    ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QTest::qWait(0);
  }

  // Closes what a failed step left open.
  static void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  // The text of a menu entry as the user reads it (no mnemonic marks).
  static QString readable(QString text) {
    text.remove('&');
    return text;
  }

  PromptRecorder recorder;
  // What start-up is handed: the program's own until a test changes it.
  StartupServices services = standardStartupServices();
  std::function<void(QDialog&)> onDialog;
  std::function<void(NewLabelGallery&)> onGallery;

 private:
  static QAction* findIn(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
      if (readable(a->text()) == text || a->objectName() == text) return a;
    return nullptr;
  }

  std::unique_ptr<RunningProgram> program_;
};

}  // namespace lorvane::test
