// The Edit menu's commands on the selection: lock, reset size, cut, copy,
// paste, delete and the stacking order. Each but Copy records one snapshot.

#include <QAction>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/frmLabelLayout.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("frmLabelLayout");

long kindCode(const QString& name) {
  if (name == QLatin1String("BarcodeItem")) return 1;
  if (name == QLatin1String("TextItem")) return 2;
  if (name == QLatin1String("PictureItem")) return 3;
  if (name == QLatin1String("LabelSurface")) return 4;
  return 0;
}
}  // namespace

void frmLabelLayout::mnuLockItem_Click() {
  try {
    const QString kind = getObjectName();
    if (kind.isEmpty()) return;
    QString prefix;
    if (ObjectToResize->Locked()) {
      ObjectToResize->setLocked(false);
      prefix = QStringLiteral("Release ");
    } else {
      ObjectToResize->setLocked(true);
      prefix = QStringLiteral("Lock ");
    }
    UpdateObject(ObjectToResize, ObjectToResize->Locked() ? -1 : 0, prefix + kind);
    SelectComponentInDropDown();
  } catch (...) {
    ReportError(QStringLiteral("mnuLockItem_Click"), kModule);
  }
}

void frmLabelLayout::mnuCopy_Click() {
  try {
    if (ObjectToResize) {
      const QString name = kindName(ObjectToResize);
      if (name == QLatin1String("LabelSurface")) {
        ItemsBorderVisible(false);
        repaint();
        SaveToClipboardTextfile(*this, 4, QStringLiteral("LabelProperties"));
        label_->CopyToClipboard();
        ItemsBorderVisible(true);
      } else if (const long code = kindCode(name)) {
        static const char* tables[] = {"", "BarcodeProperties", "TextProperties", "PictureProperties"};
        SaveToClipboardTextfile(*this, static_cast<int>(code), QLatin1String(tables[code]));
        ObjectToResize->CopyToClipboard();
      }
    }
    UpdateEditMenu();
  } catch (...) {
    ReportError(QStringLiteral("mnuCopy_Click"), kModule);
  }
}

void frmLabelLayout::mnuCut_Click() {
  try {
    if (ObjectToResize) {
      mnuCopy_Click();
      const QString kind = getObjectName();
      if (kind != QLatin1String("Label") && !kind.isEmpty()) {
        DeleteEntryFromHistory(*this, ObjectToResize->ID(), QStringLiteral("Cut ") + kind);
      }
      ObjectToResize = label_;
      SelectComponentInDropDown();
    }
    if (frame_) frame_->SetSaveButton();
  } catch (...) {
    ReportError(QStringLiteral("mnuCut_Click"), kModule);
  }
}

void frmLabelLayout::mnuDelete_Click() {
  try {
    if (!ObjectToResize) return;
    const QString kind = getObjectName();
    if (kind != QLatin1String("Label") && !kind.isEmpty()) {
      DeleteEntryFromHistory(*this, ObjectToResize->ID(), QStringLiteral("Delete ") + kind);
    }
    if (frame_) frame_->SetSaveButton();
  } catch (...) {
    ReportError(QStringLiteral("mnuDelete_Click"), kModule);
  }
}

void frmLabelLayout::mnuPaste_Click() {
  try {
    DeleteHistory();
    if (frame_) frame_->SetSaveButton();
    PasteNewEntry(*this, ReadClipboardFile());
  } catch (...) {
    ReportError(QStringLiteral("mnuPaste_Click"), kModule);
  }
}

void frmLabelLayout::mnuBringtoFront_Click() {
  try {
    if (!ObjectToResize) return;
    DeleteHistory();
    if (frame_) frame_->SetSaveButton();
    const long top = static_cast<long>(
        ProjectDatabase()->scalar(QStringLiteral("SELECT MAX(\"Order\") FROM \"History\" WHERE \"Bookmark\" = 1"))
            .toLongLong());
    UpdateEntryToHistory(ObjectToResize->ID(), -999, top + 1, QStringLiteral("Bring to Front"));
    LoadLayout();
  } catch (...) {
    ReportError(QStringLiteral("mnuBringtoFront_Click"), kModule);
  }
}

void frmLabelLayout::mnuSendtoBack_Click() {
  try {
    if (!ObjectToResize) return;
    DeleteHistory();
    if (frame_) frame_->SetSaveButton();
    const long bottom = static_cast<long>(
        ProjectDatabase()->scalar(QStringLiteral("SELECT MIN(\"Order\") FROM \"History\" WHERE \"Bookmark\" = 1"))
            .toLongLong());
    UpdateEntryToHistory(ObjectToResize->ID(), -999, bottom - 1, QStringLiteral("Send to Back"));
    LoadLayout();
  } catch (...) {
    ReportError(QStringLiteral("mnuSendtoBack_Click"), kModule);
  }
}

void frmLabelLayout::mnuResetSize_Click() {
  try {
    if (!ObjectToResize) return;
    ItemWidget* item = ObjectToResize;
    item->hide();
    repaint();
    item->ResetSize();
    bool fits = true;
    const double R = label_->realLeft() + label_->realWidth();
    const double B = label_->realTop() + label_->realHeight();
    if (item->realLeft() + item->realWidth() > R) {
      if (R - item->realWidth() < label_->realLeft()) {
        item->setRealWidth(R - item->realLeft());
        fits = false;
      } else {
        item->setRealLeft(R - item->realWidth());
      }
    }
    if (item->realTop() + item->realHeight() > B) {
      if (B - item->realHeight() < label_->realTop()) {
        item->setRealHeight(B - item->realTop());
        if (kindName(item) != QLatin1String("BarcodeItem")) fits = false;
      } else {
        item->setRealTop(B - item->realHeight());
      }
    }
    UpdateObject(item, -999, action("mnuResetSize")->text());
    SelectComponentInDropDown();
    item->show();
    if (!fits) {
      showMessageBox(QStringLiteral("Could not set to Minimum Size, try to increase the label size."), MessageButtons::OK,
             MessageIcon::Information);
      UpdateObjectWithoutRedo(item);
    }
  } catch (...) {
    ReportError(QStringLiteral("mnuResetSize_Click"), kModule);
  }
}

}  // namespace lorvane
