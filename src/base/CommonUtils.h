#pragma once

#include <QString>
#include <cstdint>

class QObject;

namespace lorvane {

class Database;

// True when a file or folder of that path exists; false for "".
bool fileExists(const QString& path);
// True when the file was deleted.
bool deleteFile(const QString& path);
// Probes with path + ".t": true when that file can be created and written.
// Only a probe this call created is removed again.
bool IsPathWritable(const QString& path);
// Appends `text` and CR LF, creating the file when missing. Throws AppError
// on failure: the caller reports it.
void AppendTextToFile(const QString& filePath, const QString& text);
// True when the project database `db` has a table of that name, case
// ignored; reported when no project is open (null).
bool projectTableExists(Database* db, const QString& tableName);
// True when the element of a control array is loaded.
bool ControlExists(const QObject* control);
// Splits an &H00BBGGRR colour into its three lowest bytes.
void ColorToRGB(std::int32_t colour, std::int16_t& red, std::int16_t& green, std::int16_t& blue);

}  // namespace lorvane
