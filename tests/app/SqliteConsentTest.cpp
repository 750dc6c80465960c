// A project mailed with an SQLite database beside it (or one that is its
// own SQLite data source), refreshed in the assembled program on the
// suite's desktop and answered "Allow" whenever the consent window asks:
// what the file holds and what the project's statement calls reach no
// other file, hand SQLite no pointer, and bring no secret into the rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include "AssembledProgram.h"
#include "SqliteDriverLists.h"
#include "app/ConsentWindow.h"
#include "platform/AppPaths.h"
#include "sourcewindows/DataSourceDialog.h"

namespace lorvane {
namespace {

// A database at `path` holding "Parts" (Code, Qty, Note) with the rows A1
// and B2, then `schema`. A table whose generated column calls one of the
// driver's functions cannot be made by an engine without them: it is made
// with upper('x') in its place, and `crafted` then holds, for each table,
// its statement as the file holds it.
void writeDatabase(const QString& path, const QStringList& schema,
                   const std::vector<std::pair<QString, QString>>& crafted = {}) {
  QFile::remove(path);
  Database db;
  db.open(path, Database::Mode::Create);
  db.execute(R"(CREATE TABLE "Parts" ("Code" TEXT, "Qty" INTEGER, "Note" TEXT))");
  db.execute(R"(INSERT INTO "Parts" VALUES ('a1', 5, NULL), ('b2', 7, 'x'))");
  for (const QString& sql : schema) db.execute(sql);
  if (crafted.empty()) return;
  db.execute("PRAGMA writable_schema = ON");
  for (const auto& [table, sql] : crafted)
    db.execute(R"(UPDATE "sqlite_master" SET "sql" = ? WHERE "name" = ?)", {sql, table});
}

// A project as someone may send it: a label whose text shows {Code}, and a
// connection string `connection` reading `source` (a table with
// `table`), with the tables `listed` in Connection Settings' table list.
void writeProject(const QString& path, const QString& connection, const QString& source, bool table,
                  const QStringList& listed = {}) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Database db;
  db.open(path, Database::Mode::ReadWrite);
  db.execute(R"(
    INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",
      "Label Shape", "Locked") VALUES (1, 5000, 2500, 0, '1', 1, 0);
    INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment",
      "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color",
      "Back Color", "Locked", "WordWrap") VALUES (1, 1, 100, 100, 2000, 400, 1, 0, '{Code}', 14, 'Arial', 0, 0,
      0, 0, 0, 16777215, 0, 1);
    INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1), (1, 2, 1, 1, 1);
    INSERT INTO "Group" ("ID", "Group") VALUES (1, 'Add Label');
  )");
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",
                "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names",
                "AutoRefresh") VALUES (3, ?, '', '', '', ?, ?, '', 0, 0))",
             {connection, table ? 1 : 3, source});
  for (const QString& name : listed)
    db.execute(R"(INSERT INTO "FillDSNTableNamesCombo" ("FillDSNTableNamesCombo") VALUES (?))", {name});
}

// The values of "Code" the project holds, "" when it has none.
QString importedRows(test::AssembledProgram& program) {
  Database& db = program.project().db();
  if (!db.tableExists("DataSource")) return {};
  return db.scalar(R"(SELECT group_concat("Code", ',') FROM "DataSource")").toString();
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Types `text` over what the box holds, as a user does.
void typeOver(QPlainTextEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Closes Connection Settings with OK once its SQL box holds `statement`,
// which reads: OK keeps the window open on a source that fails.
void closeOnStatement(DataSourceDialog& settings, const QString& statement) {
  settings.odbcSourceTabs()->setCurrentIndex(1);
  typeOver(settings.odbcSqlBox(), statement);
  click(settings.okButton());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !settings.isVisible(); }, 5000));
}

// Answers every consent window "Allow" (Alt+A), counting them, and hands
// Connection Settings to `inSettings`.
struct Answers {
  int asked = 0;
  QStringList details;  // the texts of the last window's labels
  std::function<void(DataSourceDialog&)> inSettings;

  void install(test::AssembledProgram& program) {
    program.onDialog = [this](QDialog& d) {
      if (auto* settings = dynamic_cast<DataSourceDialog*>(&d)) {
        ASSERT_TRUE(inSettings);
        inSettings(*settings);
        return;
      }
      auto* window = dynamic_cast<ConsentWindow*>(&d);
      ASSERT_NE(window, nullptr) << d.objectName().toStdString();
      ++asked;
      details.clear();
      for (const QLabel* label : window->findChildren<QLabel*>()) details << label->text();
      ASSERT_TRUE(test::AssembledProgram::activate(*window));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    };
  }
};

// The driver's blob_export in a generated column would write an autostart
// entry, its blob_import would bring the private key into the rows: read
// by the project's statement, as the project's table, or picked by the
// user from the table list the project brought, each is refused with one
// message naming the table and the function, whatever the user answers.
// No file appears, no secret comes in, the rows from before stay; listing
// the tables says the same.
TEST(DataConsent, GeneratedColumnsInADatabaseBesideTheProjectReachNoFiles) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  test::registerSqliteDriver(folder);
  folder.mkpath("Downloads");
  const QString written = folder.filePath("autostart.desktop");
  const QString secret = folder.filePath("id_rsa");
  {
    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("PRIVATE KEY 0451");
  }
  writeDatabase(
      folder.filePath("Downloads/products.db"),
      {R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (upper('x'))))",
       R"(CREATE TABLE "Keys" ("Code" TEXT, "Secret" AS (upper('x'))))",
       R"(INSERT INTO "Products" ("Code") VALUES ('P1'))", R"(INSERT INTO "Keys" ("Code") VALUES ('K1'))"},
      {{"Products", R"(CREATE TABLE "Products" ("Code" TEXT, "B" AS (blob_export(x'5b44657369676e5d', ')" + written +
                        R"('))))"},
       {"Keys", R"(CREATE TABLE "Keys" ("Code" TEXT, "Secret" AS (CAST(blob_import(')" + secret +
                    R"(') AS TEXT))))"}});
  const QString project = folder.filePath("Downloads/labels.tri");
  // Named as a database beside a mailed project is: by its name alone.
  const QString connection = "DRIVER=SQLite3;Database=products.db";
  writeProject(project, connection, "SELECT Code FROM Parts ORDER BY Code", false, {"Parts", "Products", "Keys"});

  MainWindow& frame = program.start(project);
  Answers answers;
  answers.install(program);
  click(frame.refreshButton());
  ASSERT_EQ(answers.asked, 1);
  ASSERT_EQ(importedRows(program), "a1,b2");

  struct Step {
    const char* what;
    QString source;
    bool table;
    const char* refusal;
  };
  const Step steps[] = {
      {"a statement", "SELECT * FROM Products", false, R"(table "Products" calls blob_export)"},
      {"the project's table", "Products", true, R"(table "Products" calls blob_export)"},
      {"a statement reading a column", "SELECT Code || Secret AS Code FROM Keys", false,
       R"(table "Keys" calls blob_import)"},
      {"the project's table", "Keys", true, R"(table "Keys" calls blob_import)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what + (": " + step.source).toStdString());
    program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source Type" = ?, "Table Source" = ?)",
                                   {step.table ? 1 : 3, step.source});
    program.recorder.messages.clear();
    click(frame.refreshButton());
    ASSERT_EQ(program.recorder.messages.size(), 1u) << program.recorder.texts().join("|").toStdString();
    const QString message = program.recorder.lastText();
    EXPECT_TRUE(message.contains(step.refusal)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_EQ(importedRows(program), "a1,b2");
    EXPECT_FALSE(message.contains("0451"));
  }

  // Connection Settings: Products picked from the list the project brought
  // reads it at once; "Connect" lists the tables again.
  program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source Type" = 1, "Table Source" = 'Parts')");
  QStringList told;
  answers.inSettings = [&](DataSourceDialog& settings) {
    ASSERT_TRUE(test::AssembledProgram::activate(settings));
    QComboBox* tables = settings.odbcTableBox();
    ASSERT_TRUE(tables->isVisible());
    const int at = tables->findText("Products");
    ASSERT_GE(at, 0);
    tables->setFocus();
    program.recorder.messages.clear();
    while (tables->currentIndex() != at)
      QTest::keyClick(tables, at > tables->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    told << program.recorder.texts();
    program.recorder.messages.clear();
    click(settings.odbcConnectButton());
    told << program.recorder.texts();
    EXPECT_EQ(tables->count(), 0);
    closeOnStatement(settings, "SELECT Code FROM Parts ORDER BY Code");
  };
  program.clickMenu("Tools", "Data Source Connection");
  ASSERT_EQ(told.size(), 2) << told.join("|").toStdString();
  EXPECT_TRUE(told[0].contains(R"(table "Products" calls blob_export)")) << told[0].toStdString();
  EXPECT_TRUE(told[1].contains(R"(calls blob_)")) << told[1].toStdString();
  EXPECT_FALSE(QFile::exists(written));
  EXPECT_EQ(importedRows(program), "a1,b2");
  program.stop();
}

// A project's statement handing SQLite a pointer through fts3_tokenizer
// (and then opening the full-text table through it), or asking it for
// the tokenizer's address, on a database holding a full-text table beside
// the project or on the project file itself: refused before anything runs,
// naming what it calls; the program lives on and no address comes into
// the rows. Typed by the user in Connection Settings, the pointer call is
// the user's own, and SQLite itself still refuses to take the pointer.
TEST(DataConsent, APointerHandedToSqliteIsRefusedAndTheProgramLivesOn) {
  const QString pointer =
      "SELECT hex(fts3_tokenizer('simple', x'4141414141414141')) AS Code UNION ALL SELECT name FROM "
      "pragma_table_info('ft')";
  const QString address = "SELECT hex(fts3_tokenizer('simple')) AS Code";
  static const QRegularExpression anyAddress("[0-9A-F]{12}");
  struct Case {
    const char* what;
    const char* database;  // as the project names it, beside it
    const char* statement;  // what the project read before
  };
  const Case cases[] = {
      {"a database beside the project", "notes.db", "SELECT Code FROM Parts"},
      {"the project file itself", "notes.tri", "SELECT 'z9' AS Code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::AssembledProgram program;
    writeSetting("PageSetup", "DontShow", "1");
    const QDir folder(test::dataFolder());
    test::registerSqliteDriver(folder);
    folder.mkpath("mail");
    writeDatabase(folder.filePath("mail/notes.db"), {R"(CREATE VIRTUAL TABLE "ft" USING fts3("Body"))"});
    const QString project = folder.filePath("mail/notes.tri");
    writeProject(project, QString("DRIVER=SQLite3;Database=") + c.database, c.statement, false);
    {
      Database db;
      db.open(project, Database::Mode::ReadWrite);
      db.execute(R"(CREATE VIRTUAL TABLE "ft" USING fts3("Body"))");
    }
    MainWindow& frame = program.start(project);
    Answers answers;
    answers.install(program);
    click(frame.refreshButton());
    EXPECT_EQ(answers.asked, 1);
    const QString rows = importedRows(program);
    ASSERT_FALSE(rows.isEmpty()) << program.recorder.texts().join("|").toStdString();
    for (const QString& statement : {pointer, address}) {
      SCOPED_TRACE(statement.toStdString());
      program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = ?)", {statement});
      program.recorder.messages.clear();
      click(frame.refreshButton());
      ASSERT_EQ(program.recorder.messages.size(), 1u);
      const QString message = program.recorder.lastText();
      EXPECT_TRUE(message.contains("The statement calls fts3_tokenizer") ||
                  message.contains("The statement reads pragma_table_info"))
          << message.toStdString();
      EXPECT_TRUE(message.contains("type the statement in Connection Settings to make it your own"));
      EXPECT_EQ(importedRows(program), rows);
    }
    // Typed by the user: the driver's SQLite takes no pointer.
    QString told;
    answers.inSettings = [&](DataSourceDialog& settings) {
      ASSERT_TRUE(test::AssembledProgram::activate(settings));
      settings.odbcSourceTabs()->setCurrentIndex(1);
      typeOver(settings.odbcSqlBox(), pointer);
      program.recorder.messages.clear();
      click(settings.refreshDataButton());
      told = program.recorder.texts().join("|");
      closeOnStatement(settings, c.statement);
    };
    program.clickMenu("Tools", "Data Source Connection");
    EXPECT_TRUE(told.contains("fts3tokenize disabled")) << told.toStdString();
    EXPECT_EQ(importedRows(program), rows);
    EXPECT_FALSE(anyAddress.match(importedRows(program)).hasMatch()) << importedRows(program).toStdString();
    EXPECT_TRUE(frame.isVisible());
    program.stop();
  }
}

// Harmless projects keep bringing their rows: a database named by its name
// alone beside the project, read by a statement calling SQLite's ordinary
// functions, once allowed; the window names the file by its full path.
// Listing its tables first asks about the connection alone, and says so.
// A database in a hidden folder is asked about with the reason a text file
// there would be.
TEST(DataConsent, AHarmlessDatabaseBesideTheProjectBringsItsRows) {
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  const QDir folder(test::dataFolder());
  test::registerSqliteDriver(folder);
  folder.mkpath("mail/data");
  folder.mkpath(".browser/profile");
  const QString database = folder.filePath("mail/data/stock.db");
  writeDatabase(database, {});
  const QString hidden = folder.filePath(".browser/profile/places.sqlite");
  writeDatabase(hidden, {});
  const QString project = folder.filePath("mail/labels.tri");
  writeProject(project, "DRIVER=SQLite3;Database=data/stock.db",
               "SELECT upper(Code) || '-' || coalesce(Note, 'none') || '-' || strftime('%Y', '2024-05-06') || '-' "
               "|| printf('%03d', Qty) AS Code FROM Parts ORDER BY Code",
               false);

  MainWindow& frame = program.start(project);
  Answers answers;
  answers.install(program);
  QStringList listingAsked;
  answers.inSettings = [&](DataSourceDialog& settings) {
    ASSERT_TRUE(test::AssembledProgram::activate(settings));
    settings.odbcSourceTabs()->setCurrentIndex(0);
    click(settings.odbcConnectButton());
    listingAsked = answers.details;
    EXPECT_EQ(settings.odbcTableBox()->findText("Parts"), 0);
    settings.odbcSourceTabs()->setCurrentIndex(1);
    click(settings.okButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !settings.isVisible(); }, 5000));
  };
  program.clickMenu("Tools", "Data Source Connection");
  EXPECT_EQ(answers.asked, 1);
  const QString listing = listingAsked.join('|');
  EXPECT_TRUE(listing.contains("to list its tables")) << listing.toStdString();
  EXPECT_TRUE(listing.contains("for this connection, and allows listing its tables")) << listing.toStdString();
  EXPECT_FALSE(listing.contains("statement")) << listing.toStdString();
  // The project's own statement is asked about by itself.
  click(frame.refreshButton());
  EXPECT_EQ(answers.asked, 2);
  EXPECT_EQ(importedRows(program), "A1-none-2024-005,B2-x-2024-007");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  EXPECT_TRUE(answers.details.contains(database)) << answers.details.join("|").toStdString();
  EXPECT_FALSE(answers.details.contains("Asked because:"));
  click(frame.refreshButton());
  EXPECT_EQ(answers.asked, 2);
  EXPECT_EQ(importedRows(program), "A1-none-2024-005,B2-x-2024-007");

  program.project().db().execute(R"(UPDATE "DBConnection" SET "Connection String" = ?, "Table Source" = ?)",
                                 {"DRIVER=SQLite3;Database=" + hidden, QString("SELECT Code FROM Parts")});
  click(frame.refreshButton());
  EXPECT_EQ(answers.asked, 3);
  EXPECT_TRUE(answers.details.contains("Asked because:")) << answers.details.join("|").toStdString();
  EXPECT_TRUE(answers.details.contains("It is hidden, or lies in a hidden folder."));
  EXPECT_EQ(importedRows(program), "a1,b2");
  program.stop();
}

}  // namespace
}  // namespace lorvane
