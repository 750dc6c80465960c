#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include "DialogFixture.h"
#include "dialogs/frmBarcodeProperties.h"
#include "dialogs/frmLabelProperties.h"
#include "dialogs/frmPictureProperties.h"
#include "dialogs/frmTextProperties.h"
#include "items/BarcodeItem.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"

namespace lorvane {
namespace {

using DesignerContractTest = test::DialogFixture;

// The designer fills a dialog by calling LoadSettings by name and reads
// the result through the Tag property; Esc hides without a result.
TEST_F(DesignerContractTest, LoadSettingsAndTagByName) {
  BarcodeItem barcode;
  barcode.setBarcodeType(10);
  barcode.setTrueCaption("A", "A");
  TextItem text;
  PictureItem picture;
  picture.setPictureLocation("/nowhere/a.gif");
  frmBarcodeProperties bd(barcode);
  frmTextProperties td(text);
  frmPictureProperties pd(picture);
  for (QDialog* d : std::initializer_list<QDialog*>{&bd, &td, &pd}) {
    EXPECT_TRUE(QMetaObject::invokeMethod(d, "LoadSettings", Qt::DirectConnection)) << d->objectName().toStdString();
    EXPECT_EQ(d->property("Tag").toString(), "") << d->objectName().toStdString();
    d->reject();
    EXPECT_EQ(d->property("Tag").toString(), "");
    d->findChild<QPushButton*>("cmdApply")->click();
    EXPECT_EQ(d->property("Tag").toString(), "1") << d->objectName().toStdString();
  }
  EXPECT_EQ(pd.txtTextFileLocation()->text(), "/nowhere/a.gif");

  LabelSurface label;
  label.setLabelShape(1);
  label.setPrintUnitQTYValue("2");
  frmLabelProperties ld(std::make_unique<LabelControls<LabelSurface, LabelOutline>>(label, nullptr, nullptr));
  EXPECT_EQ(ld.property("Tag").toString(), "");
  ld.cmdApply()->click();
  EXPECT_EQ(ld.property("Tag").toString(), "1");
  EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
}  // namespace lorvane
