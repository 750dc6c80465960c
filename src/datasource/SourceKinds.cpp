#include "datasource/SourceKinds.h"
#include <array>
#include "datasource/SourceTabs.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const std::array<SourceKindRow, 4> kRows{{
    {ConnectionKind::TextFile, "Text File", nullptr, &importTextFile, true, &makeSourceTab<TextFileTab>},
    {ConnectionKind::Workbook, "MS Excel", table::kFillSheetNamesCombo, &importWorkbook, true,
     &makeSourceTab<WorkbookTab>},
    {ConnectionKind::Access, "MS Access 97-2003", table::kFillAccessTablesAndQueriesCombo, &importAccess, true,
     &makeSourceTab<AccessTab>},
    {ConnectionKind::Odbc, "ODBC / DSN", table::kFillDSNTableNamesCombo, &importOdbc, false,
     &makeSourceTab<OdbcTab>},
}};

}  // namespace

std::span<const SourceKindRow> sourceKinds() { return kRows; }

const SourceKindRow* sourceKind(ConnectionKind kind) {
  for (const SourceKindRow& row : kRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace lorvane
