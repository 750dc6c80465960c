/*
 * Runs a row import on the project database and reports it to the user. Failures and the notice go
 * through showImportMessages, and each caller shows the outcome's reason only when no failure was
 * shown. refreshImportedRows honours auto-refresh unless forced, and opens the connection dialog
 * when nothing was imported. refreshImportNow always imports, under an hourglass pointer.
 */
#include "datasource/Refresh.h"

#include "datasource/DataImport.h"
#include "datasource/FieldLists.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "windowkit/ScreenPointer.h"

namespace lorvane {

// Returns true when at least one failure was shown, so that callers skip their own reason message;
// the notice is left out when the caller says it was already shown.
bool showImportMessages(const ImportOutcome& outcome, bool noticeShown) {
  for (const Failure& message : outcome.messages) showFailure(message);
  if (!noticeShown && !outcome.notice.isEmpty())
    showMessageBox(outcome.notice, MessageButtons::OK, MessageIcon::Information);
  return !outcome.messages.empty();
}

void refreshImportedRows(Database* projectDb, bool force, const std::function<void()>& openConnectionDialog) {
  guarded("refreshImportedRows", "MainWindow", [&] {
    if (!validDataExists(projectDb)) return;
    const ImportWhen when = force ? ImportWhen::Always : ImportWhen::IfAutoRefresh;
    const ImportOutcome outcome = importRows(projectDb, ImportProgress::Hidden, when, ImportErrors::Told);
    const bool told = showImportMessages(outcome);
    if (outcome.imported()) return;
    if (!told && !outcome.reason.isEmpty())
      showMessageBox(MessagePrefix(11) + outcome.reason, MessageButtons::OK, MessageIcon::Information);
    // Reached whenever the outcome reports no import, after any message above.
    if (openConnectionDialog) openConnectionDialog();
  });
}

bool refreshImportNow(Database* projectDb) {
  SetScreenMousePointer(MousePointer::Hourglass);
  const ImportOutcome outcome = importRows(projectDb, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  const bool told = showImportMessages(outcome);
  SetScreenMousePointer(MousePointer::Default);
  if (!told && !outcome.reason.isEmpty())
    showMessageBox(outcome.reason, MessageButtons::OK, MessageIcon::Information);
  return outcome.changedRows();
}

}  // namespace lorvane
