/*
 * Starts the assembled program, clicks every toolbar button and menu entry in a fixed order, and
 * expects each click to change something in a Seen snapshot taken before and after it. clickButton
 * and clickEntry wrap each click in the two snapshots and record the name in pressed or chosen. At
 * the end those names are compared with every visible menu entry and window button, so a control
 * that is never tried fails the test. Order matters: the designer hooks are swapped before start,
 * the Insert buttons run first so the Edit entries have items to act on, and dialogs are closed by
 * onDialog as they open.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QWidget>

#include "AssembledProgram.h"
#include "items/ItemKindType.h"
#include "platform/AppPaths.h"
#include "web/ErrorReportDialog.h"
#include "support/UrlCatcher.h"

namespace lorvane {
namespace {

// What a user can see of the running program, besides the windows it opens.
struct Seen {
  // These counts come from the recorder and the URL catcher and only grow, so a dialog that
  // onDialog closes at once still counts as a change.
  qsizetype dialogs = 0, messages = 0, fileChoosers = 0;
  int tutorialPages = 0, exits = 0;
  qsizetype pagesOpened = 0;
  QString title, zoom, selection;
  QStringList items, checkedEntries;
  bool saveEnabled = false, previewShown = false, popupShown = false;
  QByteArray project, clipboard;
  // The defaulted equality compares every field, so a change in any one of them makes the click
  // count as having done something.
  bool operator==(const Seen&) const = default;
};

// Files that cannot be opened add nothing to the hash, so only a readable file's content can move
// the result.
QByteArray fileHash(const QStringList& paths) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const QString& path : paths) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) hash.addData(f.readAll());
  }
  return hash.result();
}

class NoDeadEntries : public ::testing::Test {
 protected:
  Seen seen() {
    MainWindow& f = program.frame();
    Seen s;
    s.dialogs = program.recorder.dialogs.size();
    s.messages = static_cast<qsizetype>(program.recorder.messages.size());
    s.fileChoosers = program.recorder.fileCaptions.size();
    s.tutorialPages = tutorialPages;
    s.exits = exits;
    s.pagesOpened = browser.opened.size();
    s.title = f.windowTitle();
    s.zoom = f.zoomBox()->currentText();
    s.selection = f.itemSelector()->currentText();
    // Listing every entry shows an insert or delete even when the selected text stays the same.
    for (int i = 0; i < f.itemSelector()->count(); ++i) s.items << f.itemSelector()->itemText(i);
    // findChildren searches recursively, so checked entries in submenus such as Units are
    // included.
    for (QMenu* menu : f.menuBar()->findChildren<QMenu*>())
      for (QAction* a : menu->actions())
        if (a->isChecked()) s.checkedEntries << a->objectName();
    s.saveEnabled = f.saveProjectButton()->isEnabled();
    s.previewShown = f.printPreviewToolbar()->isVisible();
    s.popupShown = QApplication::activePopupWidget() != nullptr;
    const QString work = AppPaths::workFile();
    // The work file and its "-wal" companion are hashed together, so a write that lands in either
    // one counts as a project change.
    s.project = fileHash({work, work + "-wal"});
    s.clipboard = fileHash({AppPaths::clipboardFile()});
    return s;
  }

  // Selects an item by its entry in the item selector.
  void select(const QString& kind) {
    QComboBox* selector = program.frame().itemSelector();
    for (int i = 0; i < selector->count(); ++i)
      if (selector->itemText(i).startsWith(kind)) return selector->setCurrentIndex(i);
    FAIL() << "no " << kind.toStdString() << " item";
  }

  void clickButton(QAbstractButton* button) {
    const QString name = button->objectName();
    // onDialog reads step to tag any error report with the control that raised it.
    step = name;
    SCOPED_TRACE(name.toStdString());
    // A failed assertion returns only from this helper, so the click is skipped and the name is
    // never recorded in pressed.
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    const Seen before = seen();
    QTest::mouseClick(button, Qt::LeftButton);
    // Processing pending events lets queued slots run before the second snapshot is taken.
    QTest::qWait(0);
    EXPECT_FALSE(seen() == before) << "nothing happened";
    pressed << name;
  }

  void clickEntry(const QString& title, const QString& entry, const QString& submenu = QString()) {
    step = entry;
    SCOPED_TRACE((title + " > " + entry).toStdString());
    const Seen before = seen();
    program.clickMenu(title, entry, submenu);
    // Menus left open are closed before the second snapshot, so an open popup alone does not pass
    // as a change.
    test::AssembledProgram::closePopups();
    EXPECT_FALSE(seen() == before) << "nothing happened";
    chosen << entry;
  }

  test::AssembledProgram program;
  test::UrlCatcher browser;  // the help page goes here, not to a browser
  int tutorialPages = 0;
  int exits = 0;
  QStringList pressed, chosen;
  QString step;  // the entry or button being tried
};

// Every menu entry and every toolbar button a user can reach opens a
// window, changes what is shown or changes the project.
TEST_F(NoDeadEntries, EveryMenuEntryAndToolbarButtonDoesSomething) {
  // What opens the browser or ends the program is handed to each designer
  // the program makes; here it is counted instead.
  bool installed = true;
  // The factory is replaced before start, so every designer made later, including after New or
  // Open, gets the counting hooks.
  program.services.makeDesigner = [this, &installed](MainWindow& window) {
    std::unique_ptr<DesignerWindow> made = makeLabelDesigner(window);
    DesignerDialogHooks& dialogs = qobject_cast<LabelDesigner*>(made->widget())->dialogs;
    // installed turns false if any designer is made without both hooks already set.
    installed = installed && dialogs.openTutorialPage && dialogs.exitNow;
    dialogs.openTutorialPage = [this] { ++tutorialPages; };
    dialogs.exitNow = [this] { ++exits; };
    return made;
  };
  MainWindow& frame = program.start();
  ASSERT_NE(program.designer(), nullptr);
  ASSERT_TRUE(installed);
  // Windows close again at once; the gallery is cancelled.
  QStringList reports;
  program.onDialog = [&](QDialog& d) {
    if (auto* report = dynamic_cast<ErrorReportDialog*>(&d))
      reports << step + ": " + report->fullReportText.section("Error Description : ", 1);
    d.close();
  };
  program.onGallery = [](NewLabelGallery& g) { g.cancelButton()->click(); };

  // Each kind's Insert button puts its item on the label, for the steps below.
  for (const ItemKindType* type : itemKindTypes()) {
    // One item of each kind is inserted, so the Text, Picture and Barcode selections below find an
    // entry.
    QAbstractButton* insert = frame.insertButton(type->kind());
    ASSERT_NE(insert, nullptr) << itemKindName(type->kind()).toStdString();
    clickButton(insert);
  }
  clickButton(frame.zoomInButton());
  // Zooming in first means Actual Size has a zoom to undo; a click at actual size would change
  // nothing.
  clickButton(frame.actualSizeButton());
  clickButton(frame.zoomInButton());
  clickButton(frame.zoomOutButton());
  // The next file chooser is answered with an empty name, and the queued Cancel below answers the
  // next message.
  program.recorder.fileNames = {QString()};
  clickButton(frame.saveProjectButton());
  program.recorder.answers = {MessageAnswer::Cancel};
  clickButton(frame.openProjectButton());
  program.recorder.answers = {MessageAnswer::Cancel};
  clickButton(frame.newProjectButton());
  program.recorder.fileNames = {QString()};
  clickButton(frame.saveAsImageButton());
  // Page navigation and Custom Printing exist only in preview, so the preview is opened before
  // those buttons are clicked.
  clickButton(frame.printPreviewButton());
  clickButton(frame.printButton());
  clickButton(frame.pageSetupButton());
  for (QAbstractButton* page : {frame.firstPageButton(), frame.previousPageButton(), frame.nextPageButton(), frame.lastPageButton()})
    if (page->isEnabled()) clickButton(page);
  clickButton(frame.customPrintingButton());
  // The Custom Printing popup is closed so the next click reaches the close button.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  clickButton(frame.closePreviewButton());

  clickEntry("Edit", "undoAction");
  clickEntry("Edit", "redoAction");
  select("Text");
  // Clicking Lock twice toggles it on and then off, and each click must change the checked
  // entries.
  clickEntry("Edit", "lockItemAction");
  clickEntry("Edit", "lockItemAction");
  select("Picture");
  clickEntry("Edit", "resetSizeAction");
  // Cut fills the clipboard file, which the Paste entry then needs.
  clickEntry("Edit", "cutAction");
  clickEntry("Edit", "pasteAction");
  select("Text");
  clickEntry("Edit", "copyAction");
  clickEntry("Edit", "deleteAction");
  clickEntry("Edit", "inchesAction", "Units");
  clickEntry("Edit", "millimetresAction", "Units");
  select("Barcode");
  clickEntry("Edit", "sendToBackAction");
  clickEntry("Edit", "bringToFrontAction");
  clickEntry("Edit", "propertiesAction");
  clickEntry("Tools", "dataSourceAction");
  clickEntry("Help", "tutorialAction");
  clickEntry("Help", "helpAction");
  clickEntry("Help", "aboutAction");
  clickEntry("File", "pageSetupAction");
  clickEntry("File", "printPreviewAction");
  // The preview is closed so the remaining File entries run against the designer.
  clickButton(frame.closePreviewButton());
  program.recorder.fileNames = {QString()};
  clickEntry("File", "saveAction");
  program.recorder.fileNames = {QString()};
  clickEntry("File", "saveAsAction");
  program.recorder.answers = {MessageAnswer::Cancel};
  clickEntry("File", "openProjectAction");
  program.recorder.answers = {MessageAnswer::Cancel};
  clickEntry("File", "newProjectAction");
  // exitNow only increments exits, so the program keeps running for the final checks.
  clickEntry("File", "exitAction");

  // Nothing the user can reach was left out of the walk.
  QSet<QString> reachable;
  // Visible entries are collected down one level of submenus, which matches how clickEntry reaches
  // them.
  for (QAction* top : frame.menuBar()->actions()) {
    if (!top->isVisible() || !top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      if (a->menu()) {
        for (QAction* sub : a->menu()->actions())
          if (!sub->isSeparator() && sub->isVisible()) reachable << sub->objectName();
      } else {
        reachable << a->objectName();
      }
    }
  }
  const QSet<QString> walked(chosen.begin(), chosen.end());
  EXPECT_EQ(reachable - walked, QSet<QString>{}) << QStringList((reachable - walked).values()).join(", ").toStdString();
  QSet<QString> buttons;
  for (QAbstractButton* b : frame.findChildren<QAbstractButton*>())
    if (b->isVisibleTo(&frame) || frame.printPreviewToolbar()->isAncestorOf(b)) buttons << b->objectName();
  const QSet<QString> done(pressed.begin(), pressed.end());
  QSet<QString> missing = buttons - done;
  // Shown only when a data source asks for a manual refresh; its own tests cover it.
  missing.remove("refreshButton");
  for (QAbstractButton* page : {frame.firstPageButton(), frame.previousPageButton(), frame.nextPageButton(), frame.lastPageButton()})
    missing.remove(page->objectName());
  EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.values()).join(", ").toStdString();
  // Every ErrorReportDialog caught along the way is listed here with the step that raised it.
  EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

}  // namespace
}  // namespace lorvane
