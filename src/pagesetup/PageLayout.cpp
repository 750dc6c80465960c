/*
 * Builds the default row of the sheet layout table for an open database. The label size comes from
 * the current label snapshot, or from the Label settings when there is none. Margins, spacings and
 * counts always come from those settings, and all of them are read before the check for an
 * existing row. A count of 0 or below is replaced by how many labels fit on a CanvasExtent()
 * sheet. The whole run sits inside guarded under the method and module names.
 */
#include "pagesetup/PageLayout.h"

#include <QLocale>
#include <cmath>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "store/DesignReader.h"
#include "store/SheetLayoutStore.h"

namespace lorvane {

namespace {

// Lengths go through leadingNumber with no whole-text check, unlike countSetting below.
double lengthSetting(const char* key, const char* defaultValue) {
  return leadingNumber(readSetting("Label", key, defaultValue));
}

// Row and column counts must be numbers as a whole; anything else is an
// error the user sees, not a silent 0.
double countSetting(const char* key, const char* defaultValue) {
  const QString text = readSetting("Label", key, defaultValue);
  bool ok = false;
  // The C locale makes "12" and " 12 " pass whatever the system locale is; "12abc" or an empty
  // text reaches the throw, and a text that parses to infinity or NaN is refused by the isfinite
  // test.
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value))
    throw AppError(13, "Type mismatch: the setting Label/" + QString(key) + " is not a number (" + text + ").");
  return value;
}

// Labels of `size` with `spacing` between them that fit after `margin` on a
// sheet of CanvasExtent(); at least 1.
double fittingCount(double margin, double spacing, double size) {
  const double step = spacing + size;
  // The negated test also catches a NaN step, and a zero or negative step could not give a count.
  if (!(step > 0)) return 1;
  // With the defaults, margin 340.2, spacing 340.2 and label height 1000 give a step of 1340.2 and
  // floor(99659.8 / 1340.2) = 74 rows.
  const double count = std::floor((CanvasExtent() - margin) / step);
  // A margin wider than the sheet makes the quotient negative, and the result is then 1.
  return count > 0 ? count : 1;
}

}  // namespace

void AppendPageLayout(Database& database) {
  guarded("AppendPageLayout", "PageLayout", [&] {
    Database* db = &requireOpen(database);

    double labelWidth = 0;
    double labelHeight = 0;
    // The label of the current snapshot.
    if (const std::optional<LabelValues> label = readCurrentLabel(*db)) {
      labelWidth = label->width;
      labelHeight = label->height;
    } else {
      labelWidth = lengthSetting("DefaultWidth", "3000");
      labelHeight = lengthSetting("DefaultHeight", "1000");
    }

    const double topMargin = lengthSetting("TopMargin", "340.2");
    const double leftMargin = lengthSetting("LeftMargin", "351.54");
    const double verticalSpacing = lengthSetting("VerticalSpacing", "340.2");
    const double horizontalSpacing = lengthSetting("HorizontalSpacing", "850.5");
    double rows = countSetting("Rows", "12");
    double cols = countSetting("Cols", "3");

    // The settings have been read by now, so a bad Rows or Cols setting throws even when the row
    // already exists.
    if (hasSheetLayout(*db)) return;

    // Only a count of 0 or below gets here. For columns with the defaults: floor((100000 - 351.54)
    // / (850.5 + 3000)) = 25.
    if (!(rows > 0)) rows = fittingCount(topMargin, verticalSpacing, labelHeight);
    if (!(cols > 0)) cols = fittingCount(leftMargin, horizontalSpacing, labelWidth);

    SheetLayoutValues layout;
    layout.topMargin = topMargin;
    layout.leftMargin = leftMargin;
    layout.startLabel = 1;
    layout.endLabel = 9000000;
    layout.paperSize = 256;
    layout.paperWidth = static_cast<double>(CanvasExtent());
    layout.paperHeight = static_cast<double>(CanvasExtent());
    layout.orientation = 0;
    layout.verticalSpacing = verticalSpacing;
    layout.horizontalSpacing = horizontalSpacing;
    layout.rows = rows;
    layout.cols = cols;
    addSheetLayout(*db, layout);
  });
}

}  // namespace lorvane
