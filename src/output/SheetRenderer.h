#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "output/LabelRenderer.h"

namespace lorvane {

class Database;

// The sheet as plain values: where the labels sit on the paper (twips from
// its top-left corner), the printing positions of the run, the label's size
// and how many copies each row gets.
struct SheetLayout {
  double topMargin = 0, leftMargin = 0;
  double horizontalSpacing = 0, verticalSpacing = 0;
  long cols = 1, rows = 1;
  long startLabel = 1, endLabel = 9000000;
  double labelWidth = 0, labelHeight = 0;
  // 1: the copies of a row come from its column copiesValue; otherwise
  // copiesValue is the number of copies of every row.
  long copiesType = 0;
  QString copiesValue;

  long labelsPerPage() const { return cols * rows; }
  // The place of slot `slot` (1 the top left, row by row).
  QRectF slotRect(long slot) const;
};

// Lets the rows of the imported table be read in "Count" order a part at a
// time: without an index every part would sort the whole table again.
void indexRowsByCount(Database& db, const QString& table);

// The printable rows of the project in "Count" order, read a page at a time:
// a run holds no more than the rows of the page it draws. Pages read one
// after the other continue where the last one stopped; the first and last
// pages are found from the nearer end.
class RowStream {
 public:
  // The design's data columns; the copies come from copiesColumn (as the
  // table names it) when it is not empty, else every row has fixedCopies.
  RowStream(Database& db, QString table, QStringList columns, QString copiesColumn, long fixedCopies);

  qint64 rowCount();
  // Every printable row times its copies.
  qint64 labelCount();

  // A row with the number of the run's last label its copies reach.
  struct Entry {
    LabelRow row;
    qint64 end = 0;
  };
  // The rows that labels first..last of the run (1 the first) show, in
  // order; rows without copies are left out.
  std::vector<Entry> rowsFor(qint64 first, qint64 last);

 private:
  struct Key {
    qint64 count = 0;
    qint64 rowid = 0;
  };
  enum class From { Start, AtKey, AfterKey };
  struct Read {
    LabelRow row;
    Key key;
    long copies = 0;
  };
  std::vector<Read> read(From from, const Key& key, qint64 limit, qint64 offset = 0, bool backwards = false,
                         bool withValues = true);
  void remember(const Read& read, qint64 index, qint64 labelsBefore);

  Database& db_;
  QString table_;
  QStringList columns_;
  QString copiesColumn_;
  long fixedCopies_ = 1;
  std::optional<qint64> rowCount_;
  std::optional<qint64> labelCount_;
  // The last row read: its key, its place in the run (0 the first) and the
  // labels of the rows before it.
  bool haveCursor_ = false;
  Key cursorKey_;
  qint64 cursorIndex_ = 0;
  qint64 cursorLabelsBefore_ = 0;
};

// Where a page's labels go: straight onto a printer page, or into one image
// per slot (the preview).
struct PageOutput {
  const PrintTarget* printer = nullptr;
  long imageDpi = 0;
  // Receives each label's image with its slot (1 the first) and the Count
  // of its row (0 without data).
  std::function<void(long slot, long count, QImage image)> image;
};

// What the page navigator shows after a layout.
struct PageCount {
  long page = 1;
  long pages = 1;
};

// How a layout reports to the window around it; every member may be empty.
struct SheetFeedback {
  std::function<void(bool)> setMainWindowEnabled;
  // One unit of work done; true when the user asked to cancel.
  std::function<bool(double, double, const QString&)> progress;
  std::function<void()> progressDone;
  // The page count is known (before any label is drawn).
  std::function<void(const PageCount&)> counted;
  // Every label of the page is drawn.
  std::function<void()> laidOut;
  // The user cancelled the page.
  std::function<void()> cancelled;
};

// Lays out the pages of a run and draws their labels, for the preview, the
// printer and anything else with a QPainter. The design is read once, when
// the renderer is made or reset; the rows are read page by page.
class SheetRenderer {
 public:
  SheetRenderer();
  ~SheetRenderer();
  SheetRenderer(const SheetRenderer&) = delete;
  SheetRenderer& operator=(const SheetRenderer&) = delete;

  void setLayout(const SheetLayout& layout) { layout_ = layout; }
  const SheetLayout& layout() const { return layout_; }
  void setFeedback(SheetFeedback feedback) { feedback_ = std::move(feedback); }

  // Reads the design, whether it takes data and the rows' count again at
  // the next layout.
  void reset();

  // Lays out page `page` and draws its labels into `output`. True only
  // when the user cancelled; `succeeded` is false when a label could not be
  // drawn, no row is printable or a field is missing (the user was told).
  bool drawPage(long page, const PageOutput& output, bool& succeeded);

  // What the last layout found.
  bool hasData() const { return hasData_; }
  const PageCount& pageCount() const { return pageCount_; }
  LabelRenderer& labels() { return *labels_; }

 private:
  struct RunState;
  RunState& state(Database& db);
  void setMainEnabled(bool enabled);
  bool progress(double done, double total, const QString& status);
  void progressDone();

  SheetLayout layout_;
  SheetFeedback feedback_;
  std::unique_ptr<LabelRenderer> labels_;
  std::unique_ptr<RunState> state_;
  bool hasData_ = false;
  PageCount pageCount_;
};

}  // namespace lorvane
