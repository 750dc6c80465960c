#include "base/CommonUtils.h"

#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"

namespace lorvane {

bool fileExists(const QString& path) {
  return guarded("fileExists", "CommonUtils", false, [&] {
    if (path.isEmpty()) return false;
    return QFileInfo::exists(path);
  });
}

bool deleteFile(const QString& path) {
  return guarded("deleteFile", "CommonUtils", false, [&] {
    QFileInfo info(path);
    if (!info.isFile() && !info.isSymLink()) return false;
    return QFile::remove(path);
  });
}

bool IsPathWritable(const QString& path) {
  const QString probe = path + ".t";
  QFile file(probe);
  // Create the probe exclusively, so a file of that name that was there
  // before is never touched, let alone deleted.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (!QFileInfo::exists(probe)) return false;
    // Someone else's file of the probe name: ask the folder instead.
    return QFileInfo(QFileInfo(probe).absolutePath()).isWritable() && QFileInfo(probe).isWritable();
  }
  const bool written = file.error() == QFileDevice::NoError;
  file.close();
  QFile::remove(probe);
  return written;
}

void AppendTextToFile(const QString& filePath, const QString& text) {
  QFile file(filePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw AppError(errnum::kPathNotFound, "Path not found: " + filePath);
  const QByteArray bytes = text.toLocal8Bit() + "\r\n";
  if (file.write(bytes) != bytes.size()) throw AppError(61, "Disk full: " + filePath);
}

bool projectTableExists(Database* db, const QString& tableName) {
  return guarded("projectTableExists", "CommonUtils", false, [&] {
    if (!db || !db->isOpen()) throw AppError(91, "Object variable not set: no project is open.");
    return db->tableExists(tableName);
  });
}

bool ControlExists(const QObject* control) { return control != nullptr; }

void ColorToRGB(std::int32_t colour, std::int16_t& red, std::int16_t& green, std::int16_t& blue) {
  // Arithmetic shifts: negative colours round toward minus infinity.
  red = static_cast<std::int16_t>(colour & 255);
  green = static_cast<std::int16_t>((colour >> 8) & 255);
  blue = static_cast<std::int16_t>((colour >> 16) & 255);
}

}  // namespace lorvane
