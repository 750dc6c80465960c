/*
 * Main-window commands of the label frame. The Save button's enabled state is mirrored to the
 * designer window when one is installed. The frame owns that designer through a unique pointer and
 * destroys the old one before taking a new one. UnloadAllForms closes the application's other
 * visible top-level windows one at a time, for at most fifteen rounds.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include "shell/app/DesignerWindow.h"
#include "shell/app/frmLabelFrame.h"
#include "shell/services/ErrorReporter.h"
#include "shell/services/Globals.h"

namespace lorvane {

void frmLabelFrame::ButtonClick(int, bool, bool, const QString&) {}
void frmLabelFrame::cmdNewDocument_Click() {}
void frmLabelFrame::cmdOpenDocument_Click() {}
void frmLabelFrame::cmdSaveDocument_Click() {}
void frmLabelFrame::ShowProject(int) {}
void frmLabelFrame::MDIForm_Load() {}
void frmLabelFrame::SetSaveButton() {}
// The frame's own Save button and the designer's are kept in the same state; without a designer
// only the frame's button changes.
void frmLabelFrame::setSaveEnabled(bool enabled) {
  cmdSaveDocument_->setEnabled(enabled);
  if (designer_) designer_->setSaveEnabled(enabled);
}
void frmLabelFrame::setCaption(const QString& caption) { setWindowTitle(caption); }
void frmLabelFrame::loadDesigner() {}
void frmLabelFrame::unloadDesigner() { designer_.reset(); }
void frmLabelFrame::installDesigner(std::unique_ptr<DesignerWindow> designer) {
  // The previous designer is destroyed before the new one is stored, so two designers never exist
  // at once.
  unloadDesigner();
  designer_ = std::move(designer);
}
bool frmLabelFrame::openProjectReportingErrors(const QString&) { return false; }

void frmLabelFrame::UnloadAllForms() {
  try {
    // Windows opened after the main window are closed, newest first.
    for (int pass = 0; pass < 15; ++pass) {
      // Each pass takes the last visible window other than this one in topLevelWidgets order. The
      // loop ends when none is left, or after fifteen passes when windows refuse to close.
      QWidget* newest = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow()) newest = w;
      if (!newest) break;
      newest->close();
      // The events caused by the close run before the next pass looks for visible windows again.
      QApplication::processEvents();
    }
  } catch (...) {
    // Any exception is reported under this procedure and class name, and the windows not yet
    // closed stay open.
    ReportError("UnloadAllForms", "frmLabelFrame");
  }
}

}  // namespace lorvane
