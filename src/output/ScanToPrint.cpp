#include "output/ScanToPrint.h"

#include "datasource/FieldLists.h"
#include "datasource/Refresh.h"
#include "output/PreviewMode.h"
#include "output/PrintRoad.h"
#include "output/frmPrintPreview.h"
#include "platform/Database.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"

namespace lorvane {

QString ScanToPrint::buffer() const { return hooks_.buffer ? hooks_.buffer() : QString(); }

void ScanToPrint::setBuffer(const QString& text) {
  if (hooks_.setBuffer) hooks_.setBuffer(text);
}

void ScanToPrint::Form_KeyPress(int keyAscii) {
  if (scanBusy_ || (hooks_.sizeBoxHasFocus && hooks_.sizeBoxHasFocus())) return;
  // Keys that arrive while a scan prints are dropped, so one scan prints at
  // a time.
  scanBusy_ = true;
  try {
    if (keyAscii != 13) {
      const QString current = buffer();
      if (keyAscii == 8) {
        if (!current.isEmpty()) setBuffer(current.left(current.size() - 1));
      } else {
        setBuffer(current + QChar(keyAscii));
      }
    } else if (!hooks_.printPreviewEnabled || hooks_.printPreviewEnabled()) {
      if (!FieldExists(QStringLiteral("barcode"))) {
        showMessageBox(QStringLiteral("You can only make use of this function if you've got a column with name Barcode"),
               MessageButtons::OK, MessageIcon::Information);
      } else {
        PrintScannedLabel(buffer());
        setBuffer(QString());
        // The filter of one scan never carries over to the next output.
        if (TableExist(QStringLiteral("Datasource")) && ProjectDatabase())
          ProjectDatabase()->execute(R"(UPDATE "DataSource" SET "Print Label" = 1)");
      }
    }
  } catch (...) {
    ReportError(QStringLiteral("Form_KeyPress"), QStringLiteral("frmLabelLayout"));
  }
  scanBusy_ = false;
}

void ScanToPrint::PrintScannedLabel(const QString& code) {
  previewMode_.unloadPreview();
  if (hooks_.refreshImport)
    hooks_.refreshImport(false);
  else
    RefreshImport(false);
  frmPrintPreview& preview = previewMode_.loadPreview(code);
  // The user has just been told that the copies column is not valid.
  if (preview.Tag() == "EXIT") {
    previewMode_.unloadPreview();
    return;
  }
  if (preview.SpaceLabelsAndMargins(1)) {
    DontShowPrinterSettings() = true;
    cmdPrint_Click(preview);
    previewMode_.unloadPreview();
  }
}

}  // namespace lorvane
