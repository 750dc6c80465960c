/*
 * Lays out one page of a label sheet at a time and draws each slot's label through a
 * LabelRenderer, either straight onto a printer page or as one image per slot. A RunState holds
 * whether the design takes data, the row stream and the run's counts. It is cached against the
 * database's DataStamp and dropped when the layout changes or reset is called, so turning a page
 * reads only that page's rows. layOutPage counts the pages, maps the run's labels onto the page's
 * slots, reports progress and turns any exception into a Failure. drawPage then collects the
 * LabelRenderer's notices. The constructor begins a LabelRenderer run, and reset ends that run and
 * begins another.
 */
#include "drawing/SheetRenderer.h"

#include <algorithm>
#include <limits>

#include "datasource/engine/FieldLists.h"
#include "drawing/RunDatabase.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"  // MessagePrefix
#include "store/ProjectSchema.h"
#include "store/Project.h"
#include "store/StoreDatabase.h"

namespace lorvane {

// Slots are numbered from 1, row by row. With cols 3, slot 5 gives r = 4 / 3 + 1 = 2 and c = 4 % 3
// + 1 = 2, so the label sits one pitch down and one across from the margins. Every position is
// also shifted 15 twips right and down, and cols must be positive for the division.
QRectF SheetLayout::slotRect(long slot) const {
  const long r = (slot - 1) / cols + 1;
  const long c = (slot - 1) % cols + 1;
  const float top = static_cast<float>((verticalSpacing + labelHeight) * double(r - 1) + topMargin + 15);
  const float left = static_cast<float>((horizontalSpacing + labelWidth) * double(c - 1) + leftMargin + 15);
  return QRectF(left, top, labelWidth, labelHeight);
}

// What a run reads once: whether the design takes data, its rows and how
// many labels they make.
struct SheetRenderer::RunState {
  // Compared with a fresh stamp in state() to decide whether the cached counts still hold.
  DataStamp stamp;  // the project as the run counted it
  bool hasData = false;
  std::unique_ptr<RowStream> rows;
  qint64 rowCount = 0;
  qint64 labelCount = 0;  // every printable row times its copies
};

namespace {

// Tells the labels how far each one's room on a page reaches: to the next
// label along a row and down a column, without end where there is no next.
void tellRoomOnPage(LabelRenderer& labels, const SheetLayout& layout) {
  // Infinity stands for "no next label": a single column gives no limit across, and a single row
  // gives none down.
  const double none = std::numeric_limits<double>::infinity();
  const double across = layout.cols > 1 ? layout.labelWidth + layout.horizontalSpacing : none;
  const double down = layout.rows > 1 ? layout.labelHeight + layout.verticalSpacing : none;
  labels.setRoomOnPage(across, down);
}

}  // namespace

// The default layout is one slot, so at first the labels are told there is no limit either way;
// setLayout tells them again.
SheetRenderer::SheetRenderer(Project& project) : project_(project), labels_(std::make_unique<LabelRenderer>(project)) {
  labels_->beginRun();
  tellRoomOnPage(*labels_, layout_);
}

SheetRenderer::~SheetRenderer() = default;

void SheetRenderer::setLayout(const SheetLayout& layout) {
  // An equal layout keeps the cached counts. Any other layout drops them and tells the labels
  // their new room.
  if (layout == layout_) return;
  layout_ = layout;
  state_.reset();
  tellRoomOnPage(*labels_, layout_);
}

void SheetRenderer::reset() {
  // Ending and restarting the LabelRenderer run makes the design be read again as well as the
  // counts.
  state_.reset();
  labels_->endRun();
  labels_->beginRun();
}

SheetRenderer::RunState& SheetRenderer::state(Database& db) {
  const DataStamp stamp = dataStampOf(db);
  // A cache hit needs a cached state and an unchanged stamp; anything else builds a new state.
  if (state_ && state_->stamp == stamp) return *state_;
  // The project changed since the design was read: read it again too.
  if (state_) reset();
  auto s = std::make_unique<RunState>();
  s->stamp = stamp;
  // Without valid data the state keeps no rows and zero counts, and every page draws the same
  // data-free label.
  s->hasData = validDataExists(&db);
  if (s->hasData) {
    const QString table = db.tableName(table::kDataSource);
    // Data is expected, but the DataSource table has no name: AppError 3078, which the caller's
    // catch turns into the page's failure.
    if (table.isEmpty()) throw AppError(3078, QStringLiteral("The table 'DataSource' cannot be found."));
    QString copiesColumn;
    // Copies type 1 reads each row's copies from the column named by copiesValue; a column that
    // cannot be found throws 3265.
    if (layout_.copiesType == 1) {
      copiesColumn = db.columnName(table, layout_.copiesValue);
      if (copiesColumn.isEmpty()) throw AppError(3265, QStringLiteral("Item not found in this collection."));
    }
    // The fixed copy count is passed whatever the copies type, and the RowStream gets both it and
    // the copies column.
    const long fixed = copiesOf(layout_.copiesValue);
    s->rows = std::make_unique<RowStream>(db, table, labels_->dataColumns(), copiesColumn, fixed);
    s->rowCount = s->rows->rowCount();
    // labelCount is only asked for when there are rows; otherwise it stays 0.
    if (s->rowCount > 0) s->labelCount = s->rows->labelCount();
  }
  // Counting may have added the index on "Count"; that is no change.
  s->stamp = dataStampOf(db);
  // The new state replaces the old only after every step above succeeded, so a throw leaves no
  // half-filled cache.
  state_ = std::move(s);
  return *state_;
}

qint64 SheetRenderer::runLabels(RunState& run) const {
  if (!run.hasData) return 0;
  qint64 total = run.labelCount;
  // More labels than a 32-bit count can hold throws AppError 6.
  if (total > INT32_MAX) throw AppError(6, QStringLiteral("Overflow"));
  // The run is cut at the last printing position: with startLabel 3, endLabel 10 and 20 labels, 7
  // < 20, so 8 labels are printed.
  if (layout_.endLabel - layout_.startLabel < total) total = layout_.endLabel - layout_.startLabel + 1;
  return total;
}

qint64 SheetRenderer::labelsOnPages(long first, long last) {
  // Reuses or builds the cached state, so runDatabase and state() may throw out of this method.
  RunState& run = state(runDatabase(project_));
  qint64 labels = 0;
  for (long page = first; page <= last; ++page) labels += labelsOnPage(run, page);
  return labels;
}

// Counts the slots that page `page` fills. With data, perPage 10, startLabel 3 and 25 labels, the
// last position is 27: page 1 holds positions 3..10, which is 8 labels, and page 3 holds 21..27,
// which is 7. Without data, page 1 runs from startLabel and later pages from slot 1, each up to
// min(perPage, endLabel). Pages below 1 hold nothing.
long SheetRenderer::labelsOnPage(RunState& run, long page) const {
  if (page < 1) return 0;
  const long perPage = layout_.labelsPerPage();
  const long start = layout_.startLabel;
  const long end = layout_.endLabel;
  long first = 0, last = 0;
  if (run.hasData) {
    if (run.rowCount == 0) return 0;
    // Printing positions of the run that fall on the page.
    const qint64 lastPosition = std::min<qint64>(start + runLabels(run) - 1, end);
    first = page == 1 ? start : (page - 1) * perPage + 1;
    last = static_cast<long>(std::min<qint64>(qint64(page) * perPage, lastPosition));
  } else {
    // Every slot from the first position (on the first page) to the last.
    first = page == 1 ? std::max(1L, start) : 1;
    last = std::min(perPage, end);
  }
  return std::max(0L, last - first + 1);
}

bool SheetRenderer::progress(double done, double total, const QString& status) {
  // Only a set callback that returns true counts as a cancel; with no callback the page always
  // runs on.
  return feedback_.progress && feedback_.progress(done, total, status);
}

PageDrawn SheetRenderer::drawPage(long page, const PageOutput& output) {
  PageDrawn drawn = layOutPage(page, output);
  // Notices are taken whatever the page came to, so they never carry over to the next page.
  drawn.notices = labels_->takeNotices();
  return drawn;
}

PageDrawn SheetRenderer::layOutPage(long pageToShow, const PageOutput& output) {
  // Cleared first, so a layout that fails before counting leaves a page count of 0 labels.
  pageCount_.labels = 0;
  PageDrawn drawn;
  // A label that failed ends the page with its failure.
  auto labelFailed = [&] {
    drawn.failure = labels_->takeFailure();
    return drawn;
  };
  try {
    Database& db = runDatabase(project_);
    // Counted once for the layout: a page turn reads only its own rows.
    RunState& run = state(db);
    // Updated before any check, so hasData() reports this layout even when it fails.
    hasData_ = run.hasData;
    const long labelsPerPage = layout_.labelsPerPage();
    // Zero columns or rows would divide by zero below; AppError 5 goes to the catch at the end
    // instead.
    if (labelsPerPage <= 0) throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    const long startLabel = layout_.startLabel;
    const long endLabel = layout_.endLabel;

    qint64 total = 0;
    if (hasData_) {
      if (run.rowCount == 0) {
        // Neither message draws anything. A table that has rows but gives none printable gets the
        // barcode-number text, and an empty table gets the no-data text.
        drawn.failure = messageFailure(tableHasRows(db, db.tableName(table::kDataSource))
                                           ? QStringLiteral("Cannot find the barcode number entered")
                                           : QStringLiteral("There is no data in your data source"));
        return drawn;
      }
      // Only column-driven copies get this warning; it goes out through the notice callback, and
      // the page goes on.
      if (layout_.copiesType == 1 && run.labelCount > 100000000 && feedback_.notice) {
        feedback_.notice(messageFailure(
            QStringLiteral("The total number of labels is more than 100 000 000.  Make sure your 'number of "
                           "copies' in label properties is correct or the amount of data that you want to "
                           "print labels of at 'Data Source Connection' is less than 100 000 000.\r\n"
                           "Note : This could cause an error"),
            MessageIcon::None));
      }
      total = runLabels(run);
    }

    long page = pageToShow;
    if (hasData_) {
      // The page count is the last printing position divided by the labels per page, rounded up.
      // With startLabel 3, 25 labels and 10 per page, the last position is 27, which gives 2 pages
      // plus 1, so 3. Without any position, the page becomes 0 and draws nothing.
      const long last = std::min<long>(startLabel + static_cast<long>(total) - 1, endLabel);
      long pages = last / labelsPerPage;
      if (last % labelsPerPage != 0 && last > 0) pages += 1;
      if (pages == 0) page = 0;
      pageCount_ = {page, pages, labelsOnPage(run, page)};
    } else {
      // Without data the run is always one page.
      pageCount_ = {1, 1, labelsOnPage(run, page)};
    }
    // Sent before any label is drawn, so the navigator can show the count even when the page is
    // cancelled later.
    if (feedback_.counted) feedback_.counted(pageCount_);

    // The progress of the page counts its labels; it never passes 100 %.
    const double onPage = double(pageCount_.labels);
    QString errorText;
    // With a printer set, labels go straight onto its page; otherwise each one becomes an image.
    const PrintTarget* printer = output.printer;
    // On a printer the label is drawn at the slot's twip position. Otherwise it is rendered, or
    // the shared image is copied, and handed to output.image. A null image counts as a failed
    // label. The LabelRenderer calls may add to errorText, which later turns the page into a
    // failure instead of drawn.
    auto draw = [&](long slot, long count, const LabelRow* row, const QImage* shared) {
      const QRectF place = layout_.slotRect(slot);
      if (printer) return labels_->drawRowOnPage(*printer, row, errorText, place.left(), place.top());
      QImage image = shared ? *shared : labels_->renderRow(true, row, errorText, output.imageDpi);
      if (image.isNull()) return false;
      if (output.image) output.image(slot, count, std::move(image));
      return true;
    };
    long labelCounter = 0;
    bool cancelled = false;
    if (hasData_) {
      const long firstSlot = page == 1 ? startLabel : 1;
      // On page 2 with 10 per page and startLabel 3, firstSlot is 1 and pageStart is 10 - 3 + 2 =
      // 9, so label 9 fills slot 1. On page 1, label 1 fills slot 3, and the last label, min(10 -
      // 3 + 1, ...) = 8, fills slot 10.
      const long pageStart = page == 1 ? 1 : (page - 1) * labelsPerPage - startLabel + 2;
      // Label j of the run goes to slot j + firstSlot - pageStart while
      // it stays on this page and within the last printing position.
      const qint64 lastLabel =
          std::min({qint64(labelsPerPage) * page - startLabel + 1, qint64(endLabel) - startLabel + 1, total});
      const qint64 firstLabel = std::max<qint64>(1, pageStart);
      std::vector<RowStream::Entry> rows;
      // Each entry covers run labels up to its `end`, so one row's copies fill consecutive slots.
      // The while below moves to the first entry that reaches label j, and a label with no entry
      // is drawn without a row.
      if (firstLabel <= lastLabel) rows = run.rows->rowsFor(firstLabel, lastLabel);
      size_t k = 0;
      const QString status = QStringLiteral("Creating Labels : ") + QString::number(page);
      for (qint64 j = firstLabel; j <= lastLabel && !cancelled; ++j) {
        const long s = static_cast<long>(j + firstSlot - pageStart);
        // Slots outside 1..labelsPerPage are skipped but still advance j.
        if (s < 1 || s > labelsPerPage) continue;
        while (k < rows.size() && rows[k].end < j) ++k;
        const LabelRow* row = k < rows.size() ? &rows[k].row : nullptr;
        // One failed label ends the page; the images of the labels before it have already been
        // handed to output.image.
        if (!draw(s, row ? row->count : 0, row, nullptr)) return labelFailed();
        ++labelCounter;
        cancelled = progress(double(labelCounter), onPage, status);
      }
    } else {
      // On page 1 the loop starts at startLabel, so slots start..min(perPage, endLabel) are
      // filled; later pages fill from slot 1.
      long i = page == 1 ? startLabel - 1 : 0;
      // Without data every label is the same picture.
      QImage picture;
      if (!printer) {
        // Rendered once, then each slot gets a copy, because every data-free label looks the same.
        picture = labels_->renderRow(true, nullptr, errorText, output.imageDpi);
        if (picture.isNull()) return labelFailed();
      }
      for (long n = 0; n < labelsPerPage && !cancelled; ++n) {
        ++i;
        if (i < 1 || i > labelsPerPage || i > endLabel) continue;
        if (!draw(i, 0, nullptr, printer ? nullptr : &picture)) return labelFailed();
        ++labelCounter;
        cancelled = progress(double(labelCounter), onPage, QStringLiteral("Creating Labels"));
      }
    }

    // A cancelled page reports neither laidOut nor a failure, only the cancelled callback.
    if (cancelled) {
      drawn.cancelled = true;
      if (feedback_.cancelled) feedback_.cancelled();
      return drawn;
    }
    if (feedback_.laidOut) feedback_.laidOut();
    // Missing fields reported through errorText make the page a failure, and drawn stays false.
    if (!errorText.isEmpty())
      drawn.failure = messageFailure(MessagePrefix(12) + errorText);
    else
      drawn.drawn = true;
    return drawn;
  } catch (...) {
    // Every exception from the database, the counting or the drawing ends up as the page's
    // failure, never thrown to the caller.
    drawn.failure = failureFromCurrentException(QStringLiteral("renderPage"), QStringLiteral("SheetPreview"));
    return drawn;
  }
}

}  // namespace lorvane
