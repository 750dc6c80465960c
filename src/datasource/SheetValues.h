#pragma once

#include <QString>

namespace lorvane {

// Whether a number format code shows a serial number as a date or time.
bool isDateFormatCode(const QString& code);
// Whether a built-in number format of a workbook is a date or time format.
bool isBuiltInDateFormat(int id);
// A number in a date or time format as the sheet shows it: a date, a date
// and time, or a time alone (below one day). Days are counted the way
// spreadsheets count them: 1 is 1900-01-01 and 60 the 29 February 1900
// that the 1900 date system keeps; `from1904` adds the 1904 system's 1462
// days to every date (a time alone reads the same in both). A number that
// is no day a sheet can show comes back as a plain number.
QString serialDateText(double serial, bool from1904 = false);

}  // namespace lorvane
