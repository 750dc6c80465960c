#include "output/PreviewMode.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include "datasource/Refresh.h"
#include "items/PictureItem.h"
#include "output/frmPrintPreview.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("frmLabelFrame");

template <typename F, typename... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace

void ClearTempFolder() {
  // Only the picture copies the preview wrote go; a folder that is a link is
  // left alone, whatever it points at.
  PictureItem::DeleteTempPictures();
}

PreviewMode::PreviewMode() = default;
PreviewMode::~PreviewMode() = default;

frmPrintPreview& PreviewMode::loadPreview(const QString& scannedCode) {
  QWidget* parent = hooks_.documentArea ? hooks_.documentArea() : nullptr;
  preview_ = std::make_unique<frmPrintPreview>(parent);
  preview_->hide();
  PreviewHooks& h = preview_->hooks();
  h.setMainWindowEnabled = hooks_.setMainWindowEnabled;
  h.scrollTopLeft = hooks_.scrollTopLeft;
  if (hooks_.manipulationMenu) preview_->useManipulationMenu(hooks_.manipulationMenu());
  QObject::connect(preview_.get(), &frmPrintPreview::navigatorChanged, preview_.get(), [this] {
    if (preview_) call(hooks_.setNavigator, preview_->navigator());
  });
  ApplyAppIcon(preview_.get());
  preview_->m_sBarcode = scannedCode;
  preview_->Form_Load();
  return *preview_;
}

void PreviewMode::unloadPreview() { preview_.reset(); }

void PreviewMode::cmdPrintPreview_Click() {
  try {
    call(hooks_.setScanBuffer, QString());
    if (hooks_.refreshImport)
      hooks_.refreshImport(false);
    else
      RefreshImport(false);
    call(hooks_.saveTempPictures);
    call(hooks_.showDesigner, false);
    // The designer toolbar goes first; the project toolbar follows once the
    // preview has agreed to open.
    active_ = true;
    frmPrintPreview& preview = loadPreview();
    if (preview.Tag() == "EXIT") {
      cmdClose_Click();
      return;
    }
    call(hooks_.showMenus, false);
    call(hooks_.showPreviewToolbar, true);
    call(hooks_.showDesignToolbars, false);
    preview.show();
    preview.repaint();
    layOutPage(1);
  } catch (...) {
    ReportError(QStringLiteral("cmdPrintPreview_Click"), kModule);
  }
}

void PreviewMode::cmdClose_Click() {
  try {
    call(hooks_.showMenus, true);
    call(hooks_.showPreviewToolbar, false);
    call(hooks_.showDesignToolbars, true);
    if (preview_) preview_->hide();
    call(hooks_.showDesigner, true);
    ClearTempFolder();
    if (preview_) preview_->m_sBarcode.clear();
    unloadPreview();
    active_ = false;
    call(hooks_.loadLayout);
  } catch (...) {
    ReportError(QStringLiteral("cmdClose_Click"), kModule);
  }
}

void PreviewMode::layOutPage(long page) {
  if (!preview_) return;
  preview_->m_lPageNumber = page;
  preview_->SpaceLabelsAndMargins(0);
}

void PreviewMode::cmdFirstPage_Click() {
  try {
    layOutPage(1);
    call(hooks_.focusPageBox);
  } catch (...) {
    ReportError(QStringLiteral("cmdFirstPage_Click"), kModule);
  }
}

void PreviewMode::cmdPrevPage_Click() {
  try {
    if (preview_) layOutPage(preview_->m_lPageNumber - 1);
    call(hooks_.focusPageBox);
  } catch (...) {
    ReportError(QStringLiteral("cmdPrevPage_Click"), kModule);
  }
}

void PreviewMode::cmdNextPage_Click() {
  try {
    if (preview_) layOutPage(preview_->m_lPageNumber + 1);
    call(hooks_.focusPageBox);
  } catch (...) {
    ReportError(QStringLiteral("cmdNextPage_Click"), kModule);
  }
}

void PreviewMode::cmdLastPage_Click() {
  try {
    if (preview_) layOutPage(static_cast<long>(RoundToLong(leadingNumber(preview_->navigator().ofTag))));
    call(hooks_.focusPageBox);
  } catch (...) {
    ReportError(QStringLiteral("cmdLastPage_Click"), kModule);
  }
}

QString PreviewMode::txtXOf_KeyDown(int keyCode, const QString& text) {
  QString box = text;
  try {
    if (keyCode != 13 || !preview_) return box;
    const QString pages = preview_->navigator().ofTag;
    if (leadingNumber(box) > leadingNumber(pages)) box = pages;
    if (leadingNumber(box) <= 0) box = QStringLiteral("1");
    // The whole text must be a number; "2a" is refused and the page stays.
    bool numeric = false;
    const double value = box.trimmed().toDouble(&numeric);
    if (!numeric) throw AppError(13, QStringLiteral("Type mismatch"));
    layOutPage(static_cast<long>(RoundToLong(value)));
    return preview_->navigator().pageText;
  } catch (...) {
    ReportError(QStringLiteral("txtXOf_KeyDown"), kModule);
    return box;
  }
}

void PreviewMode::cmdPageLayout_Click() {
  if (preview_) preview_->PageSetupCommand();
}

void PreviewMode::cmdCustomPrinting_Click(QPoint below) {
  try {
    if (preview_) preview_->mnuLabelManipulation()->popup(below);
  } catch (...) {
    ReportError(QStringLiteral("cmdCustomPrinting_Click"), kModule);
  }
}

void PreviewMode::mnuFirstLabel_Click() {
  if (preview_) preview_->mnuFirstLabel_Click();
}

void PreviewMode::mnuLastLabel_Click() {
  if (preview_) preview_->mnuLastLabel_Click();
}

void PreviewMode::mnuLabelDeletioinMode_Click() {
  if (preview_) preview_->mnuLabelDeletioinMode_Click();
}

void PreviewMode::mnuResetPrintingPositions_Click() {
  if (preview_) preview_->ResetPrintingPosistions();
}

void PreviewMode::PicToolbarPrintPreview_KeyDown(int keyCode) {
  if (keyCode == 27 && preview_) preview_->ResetCursor();
}

}  // namespace lorvane
