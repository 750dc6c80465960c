#include "datasource/access/AccessDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <variant>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "support/SharedFixtures.h"
#include "datasource/access/AccessSql.h"
#include "datasource/engine/SourceRecords.h"
#include "platform/AppError.h"

#include <sqlite3.h>

using namespace lorvane;
using namespace lorvane::test;

namespace {

const QString kAccessFolder = SharedFixtures() + "/access/";
const QString kAssets = kAccessFolder + "ASampleDatabase.accdb";
const QString kDates = kAccessFolder + "DateTestDatabase.mdb";
const QString kRefused = QStringLiteral("The statement cannot be run on the Access database: ");
// The classic sample database of orders, customers and products (Jet 3, Access 97).
const QString kNorthwind = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/nwind.mdb");

// The sum of one column of the imported rows.
double columnSum(const QStringList& rows, int column) {
  double sum = 0;
  for (const QString& row : rows) sum += row.section('|', column, column).toDouble();
  return sum;
}

class AccessSqlTest : public ImportFixture {
 protected:
  void connect(const QString& path, int type, const QString& source) {
    ImportFixture::connect(accessSource(path, type, source));
  }
};

// Typed statements in Access's dialect, each imported into the project;
// the expected rows come from the table's records worked out by hand.
TEST_F(AccessSqlTest, TypedStatementsImportTheRightRows) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  struct Case {
    const char* what;
    QString sql;
    int rows;
    QString first, last;
  };
  const Case cases[] = {
      {"text, case ignored", "SELECT [Asset No], Owner FROM [Asset Items] WHERE Owner = 'sales' ORDER BY [Asset No]",
       25, "30050|Sales", "30113|Sales"},
      {"number", "SELECT [Asset No], Warranty FROM [Asset Items] WHERE Warranty >= 24 ORDER BY [Asset No];", 6,
       "30055|24", "30110|24"},
      {"currency", "SELECT * FROM [Asset Items] WHERE Cost > 2000", 15,
       "30051|Computer Hardware|GEO Blast|Surger 350|Computer|Sales|345-556|9/2/1997|2450|12|A|44577|",
       "30118|Office Furniture|Davis Reece|Esquire|Directors Desk|Management|DR555677|10/27/1999|3425.5|0|||"},
      {"currency, descending", "SELECT [Asset No], Cost FROM [Asset Items] WHERE Cost >= 1895.5 ORDER BY Cost DESC, "
       "[Asset No]", 21, "30071|6799", "30105|1895.5"},
      {"date before", "SELECT [Asset No], Acquired FROM [Asset Items] WHERE Acquired < #3/1/1999# ORDER BY Acquired, "
       "[Asset No]", 11, "30050|9/2/1997", "30061|2/7/1999"},
      {"date between", "SELECT [Asset No] FROM [Asset Items] WHERE Acquired Between #6/1/1999# And #1999-06-30# "
       "ORDER BY [Asset No]", 26, "30084", "30109"},
      {"date function", "SELECT [Asset No] FROM [Asset Items] WHERE Year(Acquired) = 1997 AND Acquired < Now()", 4,
       "30050", "30053"},
      {"yes/no", "SELECT [Asset No] FROM [Asset Items] WHERE IIf(Cost > 5000, True, False) = Yes ORDER BY [Asset No]",
       4, "30055", "30110"},
      {"like with * and ?", "SELECT [Asset No] FROM [Asset Items] WHERE Make Like 'geo*' AND Model Like '220?X'", 6,
       "30050", "30105"},
      {"like with # and a list", "SELECT [Asset No] FROM [Asset Items] WHERE [Serial No] Like 'F[!F]######' ORDER BY "
       "[Asset No]", 9, "30052", "30111"},
      {"top with ties", "SELECT TOP 5 Warranty FROM [Asset Items] ORDER BY Warranty DESC", 6, "24", "24"},
      {"top", "SELECT TOP 3 [Asset No], Cost FROM [Asset Items] ORDER BY Cost DESC, [Asset No]", 3, "30071|6799",
       "30055|5433"},
      {"group by", "SELECT Owner, Count(*) AS Items, Sum(Cost) AS Total FROM [Asset Items] GROUP BY Owner HAVING "
       "Count(*) > 1 ORDER BY Owner", 4, "Admin & Accounts|8|21288", "Sales|25|39572"},
      {"join with a subquery", "SELECT a.[Asset No], a.Cost FROM [Asset Items] AS a INNER JOIN (SELECT [Asset "
       "Category], Max(Cost) AS Highest FROM [Asset Items] GROUP BY [Asset Category]) AS m ON (a.[Asset Category] = "
       "m.[Asset Category] AND a.Cost = m.Highest) ORDER BY a.[Asset No]", 4, "30059|899", "30118|3425.5"},
      {"self-join, case ignored", "SELECT a.[Asset No], b.[Asset No] FROM [Asset Items] a INNER JOIN [Asset Items] b "
       "ON a.Model = b.Model AND a.[Asset No] < b.[Asset No] WHERE a.[Asset No] = '30050'", 5, "30050|30066",
       "30050|30105"},
      {"no rows", "SELECT * FROM [Asset Items] WHERE Owner = 'Nobody'", 0, "", ""},
      {"left join", "SELECT a.[Asset No], b.[Asset No] FROM [Asset Items] a LEFT JOIN [Asset Items] b ON a.Make = "
       "b.Make AND a.[Asset No] < b.[Asset No] WHERE a.Owner = 'Management'", 1, "30118|", "30118|"},
      {"functions", "SELECT UCase(Make) & ' ' & Left(Model, 3) AS Label, Year(Acquired), Format(Cost, '#,##0.00'), "
       "Format(Acquired, 'dd/mm/yyyy'), LCase(Mid(Description, 2, 4)), Len(Description), Right([Serial No], 2), "
       "InStr(Model, 'vvz'), Month(Acquired) & '-' & Day(Acquired), Trim('  x  '), Nz(Null, 'none') FROM "
       "[Asset Items] WHERE [Asset No] = '30055'", 1, "GEO BLAST Lap|1998|5,433.00|12/12/1998|ompu|15|55|8|12-12|x|none",
       "GEO BLAST Lap|1998|5,433.00|12/12/1998|ompu|15|55|8|12-12|x|none"},
      {"distinctrow, mod", "SELECT DISTINCTROW [Asset No] FROM [Asset Items] WHERE [Asset No] Mod 10 = 0 ORDER BY "
       "[Asset No]", 6, "30050", "30110"},
      {"distinct", "SELECT DISTINCT Owner FROM [Asset Items] ORDER BY Owner DESC", 5, "Sales", "Admin & Accounts"},
      {"texts in double quotes", "SELECT \"No. \" & [Asset No] AS Label, 'it''s' FROM [Asset Items] WHERE Owner = "
       "\"Management\"", 1, "No. 30118|it's", "No. 30118|it's"},
      {"saved queries read like tables", "SELECT q.Owner, Sum(q.SumOfCost) AS Total, Count(*) FROM "
       "qryCostsSummedByOwner AS q INNER JOIN qryComputerHardwareInOwnerOrder ON q.Owner = "
       "qryComputerHardwareInOwnerOrder.Owner GROUP BY q.Owner ORDER BY 2 DESC", 4,
       "Sales|316576|24", "Maintenance|80167.5|20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(kAssets, 3, c.sql);
    QString message;
    const int result = import(&message);
    if (c.rows == 0) {
      // A statement without rows imports nothing and says so.
      EXPECT_EQ(result, 2);
      EXPECT_EQ(message, "There are no data in table \"" + c.sql + "\"");
      continue;
    }
    ASSERT_EQ(result, 1) << message.toStdString();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), c.rows);
    EXPECT_EQ(r.first(), c.first);
    EXPECT_EQ(r.last(), c.last);
  }
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
  EXPECT_TRUE(reports.isEmpty());
}

// The saved select queries of the database import the rows Access gives
// them; the expected rows are worked out from the table's own export.
TEST_F(AccessSqlTest, SavedSelectQueriesImportTheirRows) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  // Computer hardware by owner; the rows of one owner in any order.
  connect(kAssets, 2, "qryComputerHardwareInOwnerOrder");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(columns(), (QStringList{"Count", "Asset No", "Owner", "Asset Category", "Make", "Model", "Cost", "Remove",
                                    "Print Label"}));
  const QStringList hardware = {
      "30054|Admin & Accounts|Computer Hardware|GEO Blast|Surger 350 XL|2560",
      "30055|Admin & Accounts|Computer Hardware|GEO Blast|Laptop VVZ|5433",
      "30076|Admin & Accounts|Computer Hardware|Dennis|H445|2340",
      "30110|Admin & Accounts|Computer Hardware|GEO Blast|Laptop VVZ|5999",
      "30073|Maintenance|Computer Hardware|Dennis|H445|2340",
      "30079|Maintenance|Computer Hardware|MicroSwift|Office Master|720",
      "30098|Maintenance|Computer Hardware|MicroSwift|Office Master|899",
      "30104|Maintenance|Computer Hardware|GEO Rocket|220zx|1895.5",
      "30114|Maintenance|Computer Hardware|MicroSwift|Office Master|1120",
      "30075|Production|Computer Hardware|Dennis|H445|2340",
      "30078|Production|Computer Hardware|MicroSwift|DrawMate|250",
      "30080|Production|Computer Hardware|MicroSwift|Office Master|720",
      "30089|Production|Computer Hardware|GEO Blast|Surger 350 XL|2560",
      "30094|Production|Computer Hardware|MicroSwift|Office Master|899",
      "30102|Production|Computer Hardware|GEO Rocket|220zx|1895.5",
      "30115|Production|Computer Hardware|MicroSwift|Office Master|1120",
      "30050|Sales|Computer Hardware|GEO Rocket|220ZX|1995.5",
      "30051|Sales|Computer Hardware|GEO Blast|Surger 350|2450",
      "30066|Sales|Computer Hardware|GEO Rocket|220zx|1895.5",
      "30067|Sales|Computer Hardware|GEO Rocket|220zx|1895.5",
      "30074|Sales|Computer Hardware|Dennis|H445|2340",
      "30090|Sales|Computer Hardware|GEO Blast|Laptop VVZ|5433",
      "30095|Sales|Computer Hardware|MicroSwift|Office Master|899",
      "30105|Sales|Computer Hardware|GEO Rocket|220zx|1895.5",
  };
  QStringList got = rows();
  auto owners = [](const QStringList& list) {
    QStringList out;
    for (const QString& row : list) out << row.section('|', 1, 1);
    return out;
  };
  EXPECT_EQ(owners(got), owners(hardware));
  got.sort();
  QStringList sorted = hardware;
  sorted.sort();
  EXPECT_EQ(got, sorted);

  // Costs summed by owner and category, in the order of the groups; the
  // query's name is found without the double quotes around it.
  connect(kAssets, 2, "\"qryCostsSummedByOwner\"");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(columns(), (QStringList{"Count", "Owner", "Asset Category", "SumOfCost", "Remove", "Print Label"}));
  EXPECT_EQ(rows(), (QStringList{
                        "Admin & Accounts|Computer Hardware|16332", "Admin & Accounts|General Equipment|3744",
                        "Admin & Accounts|Office Furniture|1212",   "Maintenance|Computer Hardware|6974.5",
                        "Maintenance|Computer Software|899",        "Maintenance|General Equipment|4656",
                        "Maintenance|Office Furniture|3504",        "Management|Office Furniture|3425.5",
                        "Production|Computer Hardware|9784.5",      "Production|General Equipment|1200",
                        "Production|Office Furniture|6861",         "Sales|Computer Hardware|18804",
                        "Sales|General Equipment|11849",            "Sales|Office Furniture|8919",
                    }));

  // Calculated columns, every record in the table's order.
  connect(kAssets, 2, "qryGSTCalculations");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(columns(), (QStringList{"Count", "Asset No", "Make", "Model", "Acquired", "Cost", "Ex Tax", "GST", "Remove",
                                    "Print Label"}));
  const QStringList gst = rows();
  ASSERT_EQ(gst.size(), 65);
  EXPECT_EQ(gst[0], "30050|GEO Rocket|220ZX|9/2/1997|1995.5|1635.65573770492|359.844262295082");
  EXPECT_EQ(gst[1], "30051|GEO Blast|Surger 350|9/2/1997|2450|2008.19672131148|441.803278688525");
  EXPECT_EQ(gst[54], "30108|Sandly|GF650|6/27/1999|3500|2868.85245901639|631.147540983607");
  EXPECT_EQ(gst[64], "30118|Davis Reece|Esquire|10/27/1999|3425.5|2807.7868852459|617.713114754098");
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
  EXPECT_TRUE(reports.isEmpty());
}

// The sample database's saved select queries, also those that join other
// saved queries, import the rows Access gives them. The figures are worked
// out from the tables' own export: line prices go through CCur, which
// keeps four decimals and rounds halves to even (81 of the 2,155 lines).
TEST_F(AccessSqlTest, SampleQueriesGiveTheirRows) {
  struct Case {
    const char* query;
    int rows;
    int column;  // whose sum is checked
    double sum;
  };
  const Case cases[] = {
      {"Order Details Extended", 2155, 6, 1265793.02},
      {"Order Subtotals", 830, 1, 1265793.02},
      {"Summary of Sales by Year", 809, 2, 1239855.60},
      {"Summary of Sales by Quarter", 809, 2, 1239855.60},
      {"Sales Totals by Amount", 61, 0, 280616.66},
      {"Sales by Category", 77, 3, 590926.41},
      {"Product Sales for 1995", 77, 2, 594605.39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    connect(kNorthwind, 2, c.query);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const QStringList got = rows();
    EXPECT_EQ(got.size(), c.rows);
    EXPECT_NEAR(columnSum(got, c.column), c.sum, 0.005);
  }
  // 7.70 x 25 less 15 %: 163.625 before CCur.
  connect(kNorthwind, 3, "SELECT ExtendedPrice FROM [Order Details Extended] WHERE OrderID = 10264 AND ProductID = 41");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"163.62"});
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
  EXPECT_TRUE(reports.isEmpty());

  // Queries that ask for a value when they run say so, also when another
  // query reads them.
  AccessDatabase db(kNorthwind);
  const QString form = "The saved query \"Invoices Filter\" cannot be imported: it asks for a value when it runs "
                       "([Forms]![Orders]![OrderID]). Choose a table, or type a SELECT statement.";
  const QString parameters = "The saved query \"Sales by Year\" cannot be imported: it asks for parameters when it "
                             "runs. Choose a table, or type a SELECT statement.";
  const std::pair<QString, QString> refusals[] = {
      {"Invoices Filter", form},
      {"SELECT * FROM Customers INNER JOIN [Invoices Filter] ON Customers.CustomerID = [Invoices Filter].CustomerID",
       form},
      {"Sales by Year", parameters},
  };
  for (const auto& [source, message] : refusals) {
    try {
      db.open(source);
      ADD_FAILURE() << source.toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.description(), message);
    }
  }
}

// A saved query is rebuilt from its description as Access wrote it; what
// only Access can run is refused with the reason.
TEST(SavedQueryStatementTest, DescriptionsBecomeStatements) {
  using Row = SavedQueryRow;
  const Row select{0, {}, {}, {}, 1};
  const Row items{5, {}, "Items", {}, 0};
  struct Case {
    const char* what;
    unsigned objectFlags;
    std::vector<Row> rows;
    QString result;  // the statement, or the reason of the refusal
  };
  const Case cases[] = {
      {"all columns", 0, {select, items, {3, {}, {}, {}, 1}}, "SELECT * FROM [Items]"},
      {"columns, aliases, conditions and sorts", 0,
       {select, {5, {}, "Asset Items", "a", 0}, {6, "a.[Code]", {}, {}, 0}, {6, "[Cost]*2", "Twice", {}, 0},
        {8, "a.Cost > 5", {}, {}, 0}, {11, "a.[Code]", "D", {}, 0}, {11, "[Cost]", {}, {}, 0}},
       "SELECT a.[Code], [Cost]*2 AS [Twice] FROM [Asset Items] AS [a] WHERE a.Cost > 5 ORDER BY a.[Code] DESC, [Cost]"},
      {"distinct, top", 0, {select, items, {3, {}, "5", {}, 0x12}, {6, "Owner", {}, {}, 0}},
       "SELECT DISTINCT TOP 5 Owner FROM [Items]"},
      {"grouped", 0,
       {select, items, {6, "Owner", {}, {}, 0}, {6, "Sum(Cost)", "Total", {}, 0}, {9, "Owner", {}, {}, 0},
        {10, "Sum(Cost) > 10", {}, {}, 0}},
       "SELECT Owner, Sum(Cost) AS [Total] FROM [Items] GROUP BY Owner HAVING Sum(Cost) > 10"},
      {"joins over two columns and three tables", 0,
       {select, {5, {}, "A", {}, 0}, {5, {}, "B", {}, 0}, {5, {}, "C", "c", 0}, {6, "A.x", {}, {}, 0},
        {7, "A.x = B.x", "A", "B", 1}, {7, "A.y = B.y", "A", "B", 1}, {7, "B.z = c.z", "B", "c", 2}},
       "SELECT A.x FROM (([A] INNER JOIN [B] ON (A.x = B.x) AND (A.y = B.y)) LEFT JOIN [C] AS [c] ON (B.z = c.z))"},
      {"right join", 0, {select, {5, {}, "A", {}, 0}, {5, {}, "B", {}, 0}, {7, "A.x = B.x", "A", "B", 3}},
       "SELECT * FROM ([A] RIGHT JOIN [B] ON (A.x = B.x))"},
      {"a crosstab query", 0x10, {select, items}, "it is a crosstab query, whose columns come from the values it reads"},
      {"a delete query", 0x20, {select, items}, "it is a delete query, which changes the database"},
      {"an update query", 0x30, {select, items}, "it is an update query, which changes the database"},
      {"an append query", 0x40, {select, items}, "it is an append query, which changes the database"},
      {"a make-table query", 0x50, {select, items}, "it is a make-table query, which changes the database"},
      {"a union query", 0x80, {select, items}, "it is a union query, which is not read from the saved query here"},
      {"an action known by its kind row", 0, {{0, {}, {}, {}, 5}, items}, "it is a delete query, which changes the database"},
      {"parameters", 0, {select, {2, {}, "Which owner?", {}, 10}, items}, "it asks for parameters when it runs"},
      {"a value of a form", 0, {select, items, {8, "Items.Id = [Forms]![Orders]![Id] AND Name <> 'a!b'", {}, {}, 0}},
       "it asks for a value when it runs ([Forms]![Orders]![Id])"},
      {"another database", 0, {select, {4, "C:\\other.mdb", {}, {}, 0}, items}, "it reads another database"},
      {"a table of another database", 0, {select, {5, "C:\\other.mdb", "Items", {}, 0}},
       "it reads a table of another database"},
      {"top percent", 0, {select, items, {3, {}, "10", {}, 0x30}}, "it keeps a percentage of its rows (TOP ... PERCENT)"},
      {"a join of a table it does not read", 0, {select, items, {7, "Items.x = Z.x", "Items", "Z", 1}},
       "its joins name a table it does not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(SavedQueryStatement("q", c.objectFlags, c.rows), c.result);
    } catch (const AppError& e) {
      EXPECT_EQ(e.description(), "The saved query \"q\" cannot be imported: " + c.result +
                                     ". Choose a table, or type a SELECT statement.");
    }
  }
}

// Numbers become text as the regional settings write them, in tables and
// statements alike.
TEST_F(AccessSqlTest, NumbersFollowTheRegionalSettings) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  connect(kAssets, 3,
          "SELECT [Asset No], Cost, Cost / 4 AS Quarter, CStr(Cost) AS Text, Format(Cost * 1000, '#,##0.00') AS Formatted, "
          "Format(Acquired, 'dd/mm/yyyy') AS Day FROM [Asset Items] WHERE [Asset No] = '30050'");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"30050|1995,5|498,875|1995,5|1.995.500,00|02.09.1997"});
  connect(kAssets, 1, "Asset Items");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows()[0].section('|', 7, 8), "02.09.1997|1995,5");
}

// Result columns are named as Access names them: a column by its own name,
// or by its table's too where two columns of the result share a name (and
// the import then leaves out the dot), an expression Expr1000 and on. A
// saved query gives the same names when it is picked and when a statement
// reads all of it.
TEST_F(AccessSqlTest, ResultColumnsAreNamed) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  const QStringList invoices = {
      "Count", "ShipName", "ShipAddress", "ShipCity", "ShipRegion", "ShipPostalCode", "ShipCountry", "CustomerID",
      "CustomersCompanyName", "Address", "City", "Region", "PostalCode", "Country", "Salesperson", "OrderID",
      "OrderDate", "RequiredDate", "ShippedDate", "ShippersCompanyName", "ProductID", "ProductName", "UnitPrice",
      "Quantity", "Discount", "ExtendedPrice", "Freight", "Remove", "Print Label"};
  QStringList customers = {"CustomerID", "CompanyName", "ContactName", "ContactTitle", "Address", "City", "Region",
                           "PostalCode", "Country", "Phone", "Fax"};
  const QStringList orders = {"OrderID", "ordersCustomerID", "EmployeeID", "OrderDate", "RequiredDate",
                              "ShippedDate", "ShipVia", "Freight", "ShipName", "ShipAddress", "ShipCity",
                              "ShipRegion", "ShipPostalCode", "ShipCountry"};
  struct Case {
    QString database;
    int type;
    QString source;
    QStringList columns;  // between Count and Remove
  };
  const Case cases[] = {
      {kAssets, 3,
       "SELECT a.[Asset No], b.[Asset No], Count(*), a.Owner AS [Who], a.make FROM [Asset Items] a, [Asset Items] b "
       "WHERE a.Owner = b.Owner GROUP BY a.[Asset No], b.[Asset No], a.Owner, a.Make",
       {"aAsset No", "bAsset No", "Expr1000", "Who", "Make"}},
      {kNorthwind, 2, "Invoices", invoices.mid(1, invoices.size() - 3)},
      {kNorthwind, 3, "SELECT * FROM [Invoices] WHERE OrderID < 10300", invoices.mid(1, invoices.size() - 3)},
      {kNorthwind, 3, "SELECT Invoices.* FROM Invoices", invoices.mid(1, invoices.size() - 3)},
      {kNorthwind, 3, "select * from orders inner join customers on orders.customerid = customers.customerid",
       orders + QStringList{"customersCustomerID"} + customers.mid(1)},
      {kNorthwind, 3, "SELECT Invoices.City, Customers.city, ShipCity FROM Invoices INNER JOIN Customers ON "
       "Invoices.CustomerID = Customers.CustomerID", {"InvoicesCity", "CustomersCity", "ShipCity"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    connect(c.database, c.type, c.source);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(columns(), (QStringList{"Count"} + c.columns + QStringList{"Remove", "Print Label"}));
  }
}

// DISTINCTROW keeps one row for each record of the tables whose fields the
// result shows, where the statement reads other tables as well.
TEST_F(AccessSqlTest, DistinctRowKeepsOneRowForEachRecordShown) {
  struct Case {
    int type;
    QString source;
    int rows;
  };
  const QString joined = " FROM Customers INNER JOIN Orders ON Customers.CustomerID = Orders.CustomerID";
  const Case cases[] = {
      // The customers with orders in 1995, through a right join of orders.
      {2, "Quarterly Orders", 84},
      {3, "SELECT DISTINCTROW q.CustomerID, q.City FROM [Quarterly Orders] AS q INNER JOIN Orders ON q.CustomerID = "
          "Orders.CustomerID", 84},
      // Customers with orders, each once, even where two share a city.
      {3, "SELECT DISTINCTROW Customers.City" + joined, 89},
      {3, "SELECT DISTINCTROW City & '' AS Place" + joined + " ORDER BY City", 89},
      {3, "SELECT DISTINCTROW Customers.*" + joined, 89},
      // Fields of every table, or of the one table read: every row.
      {3, "SELECT Customers.City" + joined, 830},
      {3, "SELECT DISTINCTROW Customers.City, Orders.OrderID" + joined, 830},
      {3, "SELECT DISTINCTROW *" + joined, 830},
      {3, "SELECT DISTINCTROW ProductID FROM [Order Details]", 2155},
      // Totals are rows of their own.
      {3, "SELECT DISTINCTROW Customers.Country, Count(*) AS Orders" + joined + " GROUP BY Customers.Country", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    connect(kNorthwind, c.type, c.source);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows().size(), c.rows);
  }
  // One row for each customer, in the table's order.
  connect(kNorthwind, 2, "Quarterly Orders");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows().first(), "ALFKI|Alfreds Futterkiste|Berlin|Germany");
}

// What cannot be rewritten faithfully is refused with its reason, and the
// rows imported before stay.
TEST_F(AccessSqlTest, StatementsThatCannotRunAreRefused) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  connect(kAssets, 1, "Asset Items");
  ASSERT_EQ(import(), 1);
  struct Case {
    QString sql;
    QString message;
  };
  const Case cases[] = {
      {"DELETE FROM [Asset Items]", kRefused + "only a single SELECT statement can be imported."},
      {"SELECT * FROM [Asset Items]; DELETE FROM [Asset Items]", kRefused + "only a single SELECT statement can be imported."},
      {"SELECT * INTO Copy FROM [Asset Items]", kRefused + "the word \"INTO\" cannot be used in an imported statement."},
      {"SELECT * FROM [Asset Items] WHERE Owner = ?", kRefused + "the character \"?\" is not understood."},
      {"SELECT * FROM [Asset Items] WHERE Acquired > #31/12/1999#", kRefused + "the date #31/12/1999# is not understood."},
      {"SELECT * FROM [Asset Items] WHERE DLookup('Cost', 'Asset Items') > 1",
       kRefused + "the function \"DLookup\" is not known here."},
      {"SELECT * FROM pragma_table_info('Asset Items')", kRefused + "the function \"pragma_table_info\" is not known here."},
      {"SELECT * FROM [Asset Items] WHERE Owner = 'Sales", kRefused + "a text in quotes is not closed."},
      {"SELECT * FROM [Asset Items] WHERE (Cost > 1", kRefused + "a parenthesis is not closed."},
      {"SELECT TOP 10 PERCENT * FROM [Asset Items]", kRefused + "TOP with PERCENT is not supported."},
      {"SELECT * FROM [Asset Items] WHERE Owner = [Forms]![Assets]![Owner]",
       kRefused + "it asks for a value when it runs ([Forms]![Assets]![Owner])."},
      {"SELECT * FROM [Asset Items] WHERE Owner = Forms!Assets.Owner",
       kRefused + "it asks for a value when it runs (Forms!Assets.Owner)."},
      {"PARAMETERS [Which owner] Text; SELECT * FROM [Asset Items] WHERE Owner = [Which owner]",
       kRefused + "it asks for parameters when it runs (PARAMETERS)."},
      {"SELECT Left(Make) FROM [Asset Items]", kRefused + "the function \"Left\" takes 2 arguments."},
      {"SELECT * FROM [Asset Items] WHERE Wanted = 1",
       "The statement could not be run on the Access database: no such column: Wanted"},
      {"SELECT * FROM [Asset Items] IN 'other.mdb'",
       "The statement could not be run on the Access database: near \"IN\": syntax error"},
      // Nothing typed reaches a file or loads code.
      {"ATTACH DATABASE '/tmp/lorvane-attached.db' AS x", kRefused + "only a single SELECT statement can be imported."},
      {"SELECT * FROM [Asset Items]; ATTACH DATABASE '/tmp/lorvane-attached.db' AS x",
       kRefused + "only a single SELECT statement can be imported."},
      {"SELECT load_extension('/tmp/lorvane-extension.so') FROM [Asset Items]",
       kRefused + "the function \"load_extension\" is not known here."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    recorder.messages.clear();
    connect(kAssets, 3, c.sql);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + c.message});
    EXPECT_EQ(rows().size(), 65);
  }
  EXPECT_TRUE(reports.isEmpty());
}

// The engine a typed statement runs on refuses on its own, whatever text
// reaches it, every statement that could write a file or load code, and
// once the tables are in, everything but reading.
TEST(AccessSqlEngineTest, OnlyReadingReachesTheEngine) {
  const QString folder = QDir::temp().filePath("lorvane-access-engine-" + QString::number(QCoreApplication::applicationPid()));
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray file = QDir(folder).filePath("made.db").toUtf8();
  auto run = [](AccessSqlEngine& engine, const QByteArray& sql) {
    engine.clearRefusal();
    char* error = nullptr;
    const int rc = sqlite3_exec(engine.db(), sql.constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK;
  };
  AccessSqlEngine engine;
  const QByteArray always[] = {
      "ATTACH DATABASE '" + file + "' AS x",
      "VACUUM INTO '" + file + "'",
      "SELECT load_extension('" + file + "')",
      "PRAGMA main.journal_mode = WAL",
      "DETACH DATABASE main",
  };
  for (const QByteArray& sql : always) {
    EXPECT_FALSE(run(engine, sql)) << sql.constData();
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(file))) << sql.constData();
  }
  // The copy of the tables is made before the typed statement runs.
  EXPECT_TRUE(run(engine, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x')"));
  engine.restrictToReading();
  EXPECT_TRUE(run(engine, "SELECT upper(a) FROM t"));
  EXPECT_FALSE(engine.refused());
  for (const char* sql : {"INSERT INTO t VALUES ('y')", "UPDATE t SET a = 'z'", "DELETE FROM t", "DROP TABLE t",
                          "CREATE TABLE u (b)", "CREATE TEMP TABLE v (c)", "SELECT * FROM sqlite_temp_master"}) {
    EXPECT_FALSE(run(engine, sql)) << sql;
    EXPECT_TRUE(engine.refused()) << sql;
  }
  for (const QByteArray& sql : always) EXPECT_FALSE(run(engine, sql)) << sql.constData();
  EXPECT_FALSE(QFile::exists(QString::fromUtf8(file)));
  QDir(folder).removeRecursively();
}

// Rows of a typed statement over a small table of places, in the order
// the engine gives them.
QStringList placesBy(const QString& statement) {
  AccessSqlEngine engine;
  sqlite3_exec(engine.db(),
               "CREATE TABLE \"Places\" (\"Name\" TEXT COLLATE ACCESSTEXT, \"Region\" TEXT COLLATE ACCESSTEXT);"
               "INSERT INTO \"Places\" VALUES ('Montr\u00e9al', 'North'), ('M\u00e9xico D.F.', 'south'), "
               "('Mexico', 'South'), ('\u00c5lborg', 'north'), ('Aachen', 'NORTH'), ('Z\u00fcrich', 'North'), "
               "('zebra', 'South'), ('\u00c9clair', 'south'), ('Ecole', 'north'), ('eclair', 'South')",
               nullptr, nullptr, nullptr);
  engine.restrictToReading();
  const TranslatedSelect select = TranslateAccessSelect(statement, {"Places"}, {});
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(engine.db(), select.sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
    return {QString::fromUtf8(sqlite3_errmsg(engine.db()))};
  QStringList out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    QStringList cells;
    for (int i = 0; i < sqlite3_column_count(s); ++i)
      cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
    out << cells.join('|');
  }
  sqlite3_finalize(s);
  return out;
}

// Texts sort, compare and group in Access's order: accented letters with
// their base letter, letter case never counting, an accent telling apart
// only texts that are otherwise the same.
TEST(AccessSqlOrderTest, TextsFollowAccessOrder) {
  const QString eclair = QString::fromUtf8("\u00c9clair"), mexico = QString::fromUtf8("M\u00e9xico D.F."),
                montreal = QString::fromUtf8("Montr\u00e9al");
  struct Case {
    const char* sql;
    QStringList rows;
  };
  const Case cases[] = {
      {"SELECT Name FROM Places ORDER BY Name",
       {"Aachen", QString::fromUtf8("\u00c5lborg"), "eclair", eclair, "Ecole", "Mexico", mexico, montreal, "zebra",
        QString::fromUtf8("Z\u00fcrich")}},
      {"SELECT Name FROM Places WHERE Name Like 'M*' ORDER BY Name & '' DESC", {montreal, mexico, "Mexico"}},
      {"SELECT Name FROM Places WHERE Name = 'MONTR\u00c9AL' OR Name = 'montreal'", {montreal}},
      {"SELECT Name FROM Places WHERE Name > 'eclair' AND Name < 'M' ORDER BY Name", {eclair, "Ecole"}},
      {"SELECT Region, Count(*) FROM Places GROUP BY Region ORDER BY Region", {"North|5", "South|5"}},
      {"SELECT DISTINCT Region FROM Places ORDER BY Region DESC", {"south", "North"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // Which spelling stands for a group, or for a value kept once, is the
    // engine's choice: regions are compared in small letters.
    auto spelling = [&c](QStringList rows) {
      if (QByteArray(c.sql).contains("Region"))
        for (QString& row : rows) row = row.section('|', 0, 0).toLower() + row.mid(row.indexOf('|') < 0 ? row.size() : row.indexOf('|'));
      return rows;
    };
    EXPECT_EQ(spelling(placesBy(QString::fromUtf8(c.sql))), spelling(c.rows));
  }
}

// Dates are written from their stored day count, also those far from today.
TEST_F(AccessSqlTest, DatesOutsideTheUsualRangeKeepTheirValue) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  const QStringList expected = {
      "1|12/2/2021|12/2/2021|12/2/2021|Hello|Hello",
      "2|1/1/9999|1/1/9999|1/1/9999|Year 9999|Year 1999",
      "3|1/1/1898|1/1/1899|1/1/1900|Pre-1900 years|Pre-1900 years",
      "4|1/1/0632|1/1/0633|1/1/0634|Pre-1000 years|Pre-1000 years",
  };
  for (const QString& source : {QStringLiteral("DateTest"), QStringLiteral("SELECT * FROM DateTest ORDER BY IDCol")}) {
    SCOPED_TRACE(source.toStdString());
    connect(kDates, source.contains(' ') ? 3 : 1, source);
    ASSERT_EQ(import(), 1);
    EXPECT_EQ(rows().mid(0, 4), expected);
  }
  // Conditions and functions see the true dates.
  connect(kDates, 3, "SELECT ShortTextCol, Year(DateCol) FROM DateTest WHERE DateCol < #1/1/1900# ORDER BY DateCol");
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), (QStringList{"Pre-1000 years|633", "Pre-1900 years|1899"}));
}

TEST(AccessDateTextTest, DayCountsBecomeDates) {
  struct Case {
    double days;
    const char* text;
  };
  const Case cases[] = {
      {0, "1899-12-30 00:00:00"},      {1.5, "1899-12-31 12:00:00"},     {-1.25, "1899-12-29 06:00:00"},
      {2958465.0, "9999-12-31 00:00:00"}, {-657434.0, "0100-01-01 00:00:00"}, {44532.999999999, "2021-12-03 00:00:00"},
      {2958466.0, ""},                 {-657435.0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AccessDateText(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Damaged copies of the real databases (files cut short, flipped bytes in
// page headers, the table of objects and table definitions, row offsets,
// column counts and memo pointers) are each refused with a message or read
// to their end: no crash, no endless read, and in the sanitizer build no
// report. LORVANE_DAMAGED_ACCESS names a folder of other files to use.
TEST(AccessDatabaseTest, DamagedFilesAreReadOrRefused) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  QTemporaryDir made;
  QString folder = qEnvironmentVariable("LORVANE_DAMAGED_ACCESS");
  if (folder.isEmpty()) {
    folder = made.path();
    const QString count = test::RunPythonScript(
        QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/damaged/make-damaged-access.py"),
        {folder, kAssets, kDates});
    ASSERT_GT(count.toInt(), 200) << count.toStdString();
  }
  int opened = 0, refused = 0, rows = 0;
  QStringList messages;
  const std::map<QString, int> intact = {{"Asset Items", 65}, {"DateTest", 6}};
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    auto attempt = [&](const std::function<void()>& step) {
      try {
        step();
        return true;
      } catch (const AppError& e) {
        ++refused;
        EXPECT_FALSE(e.description().isEmpty());
        messages << e.description();
        return false;
      }
    };
    std::unique_ptr<AccessDatabase> db;
    if (!attempt([&] { db = std::make_unique<AccessDatabase>(QDir(folder).filePath(name)); })) continue;
    ++opened;
    QStringList sources = db->tables() + db->queries();
    if (!db->tables().isEmpty()) sources << "SELECT * FROM [" + db->tables().first() + "] ORDER BY 1";
    for (const QString& source : sources)
      attempt([&] {
        std::unique_ptr<SourceRecords> records = db->open(source);
        QStringList values;
        int read = 0;
        while (records->next(values)) ++read;
        rows += read;
        // A table read to its end gives every row it had before the damage.
        if (const auto table = intact.find(source); table != intact.end() && folder == made.path()) {
          EXPECT_EQ(read, table->second) << source.toStdString();
        }
      });
  }
  if (folder != made.path()) return;
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(rows, 0);
  // A file cut inside a page is named as such.
  EXPECT_FALSE(messages.filter("is damaged: the file is cut short.").isEmpty());
}

// Every row of a table or a saved query, counted; the reason when it is
// refused.
std::variant<int, QString> readAll(AccessDatabase& db, const QString& source) {
  try {
    std::unique_ptr<SourceRecords> records = db.open(source);
    QStringList values;
    int rows = 0;
    while (records->next(values)) ++rows;
    return rows;
  } catch (const AppError& e) {
    return e.description();
  }
}

// The tables of the real databases are read in full: as many rows as
// mdb-export writes, which are as many as each table's definition counts,
// deleted rows and rows moved to other pages of the table included.
TEST(AccessDatabaseTest, EveryTableIsReadInFull) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  struct Case {
    QString database;
    QStringList tables;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {kNorthwind,
       {"Categories", "Customers", "Employees", "Order Details", "Orders", "Products", "Shippers", "Suppliers",
        QString::fromUtf8("Ums\u00e4tze")},
       {8, 91, 9, 2155, 830, 77, 3, 29, 830}},
      {kAssets, {"Asset Items"}, {65}},
      {kDates, {"DateTest"}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database.toStdString());
    AccessDatabase db(c.database);
    QStringList listed = db.tables();
    listed.sort();
    ASSERT_EQ(listed, c.tables);
    for (qsizetype i = 0; i < c.tables.size(); ++i)
      EXPECT_EQ(readAll(db, c.tables[i]), (std::variant<int, QString>(c.rows[static_cast<size_t>(i)])))
          << c.tables[i].toStdString();
  }
}

// Copies of the sample database with the pages of one table damaged, or
// one of its records, or the list of tables (made by make-damaged-pages.py):
// every table is read in full or refused with a message naming it, never
// read short or with values in other columns; so is a statement or a saved
// query that reads it. mdb-export reads the damaged record with its values
// moved to other columns or lost, and lists the table whose entry lost its
// name without a name, or not at all; none of it says a word. (It refuses
// a table whose entry places it on a page of another kind, as we do.)
TEST(AccessDatabaseTest, DamagedPagesAreReadInFullOrRefused) {
  QTemporaryDir made;
  ASSERT_EQ(RunPythonScript(QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/damaged/make-damaged-pages.py"),
                            {made.path(), kNorthwind}),
            "12");
  const std::map<QString, int> rows = {{"Categories", 8}, {"Customers", 91}, {"Employees", 9},
                                       {"Order Details", 2155}, {"Orders", 830}, {"Products", 77},
                                       {"Shippers", 3}, {"Suppliers", 29}, {QString::fromUtf8("Ums\u00e4tze"), 830}};
  const QString repair = " Access's Compact and Repair Database command may mend it.";
  auto notItsPage = [](int page, const QString& table) {
    return QString("page %1, which the table \"%2\" lists among its pages, holds none of its rows.").arg(page).arg(table);
  };
  auto columnsNotItsOwn = [](int columns) {
    return QString("a record of the table \"Orders\" on page 506 cannot be read: the number of columns it says it "
                   "holds (%1) does not fit the table.")
        .arg(columns);
  };
  struct Case {
    const char* file;
    std::map<QString, QString> refused;  // table, why
    const char* query;                   // a saved query reading the first table refused
  };
  const Case cases[] = {
      {"zeroed-page.mdb", {{"Orders", notItsPage(506, "Orders")}}, "Quarterly Orders"},
      {"swapped-tables.mdb",
       {{"Orders", notItsPage(506, "Orders")}, {"Order Details", notItsPage(458, "Order Details")}},
       "Order Details Extended"},
      // Rows come in another order, but all of them.
      {"swapped-within.mdb", {}, nullptr},
      {"foreign-page.mdb", {{"Orders", notItsPage(506, "Orders")}}, "Orders Qry"},
      {"map-names-other.mdb", {{"Orders", notItsPage(449, "Orders")}}, "Orders Qry"},
      {"row-count.mdb", {{"Orders", "only 830 of the 831 rows of the table \"Orders\" can be read."}}, "Quarterly Orders"},
      {"record-columns-fewer.mdb", {{"Orders", columnsNotItsOwn(13)}}, "Orders Qry"},
      {"record-columns-more.mdb", {{"Orders", columnsNotItsOwn(15)}}, "Quarterly Orders"},
      {"record-columns-marks.mdb", {{"Orders", columnsNotItsOwn(8)}}, "Orders Qry"},
      {"catalog-place.mdb",
       {{"Shippers", "its list of tables places the table \"Shippers\" on page 582, which holds no table's definition."}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QDir(made.path()).filePath(c.file);
    AccessDatabase db(path);
    for (const auto& [table, count] : rows) {
      SCOPED_TRACE(table.toStdString());
      const auto refused = c.refused.find(table);
      if (refused == c.refused.end()) {
        EXPECT_EQ(readAll(db, table), (std::variant<int, QString>(count)));
        continue;
      }
      const QString message = "The Access database " + path + " is damaged: " + refused->second + repair;
      EXPECT_EQ(readAll(db, table), (std::variant<int, QString>(message)));
      EXPECT_EQ(readAll(db, "SELECT * FROM [" + table + "] ORDER BY 1"), (std::variant<int, QString>(message)));
    }
    if (c.query) {
      const QString& first = c.refused.begin()->first;
      const QString message = "The Access database " + path + " is damaged: " + c.refused.at(first) + repair;
      EXPECT_EQ(readAll(db, c.query), (std::variant<int, QString>(message))) << c.query;
    }
  }

  // The entry of a table in the list of tables lost its name or its kind:
  // the table would be missing from the lists, so the database is refused.
  for (const char* file : {"catalog-name-lost.mdb", "catalog-kind-lost.mdb"}) {
    SCOPED_TRACE(file);
    const QString path = QDir(made.path()).filePath(file);
    try {
      AccessDatabase db(path);
      ADD_FAILURE() << "opened, listing " << db.tables().join(", ").toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.description(), "The Access database " + path +
                                      " is damaged: its list of tables cannot name one of them (the entry on page 22)." +
                                      repair);
    }
  }
}

int openFiles() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// A statement that fails, before or after the tables are read, leaves no
// file open behind it.
TEST(AccessDatabaseTest, FailedStatementsCloseTheFile) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  AccessDatabase db(kAssets);
  const QStringList failing = {
      "SELECT * FROM [Asset Items] WHERE Nothing = 1",
      "SELECT * FROM [Asset Items] WHERE Owner = ?",
      "SELECT * FROM Nowhere WHERE x = 1",
  };
  const int before = openFiles();
  for (int i = 0; i < 100; ++i) {
    for (const QString& sql : failing) EXPECT_THROW(db.open(sql), AppError);
    EXPECT_THROW(AccessDatabase(kAccessFolder + "missing.mdb"), AppError);
  }
  EXPECT_EQ(openFiles(), before);
}

}  // namespace

namespace {

// One value worked out by the functions installed for typed statements.
QString evaluate(const char* sql, const QVariantList& params) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  InstallAccessFunctions(db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& p = params[i];
    if (p.typeId() == QMetaType::Double) sqlite3_bind_double(s, i + 1, p.toDouble());
    else sqlite3_bind_text(s, i + 1, p.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
  }
  QString out = sqlite3_step(s) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                                              : QStringLiteral("<error>");
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

TEST(AccessFunctionsTest, LikePatternsAndFormats) {
  struct Like {
    const char* value;
    const char* pattern;
    const char* matches;
  };
  const Like likes[] = {
      {"GEO Rocket", "geo*", "1"}, {"220ZX", "220?x", "1"},   {"A1", "A#", "1"},        {"AB", "A#", "0"},
      {"b7", "[a-c]#", "1"},       {"d7", "[a-c]#", "0"},     {"d7", "[!a-c]#", "1"},   {"50%", "50%", "1"},
      {"500", "50%", "0"},         {"a.c", "a.c", "1"},       {"abc", "a.c", "0"},      {"x*y", "x[*]y", "1"},
  };
  for (const Like& l : likes)
    EXPECT_EQ(evaluate("SELECT ? LIKE ?", {QString(l.value), QString(l.pattern)}), l.matches) << l.pattern;
  struct Format {
    QVariant value;
    const char* format;
    const char* text;
  };
  const Format formats[] = {
      {5433.0, "#,##0.00", "5,433.00"},  {1234567.5, "#,##0", "1,234,568"}, {0.5, "0.0%", "50.0%"},
      {-3.5, "$0.00", "-$3.50"},         {2.5, "Fixed", "2.50"},            {0.125, "Percent", "12.50%"},
      {1.0, "Yes/No", "Yes"},            {QString("1998-12-12 14:05:09"), "yyyy-mm-dd hh:nn:ss", "1998-12-12 14:05:09"},
      {QString("1998-12-02 00:00:00"), "d mmm yy", "2 Dec 98"},
      {QString("1998-12-02 15:00:00"), "dddd h AM/PM", "Wednesday 3 PM"},
  };
  for (const Format& f : formats)
    EXPECT_EQ(evaluate("SELECT access_format(?, ?)", {f.value, QString(f.format)}), f.text) << f.format;

  // Access's named formats, in the user's regional settings.
  const QString when = QStringLiteral("1998-12-02 15:04:05");
  struct Named {
    QLocale locale;
    QVariant value;
    const char* format;
    QString text;
  };
  const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
  const Named named[] = {
      {us, 1234.5, "General Number", "1234.5"},
      {us, 1234.5, "Currency", "$1,234.50"},
      {us, 1234.5, "Euro", "\u20ac1,234.50"},
      {us, 1234.5, "Fixed", "1234.50"},
      {us, 1234.5, "Standard", "1,234.50"},
      {us, 0.125, "Percent", "12.50%"},
      {us, 1234.5, "Scientific", "1.23E+03"},
      {us, 0.0, "True/False", "False"},
      {us, 2.0, "On/Off", "On"},
      {us, when, "General Date", "12/2/1998 3:04:05 PM"},
      {us, when, "Long Date", "Wednesday, December 2, 1998"},
      {us, when, "Medium Date", "02-Dec-98"},
      {us, when, "Short Date", "12/2/1998"},
      {us, when, "Long Time", "3:04:05 PM"},
      {us, when, "Medium Time", "03:04 PM"},
      {us, when, "Short Time", "15:04"},
      {us, QString("1998-12-02 00:00:00"), "General Date", "12/2/1998"},
      {us, 36131.5, "General Date", "12/2/1998 12:00:00 PM"},  // a day count is a date
      {de, 1234.5, "General Number", "1234,5"},
      {de, 1234.5, "Currency", "1.234,50\u00a0\u20ac"},
      {de, 1234.5, "Standard", "1.234,50"},
      {de, when, "Short Date", "02.12.1998"},
      {de, when, "Long Date", "Mittwoch, 2. Dezember 1998"},
      {de, when, "General Date", "02.12.1998 15:04:05"},
      // Custom patterns write the regional separators and names.
      {de, 5433.0, "#,##0.00", "5.433,00"},
      {de, -0.5, "0.0%", "-50,0%"},
      {de, when, "dd/mm/yyyy hh:nn", "02.12.1998 15:04"},
      {de, when, "dddd d mmmm yyyy", "Mittwoch 2 Dezember 1998"},
      {de, when, "ddd d mmm", "Mi. 2 Dez."},
  };
  for (const Named& n : named) {
    QLocale::setDefault(n.locale);
    EXPECT_EQ(evaluate("SELECT access_format(?, ?)", {n.value, QString(n.format)}), n.text)
        << n.format << " " << n.locale.name().toStdString();
  }
  QLocale::setDefault(us);
}

}  // namespace
