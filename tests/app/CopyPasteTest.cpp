// Copy and Paste in the main window, with values that hold the clipboard
// file's own escapes: each item is clicked, copied with Ctrl+C and pasted
// with Ctrl+V, and the pasted item keeps its value. A clipboard file an
// earlier version wrote pastes as it always did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AssembledProgram.h"
#include "items/BarcodeItem.h"
#include "items/TextItem.h"
#include "platform/AppPaths.h"
#include "store/ItemKind.h"
#include "support/DesignerItems.h"

namespace lorvane {
namespace {

// Ctrl and `key` to the widget with the keyboard focus.
void typeControl(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, Qt::ControlModifier);
}

// The value of the item of `kind` pasted last, and the snapshot's name.
QString pastedValue(Database& db, ItemKind kind) {
  EXPECT_EQ(db.scalar(R"(SELECT "Group" FROM "Group" ORDER BY "ID" DESC LIMIT 1)").toString(),
            "Paste " + itemKindName(kind));
  return db.scalar("SELECT \"Display Value\" FROM " + Database::quoteIdentifier(PropertyTable(kind)) +
                   R"( ORDER BY "ID" DESC LIMIT 1)")
      .toString();
}

class CopyPasteTest : public ::testing::Test {
 protected:
  // A project with a text and a barcode (Code 128), saved and then given
  // `text` and `barcode` as their values in the file, opened with File >
  // Open.
  void openProjectWith(const QString& text, const QString& barcode) {
    const QDir folder(test::dataFolder());
    if (saved.isEmpty()) {
      program.start();
      QTest::mouseClick(program.frame().addTextButton(), Qt::LeftButton);
      QTest::mouseClick(program.frame().addBarcodeButton(), Qt::LeftButton);
      saved = folder.filePath("items.tri");
      program.recorder.fileNames = {saved};
      QTest::mouseClick(program.frame().saveProjectButton(), Qt::LeftButton);
      ASSERT_EQ(program.frame().windowTitle(), saved);
    }
    const QString mutant = folder.filePath("values.tri");
    QFile::remove(mutant);
    ASSERT_TRUE(QFile::copy(saved, mutant));
    {
      Database db;
      db.open(mutant, Database::Mode::ReadWrite);
      db.execute(R"(UPDATE "TextProperties" SET "Display Value" = ?)", {text});
      db.execute(R"(UPDATE "BarcodeProperties" SET "Display Value" = ?)", {barcode});
    }
    program.recorder.fileNames = {mutant};
    // The paste before is not kept.
    program.recorder.answers = {MessageAnswer::No};
    program.clickMenu("File", "openProjectAction");
    ASSERT_EQ(program.frame().windowTitle(), mutant);
  }

  // Clicks the item, copies it and pastes it; the pasted item's value.
  template <class Item>
  QString copyAndPaste(ItemKind kind) {
    Item* item = test::designerItem<Item>(*program.designer(), 1);
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, item->height() / 2));
    EXPECT_TRUE(test::AssembledProgram::activate(program.frame()));
    typeControl(Qt::Key_C);
    typeControl(Qt::Key_V);
    EXPECT_NE(test::designerItem<Item>(*program.designer(), 2), nullptr);
    return pastedValue(program.project().db(), kind);
  }

  test::AssembledProgram program;
  QString saved;
};

TEST_F(CopyPasteTest, ValuesHoldingTheFilesEscapesComeBackAsTheyWere) {
  const struct {
    QString text, barcode;
  } cases[] = {
      {"[44]", "<cr>"},
      {"Total, [44] net\r\n<CR> per <Cr>[91]", "A[44]B,<CR>"},
      {"[[44]] <[60]>", "[60]"},
      {"plain, two\r\nlines", "AB,12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    program.recorder.messages.clear();
    openProjectWith(c.text, c.barcode);
    // At most the question whether to keep the paste before.
    for (const QString& asked : program.recorder.texts())
      EXPECT_EQ(asked.toStdString(), "Do you Want to Save the Existing Project");
    program.recorder.messages.clear();
    EXPECT_EQ(copyAndPaste<TextItem>(ItemKind::Text).toStdString(), c.text.toStdString());
    EXPECT_EQ(copyAndPaste<BarcodeItem>(ItemKind::Barcode).toStdString(), c.barcode.toStdString());
    EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join("|").toStdString();
  }
}

// The text's line of a file written for a plain value, put back as an
// earlier version wrote a value with a comma and a line break.
TEST_F(CopyPasteTest, AClipboardFileOfAnEarlierVersionPastesAsBefore) {
  openProjectWith("plain", "AB12");
  copyAndPaste<TextItem>(ItemKind::Text);
  QFile file(AppPaths::clipboardFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  ASSERT_TRUE(bytes.contains("\r\nplain\r\n"));
  bytes.replace("\r\nplain\r\n", "\r\na[44]b<cr>c [91]\r\n");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  ASSERT_TRUE(test::AssembledProgram::activate(program.frame()));
  typeControl(Qt::Key_V);
  EXPECT_EQ(pastedValue(program.project().db(), ItemKind::Text).toStdString(), "a,b\r\nc [91]");
}

}  // namespace
}  // namespace lorvane
