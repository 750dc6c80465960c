#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/LabelRenderer.h"
#include "platform/Outcome.h"

namespace lorvane {

class Project;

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
  bool operator==(const SheetLayout&) const = default;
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

// What the page navigator shows after a layout, and how many labels the
// page holds.
struct PageCount {
  long page = 1;
  long pages = 1;
  long labels = 0;
};

// How a layout reports to the window around it; every member may be empty.
// Making the window busy and ending the progress window belong to the run
// that draws the pages (a preview's page, a whole print).
struct SheetFeedback {
  // One more label of the page is drawn: `done` of the page's `total`
  // labels. True when the user asked to cancel.
  std::function<bool(double done, double total, const QString& status)> progress;
  // The page count is known (before any label is drawn).
  std::function<void(const PageCount&)> counted;
  // Every label of the page is drawn.
  std::function<void()> laidOut;
  // The user cancelled the page.
  std::function<void()> cancelled;
  // A warning for the user that does not stop the page, at the moment it
  // arises (before any label is drawn).
  std::function<void(const Failure&)> notice;
};

// What drawing a page came to.
struct PageDrawn {
  bool cancelled = false;  // the user cancelled (the caller says so)
  bool drawn = false;      // every label drawn, no row or field missing
  // Why not, for the window to show: no row is printable, a field is
  // missing, a label or the page failed. Nothing when the page was drawn or
  // cancelled, or when an item refused to be drawn.
  std::optional<Failure> failure;
  // What the items met on the page (a refused picture or font), each once,
  // for the window to tell when its run is over.
  std::vector<ItemNotice> notices;
};

// Lays out the pages of a run and draws their labels, for the preview, the
// printer and anything else with a QPainter. The design, whether it takes
// data and the run's counts are read once and kept while the layout and the
// project's rows stay as they are; the rows themselves are read page by page.
class SheetRenderer {
 public:
  // `project` is the open project whose sheet is drawn; it outlives the renderer.
  explicit SheetRenderer(Project& project);
  ~SheetRenderer();
  SheetRenderer(const SheetRenderer&) = delete;
  SheetRenderer& operator=(const SheetRenderer&) = delete;

  // A layout other than the last one counts the run again.
  void setLayout(const SheetLayout& layout);
  const SheetLayout& layout() const { return layout_; }
  void setFeedback(SheetFeedback feedback) { feedback_ = std::move(feedback); }

  // Reads the design, whether it takes data and the run's counts again at
  // the next layout, even when the project seems unchanged.
  void reset();

  // Lays out page `page` and draws its labels into `output`. The renderer
  // tells the user nothing: the caller shows the failure and the notices.
  PageDrawn drawPage(long page, const PageOutput& output);

  // How many labels pages first..last of the run hold; 0 when no row is
  // printable.
  qint64 labelsOnPages(long first, long last);

  // What the last layout found.
  bool hasData() const { return hasData_; }
  const PageCount& pageCount() const { return pageCount_; }
  LabelRenderer& labels() { return *labels_; }

 private:
  Project& project_;
  struct RunState;
  RunState& state(Database& db);
  // The labels of the run: every printable row times its copies, cut at the
  // last printing position; 0 without data.
  qint64 runLabels(RunState& run) const;
  long labelsOnPage(RunState& run, long page) const;
  bool progress(double done, double total, const QString& status);
  PageDrawn layOutPage(long page, const PageOutput& output);

  SheetLayout layout_;
  SheetFeedback feedback_;
  std::unique_ptr<LabelRenderer> labels_;
  std::unique_ptr<RunState> state_;
  bool hasData_ = false;
  PageCount pageCount_;
};

}  // namespace lorvane
