#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <ostream>
#include <QTemporaryDir>
#include <vector>

#include "datasource/engine/DataImport.h"
#include "datasource/engine/Refresh.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane::test {

// A project, a folder for source files, the prompt recorder and a catcher
// for error reports.
class ImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dates and numbers are shown in the user's regional formats: these
    // tests are written for the United States'.
    savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }
  void TearDown() override {
    QLocale::setDefault(savedLocale);
  }

  QString file(const QString& name) const { return folder.filePath(name); }

  void connect(const DBConnectionRow& row) { writeConnection(project.db, row); }
  DBConnectionRow textSource(const QString& path, const QString& delimiter, bool names) {
    DBConnectionRow row;
    row.DataSource = path;
    row.Delimiter = delimiter;
    row.FirstRowFieldNames = names;
    return row;
  }
  DBConnectionRow sheetSource(const QString& path, const QString& sheet, bool names) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Workbook;
    row.DataSource = path;
    row.TableSource = sheet;
    row.FirstRowFieldNames = names;
    return row;
  }
  // An Access file's table or query (type 1), or a statement (type 3): the
  // numbers the project stores.
  DBConnectionRow accessSource(const QString& path, int type, const QString& source) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Access;
    row.DataSource = path;
    row.TableSourceType = static_cast<TableSourceKind>(type);
    row.TableSource = source;
    return row;
  }
  // A table (type 1) or statement (type 3) of the ODBC data source
  // "LorvaneParts" that test::SetUpOdbcSource makes, with a user and password.
  DBConnectionRow odbcSource(int type, const QString& source) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = QStringLiteral("LorvaneParts");
    row.Username = QStringLiteral("me");
    row.Password = QStringLiteral("s3cret");
    row.TableSourceType = static_cast<TableSourceKind>(type);
    row.TableSource = source;
    return row;
  }

  // ImportResult's number.
  // The connection dialog's status line while an import shows there.
  std::function<void(const QString&)> statusLine;
  // What the imports run with (tests shorten the ODBC time-outs).
  ImportRun run;

  // The import's own messages are shown as a window shows them (the
  // connection dialog, which shows its progress, says on its status line
  // which values came in empty); `message` receives the reason of a
  // failure.
  int import(QString* message = nullptr, bool force = true, bool silent = false,
             ImportProgress progress = ImportProgress::Hidden) {
    const ImportOutcome outcome =
        importRows(&project.db, progress, force ? ImportWhen::Always : ImportWhen::IfAutoRefresh,
                   silent ? ImportErrors::Logged : ImportErrors::Told, statusLine, run);
    showImportMessages(outcome, progress == ImportProgress::ConnectionStatus);
    if (message) *message = outcome.reason;
    return static_cast<int>(outcome.result);
  }

  // The imported table's columns.
  QStringList columns() { return project.db.columns("DataSource"); }
  // Each row's source columns joined by "|", a null shown as "~".
  QStringList rows() {
    QStringList out;
    Recordset rs = project.db.query(R"(SELECT * FROM "DataSource" ORDER BY "Count")");
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 1; c < rs.columnCount() - 2; ++c) {
        const QVariant v = rs.at(r, c);
        cells << (v.isNull() ? QStringLiteral("~") : v.toString());
      }
      out << cells.join('|');
    }
    return out;
  }

  ErrorReporter errorReporter;
  QLocale savedLocale;
  PromptRecorder recorder;
  QStringList reports;
  ProjectCopy project;
  QTemporaryDir folder;
};

}  // namespace lorvane::test
