/*
 * Makes OK and Cancel buttons owned by the dialog, plus a row whose leading stretch pushes them
 * right; the caller must add the parentless layout itself.
 */
#include "windowkit/OkCancelRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace lorvane {

OkCancelRow makeOkCancelRow(QWidget* dialog) {
  auto* ok = new QPushButton("OK", dialog);
  ok->setObjectName("okButton");
  ok->setDefault(true);
  ok->setAutoDefault(true);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName("cancelButton");
  cancel->setAutoDefault(false);
  auto* layout = new QHBoxLayout;
  layout->addStretch();
  layout->addWidget(ok);
  layout->addWidget(cancel);
  return {ok, cancel, layout};
}

}  // namespace lorvane
