#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

void refreshImportedRows(Database* projectDb, bool force, const std::function<void()>& openConnectionDialog) {
  guarded("refreshImportedRows", "MainWindow", [&] {
    if (!validDataExists(projectDb)) return;
    QString message;
    bool shown = false;
    if (importRows(projectDb, ImportProgress::Hidden, message, force, false, &shown) == ImportResult::Imported) return;
    if (!shown && !message.isEmpty()) showMessageBox(MessagePrefix(11) + message, MessageButtons::OK, MessageIcon::Information);
    if (openConnectionDialog) openConnectionDialog();
  });
}

void refreshImportNow(Database* projectDb) {
  SetScreenMousePointer(MousePointer::Hourglass);
  QString message;
  bool shown = false;
  importRows(projectDb, ImportProgress::Hidden, message, true, false, &shown);
  SetScreenMousePointer(MousePointer::Default);
  if (!shown && !message.isEmpty()) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace lorvane
