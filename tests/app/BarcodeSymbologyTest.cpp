#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "AssembledProgram.h"
#include "DialogInput.h"
#include "windowkit/ConfirmBox.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "support/DesignerItems.h"
#include "items/BarcodeItem.h"

namespace lorvane {
namespace {

// An EAN-8 typed with its check digit, chosen and typed in the barcode's
// dialog, is drawn as the EAN-8 of its seven digits.
TEST(BarcodeSymbology, AnEan8TypedWithItsCheckDigitIsDrawnAsAnEan8) {
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  frame.resize(1100, 800);
  QTest::mouseClick(frame.addBarcodeButton(), Qt::LeftButton);
  BarcodeItem* item = test::designerItem<BarcodeItem>(*program.designer(), 1);
  ASSERT_NE(item, nullptr);

  QStringList asked;
  program.onDialog = [&](QDialog& d) {
    if (auto* box = dynamic_cast<ConfirmBox*>(&d)) {
      asked << box->messageView()->toPlainText();
      QTest::mouseClick(box->okButton(), Qt::LeftButton);
      return;
    }
    auto& b = dynamic_cast<BarcodePropertiesDialog&>(d);
    // The dialog takes the keyboard as a modal window does.
    QApplication::setActiveWindow(&b);
    b.symbologyBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(b.symbologyBox(), "EAN-8");
    ASSERT_EQ(b.symbologyBox()->currentText(), "EAN-8");
    test::clickTab(b.findChild<QTabWidget*>(), BarcodePropertiesDialog::SourceTab);
    QTest::mouseClick(b.valueBox(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), b.valueBox());
    QTest::keyClick(b.valueBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(b.valueBox(), "12345670");
    QTest::keyClick(b.valueBox(), Qt::Key_Return);
  };
  QTest::mouseDClick(frame.windowHandle(), Qt::LeftButton, {}, item->mapTo(&frame, item->rect().center()));

  // Eight characters break the dialog's rule of seven digits; the user keeps them.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.first().contains("EAN-8 : Must contain a 7 digit numerical value."));
  item = test::designerItem<BarcodeItem>(*program.designer(), 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->barcodeType(), 1);
  EXPECT_EQ(item->Caption(), "12345670");
  BarcodeEngine sevenDigits;
  sevenDigits.setSettings({.symbology = Symbology::Ean8});
  sevenDigits.setText("1234567");
  EXPECT_EQ(item->engine().MinimumWidthPixels(), sevenDigits.MinimumWidthPixels());
  EXPECT_FALSE(item->errorShown());
  program.stop();
}

}  // namespace
}  // namespace lorvane
