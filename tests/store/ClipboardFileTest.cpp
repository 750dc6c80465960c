/*
 * Tests copying one selected item to the clipboard text file and pasting it back as a new entry.
 * The fixture builds a project whose 3000 x 2000 label has a history entry, and selectNew adds one
 * item. SaveToClipboardTextfile writes the file, ReadClipboardFile splits it into values, and
 * PasteNewEntry inserts them through the EditHistory. Failures come back as Outcome values and
 * reach the ErrorReporter only through showFailure, whose reports the fixture collects.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include "FakeView.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "base/ErrorReporter.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

class ClipboardFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
    // Shown as the designer shows them.
    QObject::connect(&history, &EditHistory::failed, [](const Failure& failure) { showFailure(failure); });
    // Each test starts without a clipboard file, so a leftover from another test cannot be read.
    QFile::remove(AppPaths::clipboardFile());
    db().execute(R"(INSERT INTO "LabelProperties" ("Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",)"
                 R"( "Label Shape", "Locked") VALUES (3000, 2000, 0, '1', 1, 0))");
    addHistoryEntry(project.db, ItemKind::Label, 1, "Add Label");
    room.labelWidth = 3000;
    room.labelHeight = 2000;
  }
  void TearDown() override {
    // One test sets a German default locale; this keeps it from leaking into the next.
    QLocale::setDefault(QLocale::c());
  }

  Database& db() { return project.db; }

  // Whether a step that may fail answered yes; a failure fails the test.
  static bool yes(const Outcome<bool>& answer) {
    // The failure's description is printed when the step did not succeed.
    EXPECT_TRUE(answer.ok()) << answer.failure().description.toStdString();
    return answer.ok() && answer.value();
  }

  // Puts a record on the label as the selected item.
  void selectNew(ItemKind kind, const QString& columns, const QVariantList& values) {
    QStringList marks;
    // One "?" per value, bound in order to the given columns.
    for (int i = 0; i < values.size(); ++i) marks << "?";
    db().execute("INSERT INTO " + Database::quoteIdentifier(PropertyTable(kind)) + " (" + columns + ") VALUES (" +
                     marks.join(",") + ")",
                 values);
    addHistoryEntry(project.db, kind, static_cast<long>(db().lastInsertId()), "Insert");
    // The new item's history row is the newest, so the largest AutoID selects it.
    selectedID = db().scalar(R"(SELECT max("AutoID") FROM "History")").toLongLong();
  }
  QStringList fileLines() {
    QFile file(AppPaths::clipboardFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Splitting at CR LF leaves an empty last entry exactly when the file ends with CR LF, which
    // the check below requires.
    QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    EXPECT_EQ(lines.last(), "");  // every line ends with CR LF
    lines.removeLast();
    return lines;
  }
  Recordset newest(const char* table) {
    return db().query("SELECT * FROM " + Database::quoteIdentifier(table) + R"( ORDER BY "ID" DESC LIMIT 1)");
  }
  void writeFile(const QByteArray& bytes) {
    QFile file(AppPaths::clipboardFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Declared before the project and the history so it exists for the whole life of the objects
  // whose failures it reports.
  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
  EditHistory history{project.project};
  test::FakeView view{history};
  PasteRoom room;
  PastedEntry pastedEntry;
  long selectedID = -1;
  QString pasteCaption = "Paste";
};

TEST_F(ClipboardFileTest, TextItemRoundTripsThroughTheFile) {
  // A German locale writes decimals with a comma, yet the file below must still hold "400.5" and
  // "14.25".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  selectNew(ItemKind::Text,
            R"("Index", "Left", "Top", "Width", "Height", "Source Type", "Alignment", "Display Value", "Font Size",)"
            R"( "Font Type", "Bold", "Italic", "Locked", "Fore Color", "WordWrap")",
            {1, 400.5, 700, 1215, 360, 0, 2, "Total, net\r\nper [44] box<cr>", 14.25, "Arial", 1, 0, 1, 255, 1});
  ASSERT_TRUE(SaveToClipboardTextfile(project.db, selectedID, ItemKind::Text, "TextProperties"));

  const QStringList lines = fileLines();
  // 23 lines: 22 values and the mark that ends the file.
  ASSERT_EQ(lines.size(), 23);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[3], "400.5");
  // The value holds the escapes' own text: "[" and "<" are escaped too,
  // and the file ends saying so.
  EXPECT_EQ(lines[9], "Total[44] net<CR>per [91]44] box[60]cr>");
  EXPECT_EQ(lines[22], kBracketEscapesMark);
  EXPECT_EQ(lines[10], "14.25");
  EXPECT_EQ(lines[12], "True");
  EXPECT_EQ(lines[13], "False");
  EXPECT_EQ(lines[14], "");  // strikethrough never set: no value
  EXPECT_EQ(lines[19], "");  // Decimal Places

  // The highest text index in use is 4, so the pasted text takes 5.
  room.upperIndex = {{ItemKind::Text, 4}};
  const QStringList values = ReadClipboardFile();
  EXPECT_EQ(values.size(), 23);
  ASSERT_TRUE(yes(PasteNewEntry(history, values, room, pastedEntry)));
  Recordset pasted = newest("TextProperties");
  EXPECT_EQ(pasted.value("ID").toInt(), 2);
  EXPECT_EQ(pasted.value("Index").toInt(), 5);  // the next free element
  // The pasted item lands at 100, 100, not at the copied 400.5, 700.
  EXPECT_DOUBLE_EQ(pasted.value("Left").toDouble(), 100);
  EXPECT_DOUBLE_EQ(pasted.value("Top").toDouble(), 100);
  EXPECT_EQ(pasted.value("Display Value").toString(), "Total, net\r\nper [44] box<cr>");
  EXPECT_DOUBLE_EQ(pasted.value("Font Size").toDouble(), 14.25);
  EXPECT_EQ(pasted.value("Bold").toInt(), 1);
  EXPECT_EQ(pasted.value("Italic").toInt(), 0);
  EXPECT_TRUE(pasted.value("Strikethrough").isNull());
  // An empty text comes back as an empty text, not as no value.
  EXPECT_FALSE(pasted.value("Decimal Places").isNull());
  EXPECT_EQ(pasted.value("Decimal Places").toString(), "");
  EXPECT_EQ(pasted.value("Fore Color").toInt(), 255);
  EXPECT_EQ(pasted.value("Locked").toInt(), 1);

  EXPECT_EQ(db().scalar(R"(SELECT "Group" FROM "Group" ORDER BY "ID" DESC LIMIT 1)").toString(), "Paste Text");
  EXPECT_EQ(db().scalar(R"(SELECT "ID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 2 ORDER BY "AutoID" DESC)").toInt(), 2);
  // The paste records one snapshot.
  EXPECT_EQ(view.calls, (QStringList{"snapshotRecorded 3"}));
  EXPECT_EQ(pastedEntry.kind, ItemKind::Text);
  EXPECT_EQ(pastedEntry.index, 5);
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ClipboardFileTest, ValueEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"a,b", "a[44]b"},
      {"one\r\ntwo", "one<CR>two"},
      {"one\ntwo\rthree", "one<CR>two<CR>three"},  // a lone break must not split the value either
      {",\r\n,", "[44]<CR>[44]"},
      {" padded ", " padded "},
  };
  for (const auto& [value, written] : cases) EXPECT_EQ(EscapeClipboardValue(value), written) << value;
  // A file without the mark is read as every earlier version wrote it.
  EXPECT_EQ(UnescapeClipboardValue("x[44]y<cR>z[44 ]"), "x,y\r\nz[44 ]");

  // Values that hold the escapes' own text, written with "[" and "<"
  // escaped as well, come back as they were.
  const std::pair<const char*, const char*> bracketed[] = {
      {"[44]", "[91]44]"},
      {"<cr>", "[60]cr>"},
      {"a,[44]\r\n<CR>", "a[44][91]44]<CR>[60]CR>"},
      {"[91][60]<[44]", "[91]91][91]60][60][91]44]"},
      {"[[44]]", "[91][91]44]]"},
  };
  for (const auto& [value, written] : bracketed) {
    EXPECT_TRUE(NeedsBracketEscapes(value)) << value;
    EXPECT_EQ(EscapeClipboardValue(value, ClipboardEscapes::Brackets), written) << value;
    EXPECT_EQ(UnescapeClipboardValue(written, ClipboardEscapes::Brackets), value) << value;
  }
  // Only text that reads as [44] or <CR>, in any case, needs the bracket mode; "[91]" alone,
  // spaced or other bracketed text does not.
  for (const char* plain : {"a,b", "[4 4]", "<C R>", "[x] <y>", "[91]"}) EXPECT_FALSE(NeedsBracketEscapes(plain)) << plain;
}

TEST_F(ClipboardFileTest, PastedItemIsKeptWithinTheLabel) {
  struct Case {
    double width, height;  // copied
    double pastedWidth, pastedHeight;
  };
  // The label is 3000 x 2000; up to 100 twips over is left alone.
  const Case cases[] = {
      {2700, 3000, 2700, 1900},
      {2700, 2050, 2700, 2050},
      {3100, 2100, 3100, 2100},
      {3101, 2101, 2900, 1900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    selectNew(ItemKind::Barcode, R"("Index", "Left", "Top", "Width", "Height", "Display Value")",
              {1, 5, 5, c.width, c.height, "123456"});
    ASSERT_TRUE(SaveToClipboardTextfile(project.db, selectedID, ItemKind::Barcode, "BarcodeProperties"));
    ASSERT_TRUE(yes(PasteNewEntry(history, ReadClipboardFile(), room, pastedEntry)));
    Recordset pasted = newest("BarcodeProperties");
    EXPECT_DOUBLE_EQ(pasted.value("Width").toDouble(), c.pastedWidth);
    EXPECT_DOUBLE_EQ(pasted.value("Height").toDouble(), c.pastedHeight);
    EXPECT_EQ(pasted.value("Display Value").toString(), "123456");
  }
}

TEST_F(ClipboardFileTest, PastedLabelHoldsEveryItemAndReplacesTheLabelEntry) {
  struct Case {
    double width, height;
    double pastedWidth, pastedHeight;
  };
  // A label pasted smaller than the items on it grows to reach them: 1000 x 500 becomes 4000 x
  // 2500, the right and bottom edges of the items.
  const Case cases[] = {{1000, 500, 4000, 2500}, {5000, 3000, 5000, 3000}};
  for (const Case& c : cases) {
    db().execute(R"(UPDATE "LabelProperties" SET "Width" = ?, "Height" = ?)", {c.width, c.height});
    selectedID = db().scalar(R"(SELECT "AutoID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = 4)").toLongLong();
    ASSERT_TRUE(SaveToClipboardTextfile(project.db, selectedID, ItemKind::Label, "LabelProperties"));
    room.itemsBottom = 2500;
    room.itemsRight = 4000;
    view.calls.clear();
    ASSERT_TRUE(yes(PasteNewEntry(history, ReadClipboardFile(), room, pastedEntry)));
    Recordset pasted = newest("LabelProperties");
    EXPECT_DOUBLE_EQ(pasted.value("Width").toDouble(), c.pastedWidth);
    EXPECT_DOUBLE_EQ(pasted.value("Height").toDouble(), c.pastedHeight);
    // Only the pasted label keeps the label bookmark, so the list of bookmarked label IDs is just
    // its ID.
    EXPECT_EQ(db().scalar(R"(SELECT group_concat("ID") FROM "History" WHERE "Bookmark" = 1 AND "Type" = 4)").toString(),
              pasted.value("ID").toString());
    EXPECT_EQ(view.calls.size(), 1);
    EXPECT_EQ(pastedEntry.kind, ItemKind::Label);
  }
}

TEST_F(ClipboardFileTest, PasteCaptionFollowsTheFile) {
  // With no file the caption stays "Paste".
  EXPECT_FALSE(yes(CheckIfClipboardFileExists(pasteCaption)));
  EXPECT_EQ(pasteCaption, "Paste");

  selectNew(ItemKind::Picture, R"("Index", "Width", "Height", "Location")", {1, 510, 510, "/pics/logo.png"});
  ASSERT_TRUE(SaveToClipboardTextfile(project.db, selectedID, ItemKind::Picture, "PictureProperties"));
  EXPECT_TRUE(yes(CheckIfClipboardFileExists(pasteCaption)));
  EXPECT_EQ(pasteCaption, "Paste \"Picture\"");

  // The first value, read up to a comma or a line end, names the kind. An empty file or an unknown
  // kind still counts as present but leaves the previous caption.
  const std::pair<QByteArray, const char*> files[] = {
      {"1\r\n", "Paste \"Barcode\""}, {"2,x\r\n", "Paste \"Text\""}, {"4", "Paste \"Label\""},
      {"", "Paste \"Label\""},  // empty: enabled, caption unchanged
      {"7\r\n", "Paste \"Label\""},
  };
  for (const auto& [bytes, caption] : files) {
    writeFile(bytes);
    EXPECT_TRUE(yes(CheckIfClipboardFileExists(pasteCaption)));
    EXPECT_EQ(pasteCaption, caption) << bytes.constData();
  }
}

TEST_F(ClipboardFileTest, ReaderTakesValuesAtCommasAndLineEnds) {
  struct Case {
    QByteArray bytes;
    QStringList values;
  };
  // Commas, CR LF and lone LF or CR all end a value. A line end at the very end adds no value, a
  // blank line adds an empty one, and spaces and quotes are kept.
  const Case cases[] = {
      {"", {}},
      {"1\r\n", {"1"}},
      {"1\r\n\r\nx", {"1", "", "x"}},
      {"1,2\n3\r", {"1", "2", "3"}},
      {"1,\r\n", {"1", ""}},
      {"a b ,\"q\"\r\n", {"a b ", "\"q\""}},
  };
  for (const Case& c : cases) {
    writeFile(c.bytes);
    EXPECT_EQ(ReadClipboardFile(), c.values) << c.bytes.constData();
  }
  // 31 values are the most the reader takes; 32 raise AppError number 9.
  writeFile(QByteArray("1\r\n").repeated(31));
  EXPECT_EQ(ReadClipboardFile().size(), 31);
  writeFile(QByteArray("1\r\n").repeated(32));
  try {
    ReadClipboardFile();
    FAIL() << "32 values were read";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "9");
  }
}

TEST_F(ClipboardFileTest, BadFileStopsThePasteWithoutASnapshot) {
  selectNew(ItemKind::Barcode, R"("Index", "Width", "Height")", {1, 100, 100});
  ASSERT_TRUE(SaveToClipboardTextfile(project.db, selectedID, ItemKind::Barcode, "BarcodeProperties"));
  const QStringList good = ReadClipboardFile();
  QStringList badNumber = good;
  badNumber[5] = "wide";  // Width
  // An empty file, a kind that is no number, an unknown kind, a file cut to ten values, and a
  // width that is no number.
  const QStringList cases[] = {
      {},
      QStringList{"x"} + good.mid(1),
      QStringList{"9"} + good.mid(1),
      good.mid(0, 10),  // short file
      badNumber,
  };
  const int historyRows = db().scalar(R"(SELECT count(*) FROM "History")").toInt();
  for (const QStringList& values : cases) {
    reports.clear();
    const Outcome<bool> pasted = PasteNewEntry(history, values, room, pastedEntry);
    ASSERT_FALSE(pasted.ok()) << values.join('|').toStdString();
    // Handed back, not reported: the designer reports it under that name.
    EXPECT_TRUE(reports.isEmpty());
    showFailure(pasted.failure());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("Proc : PasteNewEntry"));
  }
  // No failed paste left a history row or a barcode row behind.
  EXPECT_EQ(db().scalar(R"(SELECT count(*) FROM "History")").toInt(), historyRows);
  EXPECT_EQ(db().scalar(R"(SELECT count(*) FROM "BarcodeProperties")").toInt(), 1);
}

TEST_F(ClipboardFileTest, FailedCopyKeepsThePreviousFile) {
  writeFile("3\r\nold\r\n");
  const struct {
    long selected;
    const char* table;
  } cases[] = {{999, "BarcodeProperties"}, {1, "History"}, {1, "BarcodeProperties\" --"}};
  for (const auto& c : cases) {
    reports.clear();
    selectedID = c.selected;
    const Done copied = SaveToClipboardTextfile(project.db, selectedID, ItemKind::Barcode, c.table);
    ASSERT_FALSE(copied.ok());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(copied.failure().procedure, "SaveToClipboardTextfile");
    showFailure(copied.failure());
    EXPECT_EQ(reports.size(), 1);
    // The earlier file is left as it was.
    EXPECT_EQ(fileLines(), (QStringList{"3", "old"}));
  }
}

}  // namespace
}  // namespace lorvane
