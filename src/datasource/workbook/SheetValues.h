#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lorvane {

class SourceRecords;

// How a number format shows a serial number: as the number itself, as a
// date (perhaps with its time), as a time of day alone (hh:mm:ss, h:mm
// AM/PM), which shows only the time whatever the day, or as a time elapsed
// ([h]:mm:ss, [mm]:ss, [ss]), which counts on past a day in its largest
// unit.
enum class NumberShape : unsigned char { Plain, Date, TimeOfDay, ElapsedHours, ElapsedMinutes, ElapsedSeconds };

// The shape of a number format code, and of a workbook's built-in format.
NumberShape numberFormatShape(const QString& code);
NumberShape builtInNumberFormatShape(int id);

// A number as a cell of that shape shows it: serialDateText(),
// timeOfDayText(), elapsedTimeText() or the plain number.
QString shapedNumberText(double value, NumberShape shape, bool from1904 = false);

// A number in a date or time format as the sheet shows it: a date, a date
// and time, or a time alone (below one day). Days are counted the way
// spreadsheets count them: 1 is 1900-01-01 and 60 the 29 February 1900
// that the 1900 date system keeps; `from1904` adds the 1904 system's 1462
// days to every date (a time alone reads the same in both). A number that
// is no day a sheet can show comes back as a plain number.
QString serialDateText(double serial, bool from1904 = false);

// The time of day of a serial number, as a time format shows it: 1.25 and
// 0.25 both as "06:00:00". A negative number, or one beyond the last day a
// sheet can show, comes back as a plain number.
QString timeOfDayText(double serial);

// Days as a time elapsed shows them, in whole hours, minutes or seconds
// and what is left of them: 1.25 days as "30:00:00", "1800:00" or
// "108000" (`shape` one of the elapsed shapes).
QString elapsedTimeText(double days, NumberShape shape);

// The serial day (1900 system) of an ISO 8601 date and time as a workbook
// writes a date cell ("2024-01-15", "2024-02-29T08:05:09.500Z"); the
// zone, if any, is left aside. A time on 30 or 31 December 1899 is a time
// alone. False for a text that is no such date, or a day before 1900.
bool isoDateSerial(QStringView iso, double& serial);

// What the import tells of `count` formula cells whose result the workbook
// does not hold, which came in empty; `firstCell` names the first
// ("Data!C2").
QString resultlessNotice(qint64 count, const QString& firstCell);

// The field names of a sheet `width` columns wide: F1, F2, ... by
// position; with `firstRowNames` the sheet's first row is read from
// `records` and each of its cells that is not empty names its column.
QStringList sheetFieldNames(SourceRecords& records, int width, bool firstRowNames);

}  // namespace lorvane
