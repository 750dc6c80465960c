// The .xlsx reader over damaged copies of workbooks that openpyxl,
// xlsxwriter, Excel::Writer::XLSX and LibreOffice wrote (damaged-xlsx/,
// copies made by its make-mutants.py when the test runs), judged against
// two other readers, openpyxl and xlrd, which the script runs on each copy:
// a copy both read is read with their values, cell by cell; a copy both
// refuse is refused; none is read short.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "SourceFiles.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"

namespace lorvane {
namespace {

const QString kFolder = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/workbook/damaged-xlsx/");

// Every sheet of a workbook with its rows, or the message of its refusal.
struct Reading {
  std::vector<std::pair<QString, std::vector<QStringList>>> sheets;
  QString refusal;  // empty when read
};

Reading ours(const QString& path) {
  Reading reading;
  try {
    const auto book = Workbook::open(path);
    for (const QString& sheet : book->sheetNames()) {
      const auto records = book->sheet(sheet, false, 201);
      std::vector<QStringList> rows;
      QStringList values;
      while (records->next(values)) rows.push_back(values);
      reading.sheets.emplace_back(sheet, rows);
    }
  } catch (const AppError& e) {
    reading.sheets.clear();
    reading.refusal = e.description();
  }
  return reading;
}

Reading peers(const QJsonObject& peer) {
  Reading reading;
  if (peer.contains("error")) {
    reading.refusal = peer["error"].toString();
    return reading;
  }
  for (const QJsonValue& sheet : peer["sheets"].toArray()) {
    std::vector<QStringList> rows;
    for (const QJsonValue& row : sheet[1].toArray()) rows.push_back(row.toVariant().toStringList());
    reading.sheets.emplace_back(sheet[0].toString(), rows);
  }
  return reading;
}

// One cell as two readers give it: the same text, or the same number
// however each spells it (xlrd reads 28 as 28.0; we write 15 digits).
bool sameCell(const QString& a, const QString& b) {
  if (a == b) return true;
  bool x = false, y = false;
  const double u = a.toDouble(&x), v = b.toDouble(&y);
  return x && y && std::isfinite(u) && std::isfinite(v) && std::abs(u - v) <= 1e-14 * std::max(1.0, std::abs(u));
}

// Where two readings differ; empty when they agree cell by cell.
QString difference(const Reading& a, const Reading& b) {
  if (a.sheets.size() != b.sheets.size()) return QString("%1 sheets, %2").arg(a.sheets.size()).arg(b.sheets.size());
  for (size_t s = 0; s < a.sheets.size(); ++s) {
    const auto& [name, rows] = a.sheets[s];
    const auto& [otherName, otherRows] = b.sheets[s];
    if (name != otherName) return "sheet " + name + ", " + otherName;
    if (rows.size() != otherRows.size())
      return QString("%1: %2 rows, %3").arg(name).arg(rows.size()).arg(otherRows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].size() != otherRows[r].size()) return QString("%1 row %2: width").arg(name).arg(r + 1);
      for (qsizetype c = 0; c < rows[r].size(); ++c)
        if (!sameCell(rows[r][c], otherRows[r][c]))
          return QString("%1 row %2: %3, %4").arg(name).arg(r + 1).arg(rows[r][c], otherRows[r][c]);
    }
  }
  return {};
}

bool isOurRefusal(const QString& message) {
  return (message.startsWith("The workbook ") || message.startsWith("The file ") || message.startsWith("The sheet ")) &&
         message.endsWith('.') && !message.endsWith("..");
}

class XlsxMutantsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    const QStringList seeds = QDir(kFolder).entryList({"*.xlsx"}, QDir::Files, QDir::Name);
    QStringList arguments{folder_->path()};
    for (const QString& seed : seeds) arguments << kFolder + seed;
    try {
      test::RunPythonScript(kFolder + "make-mutants.py", arguments);
    } catch (const std::runtime_error& e) {
      // Without openpyxl and xlrd (python3-openpyxl, python3-xlrd) there
      // is nothing to judge by: the tests say so.
      problem_ = QString::fromUtf8(e.what());
      return;
    }
    QFile file(folder_->filePath("peers.json"));
    if (file.open(QIODevice::ReadOnly)) verdicts_ = QJsonDocument::fromJson(file.readAll()).array();
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static QString path(const QString& file) { return folder_->filePath(file); }

  static inline QTemporaryDir* folder_ = nullptr;
  static inline QJsonArray verdicts_;
  static inline QString problem_;
};

// Where this reader is stricter than both peers, or reads what they
// cannot: two sheets whose relationships name one part (the peers give
// both sheets its rows: one sheet lost its own), shared texts that number
// other than their part says (a text added or lost moves every text after
// it, which the peers read moved), and a number beyond the largest a cell
// holds (the peers read infinity); the largest number as
// writers spell it to 16 digits, which Python's float takes past the
// largest and reads as infinity, is read as that largest number.
const std::map<QString, QString> kRefusedWhereThePeersRead = {
    {"two-sheets-one-part", "The workbook is damaged: the sheets 'Items' and 'Small' both point at xl/worksheets/"},
    {"texts-one-more", "The workbook is damaged: its shared texts (xl/sharedStrings.xml) number 133 where it says"},
    {"number-beyond-double",
     "The workbook cannot be imported: the cell Items!D4 holds 1.8E+308, a number larger than any a cell can hold."},
};

TEST_F(XlsxMutantsTest, ACopyBothPeersReadIsReadWithTheirValuesOneBothRefuseIsRefused) {
  ASSERT_TRUE(problem_.isEmpty()) << problem_.toStdString();
  ASSERT_GE(verdicts_.size(), 100);
  std::set<QString> seeds;
  int bothRead = 0, bothRefused = 0, disputed = 0;
  for (const QJsonValue& value : verdicts_) {
    const QJsonObject verdict = value.toObject();
    const QString file = verdict["file"].toString(), kind = verdict["kind"].toString();
    SCOPED_TRACE(file.toStdString());
    seeds.insert(verdict["seed"].toString());
    const Reading mine = ours(path(file));
    const Reading openpyxl = peers(verdict["openpyxl"].toObject());
    const Reading xlrd = peers(verdict["xlrd"].toObject());
    if (!mine.refusal.isEmpty()) {
      EXPECT_TRUE(isOurRefusal(mine.refusal)) << mine.refusal.toStdString();
    }

    if (!openpyxl.refusal.isEmpty() && !xlrd.refusal.isEmpty()) {
      ++bothRefused;
      EXPECT_FALSE(mine.refusal.isEmpty()) << "read where openpyxl says " << openpyxl.refusal.toStdString();
      continue;
    }
    if (openpyxl.refusal.isEmpty() && xlrd.refusal.isEmpty() && difference(openpyxl, xlrd).isEmpty()) {
      ++bothRead;
      const auto stricter = kRefusedWhereThePeersRead.find(kind);
      if (stricter != kRefusedWhereThePeersRead.end()) {
        EXPECT_TRUE(mine.refusal.startsWith(stricter->second)) << mine.refusal.toStdString();
        continue;
      }
      if (!mine.refusal.isEmpty()) {
        ADD_FAILURE() << "refused: " << mine.refusal.toStdString();
        continue;
      }
      Reading expected = openpyxl;
      if (kind == "number-largest") {
        QString& largest = expected.sheets[0].second[3][3];
        EXPECT_EQ(largest, "inf");
        largest = "1.79769313486232E+308";
      }
      EXPECT_EQ(difference(mine, expected), QString());
      continue;
    }
    // The peers disagree: a refusal, or the values of one of them.
    ++disputed;
    if (mine.refusal.isEmpty()) {
      EXPECT_TRUE((openpyxl.refusal.isEmpty() && difference(mine, openpyxl).isEmpty()) ||
                  (xlrd.refusal.isEmpty() && difference(mine, xlrd).isEmpty()));
    }
  }
  EXPECT_EQ(seeds.size(), 4u);
  EXPECT_GT(bothRead, 40);
  EXPECT_GT(bothRefused, 40);
  EXPECT_GT(disputed, 0);
}

// What the user reads for each kind of damage, in LibreOffice's workbook.
TEST_F(XlsxMutantsTest, EachDamageIsNamed) {
  ASSERT_TRUE(problem_.isEmpty()) << problem_.toStdString();
  const QString sheet = "The workbook is damaged: xl/worksheets/sheet1.xml cannot be read (%1).";
  const struct {
    const char* kind;
    QString message;
  } cases[] = {
      {"sheet-cut-after-a-row", sheet.arg("it ends before its elements are closed")},
      {"sheet-cut-inside-a-row", sheet.arg("it ends inside a tag")},
      {"sheet-without-its-end-tag", sheet.arg("it ends before its elements are closed")},
      {"sheet-packed-bytes-cut", sheet.arg("it is cut short")},
      {"sheet-packed-byte-changed", sheet.arg("its packed bytes are damaged")},
      {"sheet-size-listed-smaller", sheet.arg("it unpacks to more than the archive's list says")},
      {"digit-changed-stored-old-crc", sheet.arg("its bytes do not match the check sum the archive holds for them")},
      {"digit-changed-packed-old-crc", sheet.arg("its bytes do not match the check sum the archive holds for them")},
      {"row-closed-by-another-tag", sheet.arg("an element is closed by the end tag of another")},
      {"text-after-the-root", sheet.arg("it has text outside its elements")},
      {"second-root", sheet.arg("it holds more than one root element")},
      {"local-header-names-another", sheet.arg("its own header names another part")},
      {"sheet-marked-encrypted", sheet.arg("it is encrypted")},
      {"sheet-part-missing", "The workbook is damaged: the sheet 'Small' is missing."},
      {"two-sheets-one-part",
       "The workbook is damaged: the sheets 'Items' and 'Small' both point at xl/worksheets/sheet1.xml."},
      {"texts-one-fewer",
       "The workbook is damaged: its shared texts (xl/sharedStrings.xml) number 131 where it says they number 132."},
      {"texts-one-more",
       "The workbook is damaged: its shared texts (xl/sharedStrings.xml) number 133 where it says they number 132."},
      {"texts-cut", "The workbook is damaged: xl/sharedStrings.xml cannot be read (it ends before its elements are "
                    "closed)."},
      {"number-beyond-double",
       "The workbook cannot be imported: the cell Items!D4 holds 1.8E+308, a number larger than any a cell can hold."},
      {"number-not-a-number", "The workbook cannot be imported: the cell Items!D4 holds 12x, which is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ours(path(QString("libreoffice-items--%1.xlsx").arg(c.kind))).refusal, c.message);
  }
}

}  // namespace
}  // namespace lorvane
