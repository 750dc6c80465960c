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
  // `project` is the open project whose sheet is drawn; it outlives the renderer.
  explicit SheetRenderer(Project& project);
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
  Project& project_;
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
