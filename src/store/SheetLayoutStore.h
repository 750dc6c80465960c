#pragma once

#include <QStringList>
#include <optional>

#include "store/DesignValues.h"

namespace lorvane {

class Database;

// The sheet layout of the project: the first row of "Page Layout"; nothing
// when the table has none. Values left empty read as 0; marginsStored tells
// whether both margins were there. Throws AppError when the table lacks one
// of its columns.
std::optional<SheetLayoutValues> readSheetLayout(Database& db);
// As readSheetLayout, for a damaged table that may lack columns: a column it
// lacks reads as 0 and is named in `missing`.
std::optional<SheetLayoutValues> readSheetLayout(Database& db, QStringList& missing);

// Whether the project has its sheet layout row.
bool hasSheetLayout(Database& db);

// Adds the sheet layout row with these values.
void addSheetLayout(Database& db, const SheetLayoutValues& layout);

// Page setup's OK: the orientation (unless keepOrientation), margins,
// spacings, rows and columns of the sheet layout row, in one transaction.
// True when a stored value changed.
bool saveSheetSetup(Database& db, const SheetLayoutValues& layout, bool keepOrientation);

// The printing positions of the first and last label.
void setStartLabel(Database& db, qint64 position);
void setEndLabel(Database& db, qint64 position);
// Back to the whole sheet: first position 1, no last position.
void clearPrintingPositions(Database& db);

}  // namespace lorvane
