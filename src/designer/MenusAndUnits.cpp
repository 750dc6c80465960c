// File, Tools and Help menus and the display unit entries of the Edit menu.

#include <QDialog>
#include <QProcess>
#include <QUrl>

#include "designer/DesignerLinks.h"
#include "designer/LabelDesigner.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "windowkit/Prompt.h"
#include "windowkit/DesktopOpen.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "store/DisplayUnit.h"
#include "store/EditHistory.h"
#include "store/Project.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");

// The result is nullptr when no create hook is set, and each caller then returns quietly. Each
// dialog is made fresh and destroyed when its pointer leaves scope.
std::unique_ptr<QDialog> makeDialog(const DesignerDialogHooks& dialogs, DesignerDialog which, QWidget* owner) {
  auto& create = dialogs.create;
  return create ? create(which, owner) : nullptr;
}
}  // namespace

void LabelDesigner::showPageSetup() {
  guarded(QStringLiteral("showPageSetup"), kModule, [&] {
    std::unique_ptr<QDialog> dialog = makeDialog(dialogs, DesignerDialog::PageSetup, this);
    if (!dialog) return;
    applyAppIcon(dialog.get());
    runModal(*dialog);
    // Only an accepted page setup redraws the canvas. Cancelling leaves it as it was.
    if (dialog->result() == QDialog::Accepted) relayout();
  });
}

void LabelDesigner::showDataSourceDialog() {
  guarded(QStringLiteral("showDataSourceDialog"), kModule, [&] {
    std::unique_ptr<QDialog> dialog = makeDialog(dialogs, DesignerDialog::DataSource, this);
    if (!dialog) return;
    applyAppIcon(dialog.get());
    runModal(*dialog);
  });
}

void LabelDesigner::showAbout() {
  guarded(QStringLiteral("showAbout"), kModule, [&] {
    std::unique_ptr<QDialog> dialog = makeDialog(dialogs, DesignerDialog::About, this);
    if (!dialog) return;
    applyAppIcon(dialog.get());
    runModal(*dialog);
  });
}

// This runs outside guarded. If the help file is missing, nothing happens.
void LabelDesigner::openHelpFile() {
  const QString help = AppPaths::helpFilePath(programFolder_);
  if (fileExists(help)) OpenInBrowser(QUrl::fromLocalFile(help));
}

void LabelDesigner::openTutorial() {
  guarded(QStringLiteral("openTutorial"), kModule, [&] {
    const QString tutorial = programFolder_ + QStringLiteral("/Help.exe");
    if (fileExists(tutorial)) {
      // A start that fails is thrown as an AppError inside guarded.
      if (!QProcess::startDetached(tutorial, {}))
        throw AppError(errnum::kFileNotFound, QStringLiteral("File not found"));
    } else if (auto& open = dialogs.openTutorialPage) {
      open();
    }
  });
}

void LabelDesigner::exitProgram() {
  // Nothing is asked and nothing is saved: the working copy on disk already
  // holds every edit.
  if (auto& exitNow = dialogs.exitNow) exitNow();
}

void LabelDesigner::useMillimetres() {
  guarded(QStringLiteral("useMillimetres"), kModule, [&] {
    // The unit is stored through the project database and the view first. The check marks, the
    // reloaded items and the relayout that follow then all work in millimetres.
    showOutcome(UpdateUnits(history_.project().db(), view_, QStringLiteral("mm")));
    showUnitChecks();
    reloadItems();
    relayout();
  });
}

void LabelDesigner::useInches() {
  guarded(QStringLiteral("useInches"), kModule, [&] {
    // This matches useMillimetres apart from the unit name "in".
    showOutcome(UpdateUnits(history_.project().db(), view_, QStringLiteral("in")));
    showUnitChecks();
    reloadItems();
    relayout();
  });
}

}  // namespace lorvane
