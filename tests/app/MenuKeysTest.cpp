// The keys of the main window's menus, typed into the real main window with
// the real designer: standard keys, the keys the menus name, access letters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include "DesignerFrameFixture.h"
#include "platform/AppPaths.h"
#include "windowkit/DesktopOpen.h"
#include "support/UrlCatcher.h"

namespace lorvane {
namespace {

class MenuKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.onDesigner = [this](LabelDesigner& made) { made.dialogs.exitNow = [this] { ++exits; }; };
    designer = fixture.load();
    ASSERT_NE(designer, nullptr);
    frame().show();
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    // The gallery gets its stock as before; other dialogs are closed unanswered.
    auto gallery = fixture.recorder.onDialog;
    fixture.recorder.onDialog = [gallery](QDialog& d) {
      if (qobject_cast<NewLabelGallery*>(&d)) gallery(d);
    };
  }
  void TearDown() override { frame().shutDown(); }

  MainWindow& frame() { return fixture.frame(); }

  // A key as a person types it: to the widget with the focus.
  void type(const QKeySequence& key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frame();
    const QKeyCombination combination = key[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
  }

  bool hasBarcode() { return frame().itemSelector()->findText("Barcode  - 123456") >= 0; }

  test::DesignerFrameFixture fixture;
  LabelDesigner* designer = nullptr;
  int exits = 0;
};

TEST_F(MenuKeysTest, UndoAndRedoOnTheirOwnAndTheDesktopsKeys) {
  frame().addBarcodeButton()->click();
  ASSERT_TRUE(hasBarcode());
  QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
  for (const QKeySequence& standard : QKeySequence::keyBindings(QKeySequence::Redo))
    if (!redoKeys.contains(standard)) redoKeys << standard;
  for (const QKeySequence& redo : redoKeys) {
    SCOPED_TRACE(redo.toString().toStdString());
    type(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_FALSE(hasBarcode());
    type(redo);
    EXPECT_TRUE(hasBarcode());
  }
  // Ctrl+P stays Properties.
  type(QKeySequence(Qt::CTRL | Qt::Key_P));
  ASSERT_FALSE(fixture.recorder.dialogs.isEmpty());
  EXPECT_TRUE(fixture.recorder.dialogs.last().endsWith("PropertiesDialog")) << fixture.recorder.dialogs.last().toStdString();
  EXPECT_TRUE(fixture.recorder.messages.empty()) << fixture.recorder.texts().join('|').toStdString();

  // The Edit menu rewrites its captions as it opens; they keep their letter.
  type(QKeySequence(Qt::ALT | Qt::Key_E));
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(designer->action("undoAction")->text(), "&Undo \"Insert Barcode\"");
  EXPECT_EQ(designer->action("redoAction")->text(), "Can't &Redo");
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_U);
  EXPECT_FALSE(hasBarcode());
}

TEST_F(MenuKeysTest, FileKeysReachTheProjectCommands) {
  test::PromptRecorder& recorder = fixture.recorder;
  frame().addBarcodeButton()->click();  // modified: Save is on
  struct Case {
    QKeySequence key;
    QStringList answers;  // to "Do you Want to Save the Existing Project"
    const char* chooser;  // file chooser it opens, "" none
  };
  const Case cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), {}, "save"},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {}, "save"},
      {QKeySequence(Qt::CTRL | Qt::Key_O), {"No"}, "open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toString().toStdString());
    recorder.messages.clear();
    recorder.fileCaptions.clear();
    for (const QString& a : c.answers) recorder.answers.push_back(a == "No" ? MessageAnswer::No : MessageAnswer::Yes);
    type(c.key);
    EXPECT_EQ(recorder.fileCaptions.size(), 1) << recorder.fileCaptions.join('|').toStdString();
    EXPECT_EQ(recorder.messages.size(), static_cast<size_t>(c.answers.size()));
  }

  // New shows the gallery; its project replaces the designer and its menus.
  recorder.answers.push_back(MessageAnswer::No);
  recorder.dialogs.clear();
  type(QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(recorder.dialogs, QStringList{"NewLabelGallery"});
  EXPECT_FALSE(hasBarcode());
  frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));

  type(QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(exits, 1);
}

TEST_F(MenuKeysTest, AccessLettersOpenTheMenusAlsoAfterANewProject) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QStringList titles;
    for (QAction* a : frame().menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Tools", "&Help"}));
    const char letters[] = {'F', 'E', 'T', 'H'};
    for (int i = 0; i < 4; ++i) {
      type(QKeySequence(Qt::ALT | Qt::Key(letters[i])));
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(open, nullptr) << letters[i];
      EXPECT_EQ(open->menuAction(), frame().menuBar()->actions()[i]);
      QTest::keyClick(open, Qt::Key_Escape);
      if (auto* still = QApplication::activePopupWidget()) still->close();
    }
    if (round == 0) {
      fixture.recorder.dialogs.clear();
      frame().newProjectButton()->click();
      ASSERT_EQ(fixture.recorder.dialogs, QStringList{"NewLabelGallery"});
      // The desktop gives the main window back the keyboard when the
      // gallery closes.
      frame().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    }
  }
  // Alt+F, then X: Exit.
  type(QKeySequence(Qt::ALT | Qt::Key_F));
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
  EXPECT_EQ(exits, 1);
}

TEST_F(MenuKeysTest, HelpOpensTheHelpPageOrSaysThatNoBrowserStarted) {
  const QString help = AppPaths::helpFilePath();
  ASSERT_TRUE(QFile::exists(help));
  {
    test::UrlCatcher browser;
    type(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl::fromLocalFile(help)});
  }
  EXPECT_TRUE(fixture.recorder.messages.empty());
  // Without a graphical browser the user is told where the page is, for
  // the help page and for the tutorial page alike.
  setBrowserLookup([](const QUrl&) { return BrowserChoice{}; });
  type(QKeySequence(Qt::Key_F1));
  type(QKeySequence(Qt::ALT | Qt::Key_H));
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_T);
  EXPECT_EQ(fixture.recorder.texts(),
            (QStringList{"No graphical web browser was found to show this page. Open " + help + " in a web browser.",
                         "No graphical web browser was found to show this page. Open "
                         "https://www.lorvane.example/tutorial/ in a web browser."}));
  test::refuseOutsidePrograms();
}

}  // namespace
}  // namespace lorvane

