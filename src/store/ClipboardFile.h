#pragma once

#include <QString>
#include <QStringList>
#include <map>

#include "platform/Outcome.h"
#include "store/ItemKind.h"

namespace lorvane {

class Database;

class EditHistory;

// Copy and Paste carry an item, or the label, as the text of its current
// property record in the clipboard file of the data folder
// (AppPaths::clipboardFile()). Line 1 is the item type code, then one line
// per column in the table's order. In a value a comma is written "[44]" and a
// line break "<CR>"; an empty value stands for a column without a value, and
// numbers are written with '.' whatever the locale.
//
// A value that holds the text "[44]" or "<CR>" (in any case) itself would
// come back with a comma or a line break in its place. A file with such a
// value writes every "[" as "[91]" and every "<" as "[60]" too, and says so
// with kBracketEscapesMark as its last value, after the record's; a file
// without the mark (every file of earlier versions) is read as before.
enum class ClipboardEscapes { CommasAndBreaks, Brackets };
inline constexpr const char* kBracketEscapesMark = "Escapes [ as [91] and < as [60]";

// Most values a clipboard file may hold: the type code and 30 columns.
inline constexpr int kClipboardValueLimit = 31;

// Writes the record the history entry entryId (the selection's) points at,
// from propertyTable (one of the four property tables), to the clipboard
// file. The old file is replaced only by a complete new one. A failure
// comes back for the window to show.
Done SaveToClipboardTextfile(Database& db, long entryId, ItemKind kind, const QString& propertyTable);

// True when the clipboard file exists; sets pasteCaption to the kind of the
// copied record ("Paste \"Barcode\"" ...) and leaves it for any other first
// value. A failure to read it comes back for the window to show.
Outcome<bool> CheckIfClipboardFileExists(QString& pasteCaption);

// The values of a clipboard file in order; a value ends at a comma or a line
// end. Throws AppError 9 when it holds more than kClipboardValueLimit
// values, or when it cannot be read.
QStringList ReadClipboardFile(const QString& path);
QStringList ReadClipboardFile();

// What a paste needs to know of the surface it lands on: the highest index
// in use for each item kind (barcode, text, picture; 0 for none), the
// largest bottom and right edges of the items from the label's top-left
// corner (negative without items) and the label's size, real twips.
struct PasteRoom {
  std::map<ItemKind, int> upperIndex;
  long itemsBottom = -1;
  long itemsRight = -1;
  double labelWidth = 0;
  double labelHeight = 0;
};

// What was pasted: its kind and, for an item, its index.
struct PastedEntry {
  ItemKind kind = ItemKind::Label;
  int index = 0;
};

// Appends a property record built from the values read (an item lands at
// 100, 100 and is kept within the label; a label grows to hold every item)
// and records the snapshot "Paste <kind>", which the history announces. The
// record and its snapshot are written together or not at all. False when
// the snapshot could not be recorded (the history told it); a failure of the
// paste itself comes back for the window to show.
Outcome<bool> PasteNewEntry(EditHistory& history, const QStringList& fileValues, const PasteRoom& room,
                   PastedEntry& pasted);

// The value escapes of the file.
QString EscapeClipboardValue(const QString& value, ClipboardEscapes escapes = ClipboardEscapes::CommasAndBreaks);
QString UnescapeClipboardValue(const QString& value, ClipboardEscapes escapes = ClipboardEscapes::CommasAndBreaks);
// Whether `value` needs ClipboardEscapes::Brackets to come back as it is.
bool NeedsBracketEscapes(const QString& value);

}  // namespace lorvane
