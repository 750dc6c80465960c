#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Symbology.h"
#include "store/Project.h"

namespace lorvane::test {

// A fresh working copy of the built template, open as a project for the
// length of one test.
class ProjectCopy {
 public:
  ProjectCopy() {
    path = dir.filePath("Work.trp");
    QFile::copy(AppPaths::templateFile(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db.open(path);
    project.setDatabase(&db);
  }
  ProjectCopy(const ProjectCopy&) = delete;
  ProjectCopy& operator=(const ProjectCopy&) = delete;

  // One barcode on a 50 x 16.7 mm rounded label, as the designer stores it.
  struct Barcode {
    Symbology symbology;
    int sourceType;  // 0: the value itself, 1: a field of the data source
    QString value;
    bool showText;
    bool fullScaling;
  };
  void addBarcodeLabel(const Barcode& barcode) {
    db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type",)"
               R"( "Print Unit QTY Value", "Label Shape", "Locked") VALUES (1, 3000, 1000, 0, '1', 2, 0))");
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 1, 0, 1))");
    db.execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type",)"
               R"( "Source Type", "Alignment", "Display Value", "EC Level", "Font Size", "Font Type", "Bold", "Italic",)"
               R"( "Strikethrough", "Underline", "Fore Color", "Back Color", "Show Text", "Allow Full Scalling",)"
               R"( "Orientation", "Locked") VALUES (2, 1, 150, 40, 2700, 600, ?, ?, 0, ?, 0, 8,)"
               R"( 'DejaVu Sans', 0, 0, 0, 0, 0, 16777215, ?, ?, 0, 0))",
               {static_cast<int>(barcode.symbology), barcode.sourceType, barcode.value, barcode.showText ? 1 : 0,
                barcode.fullScaling ? 1 : 0});
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 1, 2, 1, 1))");
  }

  // Three labels across and twelve down an A4 sheet.
  void useA4Sheet() {
    db.execute(R"(DELETE FROM "Page Layout")");
    db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing",)"
               R"( "Rows", "Cols", "Orientation", "StartLabel", "EndLabel", "Paper Size", "Paper Width",)"
               R"( "Paper Height") VALUES (340, 350, 340, 850, 12, 3, 0, 1, 9000000, 9, 11906, 16838))");
  }

  QTemporaryDir dir;
  QString path;
  Database db;
  // The open project, for what takes one; goes before its connection.
  Project project;
};

}  // namespace lorvane::test
