// Workbooks and text files written by the programs people use, imported and
// compared cell by cell with that program's own CSV export of the same sheet.
#include <QFile>

#include "ImportFixture.h"
#include "datasource/Workbook.h"

namespace lorvane {
namespace {

using test::ImportFixture;

const QString kProducers = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/");

// The records of a CSV export (UTF-8, quotes doubled inside quoted fields),
// read here on its own so that the import is not checked against itself.
std::vector<QStringList> readExport(const QString& name) {
  QFile file(kProducers + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  std::vector<QStringList> records(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += c, ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back() << field;
      field.clear();
    } else if (c == '\n') {
      records.back() << field;
      field.clear();
      records.emplace_back();
    } else {
      field += c;
    }
  }
  if (!field.isEmpty() || !records.back().isEmpty()) records.back() << field;
  if (records.back().isEmpty()) records.pop_back();
  return records;
}

// A cell as shown by the producer and as imported: the same text, or the
// same number where one writes it to more places or with a Unicode minus;
// True and False in any letter case.
bool sameCell(QString shown, QString imported) {
  if (imported == "~") imported.clear();
  shown = shown.trimmed();
  shown.replace(QChar(0x2212), '-');
  if (shown == imported || (shown.compare(imported, Qt::CaseInsensitive) == 0 && (shown == "TRUE" || shown == "FALSE")))
    return true;
  bool a = false, b = false;
  const double x = shown.toDouble(&a), y = imported.toDouble(&b);
  return a && b && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x));
}

class ProducerFilesTest : public ImportFixture {
 protected:
  // Imports the source and compares its columns and rows with the export.
  void compare(const DBConnectionRow& source, const QString& exportName,
               const std::map<QString, QString>& shownOtherwise = {}) {
    connect(source);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const std::vector<QStringList> expected = readExport(exportName);
    ASSERT_FALSE(expected.empty());
    const QStringList header = expected.front();
    EXPECT_EQ(columns().mid(1, columns().size() - 3), header);
    const QStringList imported = rows();
    ASSERT_EQ(imported.size(), static_cast<qsizetype>(expected.size() - 1));
    for (size_t r = 1; r < expected.size(); ++r) {
      const QStringList cells = imported[static_cast<qsizetype>(r - 1)].split('|');
      ASSERT_EQ(cells.size(), header.size()) << "row " << r;
      for (qsizetype c = 0; c < header.size(); ++c) {
        QString shown = expected[r].value(c);
        const auto other = shownOtherwise.find(shown);
        if (other != shownOtherwise.end()) shown = other->second;
        EXPECT_TRUE(sameCell(shown, cells[c])) << exportName.toStdString() << " row " << r << " column "
                                               << header[c].toStdString() << ": shown " << shown.toStdString()
                                               << ", imported " << cells[c].toStdString();
      }
    }
  }

  DBConnectionRow book(const QString& name) {
    const QString path = kProducers + name;
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Workbook;
    row.DataSource = path;
    row.TableSource = Workbook::open(path)->sheetNames().value(0);
    row.FirstRowFieldNames = true;
    return row;
  }
};

TEST_F(ProducerFilesTest, WorkbooksImportWhatTheirProducerShows) {
  // LibreOffice shows its own code for an impossible square root when it
  // opens a workbook, and stores it in the file as #VALUE!.
  const std::map<QString, QString> libreOfficeCodes = {{"Err:502", "#VALUE!"}};
  compare(book("libreoffice-values.xls"), "libreoffice-values.xls.csv", libreOfficeCodes);
  compare(book("libreoffice.xlsx"), "libreoffice.xlsx.csv", libreOfficeCodes);
  compare(book("gnumeric.xls"), "gnumeric.xls.csv");
  // Shared texts that run over several records of the file.
  compare(book("gnumeric-texts.xls"), "gnumeric-texts.xls.csv");
  compare(book("libreoffice-texts.xls"), "libreoffice-texts.xls.csv");
  compare(book("phonetic.xlsx"), "phonetic.xlsx.csv");
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ProducerFilesTest, FormulaTextsAWorkbookDoesNotStoreStopTheImport) {
  // LibreOffice writes 0 as the stored result of every formula that gives a
  // text in an .xls file; the rows imported before stay.
  compare(book("phonetic.xlsx"), "phonetic.xlsx.csv");
  connect(book("libreoffice.xls"));
  QString message;
  EXPECT_EQ(import(&message), 2);
  const QString expected = "The workbook cannot be imported: the cell source!F2 holds a formula whose text the "
                           "workbook does not store. Save the workbook as .xlsx and choose that file.";
  EXPECT_EQ(message, expected);
  EXPECT_EQ(recorder.lastText(), "(3) - " + expected);
  EXPECT_EQ(rows().size(), 3);

  // Also a formula that only shows a text cell; one that shows a number
  // keeps its stored result.
  connect(book("libreoffice-refs.xls"));
  EXPECT_EQ(import(&message), 2);
  EXPECT_EQ(message, "The workbook cannot be imported: the cell refs-source!C2 holds a formula whose text the "
                     "workbook does not store. Save the workbook as .xlsx and choose that file.");
  EXPECT_EQ(rows().size(), 3);
}

// Every text, also those cut where the shared texts run on into the next
// record of the file.
TEST(XlsWorkbookTest, SharedTextsRunningOnIntoContinuationsAreWhole) {
  for (const QString& name : QStringList{"gnumeric-texts.xls", "libreoffice-texts.xls"}) {
    SCOPED_TRACE(name.toStdString());
    const auto book = Workbook::open(kProducers + name);
    const auto records = book->sheet(book->sheetNames().value(0), false);
    const std::vector<QStringList> expected = readExport(name + ".csv");
    ASSERT_EQ(expected.size(), 701u);
    QStringList values;
    for (size_t r = 0; r < expected.size(); ++r) {
      ASSERT_TRUE(records->next(values)) << r;
      EXPECT_EQ(values.mid(1, 2), expected[r].mid(1, 2)) << r;
    }
    EXPECT_FALSE(records->next(values));
  }
}

TEST_F(ProducerFilesTest, TextFilesInEachEncodingImportTheSameRows) {
  const struct {
    const char* file;
    const char* delimiter;
  } files[] = {{"text-utf-8.csv", ","}, {"text-windows-1252.csv", ","}, {"text-utf-16.csv", ","},
               {"text-utf-8-tab.txt", "\t"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::TextFile;
    row.DataSource = kProducers + f.file;
    row.Delimiter = f.delimiter;
    row.FirstRowFieldNames = true;
    compare(row, "text-utf-8.csv");
  }
  EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace lorvane
