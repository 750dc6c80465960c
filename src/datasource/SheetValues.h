#pragma once

#include <QString>

namespace lorvane {

// Whether a number format code shows a serial number as a date or time.
bool isDateFormatCode(const QString& code);
// Whether a built-in number format of a workbook is a date or time format.
bool isBuiltInDateFormat(int id);
// A serial day number of the 1900 date system as text: date, date and
// time, or time alone.
QString serialDateText(double serial);

}  // namespace lorvane
