/*
 * Imports the project's rows again and shows what the import reports. The preview path may skip
 * the import by the connection's own setting and offers the connection dialog when no rows came
 * in; the button path always imports and returns whether rows changed.
 */
#include "datasource/engine/Refresh.h"

#include "datasource/engine/DataImport.h"
#include "datasource/engine/FieldLists.h"
#include "platform/UserWindows.h"
#include "base/ErrorReporter.h"

namespace lorvane {

bool showImportMessages(const ImportOutcome& outcome, bool noticeShown) {
  for (const Failure& message : outcome.messages) showFailure(message);
  if (!noticeShown && !outcome.notice.isEmpty())
    showFailure(messageFailure(outcome.notice));
  // Only the import's own messages count here, not the notice, so a caller may still show the
  // reason.
  return !outcome.messages.empty();
}

void refreshImportedRows(Database* projectDb, bool force, const std::function<void()>& openConnectionDialog) {
  guarded("refreshImportedRows", "MainWindow", [&] {
    if (!validDataExists(projectDb)) return;
    const ImportWhen when = force ? ImportWhen::Always : ImportWhen::IfAutoRefresh;
    const ImportOutcome outcome = importRows(projectDb, ImportProgress::Hidden, when, ImportErrors::Told);
    const bool told = showImportMessages(outcome);
    // Any outcome that did not import goes on to the reason and then the connection dialog.
    if (outcome.imported()) return;
    if (!told && !outcome.reason.isEmpty())
      showFailure(messageFailure(MessagePrefix(11) + outcome.reason));
    if (openConnectionDialog) openConnectionDialog();
  });
}

bool refreshImportNow(Database* projectDb) {
  showBusyPointer(true);
  const ImportOutcome outcome = importRows(projectDb, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  const bool told = showImportMessages(outcome);
  showBusyPointer(false);
  // The reason shows only when the import gave no message of its own, and without the (11) prefix.
  if (!told && !outcome.reason.isEmpty())
    showFailure(messageFailure(outcome.reason));
  return outcome.changedRows();
}

}  // namespace lorvane
