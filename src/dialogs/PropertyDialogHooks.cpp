/*
 * Resolves each dialog service to the override held in PropertyDialogServices or, when that is
 * unset or services is null, to the program's own window, with the project's database as the
 * connection.
 */
#include "dialogs/PropertyDialogHooks.h"

#include <QColorDialog>
#include <QStringList>

#include "datasource/engine/FieldLists.h"
#include "sourcewindows/DataSourceDialog.h"
#include "sourcewindows/ColumnPreview.h"
#include "items/ItemWidget.h"
#include "platform/Colours.h"
#include "store/Project.h"

namespace lorvane {

Database* projectConnection(const PropertyDialogServices* services) {
  // Null when either services or its project is missing.
  return services && services->project ? services->project->database() : nullptr;
}

Database& openProjectConnection(const PropertyDialogServices* services) {
  return requireOpen(projectConnection(services));
}

bool offerConnectionDialog(const PropertyDialogServices* services, QWidget* parent) {
  if (services && services->showConnectionDialog) return services->showConnectionDialog(parent);
  // Without services, the fallback gets no change callback.
  return showDataSourceDialog(projectConnection(services), parent,
                              services ? services->markProjectChanged : std::function<void()>());
}

void showColumnPreview(const PropertyDialogServices* services, QWidget* dialog, QWidget* button,
                       const QString& column) {
  if (services && services->showColumnPreview)
    services->showColumnPreview(dialog, button, column);
  else
    previewColumnValues(projectConnection(services), dialog, button, column);
}

qint32 chooseColor(const PropertyDialogServices* services, QWidget* parent, qint32 initial) {
  if (services && services->chooseColor) return services->chooseColor(parent, initial);
  const QColor chosen = QColorDialog::getColor(ColourFromBgr(initial), parent);
  // An invalid colour means the chooser was cancelled, so the initial value is kept.
  if (!chosen.isValid()) return initial;
  // Packs as 0x00BBGGRR: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
  return static_cast<qint32>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

int readColumnNames(const PropertyDialogServices* services, QStringList& names, bool rereadColumns, bool noMessages) {
  QStringList fields;
  bool failed = false;
  const ImportResult result = readFieldList(projectConnection(services), fields, rereadColumns, failed, noMessages);
  // Cleared whatever the result, so a failed read leaves no names; empty field names are skipped.
  names.clear();
  if (result == ImportResult::Imported)
    for (const QString& f : fields)
      if (!f.isEmpty()) names << f;
  return static_cast<int>(result);
}

}  // namespace lorvane
