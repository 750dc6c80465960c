/*
 * Checks what the designer relies on from each property dialog. The three item dialogs must be
 * ItemSettingsLoaders. Each must still be Rejected after loading and after reject(), and become
 * Accepted when the child named "okButton" is clicked. The label dialog, built from LabelControls
 * over a LabelSurface, must go from Rejected to Accepted on OK. No error report may be raised
 * along the way.
 */
#include <QLineEdit>
#include <QPushButton>

#include "DialogFixture.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/LabelPropertiesDialog.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "items/BarcodeItem.h"
#include "items/ItemSettingsLoader.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"

namespace lorvane {
namespace {

using DesignerContractTest = test::DialogFixture;

// The designer fills an item's dialog through its loadItemSettings and reads
// its result: Accepted after OK; Esc closes it as Rejected.
TEST_F(DesignerContractTest, LoadSettingsByNameAndResult) {
  BarcodeItem barcode;
  barcode.setBarcodeType(Symbology::Code128B);
  barcode.setValueTexts("A", "A");
  TextItem text;
  PictureItem picture;
  picture.setPictureLocation("/nowhere/a.gif");
  BarcodePropertiesDialog bd(barcode);
  bd.setServices(services);
  TextPropertiesDialog td(text);
  td.setServices(services);
  PicturePropertiesDialog pd(picture);
  pd.setServices(services);
  // Handled through QDialog pointers only, so nothing beyond the shared contract is used.
  for (QDialog* d : std::initializer_list<QDialog*>{&bd, &td, &pd}) {
    auto* loader = dynamic_cast<ItemSettingsLoader*>(d);
    ASSERT_NE(loader, nullptr) << d->objectName().toStdString();
    loader->loadItemSettings();
    EXPECT_EQ(d->result(), QDialog::Rejected) << d->objectName().toStdString();
    d->reject();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Looked up by object name, so each dialog has to name its OK button "okButton".
    d->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(d->result(), QDialog::Accepted) << d->objectName().toStdString();
  }
  // The path reaches the file box unchanged even though no such file exists.
  EXPECT_EQ(pd.pictureFileBox()->text(), "/nowhere/a.gif");

  LabelSurface label;
  label.setLabelShape(LabelShapeKind::RoundCorners);
  label.setCopiesValue("2");
  LabelPropertiesDialog ld(std::make_unique<LabelControls<LabelSurface, LabelOutline>>(label, nullptr, nullptr), nullptr,
                           services);
  EXPECT_EQ(ld.result(), QDialog::Rejected);
  ld.okButton()->click();
  EXPECT_EQ(ld.result(), QDialog::Accepted);
  EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
}  // namespace lorvane
