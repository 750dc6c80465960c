#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "datasource/engine/SourceKinds.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"
#include "platform/Database.h"

// The writing side of every import: the new rows table and its rows, the
// names its columns get, and the staging of an import that runs on a
// connection of its own. An importer of a new kind reads its source and
// hands the rows to copyRecords, or to a DataSourceWriter of its own.

namespace lorvane {

// The error number of two columns that the table would take as one.
constexpr long kDuplicateFieldNames = 3191;

// A savepoint works both inside a caller's transaction and on its own.
class ImportSavepoint {
 public:
  explicit ImportSavepoint(Database& db);
  ~ImportSavepoint();
  void commit();
  ImportSavepoint(const ImportSavepoint&) = delete;
  ImportSavepoint& operator=(const ImportSavepoint&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

// Refuses a source with more columns than the project's table can hold
// (besides "Count", "Remove" and "Print Label").
void checkColumnCount(Database& db, qsizetype columns);

// The cleaning of validFieldName, with the names taken so far asked
// through `taken`.
QString cleanFieldName(const QString& rawName, const std::function<bool(const QString&)>& taken);

// Each name made fit for the project table on its own (validFieldName).
QStringList cleanedNames(const QStringList& names);

// Writes the rows of one import into the new table: one statement prepared
// once, each row bound to it.
class DataSourceWriter {
 public:
  // The rows go into the report's table. Its stop request (when given)
  // counts the rows for the window and may stop the import; its
  // partWritten is called after each part of the rows.
  DataSourceWriter(Database& db, const QStringList& columns, const ImportReport& report)
      : width_(static_cast<int>(columns.size())), columns_(columns), stop_(report.stop),
        partWritten_(report.partWritten) {
    checkColumnCount(db, columns.size());
    // Two columns that the table would take as one end the import as a
    // duplicate, before anything is created.
    QSet<QString> seen = {"count", "remove", "print label"};
    for (const QString& c : columns) {
      const QString key = c.toCaseFolded();
      if (seen.contains(key)) throw AppError(kDuplicateFieldNames, "Field '" + c + "' already exists.");
      seen.insert(key);
    }
    // "Count" numbers the rows from 1 in source order and is the key output
    // reads them by: it is the table's own row number, so the rows are in
    // its order as they are written and need no index of their own.
    QStringList defs = {R"("Count" INTEGER PRIMARY KEY)"};
    QStringList names = {R"("Count")"};
    for (const QString& c : columns) {
      defs << Database::quoteIdentifier(c) + " " + coltype::kText;
      names << Database::quoteIdentifier(c);
    }
    defs << QString(R"("Remove" )") + coltype::kYesNo << QString(R"("Print Label" )") + coltype::kYesNo;
    names << R"("Remove")" << R"("Print Label")";
    const QString table = Database::quoteIdentifier(report.rowsTable);
    db.execute("CREATE TABLE " + table + " (" + defs.join(", ") + ")");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << "?";
    insert_ = std::make_unique<PreparedStatement>(
        db, "INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    // A new row is not taken out of the run, and is printed.
    insert_->bindInt(width_ + 2, 0);
    insert_->bindInt(width_ + 3, 1);
  }

  // Adds the next row; values beyond the table's columns are dropped, and
  // columns beyond the values stay null. A value longer than
  // kLongestValueChars ends the import (LongValueRefusal).
  void add(const QStringList& values) {
    ++count_;
    insert_->bindInt(1, count_);
    const int given = std::min(width_, static_cast<int>(values.size()));
    for (int i = 0; i < given; ++i) {
      if (values[i].size() > kLongestValueChars) refuseLong(i);
    }
    for (int i = 0; i < given; ++i) insert_->bindText(i + 2, fitted(values[i]));
    for (int i = given; i < width_; ++i) insert_->bindNull(i + 2);
    written();
  }

  // The same for values as UTF-8, bound where they lie.
  void add(const std::vector<QByteArrayView>& values) {
    ++count_;
    insert_->bindInt(1, count_);
    const int given = std::min(width_, static_cast<int>(values.size()));
    for (int i = 0; i < given; ++i) {
      // A text has no more characters than its UTF-8 has bytes.
      const QByteArrayView value = values[static_cast<size_t>(i)];
      if (value.size() > kLongestValueChars && textLength(value) > kLongestValueChars) refuseLong(i);
    }
    for (int i = 0; i < given; ++i) insert_->bindUtf8(i + 2, fitted(values[static_cast<size_t>(i)]));
    for (int i = given; i < width_; ++i) insert_->bindNull(i + 2);
    written();
  }

  qint64 count() const { return count_; }

 private:
  [[noreturn]] void refuseLong(int column) const {
    throw AppError(kSourceError, LongValueRefusal(count_, columns_.value(column)));
  }
  // The characters of UTF-8 text, counted as a text counts them.
  static qsizetype textLength(QByteArrayView utf8) {
    qsizetype length = 0;
    for (const char c : utf8) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte & 0xC0) != 0x80) ++length;
      if (byte >= 0xF0) ++length;  // beyond U+FFFF: two
    }
    return length;
  }
  // fitFieldValue without a copy.
  static QStringView fitted(const QString& value) {
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == ' ') ++b;
    while (e > b && value[e - 1] == ' ') --e;
    return QStringView(value).mid(b, std::min<qsizetype>(e - b, 255));
  }
  // The same for UTF-8: the first 255 characters, counted as a text counts
  // them (a character beyond the basic plane is two), never cutting one.
  static QByteArrayView fitted(QByteArrayView value) {
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == ' ') ++b;
    while (e > b && value[e - 1] == ' ') --e;
    value = value.sliced(b, e - b);
    if (value.size() <= 255) return value;
    qsizetype i = 0;
    for (int units = 0; i < value.size();) {
      const auto lead = static_cast<unsigned char>(value[i]);
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const int take = length == 4 ? 2 : 1;
      if (units + take > 255) break;
      units += take;
      i += length;
    }
    return value.first(std::min(i, value.size()));
  }

  // Rows in a part of an import that commits them a part at a time.
  static constexpr qint64 kPartRows = 8192;

  void written() {
    insert_->run();
    if (partWritten_ && count_ % kPartRows == 0) partWritten_();
    // The window's thread shows the count and may ask us to stop.
    if (stop_) {
      stop_->setRows(count_);
      stop_->check();
    }
  }

  int width_;
  QStringList columns_;
  ImportStop* stop_;
  std::function<void()> partWritten_;
  std::unique_ptr<PreparedStatement> insert_;
  qint64 count_ = 0;
};

// Copies the records into the new table, taking at most `maxColumns` of
// their columns (0: all); returns what the source has to tell about values
// it could not read.
QString copyRecords(Database& db, SourceRecords& records, int maxColumns, const ImportReport& report);

// The rows of an import on a connection of its own: written to a table
// beside "DataSource" and committed a part at a time, while a second
// connection copies each committed part from the log into the file. At
// the end they take the place of the old rows in one step, so the window
// reads the old rows until then, and a failed or stopped import leaves
// them as they were and drops what it wrote.
class StagedRows {
 public:
  static constexpr const char* kTable = "DataSource Import";

  explicit StagedRows(Database& db);
  ~StagedRows();
  StagedRows(const StagedRows&) = delete;
  StagedRows& operator=(const StagedRows&) = delete;

  // Commits the rows so far for the copier.
  void partWritten();

  // Puts the rows in place of the old ones, then copies what is left of
  // the log into the file, as a commit does by itself.
  void putInPlace();

 private:
  void dropTable();
  // The copier: after each part, as much of the log as no reader needs.
  void copyParts(const QString& path, qint64 synchronous);
  void stopCopier();

  Database& db_;
  std::thread copier_;
  std::mutex mutex_;
  std::condition_variable wake_;
  qint64 parts_ = 0;
  bool stopping_ = false;
  bool done_ = false;
};

}  // namespace lorvane
