#include "dialogs/PropertyDialogHooks.h"

#include <QColorDialog>
#include <QStringList>

#include "datasource/FieldLists.h"
#include "datasource/DataSourceDialog.h"
#include "datasource/ColumnPreview.h"
#include "items/ItemWidget.h"

namespace lorvane {

PropertyDialogHooks& propertyDialogHooks() {
  static PropertyDialogHooks hooks;
  return hooks;
}

bool offerConnectionDialog(QWidget* parent) {
  auto& hook = propertyDialogHooks().showConnectionDialog;
  if (hook) return hook(parent);
  return showDataSourceDialog(parent);
}

void showColumnPreview(QWidget* dialog, QWidget* button, const QString& column) {
  auto& hook = propertyDialogHooks().showColumnPreview;
  if (hook)
    hook(dialog, button, column);
  else
    previewColumnValues(dialog, button, column);
}

qint32 chooseColor(QWidget* parent, qint32 initial) {
  auto& hook = propertyDialogHooks().chooseColor;
  if (hook) return hook(parent, initial);
  const QColor chosen = QColorDialog::getColor(ColorFromBgr(initial), parent);
  if (!chosen.isValid()) return initial;
  return static_cast<qint32>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

int readColumnNames(QStringList& names, bool rereadColumns, bool noMessages) {
  QStringList fields;
  bool failed = false;
  const ImportResult result = readFieldList(fields, rereadColumns, failed, noMessages);
  names.clear();
  if (result == ImportResult::Imported)
    for (const QString& f : fields)
      if (!f.isEmpty()) names << f;
  return static_cast<int>(result);
}

}  // namespace lorvane
