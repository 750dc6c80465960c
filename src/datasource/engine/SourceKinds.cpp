/*
 * Holds one constant row per connection kind and the two lookups over that table. Two compile-time
 * checks guard the table. Every kind must sit at the index of its number. A row must have a
 * non-empty fileWord exactly when dataSourceIsFile is set. sourceKind indexes the array directly
 * by the kind's number and answers nullptr past its end.
 */
#include "datasource/engine/SourceKinds.h"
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
     .dataSourceIsFile = true,
     .fileWord = "Text file"},
    {.kind = ConnectionKind::Workbook,
     .listCache = table::kFillSheetNamesCombo,
     .import = &importWorkbook,
     .missingFileWarning = "Unable to find your data source, please make sure it exists : ",
     .keepsTableQuotes = true,
     .dataSourceIsFile = true,
     .fileWord = "Excel workbook"},
    {.kind = ConnectionKind::Access,
     .listCache = table::kFillAccessTablesAndQueriesCombo,
     .import = &importAccess,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = true,
     .fileWord = "Access database"},
    {.kind = ConnectionKind::Odbc,
     .listCache = table::kFillDSNTableNamesCombo,
     .import = &importOdbc,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = false,
     .fileWord = nullptr},
}};
static_assert(eachKindAtItsNumber(kRows), "Each connection kind needs its row here, at its number");

// A kind read from a file has the word the consent window names its file by,
// and only such a kind.
constexpr bool eachFileHasItsWord() {
  for (const SourceKindRow& row : kRows)
    if (row.dataSourceIsFile != (row.fileWord != nullptr && row.fileWord[0] != '\0')) return false;
  return true;
}
static_assert(eachFileHasItsWord(), "Each kind read from a file needs its fileWord here (and no other kind has one)");

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const SourceKindRow> sourceKinds() { return kRows; }

const SourceKindRow* sourceKind(ConnectionKind kind) {
  const auto number = static_cast<size_t>(kind);
  return number < kRows.size() ? &kRows[number] : nullptr;
}

}  // namespace lorvane
