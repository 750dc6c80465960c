/*
 * Drives the new-label gallery dialog through a modal run and checks which tab and stock it opens
 * on, what it hands over on confirmation, and what it stores under Templates/LastSelectedTab and
 * LastSelectedItem. The fixture resets the data folder before each test, so stored choices start
 * out missing. run installs a PromptRecorder callback that works on the dialog while runModal
 * shows it. The tab setting holds the tab index (Custom 0, Tower 2, Redfern 3) and the item
 * setting holds the 1-based position in the sorted list; cancelling leaves both unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "StockSamples.h"
#include "pagesetup/NewLabelGallery.h"
#include "platform/Settings.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// Sends a key press and its release straight to the widget with sendEvent, so the widget gets the
// key without needing keyboard focus.
void pressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Builds a left-button double click at a point in the widget's own coordinates, with the matching
// global position, and delivers it directly.
void doubleClick(QWidget* w, QPoint at) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override { test::resetDataFolder(); }

  // Shows the gallery the way the new-project command does and lets `act`
  // work on it while it is up.
  void run(NewLabelGallery& gallery, const std::function<void(NewLabelGallery&)>& act) {
    // The callback casts the dialog back to NewLabelGallery, so run only suits galleries; act runs
    // while the modal loop is active and is expected to end it.
    recorder.onDialog = [&](QDialog& d) { act(static_cast<NewLabelGallery&>(d)); };
    runModal(gallery);
  }

  static QString chosen(const QTreeWidget* list) {
    const auto selected = list->selectedItems();
    // Gives empty text when nothing is selected, so a comparison with a name fails instead of
    // dereferencing an empty list.
    return selected.isEmpty() ? QString() : selected.first()->text(0);
  }

  static void choose(NewLabelGallery& g, StockTab tab, const QString& name) {
    // The tab index equals the StockTab value. The name must occur exactly once in that tab's
    // list, otherwise the assertion leaves choose before anything is selected.
    g.stockTabs()->setCurrentIndex(static_cast<int>(tab));
    const auto found = g.list(tab)->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    g.list(tab)->setCurrentItem(found.first());
  }

  test::PromptRecorder recorder;
};

TEST_F(GalleryTest, FirstUseOpensOnTheBlankDocumentAndHandsOverNoValues) {
  NewLabelGallery gallery;
  EXPECT_EQ(gallery.windowTitle(), "New Label");
  EXPECT_EQ(gallery.result(), QDialog::Rejected);
  run(gallery, [](NewLabelGallery& g) {
    EXPECT_EQ(g.selectedTab(), StockTab::Custom);
    EXPECT_EQ(chosen(g.list(StockTab::Custom)), "New Document");
    EXPECT_FALSE(g.stockTabs()->isTabVisible(1));  // "Marlow Templates" never shows
    EXPECT_TRUE(g.stockTabs()->isTabVisible(2));
    EXPECT_TRUE(g.stockTabs()->isTabVisible(3));
    g.okButton()->click();
  });
  EXPECT_EQ(gallery.result(), QDialog::Accepted);
  EXPECT_FALSE(gallery.isVisible());
  EXPECT_EQ(gallery.selectedTab(), StockTab::Custom);
  // Confirming the blank document hands over ten "0" texts, and item "1" records it as the first
  // Custom entry.
  EXPECT_EQ(gallery.SelectedValues(), QStringList(10, "0"));
  EXPECT_EQ(readSetting("Templates", "LastSelectedTab"), "0");
  EXPECT_EQ(readSetting("Templates", "LastSelectedItem"), "1");
}

TEST_F(GalleryTest, RemembersTheConfirmedStockByItsSortedPosition) {
  {
    NewLabelGallery gallery;
    run(gallery, [](NewLabelGallery& g) {
      choose(g, StockTab::Redfern, "L7163");
      g.confirmChoice();
    });
    EXPECT_EQ(gallery.SelectedValues(),
              QStringList({"2", "7", "4.8", "16.2", "99", "38.1", "0", "1", "2.8", "0"}));
  }
  EXPECT_EQ(readSetting("Templates", "LastSelectedTab"), "3");
  // L7163 is 24th in the sorted Redfern list: the 19 "UP" names come first, then L7159 through
  // L7163 take positions 20 to 24.
  EXPECT_EQ(readSetting("Templates", "LastSelectedItem"), "24");

  NewLabelGallery again;
  run(again, [](NewLabelGallery& g) {
    EXPECT_EQ(g.selectedTab(), StockTab::Redfern);
    EXPECT_EQ(chosen(g.list(StockTab::Redfern)), "L7163");
    EXPECT_EQ(g.list(StockTab::Redfern)->currentItem()->text(0), "L7163");
    // The Tower list starts on its last stock.
    g.stockTabs()->setCurrentIndex(2);
    // A tab other than the remembered one opens on its last entry rather than its first.
    EXPECT_EQ(chosen(g.list(StockTab::Tower)), "CIL-W330");
  });
}

TEST_F(GalleryTest, HandsOverTheTextsOfTheChosenStock) {
  for (const test::StockSample& c : test::StockSamples()) {
    NewLabelGallery gallery;
    run(gallery, [&](NewLabelGallery& g) {
      choose(g, c.tab, c.name);
      g.confirmChoice();
    });
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
    EXPECT_EQ(gallery.selectedTab(), c.tab);
    EXPECT_EQ(gallery.SelectedValues(), c.values) << c.name;
  }
}

TEST_F(GalleryTest, DoubleClickConfirmsAndCancelWritesNothing) {
  writeSetting("Templates", "LastSelectedTab", "2");
  writeSetting("Templates", "LastSelectedItem", "3");
  {
    NewLabelGallery gallery;
    run(gallery, [](NewLabelGallery& g) {
      // Stored tab "2" and item "3" reopen Tower on its third sorted entry. CIL-W104 is the
      // seventh, which is the item stored after the double click.
      EXPECT_EQ(chosen(g.list(StockTab::Tower)), "CIL-W100");
      choose(g, StockTab::Tower, "CIL-W104");
      // A double click on the empty part of the list confirms its chosen entry.
      doubleClick(g.list(StockTab::Tower)->viewport(), QPoint(5, g.list(StockTab::Tower)->viewport()->height() - 2));
    });
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
    EXPECT_EQ(readSetting("Templates", "LastSelectedItem"), "7");
  }
  NewLabelGallery gallery;
  run(gallery, [](NewLabelGallery& g) {
    choose(g, StockTab::Redfern, "L7660");
    // Escape with a stock chosen rejects the dialog, and the settings keep tab 2 and item 7 from
    // the confirmed run above.
    pressKey(&g, Qt::Key_Escape);
  });
  EXPECT_EQ(gallery.result(), QDialog::Rejected);
  EXPECT_EQ(readSetting("Templates", "LastSelectedTab"), "2");
  EXPECT_EQ(readSetting("Templates", "LastSelectedItem"), "7");
}

TEST_F(GalleryTest, WithCancelDisabledOnlyAConfirmationEndsIt) {
  NewLabelGallery gallery;
  gallery.cancelButton()->setEnabled(false);
  run(gallery, [](NewLabelGallery& g) {
    // With cancel disabled, Escape and close() are both ignored and the dialog stays visible.
    pressKey(&g, Qt::Key_Escape);
    EXPECT_TRUE(g.isVisible());
    g.close();
    EXPECT_TRUE(g.isVisible());
    pressKey(g.list(StockTab::Custom), Qt::Key_Return);  // Enter presses OK
    EXPECT_FALSE(g.isVisible());
  });
  EXPECT_EQ(gallery.result(), QDialog::Accepted);
}

TEST_F(GalleryTest, AStoredChoiceThatNoLongerFitsFallsBackToAValidOne) {
  struct Case {
    const char* tab;
    const char* item;
    StockTab expectedTab;
    const char* expectedEntry;
  };
  // A hidden tab, an unknown tab index or text that is not a number each fall back to the blank
  // document. An item past the end of a valid tab falls back to that tab's first entry.
  const Case cases[] = {
      {"1", "1", StockTab::Custom, "New Document"},      // the hidden tab
      {"7", "2", StockTab::Custom, "New Document"},      // no such tab
      {"3", "99", StockTab::Redfern, "1 UP no border"},   // beyond the list
      {"abc", "x", StockTab::Custom, "New Document"},    // not numbers
  };
  for (const Case& c : cases) {
    writeSetting("Templates", "LastSelectedTab", c.tab);
    writeSetting("Templates", "LastSelectedItem", c.item);
    NewLabelGallery gallery;
    run(gallery, [&](NewLabelGallery& g) {
      EXPECT_EQ(g.selectedTab(), c.expectedTab) << c.tab;
      EXPECT_EQ(chosen(g.list(c.expectedTab)), c.expectedEntry) << c.tab;
      g.confirmChoice();
    });
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace lorvane
