/*
 * Reads and writes the one sheet layout row of "Page Layout". Reads parse stored values from their
 * text, and the throwing readSheetLayout wraps the overload that collects absent column names.
 * Writes insert the row, update its page setup in a transaction, or overwrite the printing
 * positions.
 */
#include "store/SheetLayoutStore.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// Stored numbers are read as the leading number of their text.
double number(const QVariant& v) { return leadingNumber(v.toString()); }
qint32 whole(const QVariant& v) { return static_cast<qint32>(RoundToLong(number(v))); }

const char* const kSetupSql =
    R"(SELECT "Orientation", "Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing", "Rows",)"
    R"( "Cols" FROM "Page Layout" LIMIT 1)";

QVariantList storedSetup(Database& db) {
  const Recordset row = db.query(kSetupSql);
  QVariantList values;
  // No row gives an empty list, so saveSheetSetup on a table without a row reports no change.
  if (row.recordCount() > 0)
    for (int c = 0; c < row.columnCount(); ++c) values << row.at(0, c);
  return values;
}

}  // namespace

std::optional<SheetLayoutValues> readSheetLayout(Database& db, QStringList& missing) {
  const Recordset row = db.query(R"(SELECT * FROM "Page Layout" LIMIT 1)");
  // Returning before any column lookup means an empty table names no missing columns, so the
  // throwing overload returns nullopt rather than throwing.
  if (row.recordCount() == 0) return std::nullopt;
  auto value = [&](const char* column) {
    if (row.columnIndex(column) >= 0) return row.value(column);
    missing << column;
    return QVariant();
  };
  SheetLayoutValues layout;
  const QVariant top = value("Top Margin");
  const QVariant left = value("Left Margin");
  // An absent margin and one stored as NULL both give a null QVariant here, so either one clears
  // marginsStored.
  layout.marginsStored = !top.isNull() && !left.isNull();
  layout.topMargin = number(top);
  layout.leftMargin = number(left);
  layout.verticalSpacing = number(value("Vertical Spacing"));
  layout.horizontalSpacing = number(value("Horizontal Spacing"));
  layout.rows = number(value("Rows"));
  layout.cols = number(value("Cols"));
  layout.orientation = whole(value("Orientation"));
  layout.startLabel = whole(value("StartLabel"));
  layout.endLabel = whole(value("EndLabel"));
  layout.paperSize = whole(value("Paper Size"));
  layout.paperWidth = number(value("Paper Width"));
  layout.paperHeight = number(value("Paper Height"));
  return layout;
}

std::optional<SheetLayoutValues> readSheetLayout(Database& db) {
  QStringList missing;
  std::optional<SheetLayoutValues> layout = readSheetLayout(db, missing);
  // Only the first absent column is named, though all of them were collected.
  if (!missing.isEmpty())
    throw AppError(errnum::kFieldNotFound, "Item not found in this collection: " + missing.first());
  return layout;
}

bool hasSheetLayout(Database& db) { return !db.scalar(R"(SELECT 1 FROM "Page Layout" LIMIT 1)").isNull(); }

void addSheetLayout(Database& db, const SheetLayoutValues& layout) {
  // Values bind by position, so their order must follow this column list rather than the struct's
  // field order.
  db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "StartLabel", "EndLabel", "Paper Size",)"
             R"( "Paper Width", "Paper Height", "Orientation", "Vertical Spacing", "Horizontal Spacing", "Rows",)"
             R"( "Cols") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             {layout.topMargin, layout.leftMargin, layout.startLabel, layout.endLabel, layout.paperSize,
              layout.paperWidth, layout.paperHeight, layout.orientation, layout.verticalSpacing,
              layout.horizontalSpacing, layout.rows, layout.cols});
}

bool saveSheetSetup(Database& db, const SheetLayoutValues& layout, bool keepOrientation) {
  const QVariantList before = storedSetup(db);
  Transaction transaction(db);
  // A null first parameter makes COALESCE keep the stored orientation, and the rowid subquery
  // limits the update to the first row, which is the row the reads return.
  db.execute(R"(UPDATE "Page Layout" SET "Orientation" = COALESCE(?, "Orientation"), "Top Margin" = ?,)"
             R"( "Left Margin" = ?, "Vertical Spacing" = ?, "Horizontal Spacing" = ?, "Rows" = ?, "Cols" = ?)"
             R"( WHERE rowid = (SELECT rowid FROM "Page Layout" LIMIT 1))",
             {keepOrientation ? QVariant() : QVariant(layout.orientation), layout.topMargin, layout.leftMargin,
              layout.verticalSpacing, layout.horizontalSpacing, layout.rows, layout.cols});
  transaction.commit();
  // Compares the whole stored set before and after, so writing values already there returns false
  // even though the UPDATE ran.
  return storedSetup(db) != before;
}

void setStartLabel(Database& db, qint64 position) {
  // Unlike saveSheetSetup, this update and the two below touch every row of the table.
  db.execute(R"(UPDATE "Page Layout" SET "StartLabel" = ?)", {qlonglong(position)});
}

void setEndLabel(Database& db, qint64 position) {
  db.execute(R"(UPDATE "Page Layout" SET "EndLabel" = ?)", {qlonglong(position)});
}

void clearPrintingPositions(Database& db) {
  db.execute(R"(UPDATE "Page Layout" SET "StartLabel" = 1, "EndLabel" = 9000000)");
}

}  // namespace lorvane
