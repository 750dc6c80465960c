/*
 * Drives the running program end to end: it adds a barcode, double-clicks it to open its
 * properties dialog and fills the value with sixty sevens. It then clicks the help icon the item
 * shows. One onDialog handler serves both dialogs and tells them apart by type, so the order of
 * clicks decides which branch runs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "AssembledProgram.h"
#include "DialogInput.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "support/DesignerItems.h"
#include "items/BarcodeItem.h"
#include "web/HelpDialog.h"
#include "web/HelpIcon.h"

namespace lorvane {
namespace {

// A barcode too narrow for its value shows the "?" over the label; clicked,
// it opens the help window with the reason.
TEST(BarcodeHelp, TheQuestionMarkOnATooSmallBarcodeShowsWhy) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  frame.resize(1100, 800);
  QTest::mouseClick(frame.addBarcodeButton(), Qt::LeftButton);
  BarcodeItem* item = test::designerItem<BarcodeItem>(*program.designer(), 1);
  ASSERT_NE(item, nullptr);

  QStringList helpShown;
  // HelpDialog's text is recorded and the dialog rejected so the test can go on. Any other dialog
  // must be the barcode's properties dialog, since the reference dynamic_cast throws std::bad_cast
  // otherwise.
  program.onDialog = [&](QDialog& d) {
    if (auto* help = dynamic_cast<HelpDialog*>(&d)) {
      helpShown << help->helpTextBox->toPlainText();
      d.reject();
      return;
    }
    auto& b = dynamic_cast<BarcodePropertiesDialog&>(d);
    QApplication::setActiveWindow(&b);
    test::clickTab(b.findChild<QTabWidget*>(), BarcodePropertiesDialog::SourceTab);
    QTest::mouseClick(b.valueBox(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), b.valueBox());
    QTest::keyClick(b.valueBox(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A first, so the sixty digits replace the current value rather than add to it. This
    // overfull value is what the later errorShown check relies on.
    QTest::keyClicks(b.valueBox(), QString(60, QLatin1Char('7')));
    QTest::keyClick(b.valueBox(), Qt::Key_Return);
  };
  QTest::mouseDClick(frame.windowHandle(), Qt::LeftButton, {}, item->mapTo(&frame, item->rect().center()));

  item = test::designerItem<BarcodeItem>(*program.designer(), 1);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->errorShown());
  EXPECT_EQ(item->errorCaption(), "Barcode too Small");
  auto* icon = item->findChild<HelpIcon*>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->size(), QSize(18, 18));

  // The click lands on the icon's centre, mapped into the frame, and opens HelpDialog. Exactly one
  // recorded text shows one click opened one window.
  QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, icon->mapTo(&frame, icon->rect().center()));
  ASSERT_EQ(helpShown.size(), 1);
  EXPECT_EQ(helpShown.first(),
            "The Barcode is too Small for the amount of data to display, try to increase the size of the barcode or "
            "select another barcode type that can support a larger amount of data.");
  program.stop();
}

}  // namespace
}  // namespace lorvane
