#pragma once

#include <QString>
#include <functional>

#include "datasource/engine/DataImport.h"

namespace lorvane {

class Database;
class ImportStop;

// Where a run beside the window writes its row count: the connection
// dialog's status line.
using StatusLine = std::function<void(const QString&)>;

// Runs `body` on a thread of its own, with a connection of its own to the
// project's file, while the window's thread waits for it with its events
// running: the windows keep painting (and may read the project, which
// shows its rows from before until the new ones are in), the connection
// dialog's status line counts the rows (when `toDialog`), and the progress
// window the window layer shows (UserWindows) may stop the import: `body`
// is handed the run's stop request. Exceptions of `body` come out here.
// Without an application, when not called on its thread, or when no second
// connection can be opened, `body` runs right here on the project's own
// connection, with no stop request, and the window waits.
ImportResult runBesideWindow(Database& project, bool toDialog, const StatusLine& line,
                             const std::function<ImportResult(Database&, ImportStop*)>& body);

}  // namespace lorvane
