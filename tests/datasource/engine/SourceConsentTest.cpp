// The gate every import passes: what a project reaches beyond its own rows
// is read only once the user allowed exactly that on this computer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/engine/SourceConsent.h"
#include "platform/Database.h"
#include "platform/Settings.h"

namespace lorvane {
namespace {

class SourceConsentTest : public test::ImportFixture {
 protected:
  // A text file of one column "Name" and the given rows.
  QString writeNames(const QString& path, const QByteArray& rows) {
    test::WriteBytes(path, "Name\n" + rows);
    return path;
  }
  DBConnectionRow textFile(const QString& path) { return textSource(path, ",", true); }
  // The details of the last question, "caption: value" each.
  QStringList askedDetails() const {
    QStringList lines;
    if (recorder.consentRequests.empty()) return lines;
    for (const auto& [caption, value] : recorder.consentRequests.back().details) lines << caption + ": " + value;
    return lines;
  }
};

// A file in the project's folder or below is read without asking; one
// elsewhere (also through a link in the project's folder) only once
// allowed, and "Don't Allow" leaves the rows from before. Allowed and
// chosen files are not asked about again.
TEST_F(SourceConsentTest, FilesOutsideTheProjectsFolderAreReadOnlyOnceAllowed) {
  QDir(project.dir.path()).mkdir("data");
  connect(textFile(writeNames(project.dir.filePath("data/inside.csv"), "Ann\n")));
  ASSERT_EQ(import(), 1);
  EXPECT_TRUE(recorder.consentRequests.empty());
  EXPECT_EQ(rows(), QStringList{"Ann"});

  const QString outside = writeNames(file("private.csv"), "Secret\n");
  const QString link = project.dir.filePath("data/link.csv");
  ASSERT_TRUE(QFile::link(outside, link));
  for (const QString& named : {outside, link}) {
    SCOPED_TRACE(named.toStdString());
    recorder.consentRequests.clear();
    recorder.consentAnswers = {false};
    connect(textFile(named));
    ImportOutcome outcome = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
    EXPECT_TRUE(outcome.declined);
    EXPECT_EQ(outcome.result, ImportResult::Imported);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(rows(), QStringList{"Ann"});
    ASSERT_EQ(recorder.consentRequests.size(), 1u);
    EXPECT_EQ(recorder.consentRequests[0].kind, ConsentRequest::Kind::File);
    EXPECT_EQ(askedDetails().mid(0, 2), (QStringList{"File: " + outside, "Kind: Text file"}));
  }
  // Allowed once, read from then on.
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"Secret"});
  ASSERT_EQ(import(), 1);
  connect(textFile(outside));
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(recorder.consentRequests.size(), 2u);

  // A file the user chose in Connection Settings is theirs.
  const QString chosen = writeNames(file("chosen.csv"), "Mine\n");
  rememberChosenFile(chosen);
  connect(textFile(chosen));
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"Mine"});
  EXPECT_EQ(recorder.consentRequests.size(), 2u);
}

// The window names the kind of each file it asks about as the user knows
// it; what is read is the answer's business alone.
TEST_F(SourceConsentTest, TheQuestionNamesTheKindOfFile) {
  const struct {
    DBConnectionRow row;
    const char* word;
  } cases[] = {
      {textFile(file("names.csv")), "Text file"},
      {sheetSource(file("book.xlsx"), "Sheet1$", true), "Excel workbook"},
      {accessSource(file("parts.mdb"), 1, "Parts"), "Access database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    writeNames(c.row.DataSource, "Ann\n");
    recorder.consentRequests.clear();
    recorder.consentAnswers = {false};
    connect(c.row);
    EXPECT_TRUE(importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told).declined);
    ASSERT_EQ(recorder.consentRequests.size(), 1u);
    EXPECT_EQ(askedDetails().mid(0, 2), (QStringList{"File: " + c.row.DataSource, QString("Kind: ") + c.word}));
  }
}

// What counts as the project's own file: in its folder or below, found
// from there by a relative name; not a hidden file or folder there, nothing
// when the project lies in the home folder or above it, and nothing
// reached through a link out of the folder.
TEST_F(SourceConsentTest, OnlyTheProjectsOwnFilesAreReadWithoutAsking) {
  const QDir dir(project.dir.path());
  for (const char* sub : {"data", ".config", "home"}) ASSERT_TRUE(dir.mkpath(sub));
  writeNames(dir.filePath("data/rows.csv"), "Ann\n");
  writeNames(dir.filePath(".secret.csv"), "Hidden\n");
  writeNames(dir.filePath(".config/rows.csv"), "Settings\n");
  const QString outside = writeNames(file("private.csv"), "Secret\n");
  ASSERT_TRUE(QFile::link(outside, dir.filePath("data/link.csv")));
  const QString projectFolder = QFileInfo(dir.path()).canonicalFilePath();
  const QString outsideFolderName = QFileInfo(folder.path()).fileName();

  const QByteArray home = qgetenv("HOME");
  struct RestoreHome {
    QByteArray home;
    ~RestoreHome() { qputenv("HOME", home); }
  } restore{home};
  struct Case {
    const char* what;
    QString named;
    QString home;    // the home folder ("" leaves it)
    QString asked;   // why it is asked about; "" when it is read
    QString file;    // the file asked about
  };
  const QString outsideFile = QFileInfo(outside).canonicalFilePath();
  const QString outsideWhy = "It lies outside the project's folder.";
  const Case cases[] = {
      {"in a folder of the project's", dir.filePath("data/rows.csv"), "", "", ""},
      {"by a name relative to the project's folder", "data/rows.csv", "", "", ""},
      {"by a relative name leading out", "../" + outsideFolderName + "/private.csv", "", outsideWhy, outsideFile},
      {"through a link out of the folder", "data/link.csv", "", outsideWhy, outsideFile},
      {"hidden", ".secret.csv", "", "It is hidden, or lies in a hidden folder.", projectFolder + "/.secret.csv"},
      {"in a hidden folder", dir.filePath(".config/rows.csv"), "", "It is hidden, or lies in a hidden folder.",
       projectFolder + "/.config/rows.csv"},
      {"of a project in the home folder", "data/rows.csv", dir.path(),
       "The project lies in your home folder, which holds all your files.", projectFolder + "/data/rows.csv"},
      {"of a project above the home folder", "data/rows.csv", dir.filePath("home"),
       "The project lies in your home folder, which holds all your files.", projectFolder + "/data/rows.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qputenv("HOME", c.home.isEmpty() ? home : QFile::encodeName(c.home));
    recorder.consentRequests.clear();
    recorder.consentAnswers = {false};
    connect(textFile(c.named));
    project.db.execute(R"(DROP TABLE IF EXISTS "DataSource")");
    const ImportOutcome outcome =
        importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().message.toStdString();
    if (c.asked.isEmpty()) {
      EXPECT_TRUE(recorder.consentRequests.empty());
      EXPECT_EQ(project.db.tableExists("DataSource") ? rows() : QStringList(), QStringList{"Ann"});
      continue;
    }
    EXPECT_TRUE(outcome.declined);
    EXPECT_FALSE(project.db.tableExists("DataSource"));
    EXPECT_EQ(recorder.consentRequests.size(), 1u);
    if (recorder.consentRequests.empty()) continue;
    const QStringList details = askedDetails();
    EXPECT_EQ(details.first(), "File: " + c.file);
    EXPECT_EQ(details.last(), "Asked because: " + c.asked);
  }
}

// An SQLite database named by a connection string is asked about as every
// connection is; by a relative name it is the one in the project's folder,
// shown by its full path. Hidden, in a hidden folder or right in the home
// folder, the window gives the reason a text file there would have.
TEST_F(SourceConsentTest, AnSqliteDatabaseIsNamedWithTheReasonsATextFileHas) {
  const QString source = test::SetUpOdbcSource(folder.path());
  const QString home = folder.filePath("home");
  for (const char* sub : {"data", ".cache/browser"}) QDir(project.dir.path()).mkpath(sub);
  QDir(folder.path()).mkpath("home");
  const QString projectFolder = QFileInfo(project.dir.path()).canonicalFilePath();
  const QString homeFolder = QFileInfo(home).canonicalFilePath();
  for (const QString& copy : {projectFolder + "/data/stock.db", projectFolder + "/.cache/browser/places.sqlite",
                              homeFolder + "/stock.db"})
    ASSERT_TRUE(QFile::copy(source, copy));
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home));
  struct Case {
    QString named;
    QString database;  // as the window shows it
    QString asked;     // why; "" for no reason of its own
  };
  const Case cases[] = {
      {"data/stock.db", projectFolder + "/data/stock.db", ""},
      {projectFolder + "/.cache/browser/places.sqlite", projectFolder + "/.cache/browser/places.sqlite",
       "It is hidden, or lies in a hidden folder."},
      {homeFolder + "/stock.db", homeFolder + "/stock.db", "It lies outside the project's folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    DBConnectionRow row = odbcSource(3, "SELECT Code FROM Parts");
    row.ConnectionString = "DRIVER=SQLite3;Database=" + c.named;
    connect(row);
    recorder.consentRequests.clear();
    recorder.consentAnswers = {false};
    const ImportOutcome outcome =
        importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
    EXPECT_TRUE(outcome.declined);
    ASSERT_EQ(recorder.consentRequests.size(), 1u);
    const QStringList details = askedDetails();
    EXPECT_TRUE(details.contains("Database: " + c.database)) << details.join("|").toStdString();
    EXPECT_EQ(details.last(), c.asked.isEmpty() ? QString("Password: (none)") : "Asked because: " + c.asked);
  }
  qputenv("HOME", savedHome);
}

// An ODBC connection asks once for each connection and statement, naming
// what it reaches with the password masked; "Don't Allow" connects to
// nothing; a changed statement, a table or another password asks again.
TEST_F(SourceConsentTest, EachOdbcConnectionAndStatementIsAskedAboutOnce) {
  const QString source = test::SetUpOdbcSource(folder.path());
  DBConnectionRow row = odbcSource(3, "SELECT Code FROM Parts WHERE Qty > 5");
  recorder.consentAnswers = {false};
  connect(row);
  ImportOutcome outcome = importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
  EXPECT_TRUE(outcome.declined);
  EXPECT_FALSE(project.db.tableExists("DataSource"));
  ASSERT_EQ(recorder.consentRequests.size(), 1u);
  const ConsentRequest asked = recorder.consentRequests[0];
  EXPECT_EQ(asked.kind, ConsentRequest::Kind::Statement);
  EXPECT_EQ(asked.statement, "SELECT Code FROM Parts WHERE Qty > 5");
  EXPECT_EQ(askedDetails(), (QStringList{"Data source (DSN): LorvaneParts", "Driver: SQLite3", "Host: ", "Port: ",
                                         "Database: " + source, "User: me", "Password: ••••••••"}));

  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"B2"});
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(recorder.consentRequests.size(), 2u);

  struct Change {
    const char* what;
    std::function<void(DBConnectionRow&)> change;
  };
  const Change changes[] = {
      {"another statement", [](DBConnectionRow& r) { r.TableSource = "SELECT Code FROM Parts"; }},
      {"a table", [](DBConnectionRow& r) {
         r.TableSourceType = TableSourceKind::Table;
         r.TableSource = "Parts";
       }},
      {"another password", [](DBConnectionRow& r) { r.Password = "other"; }},
      {"the same through a connection string", [&](DBConnectionRow& r) {
         r.ConnectionString = "DRIVER={SQLite3};Database=" + source;
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    DBConnectionRow changed = row;
    c.change(changed);
    connect(changed);
    const size_t before = recorder.consentRequests.size();
    recorder.consentAnswers = {false};
    EXPECT_TRUE(importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told).declined);
    EXPECT_EQ(recorder.consentRequests.size(), before + 1);
    EXPECT_EQ(rows(), QStringList{"B2"});
  }
  EXPECT_EQ(askedDetails(), (QStringList{"Driver: SQLite3", "Host: ", "Port: ", "Database: " + source, "User: ",
                                         "Password: (none)"}));
  // The settings keep no word of what was allowed, and no password.
  QFile settings(settingsFilePath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray kept = settings.readAll();
  for (const char* word : {"s3cret", "Parts", "LorvaneParts", "SQLite"}) EXPECT_FALSE(kept.contains(word)) << word;
}

// Listing the tables connects: the user's own connection lists them, one
// the project stored asks first; allowing a statement on a connection
// allows listing its tables.
TEST_F(SourceConsentTest, ListingTablesConnectsOnlyWhenAllowed) {
  test::SetUpOdbcSource(folder.path());
  OdbcTarget target;
  target.dsn = "LorvaneParts";
  recorder.consentAnswers = {false};
  EXPECT_FALSE(mayReach(tableListReachOf(target)));
  ASSERT_EQ(recorder.consentRequests.size(), 1u);
  EXPECT_EQ(recorder.consentRequests[0].kind, ConsentRequest::Kind::TableList);
  DBConnectionRow row = odbcSource(3, "SELECT 1");
  row.Username.clear();
  row.Password.clear();
  // A statement typed on a connection nobody allowed is still asked about.
  rememberUsersChoice(row, false, true);
  connect(row);
  recorder.consentAnswers = {false};
  EXPECT_TRUE(importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told).declined);
  EXPECT_EQ(recorder.consentRequests.size(), 2u);
  // The user's own connection lists its tables without asking ...
  rememberUsersChoice(row, true, false);
  EXPECT_TRUE(mayReach(tableListReachOf(target)));
  EXPECT_EQ(recorder.consentRequests.size(), 2u);
  // ... and a statement typed on it is the user's.
  rememberUsersChoice(row, false, true);
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(recorder.consentRequests.size(), 2u);
}

// Where the project gives no user or password, a data source logs in as
// the one it keeps, and the window names that user and says a password is
// stored with it: for a data source named alone and for a connection string
// naming it (empty values in it give nothing). A data source of
// PostgreSQL's with no password may use the account's ~/.pgpass line for
// its server; a server named without a data source reads none.
TEST_F(SourceConsentTest, ADataSourceIsShownWithTheLoginItKeeps) {
  test::WriteBytes(file("odbcinst.ini"), "[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
                                         "[MariaDB]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n");
  test::WriteBytes(file("odbc.ini"), "[Shop]\nDriver=PostgreSQL\nServername=db.example\nDatabase=labels\n"
                                     "Username=label_admin\nPassword=admin\n"
                                     "[Bare]\nDriver=PostgreSQL\nServername=db.example\nDatabase=labels\n"
                                     "[Stock]\nDriver=MariaDB\nServer=db.example\nUID=label writer\nPWD=writer\n");
  qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
  qputenv("ODBCINI", QFile::encodeName(file("odbc.ini")));
  struct Case {
    QString dsn;         // a data source named alone, with user and password of its own
    QString user;
    QString password;
    QString connection;  // or a connection string
    QStringList login;   // the window's "User" and "Password"
  };
  const QString stored = "Password: stored with the data source";
  const Case cases[] = {
      {"Shop", "", "", "", {"User: label_admin", stored}},
      {"", "", "", "DSN=Shop", {"User: label_admin", stored}},
      {"", "", "", "DSN=Shop;UID=;PWD=", {"User: label_admin", stored}},
      {"Shop", "reader", "", "", {"User: reader", stored}},
      {"", "", "", "DSN=Shop;UID=reader;PWD=r", {"User: reader", "Password: ••••••••"}},
      {"", "", "", "DSN=Stock", {"User: label writer", stored}},
      {"", "", "", "DSN=Bare;UID=app", {"User: app", "Password: (none, or a line in ~/.pgpass for this server)"}},
      {"", "", "", "Driver=PostgreSQL;Servername=db.example;UID=app", {"User: app", "Password: (none)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.dsn + c.connection).toStdString());
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = c.dsn;
    row.Username = c.user;
    row.Password = c.password;
    row.ConnectionString = c.connection;
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = "SELECT 1";
    connect(row);
    recorder.consentAnswers = {false};
    EXPECT_TRUE(importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told).declined);
    EXPECT_EQ(askedDetails().mid(askedDetails().size() - 2), c.login);
  }
}

// A statement from the project that the window would not show whole, as
// the server reads it, is refused with its place before anything is asked
// or connects.
TEST_F(SourceConsentTest, AStatementThatWouldNotBeSeenWholeIsRefusedBeforeAsking) {
  test::SetUpOdbcSource(folder.path());
  const QString characters =
      "The statement holds the character U+%1 at position %2, which is not shown as the server reads it. A "
      "statement from a project may hold no control, format or text direction characters.";
  const QString lines =
      "The statement holds %1 blank lines in a row from line %2, which can push what follows out of sight. A "
      "statement from a project may hold at most two blank lines in a row.";
  const std::pair<QString, QString> cases[] = {
      {"SELECT Code FROM Parts -- " + QString(QChar(0x202E)) + "; 1=1 WHERE", characters.arg("202E").arg(27)},
      {"SELECT Code FROM Parts" + QString(QChar(0x200B)), characters.arg("200B").arg(23)},
      {"SELECT" + QString(QChar(0xFEFF)) + " Code FROM Parts", characters.arg("FEFF").arg(7)},
      {QString("SELECT Code FROM Parts") + QChar(0) + " WHERE 0", characters.arg("0000").arg(23)},
      {"SELECT Code\n\n\n\nFROM Parts", lines.arg(3).arg(2)},
      {"-- SELECT Code FROM Parts" + QString(61, '\n') + "SELECT Note FROM Parts", lines.arg(60).arg(2)},
  };
  for (const auto& [statement, refusal] : cases) {
    SCOPED_TRACE(statement.toStdString());
    recorder.messages.clear();
    connect(odbcSource(3, statement));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, refusal);
    EXPECT_EQ(recorder.lastText(), "(3) - " + refusal);
    EXPECT_TRUE(recorder.consentRequests.empty());
    EXPECT_FALSE(project.db.tableExists("DataSource"));
  }
  // A statement the user typed in Connection Settings is theirs as typed.
  const DBConnectionRow typed = odbcSource(3, "SELECT Code\n\n\n\nFROM Parts WHERE Qty > 5");
  rememberUsersChoice(typed, true, true);
  connect(typed);
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"B2"});
}

// An SQLite database is asked about again once what in it can run (its
// schema: a view, a trigger) changed, not when its rows did; through its
// data source and through a connection string alike.
TEST_F(SourceConsentTest, AnSqliteDatabaseWhoseSchemaChangedIsAskedAboutAgain) {
  const QString source = test::SetUpOdbcSource(folder.path());
  DBConnectionRow throughString = odbcSource(3, "SELECT Code FROM Parts ORDER BY Code");
  throughString.ConnectionString = "DRIVER=SQLite3;Database=" + source;
  int added = 0;
  for (const DBConnectionRow& row : {odbcSource(3, "SELECT Code FROM Parts ORDER BY Code"), throughString}) {
    SCOPED_TRACE(row.ConnectionString.toStdString());
    recorder.consentRequests.clear();
    Database db;
    db.open(source);
    connect(row);
    ASSERT_EQ(import(), 1);
    db.execute(R"(INSERT INTO "Parts" ("Code") VALUES (?))", {QString("C%1").arg(++added)});
    ASSERT_EQ(import(), 1);
    EXPECT_EQ(rows().size(), 2 + added);
    EXPECT_EQ(recorder.consentRequests.size(), 1u);
    db.execute(QString(R"(CREATE VIEW "Changed%1" AS SELECT 1)").arg(added));
    recorder.consentAnswers = {false};
    EXPECT_TRUE(importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told).declined);
    EXPECT_EQ(recorder.consentRequests.size(), 2u);
    EXPECT_EQ(rows().size(), 2 + added);
  }
}

// A statement the user typed in Connection Settings is theirs: it runs by
// the rules for every statement (one statement, on a read-only
// connection), for as long as that connection and statement are the
// project's. A statement that came with the project and is no query is
// refused with its first word before anything is asked.
TEST_F(SourceConsentTest, AStatementTheUserTypedIsTheirsAProjectsOnlyReads) {
  const QString source = test::SetUpOdbcSource(folder.path());
  const QString refused = "The statement begins with DELETE. Only a statement that reads (SELECT or WITH) can run "
                          "from a project.";
  DBConnectionRow row = odbcSource(3, "DELETE FROM Parts");
  DBConnectionRow elsewhere = row;
  elsewhere.ConnectionString = "DRIVER=SQLite3;Database=" + source;
  rememberUsersChoice(row, true, true);
  struct Case {
    const DBConnectionRow& row;
    const char* reason;
  };
  for (const Case& c : {Case{row, "attempt to write a readonly database"}, Case{elsewhere, ""}}) {
    SCOPED_TRACE(c.row.ConnectionString.toStdString());
    connect(c.row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message.contains(refused), !*c.reason) << message.toStdString();
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_TRUE(recorder.consentRequests.empty());
  }
  Database db;
  db.open(source, Database::Mode::ReadOnly);
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "Parts")").toInt(), 2);
}

}  // namespace
}  // namespace lorvane
