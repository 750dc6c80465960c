#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

void RefreshImport(bool bFoceRefresh) {
  try {
    if (!ValidDataExists()) return;
    QString message;
    if (GetDataFromSource(QString(), message, bFoceRefresh, false) == 1) return;
    if (!message.isEmpty()) showMessageBox(MessagePrefix(11) + message, MessageButtons::OK, MessageIcon::Information);
    if (dataSourceHooks().showConnectionDialog) dataSourceHooks().showConnectionDialog();
  } catch (...) {
    ReportError("RefreshImport", "frmLabelFrame");
  }
}

void cmdRefresh_Click() {
  SetScreenMousePointer(MousePointer::Hourglass);
  QString message;
  GetDataFromSource("frmLabelFrame", message, true, false);
  SetScreenMousePointer(MousePointer::Default);
  if (!message.isEmpty()) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace lorvane
