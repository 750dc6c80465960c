#pragma once

#include <QString>
#include <QStringList>

namespace lorvane {

class DesignerHost;

// Copy and Paste carry an item, or the label, as the text of its current
// property record in the clipboard file of the data folder
// (AppPaths::clipboardFile()). Line 1 is the item type code, then one line
// per column in the table's order. In a value a comma is written "[44]" and a
// line break "<CR>"; an empty value stands for a column without a value, and
// numbers are written with '.' whatever the locale.

// Most values a clipboard file may hold: the type code and 30 columns.
inline constexpr int kClipboardValueLimit = 31;

// Writes the current record of the selected control, from propertyTable (one
// of the four property tables), to the clipboard file. The old file is
// replaced only by a complete new one. False after a reported failure.
bool SaveToClipboardTextfile(DesignerHost& host, int itemType, const QString& propertyTable);

// True when the clipboard file exists; sets the Paste caption to the kind of
// the copied record ("Paste \"Barcode\"" ...) and leaves it for any other
// first value.
bool CheckIfClipboardFileExists(DesignerHost& host);

// The values of a clipboard file in order; a value ends at a comma or a line
// end. Throws AppError 9 when it holds more than kClipboardValueLimit
// values, or when it cannot be read.
QStringList ReadClipboardFile(const QString& path);
QStringList ReadClipboardFile();

// Appends a property record built from the values read (an item lands at
// 100, 100 and is kept within the label; a label grows to hold every item),
// records the snapshot "Paste <kind>", rebuilds the surface and selects the
// pasted item. The record and its snapshot are written together or not at
// all. False after a reported failure.
bool PasteNewEntry(DesignerHost& host, const QStringList& entryValues);

// The value escapes of the file.
QString EscapeClipboardValue(const QString& value);
QString UnescapeClipboardValue(const QString& value);

}  // namespace lorvane
