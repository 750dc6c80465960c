#include "datasource/SourceKinds.h"
#include <array>
#include "datasource/SourceTabs.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const std::array<SourceKindRow, 4> kRows{{
    {.kind = ConnectionKind::TextFile,
     .tabTitle = "Text File",
     .listCache = nullptr,
     .import = &importTextFile,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = false,
     .dataSourceIsFile = true,
     .makeTab = &makeSourceTab<TextFileTab>},
    {.kind = ConnectionKind::Workbook,
     .tabTitle = "MS Excel",
     .listCache = table::kFillSheetNamesCombo,
     .import = &importWorkbook,
     .missingFileWarning = "Unable to find your data source, please make sure it exists : ",
     .keepsTableQuotes = false,
     .dataSourceIsFile = true,
     .makeTab = &makeSourceTab<WorkbookTab>},
    {.kind = ConnectionKind::Access,
     .tabTitle = "MS Access 97-2003",
     .listCache = table::kFillAccessTablesAndQueriesCombo,
     .import = &importAccess,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = true,
     .makeTab = &makeSourceTab<AccessTab>},
    {.kind = ConnectionKind::Odbc,
     .tabTitle = "ODBC / DSN",
     .listCache = table::kFillDSNTableNamesCombo,
     .import = &importOdbc,
     .missingFileWarning = nullptr,
     .keepsTableQuotes = true,
     .dataSourceIsFile = false,
     .makeTab = &makeSourceTab<OdbcTab>},
}};

}  // namespace

std::span<const SourceKindRow> sourceKinds() { return kRows; }

const SourceKindRow* sourceKind(ConnectionKind kind) {
  for (const SourceKindRow& row : kRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace lorvane
