#include "store/ClipboardFile.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "base/CommonUtils.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/Project.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

const char* const kModule = "LabelDesigner";

struct Column {
  QString name;
  QString type;  // declared type, upper case
};

// Columns come in "cid" order, the order SELECT * returns them, so column c of a record pairs with
// columns[c]; an unknown table gives an empty list.
std::vector<Column> tableColumns(Database& db, const QString& table) {
  Recordset rs = db.query(R"(SELECT "name", upper("type") FROM pragma_table_info(?) ORDER BY "cid")", {table});
  std::vector<Column> columns;
  for (int r = 0; r < rs.recordCount(); ++r) columns.push_back({rs.at(r, 0).toString(), rs.at(r, 1).toString()});
  return columns;
}

// The kind tests look for substrings of the upper-cased declared type, and callers test yes/no
// first; a type matching none of them, an empty type included, is handled as text.
bool isYesNo(const Column& c) { return c.type.contains("BOOL"); }
bool isInteger(const Column& c) { return c.type.contains("INT"); }
bool isReal(const Column& c) {
  return c.type.contains("DOUB") || c.type.contains("REAL") || c.type.contains("FLOA");
}

// A stored value as the file writes it.
QString valueText(const QVariant& value, const Column& column) {
  // Null is written as an empty line, which columnValue reads back as no value in a yes/no or
  // number column but as an empty string in a text column.
  if (value.isNull()) return {};
  // A yes/no column keeps a stored string as it is; any stored number is written as "True" when
  // nonzero (1 or -1) and "False" for 0.
  if (isYesNo(column)) {
    if (value.typeId() == QMetaType::QString) return value.toString();
    return value.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
  }
  switch (value.typeId()) {
    case QMetaType::LongLong:
      return QString::number(value.toLongLong());
    case QMetaType::Double:
      return formatNumber(value.toDouble());
    default:
      return value.toString();
  }
}

// Thrown out of the paste with the offending text and the column's name, so one bad value stops
// the whole record.
[[noreturn]] void conversionError(const Column& column, const QString& text) {
  throw AppError(3421, "Data type conversion error: '" + text + "' does not fit " + column.name + ".");
}

// The C locale makes "1.5" parse under any system locale; surrounding blanks are ignored, and
// unparsable text or a non-finite result is rejected.
double numberFrom(const QString& text, const Column& column) {
  bool ok = false;
  const double number = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(number)) conversionError(column, text);
  return number;
}

// A text of the file as the column's value. An empty text is no value in a
// yes/no or number column; a text column keeps it, so that a picture without
// a file or a text item without a value pastes as it was copied.
QVariant columnValue(const QString& text, const Column& column) {
  if (text.isEmpty()) return isYesNo(column) || isInteger(column) || isReal(column) ? QVariant() : QVariant(text);
  // "True" and "False" match in any case after trimming; any other text must be a number, so "-1"
  // gives 1, "0.0" gives 0 and "yes" throws.
  if (isYesNo(column)) {
    const QString t = text.trimmed();
    if (t.compare("True", Qt::CaseInsensitive) == 0) return 1;
    if (t.compare("False", Qt::CaseInsensitive) == 0) return 0;
    return numberFrom(text, column) != 0 ? 1 : 0;
  }
  // Integer columns accept fractional text and store it through RoundToLong.
  if (isInteger(column)) return static_cast<qlonglong>(RoundToLong(numberFrom(text, column)));
  if (isReal(column)) return numberFrom(text, column);
  return text;
}

}  // namespace

// Decides the file's scheme: under the plain scheme a value holding the literal text "[44]" or
// "<CR>" would come back changed. "<CR>" is matched in any case because the plain reader replaces
// it in any case.
bool NeedsBracketEscapes(const QString& value) {
  return value.contains(QLatin1String("[44]")) || value.contains(QLatin1String("<CR>"), Qt::CaseInsensitive);
}

// Commas and line ends are escaped under both schemes because the reader splits values at them.
// Example: "a,[b" becomes "a[44][b" plainly and "a[44][91]b" with brackets.
QString EscapeClipboardValue(const QString& value, ClipboardEscapes escapes) {
  QString text;
  text.reserve(value.size());
  const bool brackets = escapes == ClipboardEscapes::Brackets;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar ch = value[i];
    if (ch == ',') {
      text += QLatin1String("[44]");
    } else if (ch == '\r' || ch == '\n') {
      // A lone line feed or return would split the value in two as well.
      if (ch == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      // A CR LF pair, a lone CR and a lone LF each become one "<CR>", and every "<CR>" reads back
      // as "\r\n", so a lone "\n" returns as "\r\n".
      text += QLatin1String("<CR>");
    } else if (brackets && ch == '[') {
      // Once every "[" and "<" is escaped, each one in the output begins an escape, so the reader
      // can decode strictly left to right.
      text += QLatin1String("[91]");
    } else if (brackets && ch == '<') {
      text += QLatin1String("[60]");
    } else {
      text += ch;
    }
  }
  return text;
}

QString UnescapeClipboardValue(const QString& value, ClipboardEscapes escapes) {
  // Files without the mark are decoded by plain replacement; neither replacement produces the
  // other's pattern, so their order does not matter.
  if (escapes == ClipboardEscapes::CommasAndBreaks) {
    QString text = value;
    text.replace("[44]", ",", Qt::CaseSensitive);
    text.replace("<CR>", "\r\n", Qt::CaseInsensitive);
    return text;
  }
  // Every "[" and "<" of the value was written as an escape of its own, so
  // each escape is read where it begins.
  QString text;
  text.reserve(value.size());
  // Each escape is decoded where it begins and its characters are skipped, so "[91]44]" gives
  // "[44]", not a comma.
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QStringView rest = QStringView(value).mid(i);
    if (rest.startsWith(QLatin1String("[44]"))) {
      text += ',';
    } else if (rest.startsWith(QLatin1String("[91]"))) {
      text += '[';
    } else if (rest.startsWith(QLatin1String("[60]"))) {
      text += '<';
    } else if (rest.startsWith(QLatin1String("<CR>"), Qt::CaseInsensitive)) {
      text += QLatin1String("\r\n");
    } else {
      text += value[i];
      continue;
    }
    // Every escape is four characters long; this and the loop's ++i step past the whole of it,
    // while a plain character's continue skips this.
    i += 3;
  }
  return text;
}

Done SaveToClipboardTextfile(Database& db, long entryId, ItemKind kind, const QString& propertyTable) {
  return attempt("SaveToClipboardTextfile", kModule, [&] {
    if (!db.isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    const TableDefinition* definition = ProjectTable(propertyTable);
    if (!definition || !propertyTable.endsWith("Properties", Qt::CaseInsensitive))
      throw AppError(errnum::kTableNotFound, "'" + propertyTable + "' is not a property table.");
    const QString table = db.tableName(definition->name);
    // entryId is a History AutoID; its "ID" names the record, and a missing entry and a missing
    // record both end in error 3021.
    const QVariant recordID = db.scalar(R"(SELECT "ID" FROM "History" WHERE "AutoID" = ?)",
                                        {static_cast<qlonglong>(entryId)});
    if (recordID.isNull()) throw AppError(3021, "No current record.");
    Recordset record = db.query("SELECT * FROM " + Database::quoteIdentifier(table) + R"( WHERE "ID" = ?)", {recordID});
    if (record.recordCount() == 0) throw AppError(3021, "No current record.");
    const std::vector<Column> columns = tableColumns(db, table);

    QStringList values;
    bool brackets = false;
    for (int c = 0; c < record.columnCount(); ++c) {
      const Column& column = c < static_cast<int>(columns.size()) ? columns[c] : Column{};
      values << valueText(record.at(0, c), column);
      brackets = brackets || NeedsBracketEscapes(values.last());
    }
    // One value needing brackets switches the whole file, because the reader chooses a single
    // scheme per file.
    const ClipboardEscapes escapes = brackets ? ClipboardEscapes::Brackets : ClipboardEscapes::CommasAndBreaks;
    // The type code comes first, then one CRLF-ended line per escaped value, then the mark if
    // used; values "A,B" and null give "A[44]B\r\n\r\n" after the code line.
    QString text = QString::number(kindCode(kind)) + "\r\n";
    for (const QString& value : values) text += EscapeClipboardValue(value, escapes) + "\r\n";
    if (brackets) text += QLatin1String(kBracketEscapesMark) + "\r\n";

    // Written beside the old file and put in its place when complete, so a
    // failed copy never leaves half a record to paste.
    QSaveFile file(AppPaths::clipboardFile());
    // QSaveFile writes a temporary file and commit puts it over the old one; a failure at either
    // step throws and leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly)) throw AppError(errnum::kPermissionDenied, file.errorString());
    file.write(text.toUtf8());
    if (!file.commit()) throw AppError(errnum::kPermissionDenied, file.errorString());
  });
}

QStringList ReadClipboardFile() { return ReadClipboardFile(AppPaths::clipboardFile()); }

QStringList ReadClipboardFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(errnum::kFileNotFound, "Could not read '" + path + "': " + file.errorString());
  const QString text = QString::fromUtf8(file.readAll());
  QStringList values;
  QString current;
  // An empty line still yields an empty value, so null columns keep their place: "a,\r\n\r\n"
  // reads as "a", "", "". open decides whether text after the last line end becomes a final value.
  bool open = false;  // a value has begun and is not yet taken
  auto take = [&] {
    // Checked before appending, so the 32nd value throws; a bracket mark counts toward the limit
    // too.
    if (values.size() == kClipboardValueLimit) throw AppError(9, "Subscript out of range");
    values << current;
    current.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == ',') {
      take();
      open = true;
    } else if (ch == '\r' || ch == '\n') {
      // CR LF ends one value; a lone CR or LF ends one each.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      take();
      open = false;
    } else {
      current += ch;
      open = true;
    }
  }
  if (open) take();
  return values;
}

// Only the text before any comma in the start of the first line is compared. When no kind code
// matches, pasteCaption stays as it was and true is still returned.
Outcome<bool> CheckIfClipboardFileExists(QString& pasteCaption) {
  return attempt("CheckIfClipboardFileExists", kModule, [&]() -> bool {
    if (!fileExists(AppPaths::clipboardFile())) return false;
    QFile file(AppPaths::clipboardFile());
    if (!file.open(QIODevice::ReadOnly)) throw AppError(errnum::kPermissionDenied, file.errorString());
    const QString firstLine = QString::fromUtf8(file.readLine(64));
    const QString first = firstLine.section(',', 0, 0).remove('\r').remove('\n');
    for (const ItemKindRow& kind : kItemKinds)
      if (first == QString::number(kindCode(kind.kind)))
        pasteCaption = "Paste \"" + itemKindName(kind.kind) + "\"";
    return true;
  });
}

Outcome<bool> PasteNewEntry(EditHistory& history, const QStringList& fileValues, const PasteRoom& room,
                            PastedEntry& pasted) {
  return attempt("PasteNewEntry", kModule, [&]() -> bool {
    Database& db = history.project().db();
    QStringList entryValues = fileValues;
    ClipboardEscapes escapes = ClipboardEscapes::CommasAndBreaks;
    // The mark is taken only as the last value and only after at least one other, so a file
    // holding nothing but the mark text is not stripped to nothing.
    if (entryValues.size() > 1 && entryValues.last() == QLatin1String(kBracketEscapesMark)) {
      entryValues.removeLast();
      escapes = ClipboardEscapes::Brackets;
    }
    bool ok = false;
    // An empty list or a first value that is not a number throws 13; the code is rounded, so "1.0"
    // matches the same kind as "1".
    const double code = entryValues.isEmpty() ? 0 : QLocale::c().toDouble(entryValues[0].trimmed(), &ok);
    if (!ok) throw AppError(13, "Type mismatch");
    const std::optional<ItemKind> stored = itemKindOfCode(RoundToLong(code));
    // An unknown code and a kind whose property table has no name here both end in kTableNotFound.
    const QString table = stored ? db.tableName(PropertyTable(*stored)) : QString();
    if (table.isEmpty()) throw AppError(errnum::kTableNotFound, "The clipboard holds no label or item.");
    const ItemKind kind = *stored;
    const bool label = kind == ItemKind::Label;

    const std::vector<Column> columns = tableColumns(db, table);
    // One value is needed per column after the code, so a 12-column table needs at least 13
    // values; any extra values are ignored.
    if (entryValues.size() < static_cast<int>(columns.size()) + 1)
      throw AppError(3421, "The clipboard file is incomplete.");

    RecordRow row;
    QStringList& names = row.columns;
    QVariantList& values = row.values;
    int newIndex = 0;
    // An item takes the index above the highest in use for its kind, 0 when the kind has none:
    // highest 3 gives 4. The label gets no Index column and pasted.index stays 0.
    if (!label) {
      const auto upper = room.upperIndex.find(kind);
      newIndex = (upper == room.upperIndex.end() ? 0 : upper->second) + 1;
      names << QStringLiteral("Index");
      values << newIndex;
    }
    int widthAt = -1;
    int heightAt = -1;
    // Column 0, and for an item column 1 as well, is never taken from the file; value c + 1
    // belongs to column c because value 0 is the type code.
    for (size_t c = label ? 1 : 2; c < columns.size(); ++c) {
      const Column& column = columns[c];
      QString text = entryValues[static_cast<int>(c) + 1];
      // Left and Top are replaced before conversion, so an item lands at 100, 100 wherever it was
      // copied from.
      if (column.name == "Left" || column.name == "Top") text = QStringLiteral("100");
      // widthAt and heightAt are positions in values, not in columns, because values begins with
      // Index for an item.
      if (column.name == "Width") widthAt = static_cast<int>(values.size());
      if (column.name == "Height") heightAt = static_cast<int>(values.size());
      names << column.name;
      values << columnValue(UnescapeClipboardValue(text, escapes), column);
    }

    // An item fits the label (with 100 twips to spare); a label holds every item.
    auto clamp = [&](int at, double limit, bool keepWithin) {
      // A null size is left alone. An item 3200 wide on a 3000-wide label becomes 2900; 3050
      // stays. A label grows to the items' edges; with no items the limit is -1 and nothing
      // changes.
      if (at < 0 || values[at].isNull()) return;
      const double size = values[at].toDouble();
      if (keepWithin && size > limit + 100) values[at] = limit - 100;
      if (!keepWithin && size < limit) values[at] = limit;
    };
    if (label) {
      clamp(heightAt, static_cast<double>(room.itemsBottom), false);
      clamp(widthAt, static_cast<double>(room.itemsRight), false);
    } else {
      clamp(heightAt, room.labelHeight, true);
      clamp(widthAt, room.labelWidth, true);
    }

    {
      WriteScope scope(db);
      const long id = insertRecord(db, kind, row);
      // A failed recording is told by the history; the record goes with it.
      if (!history.relay(addHistoryEntry(db, kind, id, "Paste " + itemKindName(kind)))) return false;
      scope.commit();
    }
    // pasted is set and the announcement made only after the commit, so a paste whose history
    // entry failed reports nothing.
    pasted = {kind, newIndex};
    history.announceRecorded();
    return true;
  });
}

}  // namespace lorvane
