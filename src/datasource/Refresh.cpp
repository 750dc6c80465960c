#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/ScreenPointer.h"

namespace lorvane {

void refreshImportedRows(bool force, const std::function<void()>& openConnectionDialog) {
  guarded("refreshImportedRows", "MainWindow", [&] {
    if (!validDataExists()) return;
    QString message;
    bool shown = false;
    if (importRows(ImportProgress::Hidden, message, force, false, &shown) == ImportResult::Imported) return;
    if (!shown && !message.isEmpty()) showMessageBox(MessagePrefix(11) + message, MessageButtons::OK, MessageIcon::Information);
    if (openConnectionDialog) openConnectionDialog();
  });
}

void refreshImportNow() {
  SetScreenMousePointer(MousePointer::Hourglass);
  QString message;
  bool shown = false;
  importRows(ImportProgress::Hidden, message, true, false, &shown);
  SetScreenMousePointer(MousePointer::Default);
  if (!shown && !message.isEmpty()) showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace lorvane
