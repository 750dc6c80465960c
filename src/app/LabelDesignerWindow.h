#pragma once

namespace lorvane {

// Makes every project the main window shows open in the label designer:
// installs the designer as the main window's document window, with the
// dialogs and commands the designer reaches through its hooks.
void InstallLabelDesigner();

}  // namespace lorvane
