// Damaged, extreme and hostile project files given to the program on its
// command line, and unsaved work met by such a start.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "AssembledProgram.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "store/ProjectRowLimits.h"

namespace lorvane {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Every row of every table of a closed database file, as text, after a check
// of all its pages.
QString fileContents(const QString& path) {
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  QString out = db.scalar("PRAGMA quick_check").toString() + '\n';
  for (const QString& table : db.tableNames()) {
    const Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(table) + " ORDER BY rowid");
    out += table + '\n';
    for (int r = 0; r < rs.recordCount(); ++r) {
      for (const QVariant& v : rs.row(r)) out += v.toString() + '|';
      out += '\n';
    }
  }
  return out;
}

// A project as the program saves it: a 5000 x 2500 twip label with a
// barcode, a text and a picture, and older versions of the text enough to
// fill several pages.
void writeProject(const QString& path) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  Transaction writing(db);
  db.execute(R"(
    INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",
      "Label Shape", "Locked") VALUES (1, 5000, 2500, 0, '1', 1, 0);
    INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type", "Source Type",
      "Alignment", "Display Value", "Rows", "Cols", "EC Level", "Font Size", "Font Type", "Bold", "Italic",
      "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling", "Orientation",
      "Locked") VALUES (1, 1, 100, 100, 2700, 905, 10, 0, 0, '123456', 13, 8, 2, 9, 'Arial', 0, 0, 0, 0, 0,
      16777215, 1, 0, 0, 0);
    INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",
      "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",
      "Back Color", "Locked", "WordWrap") VALUES (1, 1, 100, 1300, 1215, 360, 0, 0, 'Shelf', 14.25, 'Arial', 0, 0,
      0, 0, 0, 16777215, 0, 1);
    INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location", "Locked")
      VALUES (1, 1, 3500, 100, 510, 510, '', 0);
    INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1), (1, 1, 1, 1, 1),
      (1, 2, 1, 2, 1), (1, 3, 1, 3, 1);
    INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label');
    UPDATE "Units" SET "Active" = ("Units" = 'mm');
  )");
  db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing",
                "Rows", "Cols", "Orientation", "StartLabel", "EndLabel", "Paper Size", "Paper Width", "Paper Height")
                VALUES (500, 500, 0, 0, 4, 2, 0, 1, 9000000, 9, 11907, 16839))");
  for (int i = 0; i < 400; ++i)
    db.execute(R"(INSERT INTO "TextProperties" ("Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",
                  "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline",
                  "Fore Color", "Back Color", "Locked", "WordWrap")
                  SELECT "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment", ?, "Font Size",
                  "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color", "Locked",
                  "WordWrap" FROM "TextProperties" WHERE "ID" = 1)",
               {QString(200, QChar('a' + i % 26))});
  writing.commit();
}

// What breaks a written file: its bytes, or what it is.
enum class Damage { None, DamagedPage, Truncated, Pipe, Folder };

void damage(const QString& path, Damage how) {
  if (how == Damage::None) return;
  if (how == Damage::Pipe || how == Damage::Folder) {
    ASSERT_TRUE(QFile::remove(path));
    if (how == Damage::Pipe) ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else ASSERT_TRUE(QDir().mkdir(path));
    return;
  }
  QByteArray bytes = readAll(path);
  if (how == Damage::Truncated) {
    bytes.truncate(bytes.size() * 2 / 3);
  } else {
    qint64 root = 0, pageSize = 0;
    {
      Database db;
      db.open(path, Database::Mode::ReadOnly);
      root = db.scalar(R"(SELECT "rootpage" FROM sqlite_master WHERE "name" = 'TextProperties')").toLongLong();
      pageSize = db.scalar("PRAGMA page_size").toLongLong();
    }
    // The schema on the first page is whole: only the rows are lost.
    ASSERT_GT(root, 1);
    bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
  }
  writeAll(path, bytes);
}

using Change = std::function<void(Database&)>;
Change sql(const char* statements) {
  return [statements](Database& db) { db.execute(statements); };
}

// Every column of the label's and the items' rows but their keys is null.
void everyItemColumnNull(Database& db) {
  for (const char* table : {"LabelProperties", "BarcodeProperties", "TextProperties", "PictureProperties"})
    for (const QString& column : db.columns(table))
      if (column != "ID")
        db.execute(QString("UPDATE \"%1\" SET %2 = NULL").arg(table, Database::quoteIdentifier(column)));
}

// One snapshot far larger than any label the designer can show.
void millionRowSnapshot(Database& db) {
  db.execute(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
                INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") SELECT 1, 2, 1, i + 3, 1 FROM n)");
}

const char* const kIndexMismatch = "an index that does not match its table";

// The index of the history by snapshot said to be by item type: every page
// reads well, so only a check of each index against its table finds it.
void indexRowsOfAnotherColumn(Database& db) {
  db.execute(R"(PRAGMA writable_schema = ON;
                UPDATE sqlite_master SET "sql" = 'CREATE INDEX "History Group" ON "History" ("Type")'
                  WHERE "name" = 'History Group';
                PRAGMA writable_schema = OFF)");
}

// Constraints the template does not have, named by the file's author.
const char* const kForeignConstraints = R"(
    CREATE TABLE "History2" ("AutoID" INTEGER PRIMARY KEY, "Group" INTEGER DEFAULT 7 NOT NULL, "Type" INTEGER,
      "ID" INTEGER, "Order" INTEGER, "Bookmark" BOOLEAN DEFAULT (random()),
      CONSTRAINT "<h1>Forged</h1>" CHECK ("Group" < 2));
    INSERT INTO "History2" SELECT * FROM "History";
    DROP TABLE "History";
    ALTER TABLE "History2" RENAME TO "History";
    CREATE UNIQUE INDEX "one barcode" ON "BarcodeProperties" ("Bar code Type");
    CREATE TABLE "Group2" ("ID" INTEGER UNIQUE, "Group" TEXT COLLATE NOCASE CHECK (length("Group") < 10));
    INSERT INTO "Group2" SELECT * FROM "Group";
    DROP TABLE "Group";
    ALTER TABLE "Group2" RENAME TO "Group")";

struct HostileFile {
  const char* name;
  Change change;
  Damage damage;
  QStringList refusal;  // what the program says ("%1": the file); empty when the file opens
};

void PrintTo(const HostileFile& file, std::ostream* os) { *os << file.name; }

const std::vector<HostileFile>& hostileFiles() {
  static const std::vector<HostileFile> files = {
      {"a damaged page", {}, Damage::DamagedPage, {"Invalid Project File"}},
      {"truncated", {}, Damage::Truncated, {"(6) - Unrecognized Project file."}},
      {"a pipe", {}, Damage::Pipe, {"The project file \"%1\" cannot be opened: it is a pipe, not a file."}},
      {"a folder", {}, Damage::Folder, {"The project file \"%1\" cannot be opened: it is a folder."}},
      {"a snapshot of a million items", millionRowSnapshot, Damage::None,
       {"The project file holds a label of more than 20,000 items, more than Lorvane can show; it is not opened."}},
      {kIndexMismatch, indexRowsOfAnotherColumn, Damage::None, {"Invalid Project File"}},
      {"a CHECK, a UNIQUE index and defaults", sql(kForeignConstraints), Damage::None, {}},
      {"every item column null", everyItemColumnNull, Damage::None, {}},
      {"sizes of 1e18 twips",
       sql(R"(UPDATE "BarcodeProperties" SET "Left" = -1e18, "Top" = 1e308, "Width" = 1e18, "Height" = 4294967296;
              UPDATE "TextProperties" SET "Left" = 1e18, "Width" = 1e18, "Height" = 1e18, "Font Size" = 1e18;
              UPDATE "PictureProperties" SET "Width" = 1e18, "Height" = 1e18)"),
       Damage::None, {}},
      {"a label of 9.2e18 twips", sql(R"(UPDATE "LabelProperties" SET "Width" = 1e308, "Height" = 9.2e18)"),
       Damage::None, {}},
      {"a unit of 1e-300", sql(R"(UPDATE "Units" SET "Value" = 1e-300)"), Damage::None, {}},
      {"a 10 MB text", [](Database& db) {
         db.execute(R"(UPDATE "TextProperties" SET "Display Value" = ?, "WordWrap" = 1 WHERE "ID" = 1)",
                    {QString(10 * 1024 * 1024, 'W')});
       }, Damage::None, {}},
      {"counters at their limits",
       sql(R"(UPDATE "History" SET "Group" = -9223372036854775808, "Order" = 9223372036854775807;
              UPDATE "Group" SET "ID" = -9223372036854775808;
              UPDATE "PictureProperties" SET "Index" = 9223372036854775807;
              UPDATE "BarcodeProperties" SET "Index" = -9223372036854775808, "Fore Color" = 1e300,
                "Bar code Type" = -1e300, "EC Level" = 'many')"),
       Damage::None, {}},
      {"a trigger on the history",
       sql(R"(CREATE TRIGGER "forge" BEFORE INSERT ON "History" BEGIN
                SELECT RAISE(ABORT, '<h1>Forged</h1><img src="/usr/share/pixmaps/debian-logo.png">'); END)"),
       Damage::None, {}},
      {"a view", sql(R"(CREATE VIEW "Everything" AS SELECT * FROM "History", "TextProperties")"), Damage::None, {}},
      {"an older version", sql(R"(UPDATE "Version" SET "Version" = '2.10')"), Damage::None, {}},
      // Its stamp asks for columns it has already: the upgrade stops at the first.
      {"an upgrade that fails halfway", sql(R"(UPDATE "Version" SET "Version" = 'V1.00')"), Damage::None,
       {"Invalid Project File\r\n\r\nIt could not be brought up to the current version: duplicate column name: "
        "Vertical Spacing"}},
      {"markup in values",
       sql(R"(UPDATE "TextProperties" SET "Display Value" = '<h1>Forged</h1><img src="x.png">';
              UPDATE "Group" SET "Group" = '<h1>Undo me</h1>')"),
       Damage::None, {}},
  };
  return files;
}

// A test name from a case's words: "a 10 MB text" is "A10MBText".
std::string caseName(const char* words) {
  std::string name;
  bool wordStart = true;
  for (const char* c = words; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      wordStart = false;
    } else if (*c == ' ') {
      wordStart = true;
    }
  }
  return name;
}

// What a file that opened must have become in the working copy: no
// triggers or views, and nothing out of a label's range in the rows read.
void expectRowsInRange(Database& db) {
  auto count = [&db](const QString& statement) { return db.scalar(statement).toInt(); };
  EXPECT_EQ(count(R"sql(SELECT count(*) FROM sqlite_master WHERE "type" IN ('trigger', 'view'))sql"), 0);
  // (Upper case: the column "Default" of "Paper Sizes" is no constraint.)
  EXPECT_EQ(count(R"sql(SELECT count(*) FROM sqlite_master WHERE "sql" GLOB '*CHECK*' OR "sql" GLOB '*UNIQUE*'
                        OR "sql" GLOB '*DEFAULT*' OR "sql" GLOB '*NOT NULL*' OR "sql" GLOB '*COLLATE*')sql"), 0);
  const QString largest = QString::number(kLargestPageTwips);
  for (const char* table : {"BarcodeProperties", "TextProperties", "PictureProperties"}) {
    const QString outside = QString(R"sql(SELECT count(*) FROM "%1" WHERE NOT ("Left" BETWEEN -%2 AND %2
        AND "Top" BETWEEN -%2 AND %2 AND "Width" BETWEEN 0 AND %2 AND "Height" BETWEEN 0 AND %2
        AND "Index" BETWEEN 1 AND 32767 AND "Locked" IS NOT NULL))sql")
                                .arg(table, largest);
    EXPECT_EQ(count(outside), 0) << table;
  }
  for (const char* table : {"BarcodeProperties", "TextProperties"}) {
    const QString unfit = QString(R"sql(SELECT count(*) FROM "%1" WHERE NOT ("Font Size" BETWEEN 1 AND 100)
        OR "Display Value" IS NULL OR "Font Type" IS NULL)sql")
                              .arg(table);
    EXPECT_EQ(count(unfit), 0) << table;
  }
  EXPECT_EQ(count(R"sql(SELECT count(*) FROM "History" WHERE NOT ("Group" BETWEEN -2147483648 AND 2147483647))sql"), 0);
  EXPECT_EQ(count(R"sql(SELECT count(*) FROM "Units" WHERE "Value" NOT IN (56.7, 1440))sql"), 0);
}

// Each file through the command line, over a working copy without unsaved
// work: refused with its message and the working copy left as it was, or
// opened in range, with no message and no error report.
class DamagedAndExtremeFilesOnTheCommandLine : public ::testing::TestWithParam<HostileFile> {};

TEST_P(DamagedAndExtremeFilesOnTheCommandLine, AreRefusedOrOpenedInRange) {
  const HostileFile& c = GetParam();
  test::AssembledProgram program;
  const QString work = AppPaths::workFile();
  writeProject(work);
  const QString before = fileContents(work);
  const QString path = QDir(test::dataFolder()).filePath("hostile labels.tri");
  writeProject(path);
  if (c.change) {
    Database db;
    db.open(path, Database::Mode::ReadWrite);
    c.change(db);
  }
  if (QLatin1String(c.name) == QLatin1String(kIndexMismatch)) {
    // Made as meant: every page reads well.
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    ASSERT_EQ(db.scalar("PRAGMA quick_check").toString(), "ok");
    ASSERT_NE(db.scalar("PRAGMA integrity_check").toString(), "ok");
  }
  damage(path, c.damage);
  const bool plainFile = c.damage != Damage::Pipe && c.damage != Damage::Folder;
  const QByteArray given = plainFile ? readAll(path) : QByteArray();

  MainWindow& frame = program.start(path);
  EXPECT_EQ(program.recorder.texts().join("|").toStdString(), c.refusal.join("|").replace("%1", path).toStdString());
  EXPECT_TRUE(program.recorder.dialogs.isEmpty()) << program.recorder.dialogs.join(", ").toStdString();
  ASSERT_NE(program.designer(), nullptr);
  // The label and its three items are on the surface in either case.
  EXPECT_EQ(frame.itemSelector()->count(), 5);
  if (!c.refusal.isEmpty()) {
    // The last run's work goes on, untouched.
    EXPECT_EQ(program.project().file(), work);
    program.stop();
    EXPECT_TRUE(fileContents(work) == before);
  } else {
    EXPECT_EQ(program.project().file(), path);
    EXPECT_EQ(frame.windowTitle(), path);
    expectRowsInRange(program.project().db());
    // The item selector names each item by the start of its value.
    for (int i = 0; i < frame.itemSelector()->count(); ++i)
      EXPECT_LE(frame.itemSelector()->itemText(i).size(), 300) << i;
    // The program's own writes go through.
    QTest::mouseClick(frame.addBarcodeButton(), Qt::LeftButton);
    EXPECT_EQ(frame.itemSelector()->count(), 6);
    EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
    program.stop();
  }
  if (plainFile) {
    EXPECT_EQ(readAll(path), given);  // the file itself is only read
  }
}

INSTANTIATE_TEST_SUITE_P(ProjectFileSafety, DamagedAndExtremeFilesOnTheCommandLine, ::testing::ValuesIn(hostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& info) { return caseName(info.param.name); });

// A run killed while it saved or opened a project leaves its half-written
// copies; the next start removes them (and only them) before it opens
// anything.
TEST(ProjectFileSafety, WhatAKilledSaveLeftIsRemovedAtTheNextStart) {
  test::AssembledProgram program;
  const QString saved = QDir(test::dataFolder()).filePath("shelf labels.tri");
  writeProject(saved);
  const QByteArray project = readAll(saved);
  const QString work = AppPaths::workFile();
  const QStringList leftovers = {saved + ".part", work + ".part", work + "temp"};
  for (const QString& path : leftovers) writeAll(path, "half");
  writeAll(work + ".saving", (saved + ".part").toUtf8());
  const QString other = QDir(test::dataFolder()).filePath("other.tri.part");  // named by no run
  writeAll(other, "kept");
  MainWindow& frame = program.start(saved);
  EXPECT_EQ(frame.windowTitle(), saved);
  for (const QString& path : leftovers) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  EXPECT_FALSE(QFile::exists(work + ".saving"));
  EXPECT_EQ(readAll(other), "kept");
  EXPECT_EQ(readAll(saved), project);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  program.stop();
}

// A project whose ODBC connection names a library by its file: "Refresh
// Data" refuses the connection with its reason and the library never loads
// (it would leave a mark); the project stays open as it was.
TEST(ProjectFileSafety, AProjectCannotMakeTheProgramLoadALibrary) {
  test::AssembledProgram program;
  const QString path = QDir(test::dataFolder()).filePath("driver labels.tri");
  writeProject(path);
  const QString mark = QDir(test::dataFolder()).filePath("mark.txt");
  qputenv("LORVANE_MARK_FILE", QFile::encodeName(mark));
  {
    Database db;
    db.open(path, Database::Mode::ReadWrite);
    db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",
                  "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names",
                  "AutoRefresh") VALUES (3, ?, '', '', '', 3, 'SELECT 1', '', 0, 0))",
               {QString("DRIVER=" LORVANE_MARK_LIBRARY ";")});
  }
  MainWindow& frame = program.start(path);
  ASSERT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  ASSERT_TRUE(frame.refreshButton()->isVisible());
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(program.recorder.texts(),
            QStringList{"(3) - The connection string names the driver \"" LORVANE_MARK_LIBRARY
                        "\", which is not a driver registered with the ODBC driver manager. Use a registered "
                        "driver's name."});
  EXPECT_FALSE(QFile::exists(mark));
  EXPECT_EQ(program.project().file(), path);
  program.stop();
  qunsetenv("LORVANE_MARK_FILE");
}

// The last run left changes no file has, after a normal close or a crash:
// starting with a project file asks what File > Open asks, and each answer
// does what it does there.
struct UnsavedWorkCase {
  const char* name;
  bool crash;
  MessageAnswer answer;
};

void PrintTo(const UnsavedWorkCase& c, std::ostream* os) { *os << c.name; }

class AStartWithAFileAsksBeforeUnsavedWorkIsReplaced : public ::testing::TestWithParam<UnsavedWorkCase> {};

TEST_P(AStartWithAFileAsksBeforeUnsavedWorkIsReplaced, AndTheAnswerIsFollowed) {
  const UnsavedWorkCase& c = GetParam();
  test::AssembledProgram program;
  const QString work = AppPaths::workFile();
  MainWindow& first = program.start();  // a new label from the gallery
  QTest::mouseClick(first.addBarcodeButton(), Qt::LeftButton);
  ASSERT_EQ(first.itemSelector()->count(), 3);
  if (c.crash) {
    // What a killed program leaves: its files as they are this moment.
    QStringList kept;
    for (const QString& name : QDir(test::dataFolder()).entryList(QDir::Files))
      if (name.startsWith("Work.trp")) kept << name;
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& name : kept) files.emplace_back(name, readAll(QDir(test::dataFolder()).filePath(name)));
    program.stop();
    for (const QString& name : QDir(test::dataFolder()).entryList(QDir::Files))
      if (name.startsWith("Work.trp")) QFile::remove(QDir(test::dataFolder()).filePath(name));
    for (const auto& [name, bytes] : files) writeAll(QDir(test::dataFolder()).filePath(name), bytes);
  } else {
    program.stop();
  }

  const QString other = QDir(test::dataFolder()).filePath("other.tri");
  writeProject(other);
  const QString saved = QDir(test::dataFolder()).filePath("kept.tri");
  program.recorder.messages.clear();
  program.recorder.answers.push_back(c.answer);
  if (c.answer == MessageAnswer::Yes) program.recorder.fileNames.push_back(saved);
  MainWindow& frame = program.start(other);
  ASSERT_FALSE(program.recorder.messages.empty());
  EXPECT_EQ(program.recorder.messages.front().text, "Do you Want to Save the Existing Project");
  EXPECT_EQ(program.recorder.messages.front().buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(program.recorder.messages.size(), 1u) << program.recorder.texts().join("|").toStdString();
  if (c.answer == MessageAnswer::Cancel) {
    // The unsaved label is back, and still counts as unsaved.
    EXPECT_EQ(program.project().file(), work);
    EXPECT_EQ(frame.itemSelector()->count(), 3);
    EXPECT_TRUE(WorkingCopyHoldsUnsavedWork());
  } else {
    EXPECT_EQ(program.project().file(), other);
    EXPECT_EQ(frame.windowTitle(), other);
    EXPECT_EQ(frame.itemSelector()->count(), 5);
    EXPECT_FALSE(WorkingCopyHoldsUnsavedWork());
  }
  if (c.answer == MessageAnswer::Yes) {
    // The work went to the file the user chose.
    Database db;
    db.open(saved, Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND "Type" = 1)").toInt(), 1);
  }
  program.stop();
}

INSTANTIATE_TEST_SUITE_P(ProjectFileSafety, AStartWithAFileAsksBeforeUnsavedWorkIsReplaced,
                         ::testing::Values(UnsavedWorkCase{"closed, No", false, MessageAnswer::No},
                                           UnsavedWorkCase{"closed, Cancel", false, MessageAnswer::Cancel},
                                           UnsavedWorkCase{"closed, Yes", false, MessageAnswer::Yes},
                                           UnsavedWorkCase{"killed, No", true, MessageAnswer::No},
                                           UnsavedWorkCase{"killed, Cancel", true, MessageAnswer::Cancel}),
                         [](const ::testing::TestParamInfo<UnsavedWorkCase>& info) {
                           return caseName(info.param.name);
                         });

// Work undone back to a bare label, or a file opened and left as it was, is
// not asked about (File > Open would not ask either).
TEST(ProjectFileSafety, AStartAfterWorkUndoneOrAFileOpenedDoesNotAsk) {
  test::AssembledProgram program;
  MainWindow& first = program.start();
  QTest::mouseClick(first.addBarcodeButton(), Qt::LeftButton);
  program.clickMenu("Edit", "undoAction");
  ASSERT_EQ(first.itemSelector()->count(), 2);
  program.stop();
  const QString other = QDir(test::dataFolder()).filePath("other.tri");
  writeProject(other);
  for (int start = 0; start < 2; ++start) {
    program.recorder.messages.clear();
    program.start(other);
    EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
    EXPECT_EQ(program.project().file(), other);
    program.stop();
  }
}

}  // namespace
}  // namespace lorvane
