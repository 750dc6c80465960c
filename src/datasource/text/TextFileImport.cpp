#include "datasource/engine/SourceKinds.h"

#include <QSet>

#include "datasource/engine/ImportWriter.h"
#include "datasource/text/TextRecords.h"
#include "base/CommonUtils.h"

namespace lorvane {

ImportResult importTextFile(Database& db, const DBConnectionRow& c, ImportReport& report) {
  QString& message = report.message;
  QString& notice = report.notice;
  if (!fileExists(c.DataSource)) {
    message = "Unable to Find the Text File " + c.DataSource;
    return ImportResult::Failed;
  }
  DelimitedTextRecords records(c.DataSource, c.Delimiter);
  std::vector<QByteArrayView> fields;
  if (!records.next(fields)) {
    // Like a table without records, an empty file is no data: the rows
    // imported before stay.
    message = "There are no data in the text file " + c.DataSource;
    return ImportResult::Failed;
  }
  checkColumnCount(db, static_cast<qsizetype>(fields.size()));
  QStringList columns;
  QSet<QString> used;
  auto taken = [&used](const QString& n) { return used.contains(n.toCaseFolded()); };
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString number = QString::number(i + 1);
    if (!c.FirstRowFieldNames) {
      columns << "Field " + number;
      continue;
    }
    QString name = fields[i].isEmpty() ? "Field " + number : QString::fromUtf8(fields[i]);
    name = cleanFieldName(name, taken);
    if (taken(name)) {
      name += "_2";
      for (int k = 3; taken(name); ++k) name += "_" + QString::number(k);
    }
    used.insert(name.toCaseFolded());
    columns << name;
  }
  DataSourceWriter writer(db, columns, report);
  // Extra fields are left out of the row; the user is told how many rows
  // lost some, and where the first one is.
  qint64 longer = 0, firstLonger = 0;
  const auto width = static_cast<size_t>(columns.size());
  auto add = [&](qint64 line) {
    if (fields.size() > width && longer++ == 0) firstLonger = line;
    writer.add(fields);
  };
  if (!c.FirstRowFieldNames) add(records.recordLine());
  {
    // The file is read on while the rows before are written.
    TextRecordsAhead ahead(records);
    while (ahead.next(fields)) add(ahead.recordLine());
  }
  QStringList notices;
  if (longer > 0) {
    notices << QString("%1 more fields than the first line; the extra fields were left out. The first is line %2.")
                   .arg(longer == 1 ? QString("1 line has") : QString::number(longer) + " lines have")
                   .arg(firstLonger);
  }
  // Where the bytes that are not UTF-8 begin, so that a stray one in a
  // UTF-8 file can be found and mended.
  const qint64 notUtf8 = records.firstLineNotUtf8();
  if (records.encoding() == DelimitedTextRecords::Encoding::Windows1252) {
    notices << QString("The file is not UTF-8 and was read as Windows-1252. Line %1 is the first that is not UTF-8.")
                   .arg(notUtf8);
  } else if (notUtf8 > 0) {
    notices << QString("Some bytes are not UTF-8 and were read as \uFFFD. The first are on line %1.").arg(notUtf8);
  }
  notice = notices.join(' ');
  return ImportResult::Imported;
}

}  // namespace lorvane
