#pragma once

#include <memory>

namespace lorvane {

class DesignerWindow;
class MainWindow;

// The label designer as the document window of `frame`, with the dialogs and
// commands it opens and the imported rows its items show.
std::unique_ptr<DesignerWindow> makeLabelDesigner(MainWindow& frame);

// Makes every project `frame` shows open in the label designer.
void InstallLabelDesigner(MainWindow& frame);

}  // namespace lorvane
