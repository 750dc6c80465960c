#pragma once

class QWidget;

namespace lorvane {

// May Enter act as the dialog's OK button while `control` has the focus?
// Not in a multi-line text box named "txt...".
bool enterActsAsDefault(const QWidget* control);
// Gives a new window the application's icon.
void applyAppIcon(QWidget* window);

}  // namespace lorvane
