/*
 * Holds one fixed row per connection kind and looks a row up by the kind's number. Each row gives
 * the kind's import function, its listCache entry (null for text files), its missing-file warning
 * and two flags. The static_assert checks at compile time that each row sits at the index of its
 * kind, so sourceKind can index the array directly.
 */
#include "datasource/SourceKinds.h"
#include <array>
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// One row for each kind, at its number.
constexpr std::array<SourceKindRow, kConnectionKinds> kRows{{
    {.kind = ConnectionKind::TextFile,
     .listCache = nullptr,
     .import = &importTextFile,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = false,
     .dataSourceIsFile = true},
    {.kind = ConnectionKind::Workbook,
     .listCache = table::kFillSheetNamesCombo,
     .import = &importWorkbook,
     .missingFileWarning = "Unable to find your data source, please make sure it exists : ",
     .keepsTableQuotes = true,
     .dataSourceIsFile = true},
    {.kind = ConnectionKind::Access,
     .listCache = table::kFillAccessTablesAndQueriesCombo,
     .import = &importAccess,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = true},
    {.kind = ConnectionKind::Odbc,
     .listCache = table::kFillDSNTableNamesCombo,
     .import = &importOdbc,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = false},
}};
static_assert(eachKindAtItsNumber(kRows), "Each connection kind needs its row here, at its number");

}  // namespace

std::span<const SourceKindRow> sourceKinds() { return kRows; }

const SourceKindRow* sourceKind(ConnectionKind kind) {
  // The enum value is the index, and an out-of-range value gives null rather than reading past the
  // table.
  const auto number = static_cast<size_t>(kind);
  return number < kRows.size() ? &kRows[number] : nullptr;
}

}  // namespace lorvane
