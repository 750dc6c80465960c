#pragma once

#include <QString>
#include <stdexcept>

namespace lorvane {

// An error with the number and description the error reporter works from.
// Numbers are kept as text: the reporter compares them as texts.
class AppError : public std::runtime_error {
 public:
  AppError(QString number, QString description)
      : std::runtime_error(description.toStdString()),
        number_(std::move(number)),
        description_(std::move(description)) {}
  AppError(long number, QString description) : AppError(QString::number(number), std::move(description)) {}

  const QString& number() const { return number_; }
  // The number as a number (0 when the text is none), for comparing with
  // the numbers below.
  long code() const { return number_.toLong(); }
  const QString& description() const { return description_; }

 private:
  QString number_;
  QString description_;
};

// Error numbers with a fixed meaning across the program.
namespace errnum {
inline constexpr long kGeneric = 5;             // invalid call or argument
inline constexpr long kOutOfMemory = 480;
inline constexpr long kPrinterError = 482;
inline constexpr long kFileNotFound = 53;
inline constexpr long kPathNotFound = 76;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kControlNotLoaded = 340;
inline constexpr long kInvalidPropertyValue = 380;
inline constexpr long kDatabaseGeneric = 3146;  // statement failed
inline constexpr long kUnrecognizedDatabase = 3343;
inline constexpr long kTableNotFound = 3078;
inline constexpr long kFieldNotFound = 3265;
inline constexpr long kDatabaseLocked = 3045;
inline constexpr long kDiskFull = 3026;          // the disk (or the database's size limit) is full
inline constexpr long kReadOnlyDatabase = 3027;  // the database file may not be written
inline constexpr long kNotProjectFile = -1234567890;
}  // namespace errnum

}  // namespace lorvane
