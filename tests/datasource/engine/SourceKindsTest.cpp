#include <gtest/gtest.h>

#include <QString>

#include "datasource/engine/SourceKinds.h"
#include "sourcewindows/SourceTab.h"
#include "store/ProjectSchema.h"

namespace lorvane {
namespace {

struct Expected {
  ConnectionKind kind;
  int stored;  // "Connection Type"
  const char* listCache;
  bool file;
  const char* fileWord;  // in the window that asks to read the file
};

// Every kind there is; a kind added to ConnectionKind belongs here too.
const Expected kKinds[] = {
    {ConnectionKind::TextFile, 0, nullptr, true, "Text file"},
    {ConnectionKind::Workbook, 1, table::kFillSheetNamesCombo, true, "Excel workbook"},
    {ConnectionKind::Access, 2, table::kFillAccessTablesAndQueriesCombo, true, "Access database"},
    {ConnectionKind::Odbc, 3, table::kFillDSNTableNamesCombo, false, ""},
};

TEST(SourceKinds, EachKindHasExactlyOneRowWithItsStoredNumberCacheImporterAndWord) {
  EXPECT_EQ(sourceKinds().size(), std::size(kKinds));
  for (const Expected& e : kKinds) {
    SCOPED_TRACE(e.stored);
    EXPECT_EQ(static_cast<int>(e.kind), e.stored);
    int rows = 0;
    for (const SourceKindRow& row : sourceKinds())
      if (row.kind == e.kind) ++rows;
    EXPECT_EQ(rows, 1);
    const SourceKindRow* row = sourceKind(e.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(QString::fromLatin1(row->listCache), QString::fromLatin1(e.listCache));
    EXPECT_EQ(row->dataSourceIsFile, e.file);
    EXPECT_EQ(QString::fromUtf8(row->fileWord), QString::fromUtf8(e.fileWord));
    EXPECT_NE(row->import, nullptr);
  }
  EXPECT_EQ(sourceKind(static_cast<ConnectionKind>(kConnectionKinds)), nullptr);
  EXPECT_EQ(sourceKind(static_cast<ConnectionKind>(-1)), nullptr);
}

// The connection dialog has one page for each kind, in the kinds' order.
TEST(SourceKinds, EachKindHasOneConnectionDialogPageInTheKindsOrder) {
  ASSERT_EQ(sourceTabs().size(), sourceKinds().size());
  for (size_t i = 0; i < sourceTabs().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sourceTabs()[i].kind, sourceKinds()[i].kind);
    EXPECT_NE(sourceTabs()[i].make, nullptr);
    EXPECT_NE(QString::fromLatin1(sourceTabs()[i].title), QString());
  }
}

}  // namespace
}  // namespace lorvane
