/*
 * Packs Qt's button and modifier flags into small sums, one bit for each flag.
 */
#include "base/MouseCodes.h"

namespace lorvane {

int mouseButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  // Left and middle held together give 1 | 4 = 5.
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

int mouseShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

}  // namespace lorvane
