#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/engine/ImportedRowsPreview.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

class ImportedRowsPreviewTest : public test::ImportFixture {};

// A column's name comes from the source's header: quotes in it stay part
// of the name and cannot end it.
TEST_F(ImportedRowsPreviewTest, ASourceColumnNameIsOnlyAName) {
  const QString path = file("s.csv");
  test::WriteBytes(path, "\"Say \"\"hi\"\"\",Other\nA,x\nB,y\nC,z\n");
  connect(textSource(path, ",", true));
  ASSERT_EQ(import(), 1);
  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" = 1)");

  EXPECT_EQ(firstMarkedValues(project.db, "DataSource", "say \"HI\"", 5), (QVariantList{"B", "C"}));
  EXPECT_EQ(firstMarkedValues(project.db, "DataSource", "Say \"hi\"", 1), QVariantList{"B"});
  EXPECT_THROW(firstMarkedValues(project.db, "DataSource", R"(Other" FROM "DataSource" --)", 5), AppError);
}

}  // namespace
}  // namespace lorvane
