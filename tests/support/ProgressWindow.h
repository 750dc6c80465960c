#pragma once

#include <QApplication>
#include <QWidget>

#include "windowkit/ProgressPopup.h"

namespace lorvane::test {

// The progress window a running job has loaded, found among the program's
// windows as the user finds it on the screen; nullptr while none is loaded.
inline ProgressPopup* progressWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* popup = qobject_cast<ProgressPopup*>(window)) return popup;
  return nullptr;
}

}  // namespace lorvane::test
