#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

void refreshImportedRows(bool force) {
  guarded("refreshImportedRows", "MainWindow", [&] {
    if (!validDataExists()) return;
    QString message;
    if (importRows(ImportProgress::Hidden, message, force, false) == ImportResult::Imported) return;
    if (!message.isEmpty()) showMessageBox(MessagePrefix(11) + message, MessageButtons::OK, MessageIcon::Information);
    if (dataSourceHooks().showConnectionDialog) dataSourceHooks().showConnectionDialog();
  });
}

void refreshImportNow() {
  SetScreenMousePointer(MousePointer::Hourglass);
  QString message;
  importRows(ImportProgress::Hidden, message, true, false);
  SetScreenMousePointer(MousePointer::Default);
  if (!message.isEmpty()) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace lorvane
