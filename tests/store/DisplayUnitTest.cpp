#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "base/ViewSettings.h"
#include "store/DisplayUnit.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

class DisplayUnitTest : public ::testing::Test {
 protected:
  test::ProjectCopy project;
  ViewSettings view;
};

TEST_F(DisplayUnitTest, SetUnitsLoadsTheActiveRow) {
  struct Case {
    const char* units;
    QVariant value;
    const char* name;
    double factor;
  };
  const Case cases[] = {
      {"in", 1440.0, "in", 1440},
      {"mm", 56.7, "mm", 56.7},
      {"in", QString("1440"), "in", 1440},  // numeric text counts
      {"in", QString("wide"), "mm", 56.7},  // not a number: millimetres
      {"in", QVariant(), "mm", 56.7},
      // Only the two units there are, each with its own factor.
      {"cm", 567.0, "mm", 56.7},
      {"mm", 1e-300, "mm", 56.7},
      {"in", 56.7, "mm", 56.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    view.setUnit("x", 1);
    project.db.execute(R"(DELETE FROM "Units")");
    project.db.execute(R"(INSERT INTO "Units" VALUES (?, ?, 1), ('spare', 2, 0))", {c.units, c.value});
    SetUnits(project.db, view);
    EXPECT_EQ(view.unitName(), c.name);
    EXPECT_DOUBLE_EQ(view.unitFactor(), c.factor);
  }
}

TEST_F(DisplayUnitTest, NoActiveRowChangesNothing) {
  view.setUnit("in", 1440);
  SetUnits(project.db, view);
  EXPECT_EQ(view.unitName(), "in");
  EXPECT_DOUBLE_EQ(view.unitFactor(), 1440);
}

TEST_F(DisplayUnitTest, UpdateUnitsSwitchesRowAndSetting) {
  UpdateUnits(project.db, view, "in");
  EXPECT_EQ(readSetting("Units", "Default"), "in");
  EXPECT_EQ(project.db.scalar(R"(SELECT group_concat("Units") FROM "Units" WHERE "Active" = 1)").toString(), "in");
  EXPECT_EQ(view.unitName(), "in");
  EXPECT_DOUBLE_EQ(view.unitFactor(), 1440);

  // A name without a row: none active, the unit in force stays, the choice is kept.
  UpdateUnits(project.db, view, "pt' OR 1=1 --");
  EXPECT_EQ(readSetting("Units", "Default"), "pt' OR 1=1 --");
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "Units" WHERE "Active" = 1)").toInt(), 0);
  EXPECT_EQ(view.unitName(), "in");
  EXPECT_DOUBLE_EQ(view.unitFactor(), 1440);
}

// A project whose units cannot be read: nothing changes, and the failure
// comes back under the name the error report gives it.
TEST_F(DisplayUnitTest, AFailureComesBackUnderItsName) {
  view.setUnit("in", 1440);
  project.db.execute(R"(DROP TABLE "Units")");
  struct Case {
    const char* procedure;
    Done outcome;
  };
  const Case cases[] = {
      {"SetUnits", SetUnits(project.db, view)},
      {"UpdateUnits", UpdateUnits(project.db, view, "mm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procedure);
    ASSERT_FALSE(c.outcome.ok());
    EXPECT_TRUE(c.outcome.failure().report);
    EXPECT_EQ(c.outcome.failure().module + "." + c.outcome.failure().procedure, QString("DisplayUnit.") + c.procedure);
    EXPECT_FALSE(c.outcome.failure().description.isEmpty());
  }
  EXPECT_EQ(view.unitName(), "in");
  EXPECT_DOUBLE_EQ(view.unitFactor(), 1440);
}

TEST_F(DisplayUnitTest, ProjectWithoutActiveUnitTakesTheUsersLastChoice) {
  writeSetting("Units", "Default", "in");
  EXPECT_TRUE(ActivateDefaultUnit(project.db));
  SetUnits(project.db, view);
  EXPECT_EQ(view.unitName(), "in");

  // A project saved in inches stays in inches whatever the setting says.
  writeSetting("Units", "Default", "mm");
  EXPECT_FALSE(ActivateDefaultUnit(project.db));
  SetUnits(project.db, view);
  EXPECT_EQ(view.unitName(), "in");
}

TEST_F(DisplayUnitTest, WithoutSettingMillimetresAreActivated) {
  EXPECT_TRUE(ActivateDefaultUnit(project.db));
  EXPECT_EQ(project.db.scalar(R"(SELECT "Units" FROM "Units" WHERE "Active" = 1)").toString(), "mm");
}

}  // namespace
}  // namespace lorvane
