#include "datasource/SourceKinds.h"
#include <array>
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const std::array<SourceKindRow, 4> kRows{{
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
     .keepsTableQuotes = false,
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

}  // namespace

std::span<const SourceKindRow> sourceKinds() { return kRows; }

const SourceKindRow* sourceKind(ConnectionKind kind) {
  for (const SourceKindRow& row : kRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace lorvane
