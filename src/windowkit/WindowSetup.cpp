#include "windowkit/WindowSetup.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "base/ErrorReporter.h"

namespace lorvane {

bool enterActsAsDefault(const QWidget* control) {
  return guarded("enterActsAsDefault", "CommonUtils", false, [&] {
    // Enter makes a new line in an editable box of several lines; everywhere
    // else it presses the window's default button.
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(control)) return lines->isReadOnly();
    if (const auto* lines = qobject_cast<const QTextEdit*>(control)) return lines->isReadOnly();
    return true;
  });
}

void applyAppIcon(QWidget* window) {
  // Only the icon: letting events run here, before the window is even
  // shown, would let input in to the window that is opening it.
  if (window) window->setWindowIcon(QApplication::windowIcon());
}

}  // namespace lorvane
