#pragma once

#include <functional>

namespace lorvane {

class Database;
struct ImportOutcome;

// Each of these shows its messages and the busy pointer in the windows the
// program installed (platform/UserWindows.h); without them nothing shows.

// Shows an import's own messages in their order, then which values came in
// empty and whatever else the import has to tell of the rows (unless
// `noticeShown`, as the connection dialog's status line shows it); true
// when there was a message of the import's own, and the caller then adds
// no message of its own for the failure.
bool showImportMessages(const ImportOutcome& outcome, bool noticeShown = false);

// Before the print preview and a scan-to-print: when the design takes data
// from the imported rows, import again (unless the connection does not
// refresh by itself and `force` is false). A failed import is shown
// as "(11) - " & message and `openConnectionDialog` (when given) opens the
// connection dialog so that the user can mend the source; the caller then
// goes on with whatever rows there are.
void refreshImportedRows(Database* projectDb, bool force, const std::function<void()>& openConnectionDialog = {});

// The main window's "Refresh Data" button: a forced import; its message, if
// any, is shown as it stands. True when the rows were imported (not when
// the user did not allow the source: the project is as it was).
bool refreshImportNow(Database* projectDb);

}  // namespace lorvane
