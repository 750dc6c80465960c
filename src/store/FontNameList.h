#pragma once

#include <QStringList>

namespace lorvane {

class Database;

// The font families the project lists in "Font Names", in stored order.
// Throws AppError 3078 when the project has no such table.
QStringList storedFontNames(Database& db);

// Replaces the project's font list with `names`, in one transaction.
void storeFontNames(Database& db, const QStringList& names);

}  // namespace lorvane
