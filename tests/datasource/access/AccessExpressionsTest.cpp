#include "datasource/access/AccessExpressions.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <memory>
#include <vector>

#include "ImportFixture.h"
#include "datasource/access/AccessDatabase.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

using namespace lorvane;
using namespace lorvane::test;

namespace {

// The classic sample database of orders, customers and products (Jet 3, Access 97).
const QString kNorthwind = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/nwind.mdb");
// A database whose dates lie before 1900 and before 1000; it comes with
// the shared fixtures beside the checkout.
const QString kDates = QStringLiteral(LORVANE_FIXTURES_DIR "/access/DateTestDatabase.mdb");

// Every row of a statement, its values as the import shows them.
std::vector<QStringList> rowsOf(AccessDatabase& db, const QString& statement) {
  std::unique_ptr<SourceRecords> records = db.open(statement);
  std::vector<QStringList> rows;
  QStringList values;
  while (records->next(values)) rows.push_back(values);
  return rows;
}

// The values of one row: order 10248 and its first line (12 of product 11
// at 14.00, no discount), ordered on Thursday 4 August 1994, required by
// 1 September, shipped on 16 August with 32.38 of freight.
const QString kOrderLine =
    " FROM Orders INNER JOIN [Order Details] ON Orders.OrderID = [Order Details].OrderID "
    "WHERE Orders.OrderID = 10248 AND ProductID = 11";

class AccessExpressionTest : public ImportFixture {
 protected:
  void connectStatement(const QString& sql) {
    ImportFixture::connect(accessSource(kNorthwind, 3, sql));
  }
};

// Each expression's value, worked out by Access's documented rules for its
// operators and functions, as the import shows it (US regional settings).
TEST_F(AccessExpressionTest, ValuesFollowAccessRules) {
  struct Case {
    const char* expression;
    const char* value;
  };
  const Case cases[] = {
      // / divides as floating point; \ and Mod round their sides to whole
      // numbers first, halves to even; ^ raises, before a sign is applied.
      {"7/2", "3.5"},
      {"Quantity/7", "1.71428571428571"},
      {"Freight/3", "10.7933333333333"},
      {"7\\2", "3"},
      {"-7\\2", "-3"},
      {"7.5\\2", "4"},
      {"6.5\\2", "3"},
      {"7.5 Mod 2", "0"},
      {"19 Mod 6.7", "5"},
      {"12.6 Mod 5", "3"},
      {"-7 Mod 3", "-1"},
      {"2^10", "1024"},
      {"-2^2", "-4"},
      {"2^-1", "0.5"},
      {"2^3^2", "64"},
      {"Quantity^2", "144"},
      // Precedence: ^, sign, * and /, \, Mod, + and -, &.
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 - 2 - 3", "5"},
      {"2 * 3 Mod 4", "2"},
      {"7 Mod 4 \\ 2", "1"},
      {"1 + 2 & 3", "33"},
      // + joins two texts, adds a text that writes a number; & joins,
      // Null as nothing; + with Null is Null.
      {"\"A\" + \"B\"", "AB"},
      {"\"10\" + \"5\"", "105"},
      {"\"10\" + 5", "15"},
      {"\"10\" - \"4\"", "6"},
      {"ShipName + ' (' + ShipCity + ')'", "Vins et alcools Chevalier (Reims)"},
      {"5 & 5", "55"},
      {"'No. ' & Orders.OrderID & ', ' & UnitPrice * 1.5", "No. 10248, 21"},
      {"\"a\" & Null", "a"},
      {"Null & Null", ""},
      {"\"a\" + Null", ""},
      {"Null / 0", ""},
      {"\"Ordered \" & OrderDate", "Ordered 8/4/1994"},
      // Every letter changes case.
      {"UCase(\"café\")", "CAFÉ"},
      {"LCase(\"ÀÉÎ Ünd\")", "àéî ünd"},
      {"UCase(ShipCity & 'é')", "REIMSÉ"},
      // Str: '.' and a blank for a positive number's sign.
      {"Str(5)", " 5"},
      {"Str(-459.65)", "-459.65"},
      {"Str(459.001)", " 459.001"},
      {"Str(Quantity)", " 12"},
      {"'Qty' & Str(Quantity)", "Qty 12"},
      // Dates move by days; a date less a date is days.
      {"OrderDate + 30", "9/3/1994"},
      {"30 + OrderDate", "9/3/1994"},
      {"OrderDate - 30", "7/5/1994"},
      {"ShippedDate - OrderDate", "12"},
      {"OrderDate - ShippedDate", "-12"},
      {"RequiredDate - OrderDate", "28"},
      {"OrderDate - #12/31/1993#", "216"},
      {"#1994-08-04# - #1992-08-04#", "730"},
      {"OrderDate + 0.5", "8/4/1994 12:00:00 PM"},
      {"IIf(OrderDate + 12 = ShippedDate, 'on time', 'late')", "on time"},
      // DateAdd keeps a day the month has, or takes its last.
      {"DateAdd(\"m\", 1, #1/31/1995#)", "2/28/1995"},
      {"DateAdd(\"m\", 1, #1/31/1996#)", "2/29/1996"},
      {"DateAdd(\"yyyy\", -1, OrderDate)", "8/4/1993"},
      {"DateAdd(\"q\", 1, OrderDate)", "11/4/1994"},
      {"DateAdd(\"ww\", 2, OrderDate)", "8/18/1994"},
      {"DateAdd(\"d\", 1.6, OrderDate)", "8/6/1994"},
      {"DateAdd(\"h\", 36, OrderDate)", "8/5/1994 12:00:00 PM"},
      {"DateAdd(\"n\", -1, OrderDate)", "8/3/1994 11:59:00 PM"},
      // DateDiff counts the boundaries crossed; by "ww" the Sundays (or the
      // first day given) after the first date up to the second.
      {"DateDiff(\"d\", OrderDate, ShippedDate)", "12"},
      {"DateDiff(\"d\", ShippedDate, OrderDate)", "-12"},
      {"DateDiff(\"yyyy\", #12/31/1994#, #1/1/1995#)", "1"},
      {"DateDiff(\"q\", #3/31/1994#, #4/1/1994#)", "1"},
      {"DateDiff(\"m\", #1/31/1994#, #2/1/1994#)", "1"},
      {"DateDiff(\"w\", OrderDate, ShippedDate)", "1"},
      {"DateDiff(\"ww\", OrderDate, ShippedDate)", "2"},
      {"DateDiff(\"ww\", #8/4/1994#, #8/7/1994#)", "1"},
      {"DateDiff(\"ww\", #8/4/1994#, #8/7/1994#, 2)", "0"},
      {"DateDiff(\"h\", #8/4/1994 23:59#, #8/5/1994 00:01#)", "1"},
      {"DateDiff(\"n\", #8/4/1994 23:59#, #8/5/1994 00:01#)", "2"},
      {"DateDiff(\"s\", #8/4/1994 23:59#, #8/5/1994#)", "60"},
      // DatePart and the functions of one part.
      {"DatePart(\"yyyy\", OrderDate)", "1994"},
      {"DatePart(\"q\", OrderDate)", "3"},
      {"DatePart(\"m\", OrderDate)", "8"},
      {"DatePart(\"y\", OrderDate)", "216"},
      {"DatePart(\"d\", OrderDate)", "4"},
      {"DatePart(\"w\", OrderDate)", "5"},
      {"DatePart(\"w\", OrderDate, 2)", "4"},
      {"DatePart(\"ww\", OrderDate)", "32"},
      {"DatePart(\"ww\", OrderDate, 2, 2)", "31"},
      {"DatePart(\"ww\", #1/1/1994#, 2, 2)", "52"},
      {"DatePart(\"ww\", #12/31/1996#, 2, 2)", "1"},
      {"DatePart(\"ww\", #1/7/1996#, 1, 3)", "1"},
      {"DatePart(\"ww\", #1/6/1996#, 1, 3)", "53"},
      {"DatePart(\"h\", #8/4/1994 14:35:20#)", "14"},
      {"DatePart(\"n\", #8/4/1994 14:35:20#)", "35"},
      {"DatePart(\"s\", #8/4/1994 14:35:20#)", "20"},
      {"DatePart(\"m\", '1994-08-04')", "8"},
      {"Year(OrderDate) & '-' & Month(OrderDate) & '-' & Day(OrderDate)", "1994-8-4"},
      {"Weekday(OrderDate)", "5"},
      {"Weekday(OrderDate, 2)", "4"},
      // DateSerial carries months and days over.
      {"DateSerial(1994, 8, 4)", "8/4/1994"},
      {"DateSerial(1994, 13, 1)", "1/1/1995"},
      {"DateSerial(1995, 3, 0)", "2/28/1995"},
      {"DateSerial(1994, 1, -1)", "12/30/1993"},
      {"DateSerial(94, 8, 4)", "8/4/1994"},
      {"DateSerial(29, 1, 1)", "1/1/2029"},
      // Switch gives the value of the first condition that holds.
      {"Switch(Quantity > 20, 'many', Quantity > 10, 'some', True, 'few')", "some"},
      {"Switch(Quantity > 20, 'many')", ""},
  };
  QStringList columns;
  for (const Case& c : cases) columns << QString::fromUtf8(c.expression);
  AccessDatabase db(kNorthwind);
  const std::vector<QStringList> rows = rowsOf(db, "SELECT " + columns.join(", ") + kOrderLine);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), columns.size());
  for (qsizetype i = 0; i < columns.size(); ++i)
    EXPECT_EQ(rows[0][i], QString::fromUtf8(cases[i].value)) << cases[i].expression;
}

// Conditions compute by the same rules; the counts are worked out from the
// tables' own export (figures.py beside the database prints them).
TEST_F(AccessExpressionTest, ConditionsPickTheRowsAccessPicks) {
  struct Case {
    const char* table;
    const char* condition;
    size_t rows;
  };
  const Case cases[] = {
      {"Orders", "OrderDate < #12/18/1994# - 40", 76},
      {"Orders", "ShippedDate - OrderDate > 30", 20},
      {"Orders", "Freight / 3 > 6.5", 570},
      {"Orders", "OrderID Mod 7 = 0", 119},
      {"Orders", "OrderID \\ 100 = 105", 100},
      {"Orders", "DateDiff(\"ww\", OrderDate, ShippedDate) >= 2", 164},
      {"Orders", "DatePart(\"q\", OrderDate) = 2 AND Year(OrderDate) = 1995", 93},
      {"Orders", "DateAdd(\"m\", 1, OrderDate) > RequiredDate", 744},
      {"Orders", "Weekday(OrderDate) = 2", 165},
      {"Order Details", "Quantity / 7 > 1.5", 1547},
      {"Order Details", "UnitPrice * Quantity / 100 > 12.5", 240},
  };
  AccessDatabase db(kNorthwind);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(rowsOf(db, QString("SELECT * FROM [%1] WHERE %2").arg(c.table, c.condition)).size(), c.rows);
  }
}

// What Access cannot work out ends the import with a message naming the
// expression as typed, never empty values with "Done"; the rows imported
// before stay.
TEST_F(AccessExpressionTest, WhatAccessCannotWorkOutIsRefused) {
  ImportFixture::connect(accessSource(kNorthwind, 1, "Shippers"));
  ASSERT_EQ(import(), 1);
  const QStringList before = rows();
  const QString failed = QStringLiteral("The statement could not be run on the Access database: ");
  const QString refused = QStringLiteral("The statement cannot be run on the Access database: ");
  struct Case {
    QString sql;
    QString message;
  };
  const Case cases[] = {
      {"SELECT Quantity/0 FROM [Order Details]", failed + "Quantity/0 divides by zero."},
      {"SELECT OrderID FROM [Order Details] WHERE Quantity Mod (Discount * 0) = 1",
       failed + "Quantity Mod (Discount * 0) divides by zero."},
      {"SELECT Quantity \\ 0.4 FROM [Order Details]", failed + "Quantity \\ 0.4 divides by zero."},
      {"SELECT 1 + ShipName FROM Orders WHERE OrderID = 10248",
       failed + "1 + ShipName uses the text \"Vins et alcools Chevalier\" as a number."},
      {"SELECT DateAdd(\"x\", 1, OrderDate) FROM Orders",
       failed + "DateAdd(\"x\", 1, OrderDate): the interval \"x\" is not one of yyyy, q, m, y, d, w, ww, h, n, s."},
      {"SELECT DatePart(\"ww\", OrderDate, 9) FROM Orders",
       failed + "DatePart(\"ww\", OrderDate, 9): the first day of the week must be a number from 0 to 7."},
      {"SELECT #12/31/9999# + 1 FROM Shippers",
       failed + "#12/31/9999# + 1 gives a date outside the years 100 to 9999."},
      {"SELECT (-8)^(1/3) FROM Shippers", failed + "(-8)^(1/3) raises a negative number to a fraction."},
      {"SELECT Switch(ShipperID = 1) FROM Shippers",
       refused + "the function \"Switch\" takes pairs of a condition and a value."},
      {"SELECT ShipperID + FROM Shippers", refused + "+ needs a value on each side."},
      {"SELECT ShipperID * / 2 FROM Shippers", refused + "/ needs a value on each side."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    recorder.messages.clear();
    connectStatement(c.sql);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + c.message});
    EXPECT_EQ(rows(), before);
  }
  EXPECT_TRUE(reports.isEmpty());
}

// Numbers and dates that & and UCase turn into text follow the regional
// settings, as the import shows them; Str writes '.' whatever they are.
TEST_F(AccessExpressionTest, TextsOfNumbersAndDatesFollowTheRegionalSettings) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  AccessDatabase db(kNorthwind);
  const std::vector<QStringList> rows = rowsOf(
      db, "SELECT 'x' & Freight / 4, Str(Freight / 4), OrderDate + 1, 'am ' & OrderDate, Freight * 2" + kOrderLine);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (QStringList{"x8,095", " 8.095", "05.08.1994", "am 04.08.1994", "64,76"}));
}

// Dates before 1900 and before 1000 keep Access's day counts in arithmetic.
TEST_F(AccessExpressionTest, DatesLongAgoMoveByDays) {
  if (!QFileInfo::exists(kDates))
    GTEST_SKIP() << "the shared fixtures are not beside the checkout: " << kDates.toStdString();
  AccessDatabase db(kDates);
  const std::vector<QStringList> rows =
      rowsOf(db, "SELECT DateCol + 1, DateCol - 1, DateCol - DateTimeCol, TimeCol - DateCol, "
                 "DateAdd(\"h\", 6, DateCol), DateDiff(\"d\", DateCol, #1/1/1900#), DatePart(\"w\", DateCol) "
                 "FROM DateTest WHERE IDCol IN (3, 4) ORDER BY IDCol");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (QStringList{"1/2/1899", "12/31/1898", "365", "365", "1/1/1899 6:00:00 AM", "365", "1"}));
  EXPECT_EQ(rows[1], (QStringList{"1/2/0633", "12/31/0632", "366", "365", "1/1/0633 6:00:00 AM", "462762", "3"}));
}

}  // namespace
