#pragma once

#include <QVariant>

namespace lorvane {

class Database;

// What a label can hold. A project file may come from anywhere: its rows are
// brought into these limits before anything draws them or makes room for
// them, so a broken or hostile file opens as a label the program could have
// written itself.

// The largest page the program lays out (the design canvas and the preview
// are this size), in twips: no position or size of a label, an item or a
// sheet reaches beyond it.
inline constexpr double kLargestPageTwips = 100000;

// Font sizes the property dialogs take, in points. A barcode's readable text
// below its smallest size becomes 8, as the dialog makes it.
inline constexpr double kLargestFontSize = 100;
inline constexpr double kSmallestTextFontSize = 1;
inline constexpr double kSmallestBarcodeFontSize = 7;
inline constexpr double kBarcodeLowFontSizeBecomes = 8;

// The most items one label (one snapshot of the history) may hold. The
// designer shows each item as a window of its own, and past some 25,000
// windows stacked on one label the window system cannot paint them any more;
// a file with a larger snapshot is refused rather than opened.
inline constexpr int kMostItemsOnALabel = 20000;

// How the values of one stored column are kept in range.
struct ColumnLimit {
  enum class Rule {
    Number,          // a number within [low, high]; below low it becomes lowBecomes
    NullableNumber,  // as Number, but null stays null (older rows hold null there)
    Flag,            // yes/no: only null is mended
    Text,            // only null is mended
    ShortText,       // null stays; a longer text is cut to two characters
  };
  const char* column;
  Rule rule;
  QVariant fallback;  // for null
  double low = 0;
  double high = 0;
  double lowBecomes = 0;
};

// The limits columns have in common.
namespace limit {
// A position: within the largest page either way; null is 0.
ColumnLimit length(const char* column);
// A size: within the largest page, not below 0.
ColumnLimit size(const char* column, double fallback);
// A whole number within [low, high].
ColumnLimit whole(const char* column, qlonglong fallback, double low = -2147483648.0, double high = 2147483647.0);
// A whole number that may stay null.
ColumnLimit nullableWhole(const char* column);
ColumnLimit flag(const char* column, int fallback);
ColumnLimit text(const char* column, const char* fallback);
}  // namespace limit

// Leaves the open working copy with plain tables and the program's own
// indexes: its triggers and views go, and every constraint, default, key and
// index the template does not have (a CHECK, a UNIQUE index, a DEFAULT, NOT
// NULL, a collation). Nothing of a project file may run or refuse when the
// program writes its own rows, and the program reads only tables. A table
// is rebuilt only when its definition is not the plain one; its rows and
// their order stay.
void DropForeignSchema(Database& db);

// True when a table of the open database is not in its plain form (a
// virtual table is never): DropForeignSchema would rebuild it. A file this
// program wrote has none.
bool HasForeignTables(Database& db);

// Writes a new database at `target` (which must not exist) from the one open
// in `source`, as DropForeignSchema would leave it: every table in its plain
// form with its rows in their order, and of the indexes only the program's
// own; no trigger, view, virtual table or statistics. The tables are copied
// one after the other into the new file, so a file of thousands of tables
// takes no longer than their rows. Throws AppError when a table cannot be
// read or written; the caller removes what was written then.
void WritePlainCopy(Database& source, const QString& target);

// Brings every value the program reads from the project rows of the open
// working copy into the range above: a null becomes the column's value for a
// new item, a length or a size lies within the largest page, a font size
// within the dialogs' limits, a code or a counter within a Long, an item
// no larger than the largest label of the project, and the display units
// have their own factors. Rows that already fit are left as
// they are; one transaction.
void BringRowsIntoRange(Database& db);

}  // namespace lorvane
