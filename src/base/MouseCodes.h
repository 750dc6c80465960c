#pragma once

#include <Qt>

namespace lorvane {

// Mouse button and shift codes as the items' and buttons' mouse signals carry
// them: button 1 left, 2 right, 4 middle (summed while several are held);
// shift 1 shift, 2 ctrl, 4 alt.
int mouseButtonCode(Qt::MouseButtons buttons);
int mouseShiftCode(Qt::KeyboardModifiers modifiers);

}  // namespace lorvane
