/*
 * Switches the main window into and out of label preview. It loads a SheetPreview, calls the
 * window's hooks to swap menus, toolbars and the designer, and passes paging, the page box and the
 * manipulation commands to the loaded preview. A hook that is empty is skipped. The commands do
 * nothing while no preview is loaded. Leaving preview deletes the temporary picture copies and
 * then destroys the preview.
 */
#include "output/PreviewMode.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include "datasource/engine/Refresh.h"
#include "drawing/PictureReading.h"
#include "output/SheetPreview.h"
#include "store/Project.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("MainWindow");

// Calls a hook only when it is set, passing its arguments on.
template <typename F, typename... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace

void clearTempFolder() {
  // Only the picture copies the preview wrote go; a folder that is a link is
  // left alone, whatever it points at.
  DeleteTempPictures();
}

PreviewMode::PreviewMode(Project& project, const ViewSettings& view) : project_(project), view_(view) {}
PreviewMode::~PreviewMode() = default;

// Replaces any preview loaded before. The connections use the preview as their context, so they
// end with it. The scan filter is set before prepareSheet, which decides whether the sheet can be
// shown.
SheetPreview* PreviewMode::loadPreview(const QString& scannedCode) {
  QWidget* parent = hooks_.documentArea ? hooks_.documentArea() : nullptr;
  preview_ = std::make_unique<SheetPreview>(project_, view_, parent);
  preview_->hide();
  PreviewHooks& h = preview_->hooks();
  h.scrollTopLeft = hooks_.scrollTopLeft;
  if (hooks_.manipulationMenu) preview_->useManipulationMenu(hooks_.manipulationMenu());
  QObject::connect(preview_.get(), &SheetPreview::navigatorChanged, preview_.get(), [this] {
    if (preview_) call(hooks_.setNavigator, preview_->navigator());
  });
  QObject::connect(preview_.get(), &SheetPreview::pageLayoutChanged, preview_.get(), [this] {
    if (hooks_.markModified) hooks_.markModified();
  });
  applyAppIcon(preview_.get());
  preview_->scanFilter = scannedCode;
  return preview_->prepareSheet() ? preview_.get() : nullptr;
}

void PreviewMode::unloadPreview() { preview_.reset(); }

void PreviewMode::enterPreview() {
  guarded(QStringLiteral("enterPreview"), kModule, [&] {
    // The scan buffer is cleared, the imported rows are refreshed and the picture copies are
    // written before the preview is made.
    call(hooks_.setScanBuffer, QString());
    if (hooks_.refreshImport)
      hooks_.refreshImport(false);
    else
      refreshImportedRows(project_.database(), false);
    call(hooks_.saveTempPictures);
    call(hooks_.showDesigner, false);
    // The designer toolbar goes first; the project toolbar follows once the
    // preview has agreed to open.
    active_ = true;
    SheetPreview* preview = loadPreview();
    // When the sheet cannot be shown, leavePreview undoes the steps taken so far and unloads the
    // preview.
    if (!preview) {
      leavePreview();
      return;
    }
    call(hooks_.showMenus, false);
    call(hooks_.showPreviewToolbar, true);
    call(hooks_.showDesignToolbars, false);
    preview->show();
    preview->repaint();
    // The first page is laid out only once the preview is visible.
    layOutPage(1);
  });
}

// Restores the design view in the reverse order of entering. It then deletes the picture copies
// and the preview, clears active_ and rebuilds the designer from its layout.
void PreviewMode::leavePreview() {
  guarded(QStringLiteral("leavePreview"), kModule, [&] {
    call(hooks_.showMenus, true);
    call(hooks_.showPreviewToolbar, false);
    call(hooks_.showDesignToolbars, true);
    if (preview_) preview_->hide();
    call(hooks_.showDesigner, true);
    clearTempFolder();
    if (preview_) preview_->scanFilter.clear();
    unloadPreview();
    active_ = false;
    call(hooks_.loadLayout);
  });
}

// Sets the page number and lays the sheet out again; no range check is made here.
void PreviewMode::layOutPage(long page) {
  if (!preview_) return;
  preview_->pageNumber = page;
  preview_->layOutSheet(SheetPreview::ChangedPosition::None);
}

void PreviewMode::showFirstPage() {
  guarded(QStringLiteral("showFirstPage"), kModule, [&] {
    layOutPage(1);
    call(hooks_.focusPageBox);
  });
}

void PreviewMode::showPreviousPage() {
  guarded(QStringLiteral("showPreviousPage"), kModule, [&] {
    if (preview_) layOutPage(preview_->pageNumber - 1);
    call(hooks_.focusPageBox);
  });
}

void PreviewMode::showNextPage() {
  guarded(QStringLiteral("showNextPage"), kModule, [&] {
    if (preview_) layOutPage(preview_->pageNumber + 1);
    call(hooks_.focusPageBox);
  });
}

void PreviewMode::showLastPage() {
  guarded(QStringLiteral("showLastPage"), kModule, [&] {
    // The last page is the number at the front of the navigator's ofTag text, rounded.
    if (preview_) layOutPage(static_cast<long>(RoundToLong(leadingNumber(preview_->navigator().ofTag))));
    call(hooks_.focusPageBox);
  });
}

// Any key other than Return, or a missing preview, returns the text unchanged. A number above the
// page count becomes the ofTag text, and one at or below zero becomes "1". The result must then
// parse as a number; otherwise the type-mismatch error is reported and the text is returned as it
// stands.
QString PreviewMode::pageBoxKeyPressed(int keyCode, const QString& text) {
  QString box = text;
  try {
    if (keyCode != Qt::Key_Return || !preview_) return box;
    const QString pages = preview_->navigator().ofTag;
    if (leadingNumber(box) > leadingNumber(pages)) box = pages;
    if (leadingNumber(box) <= 0) box = QStringLiteral("1");
    // The whole text must be a number; "2a" is refused and the page stays.
    bool numeric = false;
    const double value = box.trimmed().toDouble(&numeric);
    if (!numeric) throw AppError(13, QStringLiteral("Type mismatch"));
    layOutPage(static_cast<long>(RoundToLong(value)));
    // The box then shows the navigator's page text for the page actually laid out.
    return preview_->navigator().pageText;
  } catch (...) {
    ReportError(QStringLiteral("pageBoxKeyPressed"), kModule);
    return box;
  }
}

void PreviewMode::showPageSetup() {
  if (preview_) preview_->runPageSetup();
}

void PreviewMode::popUpManipulationMenu(QPoint below) {
  guarded(QStringLiteral("popUpManipulationMenu"), kModule, [&] {
    if (preview_) preview_->manipulationPopup()->popup(below);
  });
}

void PreviewMode::chooseFirstPosition() {
  if (preview_) preview_->chooseFirstPosition();
}

void PreviewMode::chooseLastPosition() {
  if (preview_) preview_->chooseLastPosition();
}

void PreviewMode::toggleDeletionMode() {
  if (preview_) preview_->toggleDeletionMode();
}

void PreviewMode::resetPrintingPositions() {
  if (preview_) preview_->askToResetPrintingPositions();
}

void PreviewMode::toolbarKeyPressed(int keyCode) {
  // Escape ends a manipulation in progress; other keys are ignored.
  if (keyCode == Qt::Key_Escape && preview_) preview_->endManipulation();
}

}  // namespace lorvane
