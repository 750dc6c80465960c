#include "windowkit/ScreenPointer.h"

#include <QApplication>
#include <QCursor>

namespace lorvane {

void SetScreenMousePointer(MousePointer pointer) {
  if (!qApp) return;
  if (pointer == MousePointer::Default) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return;
  }
  // One pointer for the whole screen, not a stack: change the one in place.
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

MousePointer ScreenMousePointer() {
  const QCursor* cursor = qApp ? QApplication::overrideCursor() : nullptr;
  return cursor && cursor->shape() == Qt::WaitCursor ? MousePointer::Hourglass : MousePointer::Default;
}

}  // namespace lorvane
