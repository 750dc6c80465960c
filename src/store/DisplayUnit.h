#pragma once

#include <QString>

#include "platform/Outcome.h"

namespace lorvane {

class Database;
class ViewSettings;

// Loads the project's active display unit into `view`; the designer ticks its
// Units command from it. With no active row nothing changes; a Value that is
// not a number gives "mm" and 56.7. A failure changes nothing and comes
// back for the window to show.
Done SetUnits(Database& db, ViewSettings& view);

// Makes the named unit ("mm" or "in") the active one, remembers it as the
// user's choice and loads it into `view`. When no row has that name, no row
// is active afterwards and the unit in force stays. A failure comes back
// for the window to show.
Done UpdateUnits(Database& db, ViewSettings& view, const QString& unitName);

// For a project without an active unit: activates the unit of the user's
// last choice (setting "Units"/"Default", "mm" when missing). Returns true
// when it had to. Throws AppError on a database error (the caller reports).
bool ActivateDefaultUnit(Database& db);

}  // namespace lorvane
