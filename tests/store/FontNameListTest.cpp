/*
 * Checks that storing font names replaces the whole stored list rather than adding to it. It also
 * checks that reading from a project whose "Font Names" table was dropped throws AppError number
 * 3078.
 */
#include "store/FontNameList.h"

#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

TEST(FontNameList, StoringReplacesTheListAndAProjectWithoutTheTableIsAnError) {
  test::ProjectCopy project;
  storeFontNames(project.db, {"Serif", "Arial"});
  storeFontNames(project.db, {"Mono", "Sans", "Serif"});
  EXPECT_EQ(storedFontNames(project.db), (QStringList{"Mono", "Sans", "Serif"}));

  project.db.execute(R"(DROP TABLE "Font Names")");
  try {
    storedFontNames(project.db);
    FAIL() << "read without its table";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "3078");
  }
}

}  // namespace
}  // namespace lorvane
