#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

void RefreshImport(bool force) {
  try {
    if (!ValidDataExists()) return;
    QString message;
    if (GetDataFromSource(QString(), message, force, false) == 1) return;
    if (!message.isEmpty()) showMessageBox(MessagePrefix(11) + message, MessageButtons::OK, MessageIcon::Information);
    if (dataSourceHooks().showConnectionDialog) dataSourceHooks().showConnectionDialog();
  } catch (...) {
    ReportError("RefreshImport", "MainWindow");
  }
}

void refreshImportNow() {
  SetScreenMousePointer(MousePointer::Hourglass);
  QString message;
  GetDataFromSource("MainWindow", message, true, false);
  SetScreenMousePointer(MousePointer::Default);
  if (!message.isEmpty()) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace lorvane
