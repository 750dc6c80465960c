/*
 * Builds project files as each older version stamp would have left them, runs CheckProjectVersion
 * on them, and compares the outcome with the template. firstStepFor maps a stamp to the first
 * upgrade step it still needs, and writeOldProject takes the current table definitions and removes
 * or changes whatever that step and later steps add or widen. Tests compare steps with <=, so the
 * Step enum must stay in chain order. The fixture collects prompts and error reports, and TearDown
 * requires both to be empty. Other tests cover unknown stamps, an empty Version table, a failing
 * step, a failing column append and a file without imported data.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Version.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "store/ItemKind.h"
#include "store/ProjectSchema.h"
#include "store/SchemaUpgrade.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// The upgrade steps in chain order; an old file lacks what its steps add.
enum Step { kV1_51, kV1_55, kV1_80, kV1_90, kV2_00, kV2_10, kV3_00, kNone };

// Stamps that no group lists, such as "3.00" or the current version, give kNone. kNone sorts after
// every step, so no step counts as pending for them. Example: "1.80" gives kV1_90, so the Decimal
// Places column (step V1.80) is written but AutoRefresh (step V1.90) is not.
Step firstStepFor(const QString& stamp) {
  const std::pair<QStringList, Step> groups[] = {
      {{"V1.00", "V1.20", "V1.30", "V1.40"}, kV1_51},
      {{"V1.50", "V1.51", "V1.52", "V1.53", "V1.54"}, kV1_55},
      {{"V1.55", "V1.56", "V1.58", "1.70"}, kV1_80},
      {{"1.80"}, kV1_90},
      {{"1.90"}, kV2_00},
      {{"2.00"}, kV2_10},
      {{"2.10"}, kV3_00},
  };
  // The groups do not overlap, so the first group that contains the stamp decides the result.
  for (const auto& [stamps, step] : groups)
    if (stamps.contains(stamp)) return step;
  return kNone;
}

// True for the property table of a kind that came after the files this
// test writes: they open with its table made.
bool madeOnOpening(const QString& table) {
  // The search stops at the first kind whose table matches. A table that belongs to no kind gives
  // false, so it is always written.
  for (const ItemKindRow& kind : kItemKinds)
    if (table == QLatin1String(kind.table)) return WithoutItsTable(kind.kind) == MissingKindTable::MadeOnOpening;
  return false;
}

// Writes a project file as the given version left it: the current tables
// without the columns later steps add and with the types later steps widen,
// without the tables of the kinds made on opening, the spacing columns at
// the end of Page Layout, and a few rows of data.
void writeOldProject(const QString& path, const QString& stamp, bool withDataSource = true) {
  // pending(step) is true when the file predates that step, meaning the column or type change the
  // step makes must be missing from the file.
  const Step first = firstStepFor(stamp);
  auto pending = [first](Step step) { return first <= step; };
  Database db;
  db.open(path, Database::Mode::Create);
  // t is copied out of ProjectTables() on each pass, so changing its columns here leaves the
  // shared definitions untouched.
  for (TableDefinition t : ProjectTables()) {
    if (madeOnOpening(t.name)) continue;
    std::vector<ColumnDefinition> columns;
    std::vector<ColumnDefinition> appended;
    for (ColumnDefinition c : t.columns) {
      // Left, Top, Width and Height of the four property tables keep the older whole-number type
      // until the V1.51 step widens them.
      const bool geometry = (t.name.endsWith("Properties")) &&
                            QStringList{"Left", "Top", "Width", "Height"}.contains(c.name);
      if (geometry && pending(kV1_51)) c.type = coltype::kOldWhole;
      // The four spacing columns are left out entirely for files that still need V1.51. Otherwise
      // they are held back and added last. Example: for "V1.51" they end up after Paper Height, in
      // the order Vertical Spacing, Horizontal Spacing, Rows, Cols.
      if (t.name == "Page Layout" && QStringList{"Vertical Spacing", "Horizontal Spacing", "Rows", "Cols"}.contains(c.name)) {
        if (!pending(kV1_51)) appended.push_back(c);
        continue;
      }
      if (t.name == "TextProperties" && c.name == "Decimal Places" && pending(kV1_80)) continue;
      if (t.name == "DBConnection" && c.name == "AutoRefresh" && pending(kV1_90)) continue;
      if (t.name == "TextProperties" && c.name == "ShowOnlyDecimalPlaces" && pending(kV2_00)) continue;
      if (t.name == "TextProperties" && c.name == "WordWrap" && pending(kV2_10)) continue;
      if (t.name == "DBConnection" && c.name == "Table Source" && pending(kV3_00)) c.type = coltype::kOldText;
      columns.push_back(c);
    }
    columns.insert(columns.end(), appended.begin(), appended.end());
    t.columns = columns;
    db.execute(t.createSql());
  }
  // An index that the template does not have. After the upgrade it must still exist, which shows
  // that rebuilt tables keep their indexes.
  db.execute(R"(CREATE INDEX "Barcode Index" ON "BarcodeProperties" ("Index"))");
  // DataSource has the "Print Label" column only when the stamp is past the V1.90 step.
  if (withDataSource)
    db.execute(QString(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "Remove" BOOLEAN%1))")
                   .arg(pending(kV1_90) ? "" : R"(, "Print Label" BOOLEAN)"));

  // The stamp stored here is what CheckProjectVersion reads to pick the steps it runs.
  db.execute(R"(INSERT INTO "Version" VALUES (?))", {stamp});
  db.execute(R"(INSERT INTO "Units" VALUES ('mm', 56.7, 1), ('in', 1440, 0))");
  // One row per table, with known values. The tests read these values back after the upgrade to
  // check that rows survive the rebuilt and widened tables.
  db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height", "Label Shape") VALUES (3000, 1000, 2))");
  db.execute(R"(INSERT INTO "BarcodeProperties" ("Index", "Left", "Top", "Display Value") VALUES (1, 10, 20, '123'))");
  db.execute(R"(INSERT INTO "TextProperties" ("Index", "Left", "Display Value") VALUES (1, 30, 'Hello'))");
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 1, 1))");
  db.execute(R"(INSERT INTO "Group" VALUES (1, 'Add Label'))");
  db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Orientation") VALUES (340.2, 351.54, 1))");
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Table Source") VALUES (1, 'SELECT * FROM x'))");
  if (withDataSource) db.execute(R"(INSERT INTO "DataSource" ("Count", "Name", "Remove") VALUES (1, 'a', 0))");
}

// name:type of every column of a table, in order.
QStringList columnsWithTypes(Database& db, const QString& table) {
  // Ordering by cid gives the stored column order, and type is the declared text. The result looks
  // like "Left:DOUBLE".
  Recordset rs = db.query(R"(SELECT "name", "type" FROM pragma_table_info(?) ORDER BY "cid")", {table});
  QStringList out;
  for (int r = 0; r < rs.recordCount(); ++r) out << rs.at(r, 0).toString() + ":" + rs.at(r, 1).toString();
  return out;
}

class SchemaUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every report text the reporter emits is collected in reports, which TearDown requires to be
    // empty.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports.push_back(r.fullText); });
    path = dir.filePath("Work.trp");
    templ.open(AppPaths::templateFile(), Database::Mode::ReadOnly);
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  QTemporaryDir dir;
  QString path;
  Database templ;

  // The upgrade tells the user nothing itself: its caller shows the outcome.
  void TearDown() override {
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
  }
};

// Each old stamp is upgraded to a stamp of "3.00", not to kVersionString, and every table must
// then match the template by name and type. Print Label is added at the end of DataSource.
TEST_F(SchemaUpgradeTest, EveryKnownOldStampReachesTheCurrentSchemaWithItsData) {
  for (const char* stamp : {"V1.00", "V1.20", "V1.30", "V1.40", "V1.50", "V1.51", "V1.52", "V1.53", "V1.54",
                            "V1.55", "V1.56", "V1.58", "1.70", "1.80", "1.90", "2.00", "2.10"}) {
    SCOPED_TRACE(stamp);
    QFile::remove(path);
    writeOldProject(path, stamp);
    const Step first = firstStepFor(stamp);
    Database db;
    db.open(path);
    const VersionOutcome outcome = CheckProjectVersion(db);
    EXPECT_EQ(outcome.result, VersionCheck::Upgraded);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(db.scalar(R"(SELECT "Version" FROM "Version")").toString(), "3.00");

    for (const TableDefinition& t : ProjectTables()) {
      QStringList expected = columnsWithTypes(templ, t.name);
      QStringList actual = columnsWithTypes(db, t.name);
      // Page Layout has 12 columns. In old files the four spacing columns sit at positions 8 to
      // 11, while in the template they are at positions 2 to 5. So mid(8) is compared with mid(2,
      // 4), and the rest is compared after sorting.
      if (t.name == "Page Layout") {
        // The spacing columns were appended to older files.
        EXPECT_EQ(actual.mid(8), expected.mid(2, 4));
        expected.sort();
        actual.sort();
      }
      EXPECT_EQ(actual, expected) << t.name.toStdString();
    }
    EXPECT_EQ(db.columns("DataSource").join('|'), "Count|Name|Remove|Print Label");

    // Rows come through the rebuilt and widened tables unchanged.
    Recordset label = db.query(R"(SELECT * FROM "LabelProperties")");
    ASSERT_EQ(label.recordCount(), 1);
    EXPECT_EQ(label.value("Width").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(label.value("Width").toDouble(), 3000);
    EXPECT_EQ(label.value("Label Shape").toInt(), 2);
    EXPECT_EQ(db.scalar(R"(SELECT "Display Value" FROM "BarcodeProperties" WHERE "Top" = 20)").toString(), "123");
    EXPECT_EQ(db.scalar(R"(SELECT "Table Source" FROM "DBConnection")").toString(), "SELECT * FROM x");
    EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1)").toInt(), 1);
    EXPECT_TRUE(db.scalar(R"(SELECT 1 FROM sqlite_master WHERE "name" = 'Barcode Index')").isValid());
    EXPECT_TRUE(db.scalar(R"(SELECT 1 FROM sqlite_master WHERE "name" = 'History Bookmark')").isValid());

    // What the steps fill in: added spacing columns stay empty, refresh and
    // print flags and word wrap are switched on, decimal places stay empty.
    Recordset layout = db.query(R"(SELECT * FROM "Page Layout")");
    EXPECT_EQ(layout.value("Orientation").toInt(), 1);
    // Only files that needed V1.51 got Rows added by the upgrade, and that column stays null.
    if (first == kV1_51) {
      EXPECT_TRUE(layout.value("Rows").isNull());
    }
    // first <= kV1_90 covers every stamp up to "1.80", whose files got AutoRefresh and Print Label
    // from the upgrade, filled with 1.
    if (first <= kV1_90) {
      EXPECT_EQ(db.scalar(R"(SELECT "AutoRefresh" FROM "DBConnection")").toInt(), 1);
      EXPECT_EQ(db.scalar(R"(SELECT "Print Label" FROM "DataSource")").toInt(), 1);
    }
    Recordset text = db.query(R"(SELECT * FROM "TextProperties")");
    EXPECT_EQ(text.value("Display Value").toString(), "Hello");
    EXPECT_TRUE(text.value("Decimal Places").isNull());
    EXPECT_TRUE(text.value("ShowOnlyDecimalPlaces").isNull());
    // Covers stamps up to "2.00". Files stamped "2.10" already had a WordWrap column when they
    // were written, so they are not checked here.
    if (first <= kV2_10) {
      EXPECT_EQ(text.value("WordWrap").toInt(), 1);
    }
  }
}

TEST_F(SchemaUpgradeTest, CurrentStampsOpenUnchanged) {
  // QFile::copy is followed by making the copy owner-writable, so that the UPDATE on the Version
  // table can succeed. Both stamps must report Current and keep their value.
  for (const QString& stamp : {QString("3.00"), QString(kVersionString)}) {
    QFile::remove(path);
    QFile::copy(AppPaths::templateFile(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Database db;
    db.open(path);
    db.execute(R"(UPDATE "Version" SET "Version" = ?)", {stamp});
    const VersionOutcome outcome = CheckProjectVersion(db);
    EXPECT_EQ(outcome.result, VersionCheck::Current);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(db.scalar(R"(SELECT "Version" FROM "Version")").toString(), stamp);
    EXPECT_EQ(columnsWithTypes(db, "TextProperties"), columnsWithTypes(templ, "TextProperties"));
  }
}

// A file without one kind's property table, old or current, opens only when
// that kind makes its table on opening; it then has the table as new
// projects do.
TEST_F(SchemaUpgradeTest, AFileWithoutAKindsTableOpensOnlyWhenTheKindMakesIt) {
  // Each kind's table is dropped from both an old ("2.10") file and a current file. The file must
  // still check as a project only when that kind makes its table on opening. In that case the
  // version check still passes and the table comes back with the template's columns.
  for (const ItemKindRow& kind : kItemKinds)
    for (const QString& stamp : {QString("2.10"), QString(kVersionString)}) {
      SCOPED_TRACE(std::string(kind.table) + " " + stamp.toStdString());
      QFile::remove(path);
      writeOldProject(path, stamp);
      ASSERT_EQ(CheckProjectFile(path), ProjectFileCheck::Project);
      {
        Database db;
        db.open(path);
        // The table of a kind made on opening is not there to begin with.
        db.execute("DROP TABLE IF EXISTS " + Database::quoteIdentifier(kind.table));
      }
      const bool made = WithoutItsTable(kind.kind) == MissingKindTable::MadeOnOpening;
      EXPECT_EQ(CheckProjectFile(path), made ? ProjectFileCheck::Project : ProjectFileCheck::InvalidProjectFile);
      if (!made) continue;
      Database db;
      db.open(path);
      EXPECT_EQ(CheckProjectVersion(db).result, stamp == kVersionString ? VersionCheck::Current : VersionCheck::Upgraded);
      EXPECT_EQ(columnsWithTypes(db, kind.table), columnsWithTypes(templ, kind.table));
    }
}

// The stamps are near-misses of known ones, plus an empty string and a null value. The close
// callback counts its calls and closes the handle. The test expects one call, a deleted file and a
// single unreported Information message.
TEST_F(SchemaUpgradeTest, UnknownStampsCloseAndDeleteTheWorkingCopy) {
  // Stamps compare exactly: case, a V added or left out, fewer decimals.
  for (const QVariant& stamp : {QVariant("v1.00"), QVariant("1.00"), QVariant("V1.80"), QVariant("3.0"),
                               QVariant("3"), QVariant(""), QVariant("3.10 "), QVariant()}) {
    SCOPED_TRACE(stamp.toString().toStdString());
    QFile::remove(path);
    writeOldProject(path, "2.10");
    {
      Database setup;
      setup.open(path);
      setup.execute(R"(UPDATE "Version" SET "Version" = ?)", {stamp});
    }
    Database db;
    db.open(path);
    int closed = 0;
    const VersionOutcome outcome = CheckProjectVersion(db, [&] { ++closed; db.close(); });
    EXPECT_EQ(outcome.result, VersionCheck::InvalidProjectVersion);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_FALSE(outcome.failures[0].report);
    EXPECT_EQ(outcome.failures[0].message, "Invalid Project Version");
    EXPECT_EQ(outcome.failures[0].icon, MessageIcon::Information);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(QFile::exists(path));
  }
}

// With no stamp row, the result is InvalidProjectFile instead of a version error, and the working
// copy stays open and on disk.
TEST_F(SchemaUpgradeTest, EmptyVersionTableKeepsTheWorkingCopyOpen) {
  writeOldProject(path, "2.10");
  Database db;
  db.open(path);
  db.execute(R"(DELETE FROM "Version")");
  const VersionOutcome outcome = CheckProjectVersion(db);
  EXPECT_EQ(outcome.result, VersionCheck::InvalidProjectFile);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_FALSE(outcome.failures[0].report);
  EXPECT_EQ(outcome.failures[0].message, "Invalid Project File");
  EXPECT_EQ(outcome.failures[0].icon, MessageIcon::Information);
  EXPECT_TRUE(db.isOpen());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(VersionCheckPassed(VersionCheck::InvalidProjectFile));
}

// "V1.55" gives kV1_80 as the first step, so the chain is V1.80, then V1.90, then later steps.
// V1.80 commits its change and the stamp becomes "1.80". V1.90 then fails and is rolled back, and
// no later step runs.
TEST_F(SchemaUpgradeTest, AFailingStepIsUndoneAndStopsTheChain) {
  // The data-source table already has the print flag, so the step that adds
  // it fails after it has added the refresh column.
  writeOldProject(path, "V1.55");
  Database db;
  db.open(path);
  db.execute(R"(ALTER TABLE "DataSource" ADD COLUMN "Print Label" BOOLEAN)");
  const VersionOutcome outcome = CheckProjectVersion(db);
  EXPECT_EQ(outcome.result, VersionCheck::UpgradeFailed);
  EXPECT_FALSE(VersionCheckPassed(VersionCheck::UpgradeFailed));

  // The step before it is kept, the failing one left no trace, later ones did not run.
  EXPECT_EQ(db.scalar(R"(SELECT "Version" FROM "Version")").toString(), "1.80");
  EXPECT_TRUE(db.columns("TextProperties").contains("Decimal Places"));
  EXPECT_FALSE(db.columns("DBConnection").contains("AutoRefresh"));
  EXPECT_FALSE(db.columns("TextProperties").contains("ShowOnlyDecimalPlaces"));
  ASSERT_EQ(outcome.failures.size(), 1u);
  const Failure& failure = outcome.failures[0];
  EXPECT_TRUE(failure.report);
  EXPECT_EQ(failure.procedure, "UpgradeToV1_90");
  EXPECT_EQ(failure.module, "MainWindow");
  EXPECT_TRUE(failure.message.startsWith("The project could not be brought up to the current version: "))
      << failure.message.toStdString();
  EXPECT_TRUE(failure.message.endsWith(failure.description)) << failure.message.toStdString();
  EXPECT_FALSE(failure.description.isEmpty());
  EXPECT_NE(failure.number, "0");
  // The failed step must not leave a transaction open on the handle.
  EXPECT_FALSE(db.inTransaction());
}

// A "V1.00" file lacks all four spacing columns. Adding Rows beforehand makes only that append
// fail, so the other three are still added after it and the chain reaches "3.00". The result is
// one reported failure with an empty message.
TEST_F(SchemaUpgradeTest, AFailingAppendFieldEndsOnlyItself) {
  writeOldProject(path, "V1.00");
  Database db;
  db.open(path);
  db.execute(R"(ALTER TABLE "Page Layout" ADD COLUMN "Rows" DOUBLE)");
  const VersionOutcome outcome = CheckProjectVersion(db);
  EXPECT_EQ(outcome.result, VersionCheck::Upgraded);
  EXPECT_EQ(db.scalar(R"(SELECT "Version" FROM "Version")").toString(), "3.00");
  EXPECT_EQ(db.columns("Page Layout").mid(8).join('|'), "Rows|Vertical Spacing|Horizontal Spacing|Cols");
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_TRUE(outcome.failures[0].report);
  EXPECT_EQ(outcome.failures[0].procedure, "AppendField");
  // The reporter works from the error itself, as for any unexpected error.
  EXPECT_TRUE(outcome.failures[0].message.isEmpty());
  EXPECT_FALSE(outcome.failures[0].description.isEmpty());
}

TEST_F(SchemaUpgradeTest, ProjectWithoutImportedDataPassesTheDataSourceStep) {
  // "1.80" starts at the V1.90 step, which adds Print Label to DataSource. Without that table the
  // step still succeeds, does not create DataSource, and sets AutoRefresh to 1.
  writeOldProject(path, "1.80", /*withDataSource=*/false);
  Database db;
  db.open(path);
  EXPECT_EQ(CheckProjectVersion(db).result, VersionCheck::Upgraded);
  EXPECT_FALSE(db.tableExists("DataSource"));
  EXPECT_EQ(db.scalar(R"(SELECT "AutoRefresh" FROM "DBConnection")").toInt(), 1);
}

}  // namespace
}  // namespace lorvane
