/*
 * Lays out one page of a label sheet and draws its labels through a LabelRenderer, either onto a
 * printer page or into one image per slot. drawPage reads the cached RunState, counts the run's
 * labels and pages, maps the page's labels to slots, and reports through whichever SheetFeedback
 * callbacks are set. The RunState is built on the first drawPage after construction or reset, and
 * it is kept until the next reset.
 */
#include "output/SheetRenderer.h"

#include <algorithm>

#include "base/ErrorReporter.h"
#include "datasource/FieldLists.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "store/ProjectSchema.h"
#include "store/Project.h"

namespace lorvane {

namespace {

// Throws error 91 when the project has no open database, so callers always get a usable reference.
Database& openProject(Project& project) {
  Database* db = project.database();
  if (!db) throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
  return *db;
}

}  // namespace

// Slots run row by row. With cols 3, slot 5 is row 2, column 2; with labelHeight 1440, no vertical
// spacing and topMargin 720, its top is 1440 + 720 + 15 = 2175 twips.
QRectF SheetLayout::slotRect(long slot) const {
  const long r = (slot - 1) / cols + 1;
  const long c = (slot - 1) % cols + 1;
  const float top = static_cast<float>((verticalSpacing + labelHeight) * double(r - 1) + topMargin + 15);
  const float left = static_cast<float>((horizontalSpacing + labelWidth) * double(c - 1) + leftMargin + 15);
  return QRectF(left, top, labelWidth, labelHeight);
}

// --- the sheet -----------------------------------------------------------------

// What a run reads once: whether the design takes data, and its rows.
struct SheetRenderer::RunState {
  bool hasData = false;
  std::unique_ptr<RowStream> rows;
};

SheetRenderer::SheetRenderer(Project& project) : project_(project), labels_(std::make_unique<LabelRenderer>(project)) {
  labels_->beginRun();
}

SheetRenderer::~SheetRenderer() = default;

// Dropping state_ makes the next drawPage read the data source again, and the label run is ended
// and begun anew.
void SheetRenderer::reset() {
  state_.reset();
  labels_->endRun();
  labels_->beginRun();
}

// Built once and cached in state_ until reset. With data, the DataSource table must exist (error
// 3078), and when copies come from a column that column must exist (error 3265).
// copiesOf(copiesValue) is passed as the fixed count in either case.
SheetRenderer::RunState& SheetRenderer::state(Database& db) {
  if (state_) return *state_;
  auto s = std::make_unique<RunState>();
  s->hasData = validDataExists(&db);
  if (s->hasData) {
    const QString table = db.tableName(table::kDataSource);
    if (table.isEmpty()) throw AppError(3078, QStringLiteral("The table 'DataSource' cannot be found."));
    QString copiesColumn;
    if (layout_.copiesType == 1) {
      copiesColumn = db.columnName(table, layout_.copiesValue);
      if (copiesColumn.isEmpty()) throw AppError(3265, QStringLiteral("Item not found in this collection."));
    }
    const long fixed = copiesOf(layout_.copiesValue);
    s->rows = std::make_unique<RowStream>(db, table, labels_->dataColumns(), copiesColumn, fixed);
  }
  state_ = std::move(s);
  return *state_;
}

void SheetRenderer::setMainEnabled(bool enabled) {
  if (feedback_.setMainWindowEnabled) feedback_.setMainWindowEnabled(enabled);
}

bool SheetRenderer::progress(double done, double total, const QString& status) {
  return feedback_.progress && feedback_.progress(done, total, status);
}

void SheetRenderer::progressDone() {
  if (feedback_.progressDone) feedback_.progressDone();
}

bool SheetRenderer::drawPage(long pageToShow, const PageOutput& output, bool& succeeded) {
  // The main window stays disabled until each return path or the catch handler enables it again.
  setMainEnabled(false);
  try {
    Database& db = openProject(project_);
    // A layout made outside a run sees the project as it is now.
    RunState& run = state(db);
    hasData_ = run.hasData;
    const long labelsPerPage = layout_.labelsPerPage();
    if (labelsPerPage <= 0) throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    const long startLabel = layout_.startLabel;
    const long endLabel = layout_.endLabel;

    // The labels of the run: every printable row times its copies.
    qint64 total = 0;
    if (hasData_) {
      // With no printable row, the message depends on whether the DataSource table has any rows at
      // all. Nothing is drawn, and the call counts as not cancelled.
      if (run.rows->rowCount() == 0) {
        if (!tableHasRows(db, db.tableName(table::kDataSource)))
          showMessageBox(QStringLiteral("There is no data in your data source"), MessageButtons::OK,
                         MessageIcon::Information);
        else
          showMessageBox(QStringLiteral("Cannot find the barcode number entered"), MessageButtons::OK,
                         MessageIcon::Information);
        setMainEnabled(true);
        succeeded = false;
        return false;
      }
      total = run.rows->labelCount();
      if (layout_.copiesType == 1 && total > 100000000) {
        showMessageBox(QStringLiteral("The total number of labels is more than 100 000 000.  Make sure your 'number of "
                                      "copies' in label properties is correct or the amount of data that you want to "
                                      "print labels of at 'Data Source Connection' is less than 100 000 000.\r\n"
                                      "Note : This could cause an error"),
                       MessageButtons::OK, MessageIcon::None);
      }
      if (total > INT32_MAX) throw AppError(6, QStringLiteral("Overflow"));
      // Caps the run at the printing positions from startLabel to endLabel. With startLabel 3,
      // endLabel 10 and 20 labels, 7 < 20, so total becomes 8.
      if (endLabel - startLabel < total) total = endLabel - startLabel + 1;
    }

    long page = pageToShow;
    if (hasData_) {
      // Pages are counted up to the last printing position used. With 10 labels per page,
      // startLabel 3 and 25 labels, last is 27 and pages is 2 + 1 = 3.
      const long last = std::min<long>(startLabel + static_cast<long>(total) - 1, endLabel);
      long pages = last / labelsPerPage;
      if (last % labelsPerPage != 0 && last > 0) pages += 1;
      if (pages == 0) page = 0;
      pageCount_ = {page, pages};
    } else {
      pageCount_ = {1, 1};
    }
    if (feedback_.counted) feedback_.counted(pageCount_);

    // Ticks the progress callback once per slot before anything is drawn; a cancel here leaves the
    // page undrawn.
    for (long i = 1; i <= labelsPerPage; ++i)
      if (progress(double(i), double(labelsPerPage), QString())) goto cancelled;

    {
      QString errorText;
      const PrintTarget* printer = output.printer;
      // Draws one slot: on a printer at the slot's place, otherwise as an image handed to
      // output.image. A non-null shared image is reused for the slot. In image mode it returns
      // false only for a null image; on a printer it passes drawRowOnPage's result through.
      auto draw = [&](long slot, long count, const LabelRow* row, const QImage* shared) {
        const QRectF place = layout_.slotRect(slot);
        if (printer) return labels_->drawRowOnPage(*printer, row, errorText, place.left(), place.top());
        QImage image = shared ? *shared : labels_->renderRow(true, row, errorText, output.imageDpi);
        if (image.isNull()) return false;
        if (output.image) output.image(slot, count, std::move(image));
        return true;
      };
      long labelCounter = 0;
      if (hasData_) {
        // Page 1 starts at slot startLabel, and later pages fill from slot 1. With 10 per page and
        // startLabel 3, page 1 puts labels 1 to 8 in slots 3 to 10. Page 2 has pageStart 9, so
        // labels 9 to 18 fill slots 1 to 10.
        const long firstSlot = page == 1 ? startLabel : 1;
        const long pageStart = page == 1 ? 1 : (page - 1) * labelsPerPage - startLabel + 2;
        // Label j of the run goes to slot j + firstSlot - pageStart while
        // it stays on this page and within the last printing position.
        const qint64 lastLabel =
            std::min({qint64(labelsPerPage) * page - startLabel + 1, qint64(endLabel) - startLabel + 1, total});
        const qint64 firstLabel = std::max<qint64>(1, pageStart);
        std::vector<RowStream::Entry> rows;
        if (firstLabel <= lastLabel) rows = run.rows->rowsFor(firstLabel, lastLabel);
        size_t k = 0;
        for (qint64 j = firstLabel; j <= lastLabel; ++j) {
          const long s = static_cast<long>(j + firstSlot - pageStart);
          if (s < 1 || s > labelsPerPage) continue;
          while (k < rows.size() && rows[k].end < j) ++k;
          const LabelRow* row = k < rows.size() ? &rows[k].row : nullptr;
          if (!draw(s, row ? row->count : 0, row, nullptr)) {
            progressDone();
            setMainEnabled(true);
            return false;
          }
          ++labelCounter;
          if (progress(double(labelCounter), double(labelsPerPage - firstSlot),
                       QStringLiteral("Creating Labels : ") + QString::number(page)))
            goto cancelled;
        }
        progressDone();
      } else {
        // Without data, page 1 fills slots startLabel to labelsPerPage and later pages fill every
        // slot, never past endLabel.
        long i = page == 1 ? startLabel - 1 : 0;
        // Without data every label is the same picture.
        QImage picture;
        if (!printer) {
          picture = labels_->renderRow(true, nullptr, errorText, output.imageDpi);
          if (picture.isNull()) {
            setMainEnabled(true);
            return false;
          }
        }
        for (long n = 0; n < labelsPerPage; ++n) {
          ++i;
          if (i < 1 || i > labelsPerPage || i > endLabel) continue;
          if (!draw(i, 0, nullptr, printer ? nullptr : &picture)) {
            progressDone();
            setMainEnabled(true);
            return false;
          }
          ++labelCounter;
          if (progress(double(labelCounter), double(labelsPerPage), QStringLiteral("Creating Labels"))) goto cancelled;
        }
      }

      progressDone();
      if (feedback_.laidOut) feedback_.laidOut();
      // A message left in errorText marks the page as not succeeded, but the call still returns
      // false because nothing was cancelled.
      if (!errorText.isEmpty()) {
        succeeded = false;
        showMessageBox(MessagePrefix(12) + errorText, MessageButtons::OK, MessageIcon::Information);
      } else {
        succeeded = true;
      }
      setMainEnabled(true);
      return false;
    }

  cancelled:
    setMainEnabled(true);
    progressDone();
    succeeded = false;
    if (feedback_.cancelled) feedback_.cancelled();
    showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
    return true;
  } catch (...) {
    setMainEnabled(true);
    ReportError(QStringLiteral("renderPage"), QStringLiteral("SheetPreview"));
    return false;
  }
}

}  // namespace lorvane
