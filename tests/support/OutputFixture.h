#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QVariantList>
#include <ostream>
#include <vector>

#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "support/Fonts.h"
#include "support/ImageInk.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane::test {

// Solid colours the items are given, so their ink can be found again.
inline const QColor kRed(255, 0, 0);
inline constexpr qint32 kRedBgr = 0x000000FF;
inline constexpr qint32 kWhiteBgr = 0x00FFFFFF;

// A project with a label design, a sheet and imported rows written straight
// into its tables, with the prompt recorder and a catcher for error reports.
class OutputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady, [this](const ErrorReport& r) {
      QString proc;
      for (const QString& line : r.fullText.split("<BR>"))
        if (line.startsWith("Proc : ")) proc = line.mid(7);
      reports << r.moduleName + "." + proc;
    });
  }

  Database& db() { return project.db; }

  // The label record and its snapshot row (snapshot 1).
  void label(double width, double height, int qtyType = 0, const QString& qtyValue = "1", int shape = 2) {
    db().execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type",)"
                 R"( "Print Unit QTY Value", "Label Shape", "Locked") VALUES (?, ?, ?, ?, ?, ?, 0))",
                 {nextId, width, height, qtyType, qtyValue, shape});
    history(4, nextId++);
  }
  // Texts and barcode digits are drawn in DejaVu Sans: a test that adds
  // one fails once, naming its package, on a machine without it.
  void needLabelFont() {
    if (!labelFontChecked) {
      EXPECT_TRUE(fontInstalled("DejaVu Sans"));
    }
    labelFontChecked = true;
  }

  // A text item with a solid back colour; returns its array index.
  int text(double left, double top, double width, double height, const QString& value, int sourceType = 0,
           qint32 backColor = kRedBgr, double fontSize = 10) {
    needLabelFont();
    const int index = nextIndex++;
    db().execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
                 R"( "Alignment", "Display Value", "Font Size", "Font Type", "Bold", "Italic", "Strikethrough",)"
                 R"( "Underline", "Fore Color", "Back Color", "Locked", "Decimal Places", "ShowOnlyDecimalPlaces",)"
                 R"( "WordWrap") VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'DejaVu Sans', 0, 0, 0, 0, 0, ?, 0, '', 0, 0))",
                 {nextId, index, left, top, width, height, sourceType, value, fontSize, backColor});
    history(2, nextId++);
    return index;
  }
  int barcode(double left, double top, double width, double height, const QString& value, int sourceType = 0) {
    needLabelFont();
    const int index = nextIndex++;
    db().execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height",)"
                 R"( "Bar code Type", "Source Type", "Alignment", "Display Value", "EC Level", "Font Size",)"
                 R"( "Font Type", "Bold", "Italic", "Strikethrough", "Underline", "Fore Color", "Back Color",)"
                 R"( "Show Text", "Allow Full Scalling", "Orientation", "Locked"))"
                 R"( VALUES (?, ?, ?, ?, ?, ?, 10, ?, 0, ?, 0, 8, 'DejaVu Sans', 0, 0, 0, 0, 0, 16777215, 1, 1, 0, 0))",
                 {nextId, index, left, top, width, height, sourceType, value});
    history(1, nextId++);
    return index;
  }
  int picture(double left, double top, double width, double height, const QString& location) {
    const int index = nextIndex++;
    db().execute(R"(INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location",)"
                 R"( "Locked") VALUES (?, ?, ?, ?, ?, ?, ?, 0))",
                 {nextId, index, left, top, width, height, location});
    history(3, nextId++);
    return index;
  }
  void history(int type, int id) {
    db().execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, ?, ?, ?, 1))",
                 {type, id, nextOrder++});
  }

  // The imported rows: Count 1..n, the given columns, Remove false and
  // Print Label true.
  void dataSource(const QStringList& columns, const std::vector<QStringList>& rows) {
    QStringList defs = {R"("Count" INTEGER)"};
    for (const QString& c : columns) defs << Database::quoteIdentifier(c) + " TEXT";
    defs << R"("Remove" BOOLEAN)" << R"("Print Label" BOOLEAN)";
    db().execute("DROP TABLE IF EXISTS \"DataSource\"");
    db().execute("CREATE TABLE \"DataSource\" (" + defs.join(", ") + ")");
    int count = 1;
    Transaction writing(db());
    for (const QStringList& row : rows) {
      QVariantList values = {count++};
      QStringList marks = {"?"};
      for (const QString& v : row) {
        values << v;
        marks << "?";
      }
      db().execute("INSERT INTO \"DataSource\" VALUES (" + marks.join(", ") + ", 0, 1)", values);
    }
    writing.commit();
  }

  // The sheet: margins and spacings in twips.
  void sheet(double top, double left, double vSpacing, double hSpacing, const QVariant& rows, const QVariant& cols,
             long start = 1, long end = 9000000) {
    db().execute(R"(DELETE FROM "Page Layout")");
    db().execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing",)"
                 R"( "Rows", "Cols", "Orientation", "StartLabel", "EndLabel", "Paper Size", "Paper Width",)"
                 R"( "Paper Height") VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 9, 11906, 16838))",
                 {top, left, vSpacing, hSpacing, rows, cols, qlonglong(start), qlonglong(end)});
  }

  // The smallest rectangle of pixels of that colour (alpha ignored).
  static QRect inkOf(const QImage& image, QColor colour) { return test::BoundsOfColour(image, colour); }

  ErrorReporter errorReporter;
  PromptRecorder recorder;
  QStringList reports;
  ProjectCopy project;
  // The display unit the previews made here show lengths in.
  ViewSettings view;
  int nextId = 100;
  int nextIndex = 1;
  bool labelFontChecked = false;
  int nextOrder = 1;
};

}  // namespace lorvane::test
