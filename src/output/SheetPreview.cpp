/*
 * Shows one sheet of the label run at real size as painted slots, and lets the user choose the
 * first and last printing position or take rows out of the run. prepareSheet applies a
 * scanned-code filter, checks the copies column and reads the label's size and shape. layOutSheet
 * reads the sheet layout from the database, keeps the two printing positions in order, stores the
 * values in the settings and calls renderPage. renderPage drives the shared SheetRenderer through
 * callbacks that fill the slots and the page navigator. Mouse and key events turn pixels into
 * twips, find the slot under the pointer and act on it according to the manipulation mode set by
 * the popup menu.
 */
#include "output/SheetPreview.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "datasource/engine/FieldLists.h"
#include "datasource/engine/PrintableRows.h"
#include "items/ItemWidget.h"
#include "drawing/LabelFigure.h"
#include "items/TellItemNotices.h"
#include "drawing/LabelRenderer.h"
#include "drawing/RunDatabase.h"
#include "drawing/SheetRenderer.h"
#include "pagesetup/PageLayout.h"
#include "pagesetup/PageSetupDialog.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "windowkit/BusyWindow.h"
#include "windowkit/ProgressPopup.h"
#include "store/DesignReader.h"
#include "store/ProjectSchema.h"
#include "store/SheetLayoutStore.h"
#include "store/Project.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("SheetPreview");
// Dotted outline drawn round every slot when the label has a figure shape.
const QColor kOutlineColour(0xE0, 0xE0, 0xE0);
const QColor kHighlightColour(0x00, 0x00, 0xFF);  // &HFF0000

}  // namespace

SheetPreview::SheetPreview(Project& project, const ViewSettings& view, QWidget* parent)
    : QWidget(parent), project_(project), view_(view) {
  setObjectName(QStringLiteral("SheetPreview"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Twips per pixel of this widget; every conversion between the slots' twips and the screen's
  // pixels goes through these two values.
  tppX_ = TwipsPerPixelX(*this);
  tppY_ = TwipsPerPixelY(*this);

  menu_ = new QMenu(QStringLiteral("LabelManipulation"), this);
  menu_->setObjectName(QStringLiteral("manipulationPopup"));
  firstPositionAction_ = new QAction(QStringLiteral("Select printing position of first label."), this);
  lastPositionAction_ = new QAction(QStringLiteral("Select printing position of last label."), this);
  resetPositionsAction_ = new QAction(QStringLiteral("Reset printing positions."), this);
  deletionModeAction_ = new QAction(QStringLiteral("Enter label deletion mode"), this);
  firstPositionAction_->setObjectName(QStringLiteral("firstPositionAction"));
  lastPositionAction_->setObjectName(QStringLiteral("lastPositionAction"));
  resetPositionsAction_->setObjectName(QStringLiteral("resetPositionsAction"));
  deletionModeAction_->setObjectName(QStringLiteral("deletionModeAction"));
  menu_->addActions({firstPositionAction_, lastPositionAction_, resetPositionsAction_, deletionModeAction_});
  // Only deletion mode is a lasting on/off state, so only its action shows a check mark.
  deletionModeAction_->setCheckable(true);
  connect(firstPositionAction_, &QAction::triggered, this, [this] { chooseFirstPosition(); });
  connect(lastPositionAction_, &QAction::triggered, this, [this] { chooseLastPosition(); });
  connect(resetPositionsAction_, &QAction::triggered, this, [this] { resetPrintingPositions(); });
  connect(deletionModeAction_, &QAction::triggered, this, [this] { toggleDeletionMode(); });
}

SheetPreview::~SheetPreview() = default;

// The same action objects go into the given menu, so enabling or checking them here shows in every
// menu that holds them; a null menu changes nothing.
void SheetPreview::useManipulationMenu(QMenu* menu) {
  if (!menu) return;
  menu->clear();
  menu->addActions({firstPositionAction_, lastPositionAction_, resetPositionsAction_, deletionModeAction_});
  menu_ = menu;
}

// --- load --------------------------------------------------------------

bool SheetPreview::prepareSheet() {
  return guarded(QStringLiteral("prepareSheet"), kModule, true, [&] {
    Database& db = runDatabase(project_);
    // A scanned code leaves only the rows carrying it printable.
    bool numeric = false;
    // Only a code that parses as a number filters the run; " 0123 " passes after trimming, while
    // "AB12" is discarded unfiltered.
    scanFilter.trimmed().toDouble(&numeric);
    if (numeric && !scanFilter.trimmed().isEmpty()) {
      if (!fieldExists(&db, QStringLiteral("barcode"))) {
        showMessageBox(QStringLiteral("You can only make use of this function if you've got a column with name Barcode"),
               MessageButtons::OK, MessageIcon::Information);
        // The preview still opens, on every row.
        return true;
      }
      if (projectTableExists(&db, QStringLiteral("Datasource"))) {
        // The column is looked up by name in the DataSource table and resolved to the database's
        // own column name.
        markOnlyRowsWith(db, db.columnName(table::kDataSource, QStringLiteral("Barcode")), scanFilter);
      }
    }
    // Emptied after the filter step, so a code serves one load only.
    scanFilter.clear();

    std::optional<LabelValues> label = readCurrentLabel(db);
    if (label) {
      layout_.copiesType = static_cast<qint32>(label->copiesSource);
      layout_.copiesValue = label->copiesValue;
      // Copies type 1 takes the number of copies from a DataSource column, which must therefore
      // exist.
      if (layout_.copiesType == 1) {
        if (!db.tableExists(table::kDataSource))
          throw AppError(3078, QStringLiteral("The table 'DataSource' cannot be found."));
        QStringList columns = db.columns(table::kDataSource);
        // The last two columns of DataSource are left out of the candidates; a table with two or
        // fewer columns accepts no copies column at all.
        columns = columns.mid(0, std::max(0, static_cast<int>(columns.size()) - 2));
        // The column name must match exactly, case included.
        if (!columns.contains(layout_.copiesValue, Qt::CaseSensitive)) {
          showMessageBox(QStringLiteral("Please select a valid 'number of copies' column in the label properties."),
                 MessageButtons::OK, MessageIcon::Information);
          // False tells the caller not to show the sheet; ScanToPrint then unloads the preview.
          return false;
        }
      }
    }

    if (PageSetupOpensOnPreview()) runPageSetup();
    // Calls the member of the same name, which also puts removed rows back in the run.
    clearPrintingPositions();

    // Read a second time because Page Setup may have run in between; size and shape come from this
    // read.
    label = readCurrentLabel(db);
    if (label) {
      layout_.labelWidth = label->width;
      layout_.labelHeight = label->height;
      labelShape_ = static_cast<qint32>(label->shape);
    }
    endManipulation();
    onFirstPage_ = true;
    // showHighlight also refreshes the menu items for the page just loaded.
    showHighlight();
    return true;
  });
}

void SheetPreview::runPageSetup() {
  guarded(QStringLiteral("showPageSetup"), QStringLiteral("MainWindow"), [&] {
    if (ShowPageSetup(project_, view_, this, [this] { emit pageLayoutChanged(); })) {
      // Back to page 1, since a new layout can change the page count.
      pageNumber = 1;
      layOutSheet(ChangedPosition::None);
    }
  });
}

// --- the sheet engine ----------------------------------------------------

bool SheetPreview::layOutSheet(ChangedPosition changed) {
  // Filled by renderPage's out-parameter, so layOutSheet reports whether the page was drawn, not
  // whether it was cancelled.
  bool result = false;
  return guarded(QStringLiteral("layOutSheet"), kModule, false, [&] {
    Database& db = runDatabase(project_);
    // A project without a sheet layout gets one appended before it is read.
    if (!hasSheetLayout(db)) AppendPageLayout(db);
    hideHighlight();
    setGeometry(0, 0, TwipsToPixels(CanvasExtent(), tppX_), TwipsToPixels(CanvasExtent(), tppY_));

    const std::optional<SheetLayoutValues> sheet = readSheetLayout(db);
    if (!sheet) throw AppError(3021, QStringLiteral("No current record."));
    // The layout cannot do without its margins.
    if (!sheet->marginsStored) throw AppError(94, QStringLiteral("Invalid use of Null"));
    layout_.topMargin = sheet->topMargin;
    layout_.leftMargin = sheet->leftMargin;
    layout_.startLabel = sheet->startLabel;
    layout_.endLabel = sheet->endLabel;
    const double colsRead = sheet->cols;
    const double rowsRead = sheet->rows;
    // Rounded, with zero forced to 1 so labelsPerPage is never zero; 0.4 columns becomes 0, then
    // 1.
    layout_.cols = static_cast<long>(RoundToLong(colsRead));
    layout_.rows = static_cast<long>(RoundToLong(rowsRead));
    if (layout_.cols == 0) layout_.cols = 1;
    if (layout_.rows == 0) layout_.rows = 1;
    layout_.horizontalSpacing = sheet->horizontalSpacing;
    layout_.verticalSpacing = sheet->verticalSpacing;

    // With start 5 and end 3: a changed last position moves start to 3, a changed first position
    // moves end to 5, and no change leaves both.
    if (changed == ChangedPosition::Last && layout_.endLabel < layout_.startLabel) {
      layout_.startLabel = layout_.endLabel;
      setStartLabel(db, layout_.startLabel);
    } else if (changed == ChangedPosition::First && layout_.endLabel < layout_.startLabel) {
      layout_.endLabel = layout_.startLabel;
      setEndLabel(db, layout_.endLabel);
    }

    // New projects start from the last sheet used. A value the settings
    // already hold is not written again: a page turn rewrites no file.
    const auto remember = [](const char* key, const QString& value) {
      if (readSetting("Label", key) != value) writeSetting("Label", key, value);
    };
    remember("TopMargin", formatNumber(layout_.topMargin));
    remember("LeftMargin", formatNumber(layout_.leftMargin));
    remember("VerticalSpacing", formatNumber(layout_.verticalSpacing));
    remember("HorizontalSpacing", formatNumber(layout_.horizontalSpacing));
    // Rows and columns are stored as read, not as rounded or forced to 1 above.
    remember("Rows", formatNumber(rowsRead));
    remember("Cols", formatNumber(colsRead));

    // Screen dots per inch from the twip size: 1440 twips per inch at 15 twips per pixel gives 96.
    renderPage(pageNumber, static_cast<long>(RoundToLong(kTwipsPerInch / tppX_)), result);
    updateManipulationMenus();
    return result;
  });
}

bool SheetPreview::renderPage(long pageToShow, long dpi, bool& succeeded) {
  // Each run has its own stamp; two runs within one second must not share
  // one, or the slots of the earlier would survive the later.
  ++runStamp_;
  bool cancelled = false;
  PageDrawn drawn;
  // What the run met before its labels (a warning about the run).
  std::vector<Failure> told;
  {
    // The window is busy and the progress window up for the whole page,
    // however the run ends.
    BusyWindow busy(window());
    // Its destructor ends the progress run at scope exit, before the messages below are shown,
    // also when drawing throws.
    struct EndProgress {
      SheetPreview& preview;
      ~EndProgress() { preview.endProgress(); }
    } endProgress{*this};

    // Made once and then reused, so the renderer keeps its count between pages.
    if (!renderer_) renderer_ = std::make_unique<SheetRenderer>(project_);
    SheetRenderer& renderer = *renderer_;
    // The run is counted again only when the layout or the project's rows
    // changed since the last page (rows taken out, a new import).
    renderer.setLayout(sheetLayout());
    // Pages below 2 count as the first page, which enables first-position choice.
    onFirstPage_ = pageToShow < 2;
    navigator_.firstPrevEnabled = !onFirstPage_;
    const long labelsPerPage = layout_.cols * layout_.rows;

    SheetFeedback feedback;
    feedback.progress = [this](double done, double total, const QString& status) {
      return reportProgress(done, total, status);
    };
    feedback.counted = [&](const PageCount& count) {
      hasData_ = renderer.hasData();
      if (hasData_) {
        navigator_.pageText = QString::number(count.page);
        navigator_.ofCaption = QStringLiteral("of ") + QString::number(count.pages);
        navigator_.ofTag = QString::number(count.pages);
        lastPage = count.pages;
        // Run index just before this page's first label: page 3 of a 4 by 5 sheet gives "40".
        highlightTag_ = QString::number((count.page - 1) * labelsPerPage);
        navigator_.nextLastEnabled = count.pages != count.page;
      } else {
        highlightTag_ = QStringLiteral("0");
        navigator_.nextLastEnabled = false;
        navigator_.pageText = QStringLiteral("1");
        navigator_.ofCaption = QStringLiteral("of 1");
        navigator_.ofTag = QStringLiteral("1");
        lastPage = 1;
      }
      emit navigatorChanged();
      // The slots of the sheet, row by row.
      if (static_cast<long>(slots_.size()) < labelsPerPage) slots_.resize(static_cast<size_t>(labelsPerPage));
      const SheetLayout& layout = renderer.layout();
      for (long i = 1; i <= labelsPerPage; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i - 1)];
        slot.stamp = runStamp_;
        slot.rect = layout.slotRect(i);
        slot.tag = QStringLiteral("0");
        slot.visible = true;
      }
      // Every picture is cleared, stale slots' too, so no label of the last page stays on screen.
      for (Slot& slot : slots_) slot.picture = QImage();
    };
    feedback.laidOut = [&] {
      for (Slot& slot : slots_) slot.outlineVisible = true;
      if (hooks_.scrollTopLeft) hooks_.scrollTopLeft();
      // Called with this run's stamp, it removes the trailing slots this run did not reach.
      dropStaleSlots(runStamp_);
      update();
    };
    feedback.cancelled = [&] { update(); };
    feedback.notice = [&](const Failure& notice) { told.push_back(notice); };
    renderer.setFeedback(std::move(feedback));

    // Drawn for the screen's device pixels, so labels stay sharp on a
    // high-density screen; each picture keeps the size of its slot.
    PageOutput output;
    // At 96 dpi and a device pixel ratio of 2, labels are drawn at 192 dpi with a density of 2.
    output.imageDpi = static_cast<long>(RoundToLong(static_cast<double>(dpi) * devicePixelRatioF()));
    const qreal density = static_cast<qreal>(output.imageDpi) / static_cast<qreal>(dpi);
    // Slot numbers start at 1; the tag keeps the count of the row drawn, which a removal click
    // later reads.
    output.image = [&, density](long slot, long count, QImage image) {
      Slot& s = slots_[static_cast<size_t>(slot - 1)];
      image.setDevicePixelRatio(density);
      s.picture = std::move(image);
      s.tag = QString::number(count);
    };
    drawn = renderer.drawPage(pageToShow, output);
    cancelled = drawn.cancelled;
    succeeded = drawn.drawn;
    hasData_ = renderer.hasData();
    if (!hasData_) highlightTag_ = QStringLiteral("0");
    // The callbacks capture locals of this scope by reference, so the renderer must not keep them
    // past it.
    renderer.setFeedback({});
  }
  // Told once the window is back and the progress window gone.
  for (const Failure& notice : told) showFailure(notice);
  tellItemNotices(drawn.notices);
  if (drawn.failure) showFailure(*drawn.failure);
  if (cancelled) showMessageBox(QStringLiteral("Operation cancelled"), MessageButtons::OK, MessageIcon::Information);
  // The return value means cancelled; drawing success goes out through succeeded.
  return cancelled;
}

void SheetPreview::clearPrintingPositions() {
  guarded(QStringLiteral("clearPrintingPositions"), kModule, [&] {
    Database& db = runDatabase(project_);
    // Qualified with the namespace to reach the free function instead of calling this member
    // again.
    lorvane::clearPrintingPositions(db);
    // Rows are brought back into the run only when valid data exists.
    if (validDataExists(&db)) keepEveryRow(db);
  });
}

void SheetPreview::dropStaleSlots(qint32 stamp) {
  guarded(QStringLiteral("dropStaleSlots"), kModule, [&] {
    size_t keep = slots_.size();
    while (keep > 0 && slots_[keep - 1].stamp != stamp) --keep;
    slots_.resize(keep);
  });
}

bool SheetPreview::reportProgress(double done, double total, const QString& status) {
  // A progress hook replaces the preview's own progress window entirely.
  if (hooks_.progress) return hooks_.progress(done, total, status);
  return progress_.setProgress(done, total, status);
}

void SheetPreview::endProgress() {
  // With a progress hook but no progressDone hook, nothing is ended here.
  if (hooks_.progressDone)
    hooks_.progressDone();
  else if (!hooks_.progress)
    progress_.endRun();
}

// --- manipulation ---------------------------------------------------------

void SheetPreview::setManipulationCursor(Manipulation mode) {
  switch (mode) {
    case Manipulation::ChooseFirstPosition: setCursor(Qt::UpArrowCursor); break;
    case Manipulation::ChooseLastPosition: setCursor(Qt::CrossCursor); break;
    case Manipulation::RemoveRows: setCursor(Qt::PointingHandCursor); break;
    case Manipulation::None: setCursor(Qt::ArrowCursor); break;
  }
}

void SheetPreview::endManipulation() {
  guarded(QStringLiteral("endManipulation"), kModule, [&] {
    manipulationMode = Manipulation::None;
    deletionModeAction_->setChecked(false);
    setManipulationCursor(Manipulation::None);
    hideHighlight();
  });
}

void SheetPreview::askToResetPrintingPositions() {
  guarded(QStringLiteral("askToResetPrintingPositions"), kModule, [&] {
    if (showMessageBox(QStringLiteral("Do you want to Reset First and Last Label Position?"), MessageButtons::YesNo,
               MessageIcon::Question) == MessageAnswer::Yes) {
      clearPrintingPositions();
      layOutSheet(ChangedPosition::None);
    }
    // Manipulation ends whatever the answer.
    endManipulation();
    setFocus();
  });
}

void SheetPreview::showHighlight() {
  if (highlightVisible_) return;
  highlightVisible_ = true;
  // The menu items are refreshed only when the frame goes from hidden to shown.
  updateManipulationMenus();
  update();
}

void SheetPreview::hideHighlight() {
  if (!highlightVisible_) return;
  highlightVisible_ = false;
  update();
}

void SheetPreview::moveHighlight(long left, long top, long width, long height) {
  // Kept in twips; it is converted to pixels only when painted.
  highlightRect_ = QRectF(left, top, width, height);
  update();
}

void SheetPreview::updateManipulationMenus() {
  guarded(QStringLiteral("updateManipulationMenus"), kModule, [&] {
    // The first position can be chosen only on the first page, where a slot's number is its run
    // position.
    firstPositionAction_->setEnabled(onFirstPage_);
    lastPositionAction_->setEnabled(true);
    resetPositionsAction_->setEnabled(true);
    // Rows can be taken out only when the run has data.
    deletionModeAction_->setEnabled(hasData_);
  });
}

void SheetPreview::slotHovered(int index) {
  guarded(QStringLiteral("slotHovered"), kModule, [&] {
    // Without a manipulation mode the frame stays hidden; numbers outside the slots are ignored.
    if (manipulationMode == Manipulation::None || index < 1 || index > static_cast<int>(slots_.size())) return;
    const Slot& slot = slots_[static_cast<size_t>(index - 1)];
    // The frame stands 15 twips outside the slot on each side, so it is 30 twips wider and taller.
    moveHighlight(std::lround(slot.rect.left() - 15), std::lround(slot.rect.top() - 15),
                  std::lround(slot.rect.width() + 30), std::lround(slot.rect.height() + 30));
    // The leading number of the tag is the row count that a removal click passes on.
    hoverCount_ = static_cast<long>(leadingNumber(slot.tag));
    hoverSlot_ = index;
    showHighlight();
  });
}

void SheetPreview::sheetHovered() { hideHighlight(); }

void SheetPreview::hoverUnderPointer() {
  if (!underMouse()) return;
  const QPoint at = mapFromGlobal(QCursor::pos());
  // Pointer pixels are turned into twips to find the slot, as mouse events do.
  const int k = slotAt(QPointF(at.x() * tppX_, at.y() * tppY_));
  if (k > 0) slotHovered(k);
}

void SheetPreview::slotPressed(int index, Qt::MouseButton button) {
  guarded(QStringLiteral("slotPressed"), kModule, [&] {
    // Any other button cancels the current mode instead of acting.
    if (button != Qt::LeftButton) {
      endManipulation();
      return;
    }
    // The click acts on the label it lands on, also where the page was laid
    // out again under a pointer that has not moved since.
    slotHovered(index);
    Database& db = runDatabase(project_);
    switch (manipulationMode) {
      case Manipulation::ChooseFirstPosition:
        setStartLabel(db, hoverSlot_);
        endManipulation();
        layOutSheet(ChangedPosition::First);
        setFocus();
        break;
      case Manipulation::ChooseLastPosition:
        // The slot number plus the page offset gives the run position: slot 7 on a page with
        // offset "40" sets the end label to 47.
        setEndLabel(db, hoverSlot_ + static_cast<long>(leadingNumber(highlightTag_)));
        endManipulation();
        layOutSheet(ChangedPosition::Last);
        setFocus();
        break;
      case Manipulation::RemoveRows:
        // The row is named by the count of the label clicked, not by its slot.
        takeOutOfRun(db, hoverCount_);
        layOutSheet(ChangedPosition::None);
        // The frame goes round the label that moved up under the pointer,
        // the one the next click takes out.
        hoverUnderPointer();
        setFocus();
        break;
      case Manipulation::None: break;
    }
  });
}

void SheetPreview::sheetKeyPressed(int keyCode) {
  if (keyCode == Qt::Key_Escape) endManipulation();
}

void SheetPreview::chooseFirstPosition() {
  manipulationMode = Manipulation::ChooseFirstPosition;
  deletionModeAction_->setChecked(false);
  setManipulationCursor(Manipulation::ChooseFirstPosition);
  setFocus();
}

void SheetPreview::chooseLastPosition() {
  manipulationMode = Manipulation::ChooseLastPosition;
  deletionModeAction_->setChecked(false);
  setManipulationCursor(Manipulation::ChooseLastPosition);
  setFocus();
}

void SheetPreview::toggleDeletionMode() {
  if (manipulationMode == Manipulation::RemoveRows) {
    endManipulation();
    return;
  }
  manipulationMode = Manipulation::RemoveRows;
  deletionModeAction_->setChecked(true);
  setManipulationCursor(Manipulation::RemoveRows);
  setFocus();
}

void SheetPreview::resetPrintingPositions() { askToResetPrintingPositions(); }

// --- drawing and input ----------------------------------------------------

QRect SheetPreview::toPixels(const QRectF& twips) const {
  // Converting each edge, rather than the size, keeps neighbouring slots touching after rounding.
  const int l = TwipsToPixels(twips.left(), tppX_), t = TwipsToPixels(twips.top(), tppY_);
  const int r = TwipsToPixels(twips.right(), tppX_), b = TwipsToPixels(twips.bottom(), tppY_);
  return QRect(l, t, r - l, b - t);
}

int SheetPreview::slotAt(QPointF twips) const {
  // The first visible slot containing the point wins; results start at 1, and 0 means none.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].visible && slots_[i].rect.contains(twips)) return static_cast<int>(i + 1);
  return 0;
}

void SheetPreview::setMarginVisible(bool visible) {
  marginVisible_ = visible;
  update();
}

void SheetPreview::paintSheet(QPainter& painter, const QRect& clip) const {
  painter.fillRect(clip, Qt::white);
  for (const Slot& slot : slots_) {
    const QRect r = toPixels(slot.rect);
    if (!r.intersects(clip)) continue;
    // The picture's device pixel ratio makes a high-density image paint at its slot's size.
    if (slot.visible && !slot.picture.isNull()) painter.drawImage(r.topLeft(), slot.picture);
    if (slot.outlineVisible && IsLabelFigure(labelShape_)) {
      painter.setPen(QPen(kOutlineColour, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      // The path is pulled in by one pixel so the pen stays inside the slot.
      painter.drawPath(LabelFigurePath(labelShape_, QRectF(r).adjusted(0, 0, -1, -1)));
    }
  }
  if (marginVisible_) {
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    const int x = TwipsToPixels(layout_.leftMargin, tppX_), y = TwipsToPixels(layout_.topMargin, tppY_);
    // The margin lines run from the margin corner to the right and bottom of the area being
    // painted.
    painter.drawLine(x, y, clip.right() + 1, y);
    painter.drawLine(x, y, x, clip.bottom() + 1);
  }
  if (highlightVisible_) {
    painter.setPen(QPen(kHighlightColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A shape without a figure gets a rectangular frame.
    const qint32 shape = IsLabelFigure(labelShape_) ? labelShape_ : kShapeRectangle;
    painter.drawPath(LabelFigurePath(shape, QRectF(toPixels(highlightRect_)).adjusted(0, 0, -1, -1)));
  }
}

QImage SheetPreview::grabSheet(QSize pixels) const {
  QImage image(pixels, QImage::Format_RGB32);
  // Dots per metre from the screen's dots per inch: 1440 / 15 = 96 dpi gives about 3780.
  image.setDotsPerMeterX(qRound(kTwipsPerInch / tppX_ / 0.0254));
  image.setDotsPerMeterY(qRound(kTwipsPerInch / tppY_ / 0.0254));
  QPainter painter(&image);
  paintSheet(painter, image.rect());
  return image;
}

void SheetPreview::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintSheet(painter, event->rect());
}

void SheetPreview::mouseMoveEvent(QMouseEvent* event) {
  const QPointF twips(event->position().x() * tppX_, event->position().y() * tppY_);
  const int k = slotAt(twips);
  if (k > 0) {
    slotHovered(k);
  } else {
    sheetHovered();
  }
}

void SheetPreview::mousePressEvent(QMouseEvent* event) {
  const QPointF twips(event->position().x() * tppX_, event->position().y() * tppY_);
  const int k = slotAt(twips);
  // Presses outside every slot do nothing.
  if (k > 0) slotPressed(k, event->button());
}

void SheetPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    sheetKeyPressed(Qt::Key_Escape);
    return;
  }
  // Keys other than Escape go to QWidget's own handling.
  QWidget::keyPressEvent(event);
}

}  // namespace lorvane
