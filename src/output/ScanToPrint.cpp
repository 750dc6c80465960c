/*
 * Collects what a keyboard-wedge scanner types into the designer's key buffer and, on Enter,
 * prints the labels of the buffered code. keyTyped edits the buffer through the hooks and, on
 * Enter, hands the code to printScannedCode and marks every row again afterwards. printScannedCode
 * unloads any open preview, refreshes the imported rows, loads a preview for the code, lays out
 * its first page and prints it. The busy flag turns away keys while this runs.
 */
#include "output/ScanToPrint.h"

#include "datasource/engine/FieldLists.h"
#include "datasource/engine/PrintableRows.h"
#include "datasource/engine/Refresh.h"
#include "output/PreviewMode.h"
#include "output/PrintCommand.h"
#include "output/SheetPreview.h"
#include "platform/Database.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "store/Project.h"

namespace lorvane {

// With no buffer hook the buffer reads as empty, so Backspace does nothing and each typed key
// starts from nothing.
QString ScanToPrint::buffer() const { return hooks_.buffer ? hooks_.buffer() : QString(); }

void ScanToPrint::setBuffer(const QString& text) {
  if (hooks_.setBuffer) hooks_.setBuffer(text);
}

void ScanToPrint::keyTyped(int keyAscii) {
  // Returns before the busy flag is set, so keys meant for a focused size box never reach the
  // buffer.
  if (scanBusy_ || (hooks_.sizeBoxHasFocus && hooks_.sizeBoxHasFocus())) return;
  // Keys that arrive while a scan prints are dropped, so one scan prints at
  // a time.
  scanBusy_ = true;
  guarded(QStringLiteral("keyTyped"), QStringLiteral("LabelDesigner"), [&] {
    // 13 is the ASCII carriage return (Enter) and 8 is Backspace; every other code is one
    // character of the code.
    if (keyAscii != 13) {
      const QString current = buffer();
      if (keyAscii == 8) {
        // Backspace on an empty buffer leaves it as it is.
        if (!current.isEmpty()) setBuffer(current.left(current.size() - 1));
      } else {
        setBuffer(current + QChar(keyAscii));
      }
    } else if (!hooks_.printPreviewEnabled || hooks_.printPreviewEnabled()) {
      if (!fieldExists(previewMode_.project().database(), QStringLiteral("barcode"))) {
        showMessageBox(QStringLiteral("You can only make use of this function if you've got a column with name Barcode"),
               MessageButtons::OK, MessageIcon::Information);
      } else {
        // The code is read before the buffer is emptied on the next line.
        printScannedCode(buffer());
        setBuffer(QString());
        // The filter of one scan never carries over to the next output.
        Database* db = previewMode_.project().database();
        // Both the Datasource table and a non-null database are needed before the rows are marked.
        if (projectTableExists(db, QStringLiteral("Datasource")) && db) markEveryRow(*db);
      }
    }
  });
  scanBusy_ = false;
}

void ScanToPrint::printScannedCode(const QString& code) {
  // Unloaded first, so the preview loaded below is a fresh one for this code.
  previewMode_.unloadPreview();
  if (hooks_.refreshImport)
    hooks_.refreshImport(false);
  else
    refreshImportedRows(previewMode_.project().database(), false);
  SheetPreview* preview = previewMode_.loadPreview(code);
  // Null: the user has just been told that the copies column is not valid.
  if (!preview) {
    previewMode_.unloadPreview();
    return;
  }
  // When layout fails or no printers hook is set, nothing is printed and the preview stays loaded.
  if (preview->layOutSheet(SheetPreview::ChangedPosition::First) && hooks_.printers) {
    printLabels(*preview, hooks_.printers(), hooks_.makePrintJob, true);
    previewMode_.unloadPreview();
  }
}

}  // namespace lorvane
